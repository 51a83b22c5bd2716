// A list of live components of one kind (cameras, lights, canvases, audio sources), owned by
// the engine, so two engines in one process never see each other's components.
#pragma once

#include <algorithm>
#include <vector>

namespace engine {

class RegistryBase {
 public:
  virtual ~RegistryBase() = default;
};

/// Components add themselves when they come alive and remove themselves when they die; the
/// order is the order of adding. Main thread only; removing during a loop over items() is
/// safe only for the item being visited when the loop copies the list first.
template <class T>
class Registry : public RegistryBase {
 public:
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) {
    items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
  }
  const std::vector<T*>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }

 private:
  std::vector<T*> items_;
};

}  // namespace engine
