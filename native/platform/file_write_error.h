#pragma once
// The failure of a whole-file write (durable replace, create-new-file,
// append-line): which step failed and the system's error code, so that each
// caller can report it in its own words.
#include <filesystem>
#include <string>
#include <system_error>

namespace orvek {

enum class FileWriteStep {
  open,     // the file (or its temporary) could not be created or opened
  write,    // writing, flushing to disk or closing failed
  replace,  // moving the temporary into place failed (or flushing the directory)
  exists,   // create-new-file: the target is already there
};

class FileWriteError : public std::system_error {
 public:
  FileWriteError(FileWriteStep step, std::error_code code, const std::filesystem::path& path)
      : std::system_error(code, step_name(step) + ": " + path.string()), step_(step) {}

  FileWriteStep step() const noexcept { return step_; }

 private:
  static std::string step_name(FileWriteStep step) {
    switch (step) {
      case FileWriteStep::open: return "open";
      case FileWriteStep::write: return "write";
      case FileWriteStep::replace: return "replace";
      case FileWriteStep::exists: return "exists";
    }
    return "write";
  }

  FileWriteStep step_;
};

}  // namespace orvek
