/*
 * Maps console word numbers onto the storage of an effect slot and moves 32-bit values through
 * that mapping. Reads and writes first pick off words 2, 9 and 10, whose fields need packing or
 * narrowing, then ask one address lookup for the rest and copy four raw bytes. The float forms go
 * through the integer forms, so both see the same bits. The pointers at 194 and 198 and the line
 * hit have accessors of their own, outside the lookup.
 */
#include "bridge/effect_sprite_words.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace orvek {
namespace {

// Spare bytes of the slot that hold the words the work has no field for.
constexpr std::size_t kWord160 = 0, kPointer194 = 4, kPointer198 = 12, kWord202 = 20, kWords3To5 = 32;

// The words that are fields of 32 bits each, by console word number.
template <typename Slot>
auto* sprite_word_address(Slot& slot, std::uint32_t n) {
  // Byte takes its constness from Slot, so one table serves both reads of a const slot and writes
  // to a mutable one.
  auto& s = slot.sprite;
  using Byte = std::conditional_t<std::is_const_v<Slot>, const std::uint8_t, std::uint8_t>;
  auto bytes = [](auto& field) { return reinterpret_cast<Byte*>(&field); };
  switch (n) {
    case 0: return bytes(s.id);
    case 1: return bytes(s.type);
    // The spare bytes are shared without overlap: word 160 in 0 to 3, the pointers in 4 to 11 and
    // 12 to 19, words 202 to 204 in 20 to 31, words 3 to 5 in 32 to 43. Word 4, for example,
    // starts at 32 + 4 * 1 = 36. A new entry must keep clear of these ranges.
    case 3: case 4: case 5: return bytes(slot.slot_block) + kWords3To5 + 4 * (n - 3);
    case 6: return bytes(s.flg);
    case 7: return bytes(s.flg2);
    case 8: return bytes(s.ani_ct);
    case 11: return bytes(s.dir);
    case 12: return bytes(s.vy);
    case 13: case 14: case 15: return bytes(s.words[n - 13]);
    case 16: return bytes(s.opx);
    case 17: return bytes(s.opy);
    case 18: return bytes(s.opz);
    case 19: return bytes(s.ax);
    case 20: return bytes(s.ay);
    case 21: return bytes(s.az);
    case 22: return bytes(s.lkono);
    case 23: return bytes(s.ct0);
    case 24: return bytes(s.ct1);
    case 25: return bytes(s.ct2);
    case 26: return bytes(s.ct3);
    case 27: return bytes(s.tex_id);
    case 28: return bytes(s.blend_src);
    case 29: return bytes(s.blend_dst);
    case 30: return bytes(s.hit_wall);
    case 31: return bytes(s.hit_atr);
    case 34: return bytes(s.mdlver);
    case 35: return bytes(s.flr_no);
    case 36: return bytes(s.px);
    case 37: return bytes(s.py);
    case 38: return bytes(s.pz);
    case 39: return bytes(s.bpx);
    case 40: return bytes(s.bpy);
    case 41: return bytes(s.bpz);
    case 42: return bytes(s.lox);
    case 43: return bytes(s.loy);
    case 44: return bytes(s.loz);
    case 45: return bytes(s.vx);
    case 46: return bytes(s.vz);
    case 47: return bytes(s.sx);
    case 48: return bytes(s.sy);
    case 49: return bytes(s.sz);
    case 50: return bytes(s.bsx);
    case 51: return bytes(s.bsy);
    case 52: return bytes(s.bsz);
    case 53: return bytes(s.fparam);
    case 56: case 57: return bytes(s.word64) + 4 * (n - 56);
    case 58: return bytes(s.wx);
    case 59: return bytes(s.wy);
    case 60: return bytes(s.wz);
    case 61: return bytes(s.wk0);
    case 62: return bytes(s.wk1);
    case 63: return bytes(s.wk2);
    case 64: return bytes(s.wk3);
    case 65: return bytes(s.wk4);
    case 66: return bytes(s.wk5);
    case 67: return bytes(s.goal);
    case 68: return bytes(s.wk7);
    case 69: return bytes(s.wk8);
    case 70: return bytes(s.wk9);
    case 71: return bytes(s.exp1);
    case 72: return bytes(s.own_slot);
    case 73: return bytes(s.parent_slot);
    case 160: return bytes(slot.slot_block) + kWord160;
    case 202: case 203: case 204: return bytes(slot.slot_block) + kWord202 + 4 * (n - 202);
    default: break;
  }
  // The quad: six words per corner (x, y, z, u, v, colour).
  if (n >= 86 && n <= 109) {
    // Word 97 gives k = 11: corner 11 / 6 = 1, component 11 % 6 = 5, its colour. The range check
    // above keeps the corner within 0 to 3.
    const std::uint32_t k = n - 86;
    auto& v = s.vtx[k / 6];
    switch (k % 6) {
      case 0: return bytes(v.x);
      case 1: return bytes(v.y);
      case 2: return bytes(v.z);
      case 3: return bytes(v.u);
      case 4: return bytes(v.v);
      default: return bytes(v.colour);
    }
  }
  // Null also answers for words 2, 9 and 10, so callers must test those numbers before they come
  // here.
  return static_cast<Byte*>(nullptr);
}

// Word 9 holds the display bytes disp, draw2d_poly and draw2d_tex; word 10 the draw switches.
constexpr std::uint32_t kDisplayWord = 9, kDrawWord = 10;

}  // namespace

