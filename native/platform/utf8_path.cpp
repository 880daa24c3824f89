/*
 * Decodes the text one sequence at a time and builds a path only when the whole text passes.
 */
#include "platform/utf8_path.h"

#include <cstdint>
#include <string>
#include <system_error>

namespace orvek {

bool is_valid_utf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    // The lead byte gives the length and the top bits of the code; minimum is the smallest code
    // that needs this length.
    std::size_t length;
    std::uint32_t code;
    std::uint32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
      length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    // Must come before the loop, which would otherwise read past the end of a truncated sequence.
    if (static_cast<std::size_t>(end - p) < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((p[k] & 0xC0) != 0x80) return false;
      code = code << 6 | (p[k] & 0x3F);
    }
    // C0 AF decodes to 0x2F, below 0x80, so it is overlong; ED A0 80 decodes to 0xD800, a
    // surrogate.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    p += length;
  }
  return true;
}

std::filesystem::path path_from_utf8(std::string_view text) {
  if (text.size() > 2147483647u) throw std::system_error(std::make_error_code(std::errc::value_too_large));
  if (!is_valid_utf8(text)) throw std::system_error(std::make_error_code(std::errc::illegal_byte_sequence));
  return std::filesystem::path(std::string(text));
}

}  // namespace orvek
