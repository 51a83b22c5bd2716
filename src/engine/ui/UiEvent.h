// The listener list of a control (a button's onClick, a slider's onValueChanged).
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

/// Listeners run in the order they were added. A listener may add or remove listeners while
/// the event runs: removed ones are not called any more, added ones from the next Invoke.
/// Main thread only.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;
  /// Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    listeners_.emplace_back(next_, std::move(listener));
    return next_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke(Args... args) {
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const auto& l : listeners_) ids.push_back(l.first);
    for (int id : ids) {
      auto it = std::find_if(listeners_.begin(), listeners_.end(),
                             [id](const auto& l) { return l.first == id; });
      if (it == listeners_.end()) continue;
      Listener copy = it->second;  // the listener may remove itself
      copy(args...);
    }
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int next_ = 1;
};

}  // namespace engine::ui
