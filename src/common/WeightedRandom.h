// The one weighted choice of the game: world strips, tiles and power-up cars all draw with it.
// The draw comes from the engine's generator unless the caller hands in its own source (the
// world draws from streams of its seed).
#pragma once

#include <iterator>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

/// An insertion-ordered list of (item, weight) pairs; the order decides which draws go where.
template <typename K>
using OrderedWeights = std::vector<std::pair<K, int>>;

/// Picks an element with probability weight / total: draws r from 1 to total inclusive, walks the
/// elements in order returning the first whose weight exceeds r (subtracting each passed weight),
/// and gives the draw equal to the total to the first element with a positive weight. A weight
/// of 0 is never picked unless all are 0, which picks the first element. Weights below 0 count
/// as 0. Returns end(items) only when items is empty. Makes exactly one
/// source.Range(int, int) call (which draws nothing when the total is 0).
template <std::ranges::forward_range R, typename WeightOf, typename Source>
std::ranges::iterator_t<const R> WeightedRandomIterator(const R& items, WeightOf weightOf,
                                                        Source& source) {
  const auto first = std::ranges::begin(items);
  const auto last = std::ranges::end(items);
  auto firstPositive = last;
  int total = 0;
  for (auto it = first; it != last; ++it) {
    const int w = weightOf(*it);
    if (w <= 0) continue;
    if (firstPositive == last) firstPositive = it;
    total += w;
  }
  int r = source.Range(1, total + 1);
  for (auto it = first; it != last; ++it) {
    const int w = weightOf(*it) > 0 ? weightOf(*it) : 0;
    if (r < w) return it;
    r -= w;
  }
  // The draw equal to the total ends here. Handing it to a zero-weight first element would draw
  // an entry that must never appear (a power-up or tile switched off by weight 0).
  return firstPositive != last ? firstPositive : first;
}

/// The same choice drawing from the engine's generator.
template <std::ranges::forward_range R, typename WeightOf>
std::ranges::iterator_t<const R> WeightedRandomIterator(const R& items, WeightOf weightOf) {
  engine::Random engineGenerator;
  return WeightedRandomIterator(items, weightOf, engineGenerator);
}

/// The weighted choice over (item, weight) pairs in their order, drawing from source; see
/// WeightedRandomIterator. An empty list logs and gives a default item.
template <std::ranges::forward_range R, typename Source>
auto WeightedRandom(const R& pairs, Source& source)
    -> std::remove_cvref_t<decltype(std::ranges::begin(pairs)->first)> {
  auto it = WeightedRandomIterator(
      pairs, [](const auto& p) { return static_cast<int>(p.second); }, source);
  if (it == std::ranges::end(pairs)) {
    engine::Log::Error("COMMON", "weighted choice over an empty list; using a default item");
    return {};
  }
  return it->first;
}

/// The same choice drawing from the engine's generator.
template <std::ranges::forward_range R>
auto WeightedRandom(const R& pairs)
    -> std::remove_cvref_t<decltype(std::ranges::begin(pairs)->first)> {
  engine::Random engineGenerator;
  return WeightedRandom(pairs, engineGenerator);
}
