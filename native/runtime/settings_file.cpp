/*
 * Reads and replaces small settings files whole, turning the outcomes of the platform's file
 * routines into the caller's own messages. Absence is a normal result on reading, while a failed
 * write throws.
 */
#include "runtime/settings_file.h"

#include <stdexcept>

#include "assets/fs_error.h"
#include "platform/durable_replace.h"
#include "platform/user_file.h"

namespace orvek {

std::optional<std::string> read_settings_text(const std::filesystem::path& path, std::uint64_t max_bytes,
                                              const char* too_large, const char* not_regular) {
  UserFileRead file = read_user_file(path, max_bytes);
  switch (file.status) {
    // The move is needed: a member of a local would otherwise be copied.
    case UserFileStatus::read: return std::move(file.text);
    case UserFileStatus::too_large: throw std::runtime_error(too_large);
    case UserFileStatus::not_regular: throw std::runtime_error(not_regular);
    default: return std::nullopt;
  }
}

void write_settings_file(const std::filesystem::path& path, std::string_view text, const SettingsWriteTexts& texts) {
  // A bare file name has no parent, hence nothing to create.
  if (path.has_parent_path()) fs_create_directories(path.parent_path());
  std::filesystem::path temporary = path;
  // Appends to the name itself, "a.cfg" giving "a.cfg.tmp", so the temporary sits in the target's
  // directory and the rename stays within it.
  temporary += ".tmp";
  try {
    durable_replace(path, temporary, text);
  } catch (const FileWriteError& e) {
    switch (e.step()) {
      case FileWriteStep::open: throw std::runtime_error(texts.open_failed);
      case FileWriteStep::write: throw std::runtime_error(texts.write_failed);
      default:
        if (texts.replace_failed) throw std::runtime_error(texts.replace_failed);
        throw std::filesystem::filesystem_error("rename", temporary, path, e.code());
    }
  }
}

}  // namespace orvek
