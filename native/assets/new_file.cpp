/*
 * Creates a file that is left in place only when keep() succeeds. A non-null file_ means its fate
 * is still open, which is why keep() clears it and the destructor then leaves the path alone;
 * callers check opened(), write, and finish with keep().
 */
#include "assets/new_file.h"

#include <cerrno>

#include "assets/fs_error.h"

namespace orvek {

NewFile::NewFile(const std::filesystem::path& path) : path_(path) {
  // "x": exclusive creation; the open fails rather than truncate or follow
  // anything that is already there.
  file_ = std::fopen(path.c_str(), "wbx");
  if (file_ != nullptr) {
    opened_ = Opened::created;
  } else {
    opened_ = errno == EEXIST ? Opened::exists : Opened::failed;
  }
}

NewFile::~NewFile() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  fs_remove_quietly(path_);
}

bool NewFile::write(std::span<const std::uint8_t> bytes) {
  if (file_ == nullptr || failed_) return false;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
  return !failed_;
}

bool NewFile::keep() {
  if (file_ == nullptr) return false;
  const bool flushed = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
  // Runs even after a failed flush so that the handle is released, and its result counts because
  // an error can surface as late as the close.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (flushed && closed) return true;
  fs_remove_quietly(path_);
  return false;
}

NewFileResult write_whole_new_file(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
  NewFile file(path);
  if (file.opened() == NewFile::Opened::exists) return NewFileResult::exists;
  if (file.opened() != NewFile::Opened::created) return NewFileResult::cannot_create;
  // The result can be ignored: a short write sets failed_, and keep() then removes the file.
  file.write(bytes);
  return file.keep() ? NewFileResult::written : NewFileResult::cannot_write;
}

}  // namespace orvek
