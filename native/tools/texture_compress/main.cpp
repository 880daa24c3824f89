#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "tools/common/tool_main.h"
#include "tools/texture_compress/texture_compress.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Every file needs a few buffers of its pixel size. By default the C library
  // maps large buffers freshly and hands freed memory back at once, so each
  // file pays for page faults and zeroing again; keeping buffers of up to
  // 32 MiB in the heap and not trimming it halves the CPU time of a run.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  return orvek::run_tool("orvek-texture-compress: ", [&] { return orvek::texture_compress_main(args); });
}
