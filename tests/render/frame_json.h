#pragma once
// The JSON a GPU test frame is written in (gpu_frame.py): objects, arrays,
// numbers, strings, true, false and null. Numbers are kept as the text's
// double, which holds every float the generator writes with nine digits and
// every integer below 2^53. A text that is not JSON throws
// "json: offset N: " and what is wrong.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace framejson {

struct Value {
  enum class Kind { null, boolean, number, string, array, object } kind = Kind::null;
  double number = 0;
  std::string text;
  std::vector<Value> items;
  std::map<std::string, Value> fields;

  // The member `key` of an object (a missing key throws "json: no key").
  const Value& at(const std::string& key) const;
  bool has(const std::string& key) const { return kind == Kind::object && fields.count(key) != 0; }
  // The item k of an array of exactly `count` items (count 0: any).
  const Value& item(std::size_t k, std::size_t count = 0) const;
  float f32() const;
  std::int64_t integer() const;  // a number that is a whole value
  std::uint32_t u32() const;
};

Value parse_json(std::string_view text);

}  // namespace framejson
