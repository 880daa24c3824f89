#include "runtime/number_text.h"

#include <limits>
#include <stdexcept>

namespace orvek {

namespace {

// Runs a standard conversion and gives its two failures our texts.
template <typename Convert>
auto converted(const char* name, Convert&& convert) {
  try {
    return convert();
  } catch (const std::invalid_argument&) {
    throw std::invalid_argument(std::string("invalid ") + name + " argument");
  } catch (const std::out_of_range&) {
    throw std::out_of_range(std::string(name) + " argument out of range");
  }
}

}  // namespace

std::int64_t stoll_text(const std::string& text, std::size_t* pos) {
  return converted("stoll", [&] { return static_cast<std::int64_t>(std::stoll(text, pos, 10)); });
}

std::uint64_t stoull_text(const std::string& text, std::size_t* pos) {
  return converted("stoull", [&] { return static_cast<std::uint64_t>(std::stoull(text, pos, 10)); });
}

std::uint32_t stoul_text(const std::string& text, std::size_t* pos) {
  return converted("stoul", [&] {
    const unsigned long value = std::stoul(text, pos, 10);
    // Where unsigned long has 64 bits the library accepts more than the
    // 32-bit value it has elsewhere; also "-1" wraps round to the largest.
    if (value > std::numeric_limits<std::uint32_t>::max()) throw std::out_of_range("stoul");
    return static_cast<std::uint32_t>(value);
  });
}

float stof_text(const std::string& text, std::size_t* pos) {
  return converted("stof", [&] { return std::stof(text, pos); });
}

}  // namespace orvek
