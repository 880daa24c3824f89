// The state document over hostile host records: the input's bytes become the
// texts (control bytes, quotes, backslashes, any byte) and the floats (NaN,
// infinities, denormals, any bit pattern) of the records the document shows,
// and the document must still be one valid JSON text under a strict reader.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/host_support.h"
#include "runtime/state_dump.h"

namespace {

// Reads the input front to back; past its end every read gives zeros.
struct StateFuzzInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;

  // Four bytes, lowest first, become the bit pattern: 00 00 80 7F gives 0x7F800000, which is
  // +infinity. Bytes missing at the end count as zero, so a last lone 0x80 gives 0x00000080, a
  // denormal.
  float f() {
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= std::uint32_t(at < size ? data[at++] : 0) << (8 * k);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // The first byte modulo 24 sets the length, 0 to 23: a byte of 30 asks for 6 characters. Input
  // that ends sooner gives a shorter text.
  std::string text() {
    const std::size_t n = at < size ? data[at++] % 24 : 0;
    std::string out;
    for (std::size_t k = 0; k < n && at < size; ++k) out += static_cast<char>(data[at++]);
    return out;
  }
};

// A strict JSON reader (RFC 8259): true when `text` is one value with
// nothing but white space around it.
class StrictJson {
 public:
  explicit StrictJson(std::string_view text) : s_(text) {}
  bool document() {
    space();
    if (!value(0)) return false;
    space();
    return i_ == s_.size();
  }

 private:
  bool value(int depth) {
    // The outermost value has depth 0, so a value inside 65 nested containers is refused; this
    // bounds the recursion. The size test must come before the read of s_[i_].
    if (depth > 64 || i_ >= s_.size()) return false;
    const char c = s_[i_];
    if (c == '{') return object(depth);
    if (c == '[') return array(depth);
    if (c == '"') return string();
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    // Only the start is compared: "truex" passes here and fails in the caller, which finds the x.
    // A bare nan or inf matches no word.
    for (const std::string_view word : {"true", "false", "null"})
      if (s_.substr(i_, word.size()) == word) {
        i_ += word.size();
        return true;
      }
    return false;
  }
  bool object(int depth) {
    ++i_;
    space();
    // The empty object is accepted only here, before the loop. After a comma the loop demands
    // another name, so {"a":1,} fails.
    if (peek('}')) return ++i_, true;
    for (;;) {
      space();
      if (!peek('"') || !string()) return false;
      space();
      if (!peek(':')) return false;
      ++i_;
      space();
      if (!value(depth + 1)) return false;
      space();
      if (peek('}')) return ++i_, true;
      if (!peek(',')) return false;
      ++i_;
    }
  }
  bool array(int depth) {
    ++i_;
    space();
    if (peek(']')) return ++i_, true;
    for (;;) {
      space();
      if (!value(depth + 1)) return false;
      space();
      if (peek(']')) return ++i_, true;
      if (!peek(',')) return false;
      ++i_;
    }
  }
  bool string() {
    ++i_;
    while (i_ < s_.size()) {
      // Unsigned, because a signed char would make bytes from 0x80 up negative and have them
      // refused as control characters.
      const auto c = static_cast<unsigned char>(s_[i_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') continue;
      if (i_ >= s_.size()) return false;
      const char e = s_[i_++];
      if (e == 'u') {
        for (int k = 0; k < 4; ++k, ++i_)
          if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_]))) return false;
      } else if (!std::strchr("\"\\/bfnrt", e)) {
        return false;
      }
    }
    return false;
  }
  // A leading zero ends the integer part, so 01 stops before the 1 and the caller refuses what is
  // left. A minus needs a digit after it, which makes -inf and -nan fail.
  bool number() {
    if (peek('-')) ++i_;
    if (peek('0')) {
      ++i_;
    } else if (!digits()) {
      return false;
    }
    if (peek('.')) {
      ++i_;
      if (!digits()) return false;
    }
    if (peek('e') || peek('E')) {
      ++i_;
      if (peek('+') || peek('-')) ++i_;
      if (!digits()) return false;
    }
    return true;
  }
  // At least one digit is required, which is what refuses "1." and "1e+".
  bool digits() {
    const std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
  }
  bool peek(char c) const { return i_ < s_.size() && s_[i_] == c; }
  // strchr also finds its own terminating zero, so the separate test keeps a NUL byte from passing
  // as white space.
  void space() {
    while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_]) && s_[i_] != '\0') ++i_;
  }

  std::string_view s_;
  // Shared cursor of all the methods. It is not moved back on failure, since a false result goes
  // straight up to document().
  std::size_t i_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input and kept for later ones, so each run must overwrite the fields it
  // varies.
  static std::unique_ptr<orvek::Host> host = [] {
    auto h = hosttest::records_host();
    hosttest::enter_sample_room(*h, 0);
    return h;
  }();
  orvek::Host& h = *host;
  StateFuzzInput in{data, size};
  // The order of these reads fixes which input bytes reach which field; braced lists are evaluated
  // left to right, so it holds inside them too.
  h.debug_menu->status = in.text();
  h.exchange_screen.trade_note = in.text();
  h.ai_decision.text = in.text();
  h.control.route.status = in.text();
  h.main_menu->address = in.text();
  h.main_menu->status = in.text();
  h.loop.status_line = in.text();
  h.unbound_faces = {in.text(), in.text()};
  h.event_vm->blocked_commands = {in.text()};
  h.world->diagnostics = {in.text(), in.text()};
  h.camera_offset = {in.f(), in.f(), in.f()};
  h.player_spawn.x = in.f();
  h.player_spawn.y = in.f();
  h.player_spawn.z = in.f();
  h.control.auto_distance = in.f();
  h.frame.render_clip[0] = in.f();
  h.frame.render_clip[1] = in.f();
  h.door_transition.work.fade_rate = in.f();
  h.extra_state.target[0] = in.f();
  orvek::WorldEntity& enemy = h.world->entity(orvek::kEntityCharacter, 1);
  enemy.position = {in.f(), in.f(), in.f()};
  // Fresh elements drop the values of the previous input before two matrix entries are set.
  enemy.node_poses.assign(2, {});
  enemy.node_matrices.assign(2, {});
  enemy.node_matrices[0].m[13] = in.f();
  enemy.node_matrices[1].m[13] = in.f();
  h.world->player_matrices.assign(1, {});
  for (float& v : h.world->player_matrices[0].m) v = in.f();
  const std::string doc = orvek::state_dump_json(h);
  if (!StrictJson(doc).document()) std::abort();
  return 0;
}
