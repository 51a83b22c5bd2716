#include "engine/input/Finger.h"

#include <algorithm>

namespace engine {

int FingerEvent::AddListener(Handler handler) {
  handlers_.emplace_back(next_, std::move(handler));
  return next_++;
}

void FingerEvent::RemoveListener(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void FingerEvent::Invoke(const Finger& finger) {
  std::vector<int> ids;
  ids.reserve(handlers_.size());
  for (const auto& h : handlers_) ids.push_back(h.first);
  for (int id : ids) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [id](const auto& h) { return h.first == id; });
    if (it == handlers_.end()) continue;
    Handler copy = it->second;  // the handler may remove itself
    copy(finger);
  }
}

}  // namespace engine
