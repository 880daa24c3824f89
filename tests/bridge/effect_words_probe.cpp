// Sets fields of an effect work by name or console words by number, and
// prints the console words and the named fields as hex, for the Python
// struct check of the word map. One command a line on stdin:
//   reset                 a fresh slot
//   set <field> <hex>     the field takes the bits (a byte field its low byte)
//   word <n> <hex>        set_effect_word
//   dump                  words 0..111 as hex, one line
//   fields                every named field as name=hex, one line
#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>

#include "bridge/effect_sprite_words.h"

namespace {

using orvek::EffectSprite;

// Passes a field of any width as 32 raw bits, so one table can hold byte, integer and float
// members. The getter and setter take the sprite as an argument and keep no reference to one, so
// an entry stays valid when the slot is replaced by a reset.
struct FieldAccess {
  std::function<std::uint32_t(const EffectSprite&)> get;
  std::function<void(EffectSprite&, std::uint32_t)> set;
};

// Builds the accessor pair from a pointer to member. Field is deduced from the member, so the
// conversion is chosen at compile time. Pointers to members cannot name array elements or halves
// of a word, so those need the helpers below.
template <typename Field>
FieldAccess access(Field EffectSprite::*member) {
  // A float is read by its bit pattern: 1.5f gives 3fc00000, where a plain cast would give 1. A
  // signed integer field narrower than 32 bits is sign-extended, so -1 reads as ffffffff.
  return {[member](const EffectSprite& s) {
            if constexpr (std::is_same_v<Field, float>) return std::bit_cast<std::uint32_t>(s.*member);
            else return static_cast<std::uint32_t>(s.*member);
          },
          [member](EffectSprite& s, std::uint32_t bits) {
            // The reverse of the getter: float bits are stored unconverted, and a narrower integer
            // field keeps just the low bits, so 1ab stored in a one-byte integer becomes ab.
            if constexpr (std::is_same_v<Field, float>) s.*member = std::bit_cast<float>(bits);
            else s.*member = static_cast<Field>(bits);
          }};
}

// Access to one entry of a three-element array member. The index k must be 0 to 2; it is not
// checked.
FieldAccess element(std::int32_t (EffectSprite::*member)[3], int k) {
  return {[member, k](const EffectSprite& s) { return static_cast<std::uint32_t>((s.*member)[k]); },
          [member, k](EffectSprite& s, std::uint32_t bits) { (s.*member)[k] = static_cast<std::int32_t>(bits); }};
}

// Exposes one 32-bit half of word64. A value of 0 for high selects the low half and 1 the high
// half; anything else would shift by 64 or more, or by a negative amount, which is undefined.
FieldAccess half(int high) {
  return {[high](const EffectSprite& s) { return static_cast<std::uint32_t>(s.word64 >> (32 * high)); },
          [high](EffectSprite& s, std::uint32_t bits) {
            // With high = 1 the mask is ffffffff00000000, so the old upper half is cleared and the
            // lower half survives. The constant and the new bits are both widened to 64 bits
            // before shifting, because shifting a 32-bit value by 32 is undefined.
            const std::uint64_t mask = std::uint64_t{0xFFFFFFFFu} << (32 * high);
            s.word64 = (s.word64 & ~mask) | std::uint64_t{bits} << (32 * high);
          }};
}

// Access to one component of a sprite corner: c is the corner, 0 to 3, and part is 0 to 4 for the
// floats x, y, z, u, v or 5 for the colour, which is already an integer and needs no bit cast.
FieldAccess corner(int c, int part) {
  auto get = [c, part](const EffectSprite& s) {
    const orvek::EffectVertex& v = s.vtx[c];
    const float f[5] = {v.x, v.y, v.z, v.u, v.v};
    return part < 5 ? std::bit_cast<std::uint32_t>(f[part]) : v.colour;
  };
  auto set = [c, part](EffectSprite& s, std::uint32_t bits) {
    orvek::EffectVertex& v = s.vtx[c];
    // Pointers are needed here, unlike the copied values in the getter, because the write has to
    // reach the vertex itself. Part 5 must not index this array, hence the test on the next line.
    float* f[5] = {&v.x, &v.y, &v.z, &v.u, &v.v};
    if (part < 5) *f[part] = std::bit_cast<float>(bits);
    else v.colour = bits;
  };
  return {get, set};
}

// The table is built on the first call and shared afterwards. Since every call returns the same
// map, an iterator from one call can be compared with end() from another. The map sorts by name,
// so the fields command prints in that order and not in struct order: word64_hi comes before
// word64_lo.
const std::map<std::string, FieldAccess>& fields() {
  static const std::map<std::string, FieldAccess> table = [] {
    std::map<std::string, FieldAccess> t = {
        {"id", access(&EffectSprite::id)},           {"type", access(&EffectSprite::type)},
        {"mode0", access(&EffectSprite::mode0)},     {"mode1", access(&EffectSprite::mode1)},
        {"mode2", access(&EffectSprite::mode2)},     {"mode3", access(&EffectSprite::mode3)},
        {"flg", access(&EffectSprite::flg)},         {"flg2", access(&EffectSprite::flg2)},
        {"ani_ct", access(&EffectSprite::ani_ct)},   {"disp", access(&EffectSprite::disp)},
        {"draw2d_poly", access(&EffectSprite::draw2d_poly)},
        {"draw2d_tex", access(&EffectSprite::draw2d_tex)},
        {"draw_flg", access(&EffectSprite::draw_flg)},
        {"dir", access(&EffectSprite::dir)},         {"vy", access(&EffectSprite::vy)},
        {"words0", element(&EffectSprite::words, 0)}, {"words1", element(&EffectSprite::words, 1)},
        {"words2", element(&EffectSprite::words, 2)}, {"opx", access(&EffectSprite::opx)},
        {"opy", access(&EffectSprite::opy)},         {"opz", access(&EffectSprite::opz)},
        {"ax", access(&EffectSprite::ax)},           {"ay", access(&EffectSprite::ay)},
        {"az", access(&EffectSprite::az)},           {"lkono", access(&EffectSprite::lkono)},
        {"ct0", access(&EffectSprite::ct0)},         {"ct1", access(&EffectSprite::ct1)},
        {"ct2", access(&EffectSprite::ct2)},         {"ct3", access(&EffectSprite::ct3)},
        {"tex_id", access(&EffectSprite::tex_id)},   {"blend_src", access(&EffectSprite::blend_src)},
        {"blend_dst", access(&EffectSprite::blend_dst)},
        {"hit_wall", access(&EffectSprite::hit_wall)}, {"hit_atr", access(&EffectSprite::hit_atr)},
        {"mdlver", access(&EffectSprite::mdlver)},   {"flr_no", access(&EffectSprite::flr_no)},
        {"px", access(&EffectSprite::px)},           {"py", access(&EffectSprite::py)},
        {"pz", access(&EffectSprite::pz)},           {"bpx", access(&EffectSprite::bpx)},
        {"bpy", access(&EffectSprite::bpy)},         {"bpz", access(&EffectSprite::bpz)},
        {"lox", access(&EffectSprite::lox)},         {"loy", access(&EffectSprite::loy)},
        {"loz", access(&EffectSprite::loz)},         {"vx", access(&EffectSprite::vx)},
        {"vz", access(&EffectSprite::vz)},           {"sx", access(&EffectSprite::sx)},
        {"sy", access(&EffectSprite::sy)},           {"sz", access(&EffectSprite::sz)},
        {"bsx", access(&EffectSprite::bsx)},         {"bsy", access(&EffectSprite::bsy)},
        {"bsz", access(&EffectSprite::bsz)},         {"fparam", access(&EffectSprite::fparam)},
        {"word64_lo", half(0)},                      {"word64_hi", half(1)},
        {"wx", access(&EffectSprite::wx)},           {"wy", access(&EffectSprite::wy)},
        {"wz", access(&EffectSprite::wz)},           {"wk0", access(&EffectSprite::wk0)},
        {"wk1", access(&EffectSprite::wk1)},         {"wk2", access(&EffectSprite::wk2)},
        {"wk3", access(&EffectSprite::wk3)},         {"wk4", access(&EffectSprite::wk4)},
        {"wk5", access(&EffectSprite::wk5)},         {"goal", access(&EffectSprite::goal)},
        {"wk7", access(&EffectSprite::wk7)},         {"wk8", access(&EffectSprite::wk8)},
        {"wk9", access(&EffectSprite::wk9)},         {"exp1", access(&EffectSprite::exp1)},
        {"own_slot", access(&EffectSprite::own_slot)},
        {"parent_slot", access(&EffectSprite::parent_slot)},
    };
    // The order must match the part numbers that corner() expects, with colour last as part 5.
    const char* parts[6] = {"x", "y", "z", "u", "v", "colour"};
    // Adds 24 entries, from vtx0_x to vtx3_colour.
    for (int c = 0; c < 4; ++c)
      for (int p = 0; p < 6; ++p) t.emplace("vtx" + std::to_string(c) + "_" + parts[p], corner(c, p));
    return t;
  }();
  return table;
}

}  // namespace

