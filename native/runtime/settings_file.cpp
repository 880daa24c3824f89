#include "runtime/settings_file.h"

#include <fstream>
#include <stdexcept>

#include "assets/fs_error.h"
#include "platform/durable_replace.h"

namespace orvek {

std::optional<std::string> read_settings_text(const std::filesystem::path& path, std::uint64_t max_bytes,
                                              const char* too_large) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // One byte beyond the limit tells a file of exactly max_bytes from a longer one.
  std::string text(max_bytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > max_bytes) throw std::runtime_error(too_large);
  return text;
}

void write_settings_file(const std::filesystem::path& path, std::string_view text, const SettingsWriteTexts& texts) {
  if (path.has_parent_path()) fs_create_directories(path.parent_path());
  std::filesystem::path temporary = path;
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
