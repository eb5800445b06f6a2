// Small helpers for nodes, collections, random choice, shuffling, screen bounds, curves and the
// idle floating motion of items and balloons. Random choices use the engine's random source
// (integer ranges half-open); the shuffle has a generator of its own. All need a running Engine.
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "lib/time/common.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/core/object.h"

namespace engine {
class Curve;
class Random;
}  // namespace engine

namespace WumoLibs {

namespace utils_detail {

template <class T>
struct IsNullable : std::is_pointer<T> {};
template <class T>
struct IsNullable<engine::Ref<T>> : std::true_type {};
template <class T>
struct IsNullable<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsNullable<std::unique_ptr<T, D>> : std::true_type {};
template <class T>
struct IsNullable<std::optional<T>> : std::true_type {};
template <class T>
struct IsNullable<std::function<T>> : std::true_type {};

}  // namespace utils_detail

// What a random pick gives for an absent or empty container: none for objects, 0 for numbers and
// enumerations, the all-zero colour (not Color's default white).
template <class T>
T EmptyValue() {
  if constexpr (std::is_same_v<T, engine::Color>)
    return engine::Color::Clear();
  else
    return T{};
}

// True for a none entry of a list of objects; values (numbers, colours, points) are never none.
template <class T>
bool IsNone(const T& v) {
  if constexpr (utils_detail::IsNullable<T>::value)
    return !v;
  else
    return false;
}

// The components of kind T of a node's direct children, in child order, looked up as the range is
// walked; children without one are skipped.
template <class T>
class ChildComponents {
 public:
  explicit ChildComponents(const engine::Node* node) : _node(node) {}

  class iterator {
   public:
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    iterator() = default;
    iterator(const engine::Node* node, size_t i) : _node(node), _i(i) { Seek(); }
    T* operator*() const { return _current; }
    iterator& operator++() {
      ++_i;
      Seek();
      return *this;
    }
    void operator++(int) { ++*this; }
    bool operator==(std::default_sentinel_t) const { return !_current; }

   private:
    void Seek() {
      _current = nullptr;
      for (; _node && _i < _node->ChildCount(); ++_i)
        if ((_current = _node->Child(_i)->template GetComponent<T>())) return;
    }
    const engine::Node* _node = nullptr;
    size_t _i = 0;
    T* _current = nullptr;
  };

  iterator begin() const { return iterator(_node, 0); }
  std::default_sentinel_t end() const { return {}; }

 private:
  const engine::Node* _node;
};

class Utils {
 public:
  // --- Nodes ---------------------------------------------------------------------------------
  static void Enable(engine::Node* node) {
    if (node) node->SetActive(true);
  }
  static void Disable(engine::Node* node) {
    if (node) node->SetActive(false);
  }
  // Calls f(child) for each direct child, in order. Children added meanwhile are not visited.
  template <class F>
  static void Foreach(engine::Node* node, F&& f) {
    if (!node) return;
    const size_t n = node->ChildCount();
    for (size_t i = 0; i < n && i < node->ChildCount(); ++i) f(node->Child(i));
  }
  template <class T>
  static ChildComponents<T> GetAllChildOfType(const engine::Node* node) {
    return ChildComponents<T>(node);
  }

  // --- Collections ---------------------------------------------------------------------------
  template <class R, class F>
  static void MyForeach(R&& seq, F&& f) {
    for (auto&& e : seq) f(e);
  }
  // Adds the pair; a key already present keeps its value (returns false).
  template <class Map, class Pair>
  static bool Add(Map& dict, Pair&& pair) {
    return dict.insert(std::forward<Pair>(pair)).second;
  }

