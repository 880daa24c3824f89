#include <string>
#include <vector>

#include "tools/common/tool_main.h"
#include "tools/texture_compress/texture_compress.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return orvek::run_tool("orvek-texture-compress: ", [&] { return orvek::texture_compress_main(args); });
}
