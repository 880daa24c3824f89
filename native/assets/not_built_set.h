#pragma once
// The names of the operations a stand-in was asked for and cannot carry out
// yet, each kept once, for the "<operation>: not built yet" lines at exit.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace orvek {

class NotBuiltSet {
 public:
  void note(std::string_view operation) {
    if (names_.find(operation) == names_.end()) names_.emplace(operation);
  }
  const std::set<std::string, std::less<>>& names() const { return names_; }
  // "<operation>: not built yet", one line each, in name order.
  void report(std::ostream& out) const {
    for (const std::string& name : names_) out << name << ": not built yet\n";
  }

 private:
  std::set<std::string, std::less<>> names_;
};

// "<routine>: not built yet" written into `buffer` (the routine cut to fit),
// so that a stand-in called every tick builds its line without allocating.
template <std::size_t N>
std::string_view not_built_text(std::string_view routine, char (&buffer)[N]) {
  static constexpr std::string_view kSuffix = ": not built yet";
  static_assert(N > kSuffix.size());
  const std::size_t n = std::min(routine.size(), N - kSuffix.size());
  std::memcpy(buffer, routine.data(), n);
  std::memcpy(buffer + n, kSuffix.data(), kSuffix.size());
  return std::string_view(buffer, n + kSuffix.size());
}

}  // namespace orvek
