#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "assets/fs_error.h"
#include "tools/native/native_commands.h"

namespace orvek {

void write_new_output(const std::filesystem::path& path, const Bytes& bytes) {
  if (fs_exists(path)) throw std::runtime_error("output already exists: " + path.string());
  // "x": create exclusively, so that a file appearing after the test above is
  // never overwritten either.
  std::FILE* file = std::fopen(path.c_str(), "wbx");
  if (!file) {
    if (errno == EEXIST) throw std::runtime_error("output already exists: " + path.string());
    throw std::runtime_error("cannot write output: " + path.string());
  }
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) throw std::runtime_error("cannot write output: " + path.string());
}

}  // namespace orvek
