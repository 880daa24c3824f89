#pragma once
// Paths from command-line text: arguments are read as UTF-8, as on every
// platform the runtime runs on.
#include <filesystem>
#include <string_view>

namespace orvek {

// True when text is well-formed UTF-8: no stray continuation bytes, no
// truncated sequences, no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The path named by text. Text that is not valid UTF-8 throws std::system_error
// with EILSEQ; text longer than 2147483647 bytes throws std::system_error with
// EOVERFLOW (the system's limit on converted texts).
std::filesystem::path path_from_utf8(std::string_view text);

}  // namespace orvek
