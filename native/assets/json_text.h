#pragma once
// The state document's text forms and the writer that lays them out: strings
// as JSON string literals, floats in the C conversion %g (%.9g for joint
// matrices) with null for a value that is not finite, so that one NaN or one
// tab never breaks a document; objects either spaced (", " between keys,
// ": " after a key) or compact (no spaces at all), arrays with a bare comma
// or a comma and a space between elements.
#include <cstdint>
#include <string>
#include <string_view>

namespace orvek {

// The text between double quotes: the quote and the backslash escaped with a
// backslash, a line feed as \n, every other byte below 32 as \u00XX (lower
// case hexadecimal); every byte from 32 up, 127 and UTF-8 sequences
// included, unchanged.
std::string json_quote(std::string_view text);

// A float as %g with 6 significant digits (0.5, -3.25, 1e+06, 1e-05, -0), or
// null when it is not finite.
std::string json_float(float value);

// The same with 9 significant digits: every float reads back exactly.
std::string json_float9(float value);

enum class JsonStyle : std::uint8_t { spaced, compact };

// Appends one JSON value to a string, opening and closing objects and arrays
// as the caller asks and putting every separator in place: the caller names
// keys and values only. Nesting deeper than kMaxDepth levels is a caller's
// bug and is not guarded beyond staying inside the level table.
class JsonWriter {
 public:
  static constexpr int kMaxDepth = 16;

  explicit JsonWriter(std::string& out) : out_(out) {}
  // A writer that continues the keys of an object already open in `out`
  // (its first key written): the next key starts with the style's separator.
  JsonWriter(std::string& out, JsonStyle continued_object);

  JsonWriter& begin_object(JsonStyle style);
  JsonWriter& end_object();
  // Elements separated by `separator` ("," or ", ").
  JsonWriter& begin_array(std::string_view separator = ",");
  JsonWriter& end_array();

  // The next key of the open object, after the object's separator (or, once
  // after new_line, a comma, a line feed and two spaces). `spaced` overrides
  // the object's style for this key's colon.
  JsonWriter& key(std::string_view name);
  JsonWriter& key(std::string_view name, JsonStyle colon);
  // The next key of the open object begins a new line of the document.
  JsonWriter& new_line() {
    line_break_ = true;
    return *this;
  }

  JsonWriter& u(std::uint64_t value);
  JsonWriter& i(std::int64_t value);
  JsonWriter& f(float value);
  JsonWriter& f9(float value);
  JsonWriter& b(bool value);
  // A boolean as the digit 1 or 0.
  JsonWriter& digit(bool value);
  // A string through json_quote.
  JsonWriter& str(std::string_view text);
  JsonWriter& null();
  // A value that already is JSON text, copied as it is.
  JsonWriter& json(std::string_view text);
  // Keys that a field writer wrote with their leading separators (or the
  // empty text), copied as they are into the open object.
  JsonWriter& fields(std::string_view text);
  // `count` floats as one array.
  JsonWriter& floats(const float* values, int count);

  std::string& text() { return out_; }

 private:
  struct Level {
    bool array = false;
    JsonStyle style = JsonStyle::spaced;
    bool first = true;
    std::string_view separator;
  };
  void before_value();
  JsonWriter& open_level(char bracket, const Level& level);
  JsonWriter& close_level(char bracket);

  std::string& out_;
  Level levels_[kMaxDepth];
  int depth_ = 0;
  bool after_key_ = false;
  bool line_break_ = false;
};

}  // namespace orvek
