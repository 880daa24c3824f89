#pragma once
// Reading and writing the host's small settings files whole: a bounded read
// (anything but a regular file, and a huge one, is refused unread) and a
// durable replace whose failures each file reports in its own words.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvek {

// The file's text, or nothing when there is none or it cannot be opened.
// More than max_bytes throws std::runtime_error(too_large), anything but a
// regular file (a pipe, a directory, a device, also behind a link)
// std::runtime_error(not_regular); neither is ever opened for reading.
std::optional<std::string> read_settings_text(const std::filesystem::path& path, std::uint64_t max_bytes,
                                              const char* too_large, const char* not_regular);

// Calls f with each line of text, split at line feeds (the last line may lack one).
template <typename F>
void for_each_settings_line(std::string_view text, F&& f) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    f(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// What a settings writer says when a step of the replace fails; a null
// replace_failed reports the file-system error of "rename" instead.
struct SettingsWriteTexts {
  const char* open_failed;
  const char* write_failed;
  const char* replace_failed;
};

// Creates the parent directories (file-system error "create_directories"),
// then writes text to the path with ".tmp" appended and moves it over the
// path durably. Failures throw the texts given; the old file stays.
void write_settings_file(const std::filesystem::path& path, std::string_view text, const SettingsWriteTexts& texts);

}  // namespace orvek
