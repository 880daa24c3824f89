#include <stdexcept>

#include "assets/fs_error.h"
#include "assets/new_file.h"
#include "tools/native/native_commands.h"

namespace orvek {

void write_new_output(const std::filesystem::path& path, const Bytes& bytes) {
  if (fs_exists(path)) throw std::runtime_error("output already exists: " + path.string());
  // Created exclusively, so a file appearing after the test above is never
  // overwritten either; a failed write leaves nothing at the path.
  switch (write_whole_new_file(path, bytes)) {
    case NewFileResult::written: return;
    case NewFileResult::exists: throw std::runtime_error("output already exists: " + path.string());
    case NewFileResult::cannot_create:
    case NewFileResult::cannot_write: throw std::runtime_error("cannot write output: " + path.string());
  }
}

}  // namespace orvek
