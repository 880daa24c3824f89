// AFS archives from arbitrary bytes: the input is written to a file of this
// process, opened as an archive, and every member read back under a small
// input limit. open_afs either builds a whole entry table or throws; a member
// read returns exactly its entry's size or throws.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "assets/afs.h"

namespace {

// The file each input is written to; removed when the fuzzer exits.
struct InputFile {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("afs-table-fuzz-" + std::to_string(std::random_device()()) + ".afs");
  ~InputFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const InputFile input;
  const std::filesystem::path& path = input.path;
  {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
  }
  try {
    const orvek::AfsArchive archive = orvek::open_afs(path);
    if (8 + 8 * archive.entries.size() > size) std::abort();
    for (std::size_t i = 0; i < archive.entries.size() && i < 64; ++i) {
      try {
        const orvek::Bytes member = orvek::read_afs_member(archive, i, 1024);
        if (member.size() != archive.entries[i].size) std::abort();
      } catch (const std::exception&) {
      }
    }
  } catch (const std::exception&) {
  }
  return 0;
}
