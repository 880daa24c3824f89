#include "enemies/en53.h"

#include <algorithm>

std::int32_t en53_count_matching(const std::uint8_t* bytes, std::uint32_t length, std::int32_t value) {
  return bytes ? static_cast<std::int32_t>(std::count(bytes, bytes + length, static_cast<std::uint8_t>(value))) : 0;
}
