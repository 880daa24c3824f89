/*
 * Builds JSON text by appending to a string: the free functions return single literals, and
 * JsonWriter lays out nested documents through the same helpers. The writer keeps a stack of open
 * levels, where a level's first flag decides whether a separator is due. In an object, key()
 * writes that separator and sets after_key_ so that the value behind it adds none; in an array,
 * before_value() writes it.
 */
#include "assets/json_text.h"

#include <charconv>
#include <cmath>

namespace orvek {

namespace {

// The C conversion %.<digits>g of the value (to_chars in its general form
// with a precision is defined as that conversion, without printf's cost).
void json_text_append_float(std::string& out, float value, int digits) {
  // to_chars would write nan or inf here, which JSON does not allow.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // With at most 9 digits asked for, sign, point and exponent fit easily, so the error code is not
  // looked at.
  char text[32];
  const auto end =
      std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::general, digits).ptr;
  out.append(text, end);
}

void json_text_append_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char ch : text) {
    // Without the cast, bytes from 128 up would be negative where char is signed and would pass
    // for control characters.
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20) {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  out += '"';
}

template <typename Integer>
void json_text_append_integer(std::string& out, Integer value) {
  // The longest 64-bit values, such as -9223372036854775808, take 20 characters.
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.append(text, end);
}

}  // namespace

std::string json_quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  json_text_append_quoted(out, text);
  return out;
}

std::string json_float(float value) {
  std::string out;
  json_text_append_float(out, value, 6);
  return out;
}

// 0.1f comes out as 0.100000001 here and as 0.1 from json_float.
std::string json_float9(float value) {
  std::string out;
  json_text_append_float(out, value, 9);
  return out;
}

// Level 0 stands for the object already open; its first flag is false so that the next key begins
// with a separator, and end_object() can close it.
JsonWriter::JsonWriter(std::string& out, JsonStyle continued_object) : out_(out) {
  levels_[0] = Level{false, continued_object, false, {}};
  depth_ = 1;
}

void JsonWriter::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  // A value outside all levels stands alone and takes no separator.
  if (depth_ == 0) return;
  Level& level = levels_[depth_ - 1];
  if (!level.first) out_ += level.separator;
  level.first = false;
}

JsonWriter& JsonWriter::open_level(char bracket, const Level& level) {
  before_value();
  out_ += bracket;
  if (depth_ < kMaxDepth) levels_[depth_++] = level;
  return *this;
}

JsonWriter& JsonWriter::close_level(char bracket) {
  out_ += bracket;
  if (depth_ > 0) --depth_;
  return *this;
}

JsonWriter& JsonWriter::begin_object(JsonStyle style) { return open_level('{', Level{false, style, true, {}}); }

JsonWriter& JsonWriter::end_object() { return close_level('}'); }

// The level keeps a view of the separator, so the text behind it must outlive the array.
JsonWriter& JsonWriter::begin_array(std::string_view separator) {
  return open_level('[', Level{true, JsonStyle::compact, true, separator});
}

JsonWriter& JsonWriter::end_array() { return close_level(']'); }

JsonWriter& JsonWriter::key(std::string_view name) {
  const JsonStyle style = depth_ > 0 ? levels_[depth_ - 1].style : JsonStyle::spaced;
  return key(name, style);
}

JsonWriter& JsonWriter::key(std::string_view name, JsonStyle colon) {
  Level* level = depth_ > 0 ? &levels_[depth_ - 1] : nullptr;
  if (level && !level->first) {
    if (line_break_)
      out_ += ",\n  ";
    else
      out_ += level->style == JsonStyle::spaced ? ", " : ",";
  }
  // The request for a new line is used up even by an object's first key, which gets no break.
  line_break_ = false;
  if (level) level->first = false;
  out_ += '"';
  out_ += name;
  out_ += colon == JsonStyle::spaced ? "\": " : "\":";
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::u(std::uint64_t value) {
  before_value();
  json_text_append_integer(out_, value);
  return *this;
}

JsonWriter& JsonWriter::i(std::int64_t value) {
  before_value();
  json_text_append_integer(out_, value);
  return *this;
}

JsonWriter& JsonWriter::f(float value) {
  before_value();
  json_text_append_float(out_, value, 6);
  return *this;
}

JsonWriter& JsonWriter::f9(float value) {
  before_value();
  json_text_append_float(out_, value, 9);
  return *this;
}

JsonWriter& JsonWriter::b(bool value) {
  before_value();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::digit(bool value) {
  before_value();
  out_ += value ? '1' : '0';
  return *this;
}

JsonWriter& JsonWriter::str(std::string_view text) {
  before_value();
  json_text_append_quoted(out_, text);
  return *this;
}

JsonWriter& JsonWriter::null() {
  before_value();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::json(std::string_view text) {
  before_value();
  out_ += text;
  return *this;
}

// Skips before_value() because the text brings its own separators. Clearing first makes a later
// key() add one; empty text leaves the flag alone, so an object still empty does not start with a
// comma.
JsonWriter& JsonWriter::fields(std::string_view text) {
  if (text.empty()) return *this;
  out_ += text;
  if (depth_ > 0) levels_[depth_ - 1].first = false;
  return *this;
}

JsonWriter& JsonWriter::floats(const float* values, int count) {
  begin_array();
  for (int k = 0; k < count; ++k) f(values[k]);
  return end_array();
}

}  // namespace orvek
