/*
 * Flushes standard output before reporting an escaped standard exception, so that results already
 * printed come before the error text.
 */
#include "tools/common/tool_main.h"

#include <exception>
#include <iostream>

namespace orvek {

int run_tool(std::string_view prefix, const std::function<int()>& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::cout.flush();
    std::cerr << prefix << e.what() << '\n';
    return kToolFailure;
  }
}

}  // namespace orvek