// One slot lives across all commands, so a field written by set can be read back through dump, and
// a word written by word through fields. Successful reset, set and word commands print nothing; a
// reader should expect a line just for dump, fields and errors. End of input ends the program with
// status 0, even after unknown commands.
int main() {
  orvek::EffectSlot slot;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string op;
    in >> op;
    if (op == "reset") {
      slot = orvek::EffectSlot{};
    } else if (op == "set") {
      std::string name;
      // Starts at 0 so that a missing value counts as 0 and not as leftover bits.
      std::uint32_t bits = 0;
      in >> name >> std::hex >> bits;
      const auto found = fields().find(name);
      // An unknown name is echoed after a question mark and leaves the slot unchanged; reading
      // goes on with the next line.
      if (found == fields().end()) {
        std::printf("? %s\n", name.c_str());
        continue;
      }
      found->second.set(slot.sprite, bits);
    } else if (op == "word") {
      // The word number is read as decimal, before std::hex takes effect, and the value after it
      // as hex: "word 10 10" puts 16 into word 10.
      std::uint32_t n = 0, bits = 0;
      in >> n >> std::hex >> bits;
      orvek::set_effect_word(slot, n, bits);
    } else if (op == "dump") {
      // Eight digits for each word keep leading zeros, so the line always splits into 112
      // equal-width items.
      for (std::uint32_t n = 0; n < 112; ++n) std::printf("%s%08x", n ? " " : "", orvek::effect_word(slot, n));
      std::printf("\n");
    } else if (op == "fields") {
      bool first = true;
      for (const auto& [name, field] : fields()) {
        std::printf("%s%s=%08x", first ? "" : " ", name.c_str(), field.get(slot.sprite));
        first = false;
      }
      std::printf("\n");
    } else {
      // A blank line also ends up here, since it leaves op empty.
      std::printf("?\n");
    }
  }
  return 0;
}
