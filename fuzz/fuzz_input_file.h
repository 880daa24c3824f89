#pragma once
// A file of the fuzzing process that each input is written to, for targets
// whose code under test reads a path; removed when the fuzzer exits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace fuzz_support {

class InputFile {
 public:
  // A fresh name in the temporary directory: `stem`, a random number, `suffix`.
  InputFile(const std::string& stem, const std::string& suffix)
      : path(std::filesystem::temp_directory_path() / (stem + std::to_string(std::random_device()()) + suffix)) {}
  ~InputFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Replaces the file's content with the input; a failure ends the fuzzer.
  void write(const std::uint8_t* data, std::size_t size) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
  }

  const std::filesystem::path path;
};

// A folder of the fuzzing process for a target that writes files beside its
// input; removed with everything in it when the fuzzer exits.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& stem)
      : path(std::filesystem::temp_directory_path() / (stem + std::to_string(std::random_device()()))) {
    std::filesystem::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Removes what the last input left in the folder.
  void empty() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path, ec)) std::filesystem::remove_all(entry.path(), ec);
  }

  const std::filesystem::path path;
};

}  // namespace fuzz_support
