#pragma once
// Indexes into the fixed tables of the sound context: an index past a
// table's end is an error the callers (the event commands) catch and report,
// never a read outside the table.
#include <array>
#include <cstddef>
#include <stdexcept>

namespace orvek {

[[noreturn]] inline void throw_fixed_index() { throw std::runtime_error("invalid array<T, N> subscript"); }

template <typename T, std::size_t N>
T& fixed_at(std::array<T, N>& table, std::size_t index) {
  if (index >= N) throw_fixed_index();
  return table[index];
}

template <typename T, std::size_t N>
const T& fixed_at(const std::array<T, N>& table, std::size_t index) {
  if (index >= N) throw_fixed_index();
  return table[index];
}

}  // namespace orvek
