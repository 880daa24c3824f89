#pragma once
// The one way a tool's main ends: run the command, and on any standard
// exception print the tool's prefix and the text to the error stream and
// return the failure status.
#include <functional>
#include <string_view>

namespace orvek {

inline constexpr int kToolFailure = 1;
inline constexpr int kToolUsage = 2;

// Runs body and returns its status; an escaping std::exception prints
// prefix + what() on stderr and yields kToolFailure.
int run_tool(std::string_view prefix, const std::function<int()>& body);

}  // namespace orvek
