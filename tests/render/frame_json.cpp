/*
 * A recursive-descent parser turns the text into a tree of Value nodes, and accessors with checks
 * read that tree. The parser holds one offset into a view of the caller's text: its methods read
 * from there, move it past what they took, and report it when they throw. The accessors throw on a
 * node of the wrong kind instead of converting it, so a frame reader can chain them without
 * testing kinds itself.
 */
#include "render/frame_json.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace framejson {

namespace {

class FrameJsonParser {
 public:
  explicit FrameJsonParser(std::string_view text) : text_(text) {}

  Value document() {
    Value v = value(0);
    space();
    if (at_ != text_.size()) fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("json: offset " + std::to_string(at_) + ": " + what);
  }

  void space() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
      ++at_;
  }

  bool take(char c) {
    space();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }

  void expect(char c) {
    if (!take(c)) fail(std::string("expected '") + c + "'");
  }

  // Compares a prefix only, so "truex" is taken as true here and its "x" fails in the caller,
  // which wants a comma, a bracket or the end.
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  // The outermost value has depth 0, so a value inside 32 containers still parses and one inside
  // 33 throws; this bounds the recursion.
  Value value(int depth) {
    if (depth > 32) fail("nested too deeply");
    space();
    if (at_ >= text_.size()) fail("value expected");
    Value v;
    const char c = text_[at_];
    if (c == '{') {
      ++at_;
      v.kind = Value::Kind::object;
      if (take('}')) return v;
      do {
        space();
        const std::string key = string();
        expect(':');
        // A repeated key overwrites the earlier value.
        v.fields[key] = value(depth + 1);
      } while (take(','));
      expect('}');
    } else if (c == '[') {
      ++at_;
      v.kind = Value::Kind::array;
      if (take(']')) return v;
      do v.items.push_back(value(depth + 1));
      while (take(','));
      expect(']');
    } else if (c == '"') {
      v.kind = Value::Kind::string;
      v.text = string();
    } else if (word("true")) {
      v.kind = Value::Kind::boolean;
      // With `number` left at 0 for false, integer() reads booleans as 1 and 0.
      v.number = 1;
    } else if (word("false")) {
      v.kind = Value::Kind::boolean;
    } else if (word("null")) {
      v.kind = Value::Kind::null;
    } else {
      v.kind = Value::Kind::number;
      // strtod needs a terminated string, which a view does not promise, so a short copy is parsed
      // and the offset moves by what strtod used.
      const std::string rest(text_.substr(at_, 40));
      char* end = nullptr;
      v.number = std::strtod(rest.c_str(), &end);
      if (end == rest.c_str()) fail("value expected");
      at_ += static_cast<std::size_t>(end - rest.c_str());
    }
    return v;
  }

  // A string without escapes other than \" and \\ (the generator writes
  // only file names).
  std::string string() {
    if (at_ >= text_.size() || text_[at_] != '"') fail("string expected");
    ++at_;
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      if (text_[at_] == '\\') {
        // Steps onto the escaped character, which the push below then appends without its
        // backslash.
        if (++at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\\')) fail("unsupported escape");
      }
      out.push_back(text_[at_++]);
    }
    if (at_ >= text_.size()) fail("unterminated string");
    ++at_;
    return out;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const Value& Value::at(const std::string& key) const {
  if (kind != Kind::object) throw std::runtime_error("json: not an object where \"" + key + "\" is read");
  const auto found = fields.find(key);
  if (found == fields.end()) throw std::runtime_error("json: no key \"" + key + "\"");
  return found->second;
}

const Value& Value::item(std::size_t k, std::size_t count) const {
  if (kind != Kind::array || (count != 0 && items.size() != count) || k >= items.size())
    throw std::runtime_error("json: array of the wrong length");
  return items[k];
}

float Value::f32() const {
  if (kind != Kind::number) throw std::runtime_error("json: number expected");
  return static_cast<float>(number);
}

std::int64_t Value::integer() const {
  if (kind != Kind::number && kind != Kind::boolean) throw std::runtime_error("json: number expected");
  // NaN fails the first test, since it differs from itself, and infinity the second; both must be
  // stopped before the cast, which is undefined for values outside the integer's range.
  if (std::floor(number) != number || std::fabs(number) > 9007199254740992.0)
    throw std::runtime_error("json: whole number expected");
  return static_cast<std::int64_t>(number);
}

std::uint32_t Value::u32() const {
  const std::int64_t v = integer();
  if (v < 0 || v > 0xFFFFFFFFll) throw std::runtime_error("json: 32-bit unsigned number expected");
  return static_cast<std::uint32_t>(v);
}

Value parse_json(std::string_view text) { return FrameJsonParser(text).document(); }

}  // namespace framejson
