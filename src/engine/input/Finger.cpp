#include "engine/input/Finger.h"

#include <algorithm>

namespace engine {

int FingerEvent::AddListener(Handler handler) {
  handlers_.emplace_back(next_, std::make_shared<Handler>(std::move(handler)));
  return next_++;
}

void FingerEvent::RemoveListener(int id) {
  std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void FingerEvent::Invoke(const Finger& finger) {
  // Ids are handed out in increasing order, so the handlers present now are those up to the
  // last id; walking by id skips the removed ones and leaves the added ones for next time.
  if (handlers_.empty()) return;
  const int last = handlers_.back().first;
  int after = 0;  // the id called last
  while (true) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [after](const auto& h) { return h.first > after; });
    if (it == handlers_.end() || it->first > last) return;
    after = it->first;
    const std::shared_ptr<Handler> keep = it->second;  // the handler may remove itself
    (*keep)(finger);
  }
}

}  // namespace engine
