// OneBased: a list the design counts from 1 (key 1, bar 1, instrument 1), stored from 0 without
// an empty entry in front. `list[n]` is item n; anything out of 1..size() is a programming error
// caught by at() rather than a read of a neighbour.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace kit {

template <class T> class OneBased {
public:
  OneBased() = default;
  explicit OneBased(std::vector<T> items) : items_(std::move(items)) {}

  T& operator[](int n) { return items_.at(size_t(n - 1)); }
  const T& operator[](int n) const { return items_.at(size_t(n - 1)); }
  int size() const { return int(items_.size()); }
  bool has(int n) const { return n >= 1 && n <= size(); }
  void add(T item) { items_.push_back(std::move(item)); }

  // In order, item 1 first.
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }

private:
  std::vector<T> items_;
};

} // namespace kit
