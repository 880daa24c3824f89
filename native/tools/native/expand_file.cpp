/*
 * Expands one compressed file into a new file, within a size limit given as text. The limit, the
 * output's absence and the input's size are checked before the input is opened. The expanded data
 * is held in memory and written only after expand_decompress has returned, so an earlier failure
 * creates no output file.
 */
#include <fstream>
#include <stdexcept>

#include "assets/expand.h"
#include "assets/fs_error.h"
#include "tools/native/native_commands.h"

namespace orvek {

namespace {

// A non-empty run of decimal digits that fits in 64 bits.
std::uint64_t parse_output_limit(const std::string& text) {
  const auto invalid = [] { return std::runtime_error("output limit must be a positive byte count"); };
  if (text.empty()) throw invalid();
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') throw invalid();
    const std::uint64_t digit = std::uint64_t(c - '0');
    // Tests before multiplying, as the product could wrap. After 1844674407370955161 a digit 5
    // still fits and gives UINT64_MAX, while a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) throw invalid();
    value = value * 10 + digit;
  }
  // Catches "0" and also "000", which pass the digit checks.
  if (value == 0) throw std::runtime_error("invalid output limit");
  return value;
}

}  // namespace

void expand_file(const std::filesystem::path& input, const std::filesystem::path& output,
                 const std::string& limit_text, std::ostream& out) {
  const std::uint64_t limit = parse_output_limit(limit_text);
  if (fs_exists(output)) throw std::runtime_error("output already exists");
  const std::uint64_t size = fs_file_size(input);
  // Bounds the buffer below, which is allocated at full size before any byte is read.
  if (size > kMaxCompressedInputBytes) throw std::runtime_error("compressed input exceeds 256 MiB tool limit");

  std::ifstream in(input, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open input");
  Bytes packed(size);
  in.read(reinterpret_cast<char*>(packed.data()), static_cast<std::streamsize>(size));
  packed.resize(static_cast<std::size_t>(in.gcount()));  // a file that shrank meanwhile

  const Bytes plain = expand_decompress(packed, limit);
  write_new_output(output, plain);
  out << "Expanded " << plain.size() << " bytes\n";
}

}  // namespace orvek
