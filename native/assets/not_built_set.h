#pragma once
// The names of the operations a stand-in was asked for and cannot carry out
// yet, each kept once, for the "<operation>: not built yet" lines at exit.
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

}  // namespace orvek
