// A list of live components of one kind (cameras, lights, canvases, audio sources), owned by
// the engine, so two engines in one process never see each other's components.
#pragma once

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/NodePool.h"

namespace engine {

class RegistryBase {
 public:
  virtual ~RegistryBase() = default;
  /// Live items, and the most there have been at once.
  virtual std::size_t size() const = 0;
  virtual std::size_t peak() const = 0;
  /// Room for `items` live items at once, so adding up to that many does not allocate.
  virtual void Reserve(std::size_t items) = 0;
};

/// Components add themselves when they come alive and remove themselves when they die; the
/// order is the order of adding. Adding and removing cost O(1), so a frame that destroys
/// thousands of components stays linear. Main thread only. A loop that may add or remove
/// items (directly or through the code it calls) must loop over a copy of items().
template <class T>
class Registry : public RegistryBase {
 public:
  /// Adds item at the end; an item already listed keeps its place.
  void Add(T* item) {
    if (!item || index_.count(item)) return;
    // Nobody may ask for items() for hours (headless, nothing draws): the holes are closed up
    // here too, so the list never grows past twice the live items, nor while it has holes.
    if (holes_ > 0 && (holes_ * 2 >= items_.size() || items_.size() == items_.capacity()))
      Compact();
    spare_.Emplace(index_, item, items_.size());
    items_.push_back(item);
    peak_ = std::max(peak_, index_.size());
  }
  /// Removes item; one not listed is fine.
  void Remove(T* item) {
    auto it = index_.find(item);
    if (it == index_.end()) return;
    items_[it->second] = nullptr;  // closed up by the next items()
    spare_.Erase(index_, it);
    ++holes_;
  }
  bool Contains(const T* item) const { return index_.count(const_cast<T*>(item)) > 0; }
  /// The live items in order of adding.
  const std::vector<T*>& items() const {
    if (holes_ > 0) Compact();
    return items_;
  }
  /// The item added first that is still listed, or nullptr.
  T* front() const { return items().empty() ? nullptr : items_.front(); }
  bool empty() const { return index_.empty(); }
  std::size_t size() const override { return index_.size(); }
  std::size_t peak() const override { return peak_; }
  void Reserve(std::size_t items) override {
    // The list holds holes until it is closed up at twice the live items.
    items_.reserve(2 * items);
    index_.reserve(items);
    spare_.Reserve(items);
  }
  /// Items the list has room for without growing.
  std::size_t capacity() const { return items_.capacity(); }
  /// Room the list takes, holes not yet closed up included.
  std::size_t slots() const { return items_.size(); }

 private:
  using Index = std::unordered_map<T*, std::size_t, std::hash<T*>, std::equal_to<T*>,
                                   BlockPoolAllocator<std::pair<T* const, std::size_t>>>;
  mutable std::vector<T*> items_;
  mutable Index index_;
  NodePool<Index> spare_;  // components come and go at a steady count
  mutable std::size_t holes_ = 0;
  std::size_t peak_ = 0;

  void Compact() const {
    std::size_t out = 0;
    for (T* item : items_) {
      if (!item) continue;
      index_[item] = out;
      items_[out++] = item;
    }
    items_.resize(out);
    holes_ = 0;
  }
};

}  // namespace engine