  // --- Random --------------------------------------------------------------------------------
  // A uniformly chosen element (index random(0, count)); EmptyValue when empty.
  template <std::ranges::forward_range R>
  static std::ranges::range_value_t<R> GetRandomElement(const R& seq) {
    using T = std::ranges::range_value_t<R>;
    auto n = std::ranges::distance(seq);
    if (n <= 0) return EmptyValue<T>();
    return *std::ranges::next(std::ranges::begin(seq), RandomIndex(int(n)));
  }
  // The same for an absent container (nullptr): EmptyValue.
  template <std::ranges::forward_range R>
  static std::ranges::range_value_t<R> GetRandomElement(const R* seq) {
    if (!seq) return EmptyValue<std::ranges::range_value_t<R>>();
    return GetRandomElement(*seq);
  }
  // The same choice, removed from the list (the others keep their order).
  template <class T>
  static T GetRandomElementAndRemove(std::vector<T>& list) {
    if (list.empty()) return EmptyValue<T>();
    auto it = list.begin() + RandomIndex(int(list.size()));
    T e = std::move(*it);
    list.erase(it);
    return e;
  }
  template <class T>
  static T GetRandomElementAndRemove(std::vector<T>* list) {
    return list ? GetRandomElementAndRemove(*list) : EmptyValue<T>();
  }
  // `count` distinct elements, drawn one GetRandomElement at a time; none entries are never
  // taken. Throws std::runtime_error when the list cannot give that many (the loop would never
  // end).
  template <class T>
  static std::vector<T> GetElementsDistinctRandomly(const std::vector<T>& list, int count);

  // Shuffles in place with Utils' own generator (Fisher-Yates from the end, as Common::Shuffle).
  // Works on vectors, arrays and spans of any element type.
  template <std::ranges::random_access_range R>
  static void Shuffle(R&& list) {
    ShuffleWith(_rng, list);
  }

  // True when random(0, 2) gives 0.
  static bool FlipCoin();
  // random value in [0, 1] times precision, truncated toward zero (precision itself is possible).
  static int GetRandomInt(int precision);

  // --- Screen, curves --------------------------------------------------------------------------
  // A box centred on the world origin whose extents are the main camera's viewport corner (1, 1)
  // in world coordinates (z 0): the visible area for a camera centred on the origin. Read from the
  // current main camera on every call; zero without one.
  static engine::Bounds ScreenBounds2D();
  // The time of the curve's last key; 0 for a curve without keys.
  static float GetFullTime(const engine::Curve& curve);

  // --- Idle motion -----------------------------------------------------------------------------
  // Endless floating about the node's current local position: a horizontal sway, a vertical bob
  // and a tilt, each with its own random direction. All tweens target the node.
  static void StartFloatingInTheAir(engine::Node* node);
  // Kills every tween of the node (none completes), puts it at `localPosition` (its parent's
  // origin by default) and clears its rotation.
  static void StopFloatingInAir(engine::Node* node, engine::Vec3 localPosition = {});

 private:
  static int RandomIndex(int count);  // random(0, count) from the engine's source
  static ScopedRng _rng;
};

template <class T>
std::vector<T> Utils::GetElementsDistinctRandomly(const std::vector<T>& list, int count) {
  std::vector<T> result;
  if (count <= 0) return result;
  if (int(list.size()) < count)
    throw std::runtime_error("Not enough members in the list, loop will infinite");
  std::vector<const T*> distinct;
  int present = 0;
  for (const T& e : list) {
    if (IsNone(e)) continue;
    ++present;
    bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const T* d) { return *d == e; });
    if (!seen) distinct.push_back(&e);
  }
  if (present < count)
    throw std::runtime_error("Too many null references in the list, loop will infinite");
  // Repeated entries would also leave the loop below without an end.
  if (int(distinct.size()) < count)
    throw std::runtime_error("Not enough distinct members in the list, loop will infinite");
  result.reserve(size_t(count));
  while (int(result.size()) < count) {
    T e = GetRandomElement(list);
    if (!IsNone(e) && std::find(result.begin(), result.end(), e) == result.end())
      result.push_back(std::move(e));
  }
  return result;
}

}  // namespace WumoLibs
