#pragma once
// The effect table eff[512]: each EffectSlot wraps the effect work that the
// carried-over effect routines read and write directly (EffectSprite, whose
// field order is that of the console game's work) and adds the bookkeeping of
// the port: the slot's own scale, two auxiliary lists, the link to an owner in
// the room and the draw matrices. Copies share the shared members and copy the
// vectors; moves take them and leave the source empty.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/scene_texture.h"

namespace orvek {

using EffectKeyRecord = std::array<std::uint8_t, 164>;
using EffectListRecord = std::array<std::uint8_t, 48>;

// One corner of the billboard quad: position and texture coordinates.
struct EffectCorner {
  float x, y, z;
  float u, v, w;
};

// sprite.flg: bit 0 or bit 1 marks a slot in use; 0x80 linked to an owner.
inline constexpr std::uint32_t kEffectInUse = 0x3;
inline constexpr std::uint32_t kEffectLinked = 0x80;

struct EffectSprite {
  std::int32_t id = 0;                // selects the routine
  std::int32_t type = 0;              // variant within the routine
  std::int32_t mode0 = 0, mode1 = 0, mode2 = 0, mode3 = 0;
  std::uint32_t flg = 0;
  std::uint32_t flags_b = 0;
  std::int32_t atlas = 0;
  std::int32_t words_a[3] = {};       // byte 2 of words_a[0] hides the work
  float words_a_value = 0;
  std::uint8_t words_b[20] = {};
  std::int32_t ax = 0, ay = 0;
  std::int32_t word_c = 0;
  std::int32_t lkono = 0;             // owner node the effect hangs from
  std::int32_t ct0 = 0, ct1 = 0, ct2 = 0, ct3 = 0;
  std::int32_t texture = -1;
  std::int32_t preset_a = 8, preset_b = 6;
  std::int32_t words_d[2] = {-1, -1};
  std::int32_t words_e[4] = {};       // words_e[2] is mdlver, the model version
  float pos[3] = {};
  std::int32_t words_f[3] = {};
  float lo[3] = {};                   // offset from the owner node
  float words_g[2] = {};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  float base_scale[3] = {1.0f, 1.0f, 1.0f};
  std::int32_t word_h = 0;
  void* lkwkp = nullptr;              // the work the effect is linked to, not owned
  std::uint8_t words_i[60] = {};
  std::int32_t words_j[3] = {-1, -1, -1};  // words_j[1]: the work's own slot number
  std::uint8_t words_k[16] = {};
  std::uint16_t words_k_half = 0;
  std::uint8_t drawn = 0;             // drawn this frame
  std::uint8_t child_list[15] = {};   // related effect numbers ended by 0xFF
  std::uint8_t words_l[12] = {};
  EffectCorner corners[4] = {
      {-1, -1, 0, 0, 0, 0}, {1, -1, 0, 1, 0, 0}, {-1, 1, 0, 0, 1, 0}, {1, 1, 0, 1, 1, 0}};
  std::shared_ptr<void> exp0;         // the routine's extension work
  std::vector<EffectKeyRecord> key_list;
  std::vector<EffectListRecord> list_48;
  std::int32_t word_m = -1;
  std::uint8_t words_n[27] = {};
  std::int32_t words_n_tail[2] = {};
  std::int32_t link_kind = -1;        // owner entity kind 0..3, -1 unlinked
  std::int32_t link_index = 0;
  std::uint8_t words_o = 0;
  std::int32_t words_o_value = 0;
  std::int32_t word_p = 4;
  std::uint8_t words_q = 0;
  std::int16_t jno[32] = {};          // slot numbers of child effect works, -1 none
  std::uint64_t words_q_tail = 0;
  std::int32_t preset2_a = 8, preset2_b = 6;
  std::shared_ptr<void> shared_a[2];  // [1]: the AfterimageScene of an afterimage work
  std::int32_t draw_slot = -1;        // words_r: fixed draw place 0..5, -1 none
  std::int32_t afterimage_node = 0;   //          and the node value of an afterimage work
  std::shared_ptr<void> shared_b[7];
  std::int32_t words_s[3] = {0, -1, 0};  // [1]: the owner's enemy index, -1 none; [2]: its model part
  std::shared_ptr<void> shared_c;
  std::uint8_t flag_t = 0;
  std::uint8_t flag_t_bytes[63] = {};
  std::uint8_t flag_u = 0;
  std::shared_ptr<void> shared_d;
  std::int32_t floor = 0;             // the floor level an event last placed the work on
};

struct EffectSlotLists {
  std::int32_t id = -1;               // -1 when not in use
  std::vector<EffectKeyRecord> keys;
  std::vector<EffectListRecord> records;
};

// The weapon flash work of a slot: the muzzle flash, crossed flash, blade star
// or spark trails the gun fire asks for, stepped by the effect update and
// drawn by the frame's scene build. Fields in record order.
struct EffectWeaponFlash {
  std::uint32_t flags = 0;            // 0 inactive; see the kFlash* bits
  std::uint32_t state = 0;            // 0 start, 1 running, 2 ended
  std::uint32_t type = 0;             // 0 to 5
  std::uint32_t variant = 0;          // 0 or 1
  std::uint32_t frame = 0;            // current frame, counted from 1 when drawn
  std::uint32_t delay = 0;            // 1 once the type-0 start delay has passed
  std::uint32_t frames = 0;           // frame count after which the flash ends
  std::uint32_t layer = 0;
  std::uint32_t layer_word = 0;
  std::uint32_t check = 4;            // 4 for a drawable work
  std::uint32_t blend_src = 8, blend_dst = 10;
  float scale[3] = {1.0f, 1.0f, 1.0f};
  float frame_scale = 1.0f;           // blade size factor; the ray length for trails
  std::uint32_t colour = 0xffffffffu;
  float rays[8][2] = {};              // trails: turn about X, then about Y (angle units as floats)
  std::uint32_t ray_uv[8] = {};       // trails: UV row selector 0 or 1
  float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float pos[3] = {};                  // world position of a free flash
  float local[3] = {};                // offset from the linked node
  std::int32_t ang[3] = {};
  std::uint32_t flags2 = 0;           // 0x1000000 hidden
  std::uint8_t pass_flags = 0;        // 0x40: left out of passes that exclude flashes
  const float* node = nullptr;        // linked node matrix when the caller gives none, not owned
  std::uint8_t drawn = 0;             // the last step advanced the flash
};

// flags bits of a weapon flash work.
inline constexpr std::uint32_t kFlashLinked = 0x80;
inline constexpr std::uint32_t kFlashKeepMatrix = 0x1000;
inline constexpr std::uint32_t kFlashUnlinked = 0x200000;
inline constexpr std::uint32_t kFlashHidden = 0x1000000;
inline constexpr std::uint32_t kFlashPointFilter = 0x20000000;

// The fields, in record order. EffectSlot adds the copy and move rules.
struct EffectSlotFields {
  std::shared_ptr<const std::vector<SceneTexture>> slot_word;  // the slot's own texture list
  EffectSprite sprite;
  float slot_scale[3] = {};           // set by every allocation
  std::uint8_t slot_block[64] = {};
  EffectSlotLists lists[2];
  std::uint8_t slot_flag = 0;         // the slot is retired
  std::uint32_t lkflg = 0;            // 0 none, 1 player, 2 NPC, 3 object, 4 item, 5 another effect
  std::uint32_t lkno = 0;
  std::uint32_t lkono_link = 0;
  float link_offset[3] = {};
  std::uint8_t slot_bytes[4] = {0, 1, 0, 0};  // hold, ran this tick (live for drawing), second hold
  std::uint8_t slot_words[16] = {};
  float matrices[4][16] = {};         // draw matrices, written before drawing
  std::uint8_t slot_tail[64] = {};    // slot_tail[kSlotHiddenByte] hides the slot
  std::uint8_t afterimage_on = 0;
  std::int32_t afterimage_value = 0;
  EffectWeaponFlash weapon_flash;
  std::uint8_t weapon_flash_slot = 0;  // the slot carries a weapon flash: the flash steps it
};

// The slot bytes: a slot whose flag word is 0 while a hold byte is set is
// retired by the player pass; the effect pass clears ran-this-tick before
// each slot and the work sets it when it runs.
inline constexpr std::size_t kSlotHoldA = 0;
inline constexpr std::size_t kSlotRanThisTick = 1;
inline constexpr std::size_t kSlotHoldB = 2;

inline constexpr std::size_t kSlotHiddenByte = 56;

// Matrices of a slot: the effect work's own matrix, and the matrix an effect
// publishes for the lights that follow it, valid while slot_words[
// kSlotPublishedByte] is set.
inline constexpr std::size_t kSlotWorkMatrix = 0;
inline constexpr std::size_t kSlotPublishedMatrix = 1;
inline constexpr std::size_t kSlotPublishedByte = 8;

struct EffectSlot : EffectSlotFields {
  EffectSlot() = default;
  EffectSlot(const EffectSlot&) = default;
  EffectSlot(EffectSlot&&) noexcept = default;
  EffectSlot& operator=(const EffectSlot&) = default;
  // Moving a slot onto itself keeps it whole.
  EffectSlot& operator=(EffectSlot&& other) noexcept {
    if (this != &other) EffectSlotFields::operator=(std::move(other));
    return *this;
  }
  ~EffectSlot() = default;
};

// The effect table holds at most this many slots.
inline constexpr std::size_t kEffectSlots = 512;

}  // namespace orvek
