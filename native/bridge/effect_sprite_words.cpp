#include "bridge/effect_sprite_words.h"

#include <bit>
#include <type_traits>
#include <cstring>

namespace orvek {
namespace {

// Spare bytes of the slot that hold the words the sprite has no field for.
constexpr std::size_t kWord160 = 0, kPointer194 = 4, kPointer198 = 12, kWord202 = 20;
constexpr std::size_t kBlockValid = 36;

template <typename Slot>
auto* address(Slot& slot, std::uint32_t n) {
  auto& s = slot.sprite;
  using Byte = std::conditional_t<std::is_const_v<Slot>, const std::uint8_t, std::uint8_t>;
  auto bytes = [](auto& field) { return reinterpret_cast<Byte*>(&field); };
  switch (n) {
    case 0: return bytes(s.id);
    case 1: return bytes(s.type);
    case 3: case 4: case 5: return bytes(s.words_b) + 4 * (n - 3);
    case 6: return bytes(s.flg);
    case 7: return bytes(s.flags_b);
    case 8: return bytes(s.atlas);
    case 9: case 10: case 11: return bytes(s.words_a) + 4 * (n - 9);
    case 12: return bytes(s.words_a_value);
    case 19: return bytes(s.ax);
    case 20: return bytes(s.ay);
    case 21: return bytes(s.word_c);
    case 22: return bytes(s.lkono);
    case 23: return bytes(s.ct0);
    case 24: return bytes(s.ct1);
    case 25: return bytes(s.ct2);
    case 26: return bytes(s.ct3);
    case 27: return bytes(s.texture);
    case 28: return bytes(s.preset_a);
    case 29: return bytes(s.preset_b);
    case 30: case 31: return bytes(s.words_d) + 4 * (n - 30);
    case 32: case 33: case 34: case 35: return bytes(s.words_e) + 4 * (n - 32);
    case 36: case 37: case 38: return bytes(s.pos) + 4 * (n - 36);
    case 39: case 40: case 41: return bytes(s.words_f) + 4 * (n - 39);
    case 42: case 43: case 44: return bytes(s.lo) + 4 * (n - 42);
    case 45: case 46: return bytes(s.words_g) + 4 * (n - 45);
    case 47: case 48: case 49: return bytes(s.scale) + 4 * (n - 47);
    case 50: case 51: case 52: return bytes(s.base_scale) + 4 * (n - 50);
    case 53: return bytes(s.word_h);
    case 160: return bytes(slot.slot_block) + kWord160;
    case 202: case 203: case 204: return bytes(slot.slot_block) + kWord202 + 4 * (n - 202);
    default: break;
  }
  if (n >= 56 && n <= 70) return bytes(s.words_i) + 4 * (n - 56);
  if (n >= 71 && n <= 73) return bytes(s.words_j) + 4 * (n - 71);
  if (n >= 74 && n <= 77) return bytes(s.words_k) + 4 * (n - 74);
  if (n >= 86 && n <= 109) return bytes(s.corners) + 4 * (n - 86);
  return static_cast<Byte*>(nullptr);
}

}  // namespace

bool has_effect_word(std::uint32_t n) {
  static const EffectSlot probe;
  return address(probe, n) != nullptr;
}

std::uint32_t effect_word(const EffectSlot& slot, std::uint32_t n) {
  std::uint32_t value = 0;
  if (const std::uint8_t* at = address(slot, n)) std::memcpy(&value, at, sizeof value);
  return value;
}

float effect_float(const EffectSlot& slot, std::uint32_t n) { return std::bit_cast<float>(effect_word(slot, n)); }

void set_effect_word(EffectSlot& slot, std::uint32_t n, std::uint32_t value) {
  if (std::uint8_t* at = address(slot, n)) std::memcpy(at, &value, sizeof value);
}

void set_effect_float(EffectSlot& slot, std::uint32_t n, float value) {
  set_effect_word(slot, n, std::bit_cast<std::uint32_t>(value));
}

std::uint32_t effect_mode_word(const EffectSprite& s) {
  return (static_cast<std::uint32_t>(s.mode0) & 0xFF) | (static_cast<std::uint32_t>(s.mode1) & 0xFF) << 8 |
         (static_cast<std::uint32_t>(s.mode2) & 0xFF) << 16 | static_cast<std::uint32_t>(s.mode3) << 24;
}

void set_effect_mode_word(EffectSprite& s, std::uint32_t word) {
  s.mode0 = static_cast<std::int32_t>(word & 0xFF);
  s.mode1 = static_cast<std::int32_t>((word >> 8) & 0xFF);
  s.mode2 = static_cast<std::int32_t>((word >> 16) & 0xFF);
  s.mode3 = static_cast<std::int32_t>(word >> 24);
}

void* effect_pointer(const EffectSlot& slot, std::uint32_t n) {
  void* pointer = nullptr;
  if (n == 194) std::memcpy(&pointer, slot.slot_block + kPointer194, sizeof pointer);
  if (n == 198) std::memcpy(&pointer, slot.slot_block + kPointer198, sizeof pointer);
  return pointer;
}

void set_effect_pointer(EffectSlot& slot, std::uint32_t n, void* pointer) {
  if (n == 194) std::memcpy(slot.slot_block + kPointer194, &pointer, sizeof pointer);
  if (n == 198) std::memcpy(slot.slot_block + kPointer198, &pointer, sizeof pointer);
}

std::uint8_t* effect_block_211(EffectSlot& slot) { return slot.sprite.flag_t_bytes; }
std::uint8_t& effect_block_211_valid(EffectSlot& slot) { return slot.sprite.flag_t_bytes[kBlockValid]; }

}  // namespace orvek