bool has_effect_word(std::uint32_t n) {
  static const EffectSlot probe;
  // The probe only supplies addresses to compare with null; its contents are not read. Words 194
  // and 198 give false, since they hold pointers and not 32-bit words.
  return n == 2 || n == kDisplayWord || n == kDrawWord || sprite_word_address(probe, n) != nullptr;
}

std::uint32_t effect_word(const EffectSlot& slot, std::uint32_t n) {
  const EffectSprite& s = slot.sprite;
  if (n == 2) return effect_mode_word(s);
  if (n == kDisplayWord) return s.disp | std::uint32_t{s.draw2d_poly} << 8 | std::uint32_t{s.draw2d_tex} << 16;
  if (n == kDrawWord) return s.draw_flg;
  std::uint32_t value = 0;
  // Copies the bits without conversion, whatever the field's type: a float field of 1.0 reads as
  // 0x3F800000. A 0 may be a stored zero or a word without storage; has_effect_word tells them
  // apart.
  if (const std::uint8_t* at = sprite_word_address(slot, n)) std::memcpy(&value, at, sizeof value);
  return value;
}

float effect_float(const EffectSlot& slot, std::uint32_t n) { return std::bit_cast<float>(effect_word(slot, n)); }

void set_effect_word(EffectSlot& slot, std::uint32_t n, std::uint32_t value) {
  EffectSprite& s = slot.sprite;
  if (n == 2) return set_effect_mode_word(s, value);
  if (n == kDisplayWord) {
    // Writing 0x44332211 puts 0x11, 0x22 and 0x33 into the three fields; the top byte has no field
    // and is dropped.
    s.disp = static_cast<std::uint8_t>(value);
    s.draw2d_poly = static_cast<std::uint8_t>(value >> 8);
    s.draw2d_tex = static_cast<std::uint8_t>(value >> 16);
    return;
  }
  if (n == kDrawWord) {
    // Only the low byte is kept, so 0x1FF is stored as 0xFF.
    s.draw_flg = static_cast<std::uint8_t>(value);
    return;
  }
  if (std::uint8_t* at = sprite_word_address(slot, n)) std::memcpy(at, &value, sizeof value);
}

void set_effect_float(EffectSlot& slot, std::uint32_t n, float value) {
  set_effect_word(slot, n, std::bit_cast<std::uint32_t>(value));
}

std::uint32_t effect_mode_word(const EffectSprite& s) {
  // Modes 1, 2, 3, 4 pack to 0x04030201. The masks stop a negative or large mode from spilling
  // into its neighbours; mode3 needs none, as the shift pushes its upper bits out.
  return (static_cast<std::uint32_t>(s.mode0) & 0xFF) | (static_cast<std::uint32_t>(s.mode1) & 0xFF) << 8 |
         (static_cast<std::uint32_t>(s.mode2) & 0xFF) << 16 | static_cast<std::uint32_t>(s.mode3) << 24;
}

void set_effect_mode_word(EffectSprite& s, std::uint32_t word) {
  // The bytes are widened without sign: 0xFF becomes 255, not -1.
  s.mode0 = static_cast<std::int32_t>(word & 0xFF);
  s.mode1 = static_cast<std::int32_t>((word >> 8) & 0xFF);
  s.mode2 = static_cast<std::int32_t>((word >> 16) & 0xFF);
  s.mode3 = static_cast<std::int32_t>(word >> 24);
}

void* effect_pointer(const EffectSlot& slot, std::uint32_t n) {
  // Stays null for a number other than 194 and 198. The copy by memcpy puts no alignment demand on
  // the pointer's place in the byte block.
  void* pointer = nullptr;
  if (n == 194) std::memcpy(&pointer, slot.slot_block + kPointer194, sizeof pointer);
  if (n == 198) std::memcpy(&pointer, slot.slot_block + kPointer198, sizeof pointer);
  return pointer;
}

void set_effect_pointer(EffectSlot& slot, std::uint32_t n, void* pointer) {
  if (n == 194) std::memcpy(slot.slot_block + kPointer194, &pointer, sizeof pointer);
  if (n == 198) std::memcpy(slot.slot_block + kPointer198, &pointer, sizeof pointer);
}

EffectLineHit& effect_line_hit(EffectSlot& slot) { return slot.sprite.line_hit; }

}  // namespace orvek
