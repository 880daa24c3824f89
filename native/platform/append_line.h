#pragma once
// Logs that several runs (or threads) add to: each line is one write to a file
// opened for appending, so lines never interleave inside each other.
#include <filesystem>
#include <string_view>

#include "platform/file_write_error.h"

namespace orvek {

class AppendFile {
 public:
  // Opens (creating when missing) the file for appending; FileWriteError with
  // step `open` on failure.
  explicit AppendFile(const std::filesystem::path& path);
  ~AppendFile();
  AppendFile(AppendFile&& other) noexcept;
  AppendFile& operator=(AppendFile&& other) noexcept;
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Appends line and a line feed in one write; FileWriteError with step
  // `write` when the system took less than the whole line.
  void append_line(std::string_view line);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// Opens, appends one line and closes.
void append_line(const std::filesystem::path& path, std::string_view line);

}  // namespace orvek
