#pragma once
// Number conversions of the command line and the settings files, whose
// failures carry the same texts on every standard library ("invalid stoll
// argument", "stoll argument out of range", ...): some libraries say only
// "stoll".
#include <cstddef>
#include <cstdint>
#include <string>

namespace orvek {

// std::stoll in base 10 (leading blanks and a sign allowed); pos receives the
// count of characters used. std::invalid_argument "invalid stoll argument",
// std::out_of_range "stoll argument out of range".
std::int64_t stoll_text(const std::string& text, std::size_t* pos = nullptr);

// std::stoull in base 10; "invalid stoull argument", "stoull argument out of range".
std::uint64_t stoull_text(const std::string& text, std::size_t* pos = nullptr);

// An unsigned 32-bit value in base 10; "invalid stoul argument", and "stoul
// argument out of range" for anything above 4294967295.
std::uint32_t stoul_text(const std::string& text, std::size_t* pos = nullptr);

// std::stof; "invalid stof argument", "stof argument out of range".
float stof_text(const std::string& text, std::size_t* pos = nullptr);

}  // namespace orvek
