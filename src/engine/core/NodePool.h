// Spare nodes of an unordered map or set, so a container that churns at a steady size (tile
// rows streaming through, contacts starting and ending) stops allocating once warmed up.
#pragma once

#include <utility>
#include <vector>

namespace engine {

/// Inserts into and erases from `Container` (a std::unordered_map or std::unordered_set) through
/// nodes kept from earlier erasures. Iteration order is the same as with plain emplace and
/// erase. One pool per container; main thread only, like the containers it serves.
template <class Container>
class NodePool {
 public:
  using Node = typename Container::node_type;

  /// Like container.try_emplace(key, value...) (or emplace(key) for a set): an existing entry
  /// is kept as it is. Returns the entry and whether it was made.
  template <class Key, class... Value>
  std::pair<typename Container::iterator, bool> Emplace(Container& c, const Key& key,
                                                        Value&&... value) {
    if (spare_.empty()) {
      // Room to keep every node the container grows to, so erasing never grows the list.
      if (spare_.capacity() <= c.size()) spare_.reserve(2 * (c.size() + 1));
      if constexpr (requires { typename Container::mapped_type; }) {
        return c.try_emplace(key, std::forward<Value>(value)...);
      } else {
        return c.emplace(key);
      }
    }
    if (auto it = c.find(key); it != c.end()) return {it, false};
    Node node = std::move(spare_.back());
    spare_.pop_back();
    if constexpr (requires { typename Container::mapped_type; }) {
      node.key() = key;
      node.mapped() = typename Container::mapped_type(std::forward<Value>(value)...);
    } else {
      node.value() = key;
    }
    return {c.insert(std::move(node)).position, true};
  }

  /// Like Emplace for a map, but a reused node keeps the value it had when erased (a container
  /// emptied before erasing keeps its room that way).
  std::pair<typename Container::iterator, bool> EmplaceKeepingValue(
      Container& c, const typename Container::key_type& key) {
    if (spare_.empty()) return c.try_emplace(key);
    if (auto it = c.find(key); it != c.end()) return {it, false};
    Node node = std::move(spare_.back());
    spare_.pop_back();
    node.key() = key;
    return {c.insert(std::move(node)).position, true};
  }

  /// Erases the entry, keeping its node; returns the entry after it.
  typename Container::iterator Erase(Container& c, typename Container::iterator it) {
    auto next = std::next(it);
    spare_.push_back(c.extract(it));
    return next;
  }

  /// Room to keep `nodes` spare nodes without growing.
  void Reserve(std::size_t nodes) { spare_.reserve(nodes); }
  /// Makes spare nodes until `nodes` are kept, under keys unusedKey(i) gives (never a live
  /// key of the containers served; every node's key is set again when it is used).
  template <class UnusedKey>
  void Fill(std::size_t nodes, UnusedKey unusedKey) {
    Reserve(nodes);
    Container scratch;
    for (std::size_t i = spare_.size(); i < nodes; ++i) {
      if constexpr (requires { typename Container::mapped_type; }) {
        spare_.push_back(scratch.extract(scratch.try_emplace(unusedKey(i)).first));
      } else {
        spare_.push_back(scratch.extract(scratch.emplace(unusedKey(i)).first));
      }
    }
  }

  /// Erases every entry, keeping their nodes.
  void Clear(Container& c) {
    while (!c.empty()) spare_.push_back(c.extract(c.begin()));
  }

 private:
  std::vector<Node> spare_;
};

}  // namespace engine
