#pragma once
// Files a program creates as new outputs. A new file is created exclusively
// (nothing may be at the path yet, not even a dangling link) and, unless it
// is kept after every byte reached it, removed again: a write that fails half
// way, on a full disc or past a file-size limit, leaves nothing under the
// requested name for a later run to refuse or a careless script to use.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace orvek {

class NewFile {
 public:
  enum class Opened { created, exists, failed };

  explicit NewFile(const std::filesystem::path& path);
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;
  // Closes and removes the file unless it was kept.
  ~NewFile();

  Opened opened() const { return opened_; }
  // Appends bytes; false once any write has failed.
  bool write(std::span<const std::uint8_t> bytes);
  // Flushes and closes the file, keeping it when every write and the close
  // succeeded; otherwise removes it. True when the file is kept.
  bool keep();

 private:
  std::filesystem::path path_;
  std::FILE* file_ = nullptr;
  Opened opened_ = Opened::failed;
  bool failed_ = false;
};

enum class NewFileResult { written, exists, cannot_create, cannot_write };

// Writes bytes to a new file whole, or leaves nothing at the path.
NewFileResult write_whole_new_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

}  // namespace orvek
