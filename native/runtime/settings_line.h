#pragma once
// The line rules the host's settings files share ("key = value" lines with
// "#" and ";" comments). Header-only, so that every reader of such a file
// (the host's, the debug menu's, the third-person camera's) uses one routine.
#include <string>
#include <string_view>

namespace orvek {

// text without leading and trailing blanks, tabs, carriage returns and line
// feeds; an all-blank text gives the empty string.
inline std::string trim_whitespace(std::string_view text) {
  constexpr std::string_view blanks = " \t\r\n";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(blanks);
  return std::string(text.substr(first, last - first + 1));
}

// The line up to its first "#" or ";": what follows is a comment.
inline std::string_view strip_settings_comment(std::string_view line) {
  return line.substr(0, line.find_first_of("#;"));
}

}  // namespace orvek
