#pragma once
// The effect table eff[512]: each EffectSlot wraps the effect work that the
// carried-over effect routines read and write directly (EffectSprite, whose
// field order is that of the console game's work) and adds the bookkeeping of
// the port: the slot's own scale, the special geometry cached per draw pass,
// the link to an owner in the room and the draw matrices. Copies share the shared members and copy the
// vectors; moves take them and leave the source empty.
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "assets/pose.h"
#include "assets/scene.h"
#include "assets/scene_texture.h"
#include "assets/vector.h"
#include "render/custom_effect_part.h"
#include "render/screen_raster.h"

namespace orvek {

struct AfterimageScene;
// Records of single effects, owned by their works; the effects that use them
// define them.
struct EffectSnow;
struct EffectSpark308;
struct EffectCameraShake30a;
struct EffectCallback349;
struct EffectBlood309;
struct EffectBlood30b;
struct EffectClawPlane307;
struct EffectClaw30c;
struct EffectRapAnm;
struct EffectModel;

// One row of a UV table: a cell's corner and size in texture units.
struct EffectUvRow {
  float u = 0, v = 0, w = 0, h = 0;
};

// The extra work gkSetExtraEffectWork gives an effect work.
inline constexpr std::size_t kExtraEffectWorkBytes = 1248;
using EffectExtraWork = std::array<std::uint8_t, kExtraEffectWorkBytes>;

// What the last collision-line test of a work found: the hit point, the hit
// normal, the wall's flag byte and attribute, and whether there was a hit.
struct EffectLineHit {
  NJS_VECTOR point{};
  NJS_VECTOR normal{};
  std::uint32_t wall_flags = 0;
  std::uint32_t attribute = 0;
  std::uint32_t wall = 0;
  std::uint8_t hit = 0;
};

// flg: bit 0 or bit 1 marks a slot in use; 0x80 linked to an owner.
inline constexpr std::uint32_t kEffectInUse = 0x3;
inline constexpr std::uint32_t kEffectLinked = 0x80;

// The effect work ("op" of the effect routines). Fields and defaults in the
// order the effect code knows them; copies share the shared records and
// copy the lists.
struct EffectSprite {
  std::int32_t id = 0;                // selects the routine
  std::int32_t type = 0;              // sub-type within the effect
  std::int32_t mode0 = 0;             // 0: the routine has not run yet
  std::int32_t mode1 = 0, mode2 = 0, mode3 = 0;
  std::uint32_t flg = 0;              // 0 ends the effect; 0x1 live, 0x80 linked, 0x100000 billboard,
                                      // 0x1000000 hidden, 0x20000 backface test
  std::uint32_t flg2 = 0;             // 0x1000000 hidden; 0x10 faced away at the last backface test
  std::int32_t ani_ct = 0;            // image within the texture group
  std::uint8_t disp = 0;              // shown this frame (the model draws of effects 0, 7 and 13)
  std::uint8_t draw2d_poly = 0;       // a screen-space polygon
  std::uint8_t draw2d_tex = 0;        // a screen-space textured polygon
  std::uint8_t draw_flg = 0;          // 0x40: not drawn in the mirror pass
  std::int32_t dir = 0;
  float vy = 0;
  std::int32_t words[3] = {};         // the routine's own
  float opx = 0, opy = 0, opz = 0;    // position of the previous frame
  std::int32_t ax = 0, ay = 0, az = 0;
  std::int32_t lkono = 0;             // node of the linked model, else a routine's parameter
  std::int32_t ct0 = 0, ct1 = 0, ct2 = 0, ct3 = 0;
  std::int32_t tex_id = -1;           // effect texture group
  std::int32_t blend_src = 8, blend_dst = 6;
  std::int32_t hit_wall = -1, hit_atr = -1;
  std::span<const EffectUvRow> uvp;   // the UV table a routine animates through
  std::int32_t mdlver = 0;            // variant: model, colour, UV table
  std::int32_t flr_no = 0;
  float px = 0, py = 0, pz = 0;
  float bpx = 0, bpy = 0, bpz = 0;    // a point the routine keeps
  float lox = 0, loy = 0, loz = 0;    // offset from the linked node
  float vx = 0, vz = 0;
  float sx = 1.0f, sy = 1.0f, sz = 1.0f;        // drawn scale
  float bsx = 1.0f, bsy = 1.0f, bsz = 1.0f;     // base scale from the request
  float fparam = 0;
  void* lkwkp = nullptr;              // the linked game work, not owned
  std::uint64_t word64 = 0;           // the routine's own
  float wx = 0, wy = 0, wz = 0;
  std::int32_t wk0 = 0, wk1 = 0, wk2 = 0, wk3 = 0, wk4 = 0, wk5 = 0;
  float goal = 0;
  std::int32_t wk7 = 0, wk8 = 0, wk9 = 0;
  std::int32_t exp1 = -1;             // index of a partner work
  std::int32_t own_slot = -1;         // the work's own index, written before each run
  std::int32_t parent_slot = -1;
  EffectSprite* parent = nullptr;     // the work of parent_slot during the frame
  void* exp0 = nullptr;               // the owning game work, not owned
  std::uint8_t std_blend = 0;         // blend 8/6 with depth writes
  std::uint8_t opaque = 0;            // opaque with punch-through
  std::uint8_t special_draw = 0;      // the special geometry draw runs this frame
  std::uint8_t gauge[27] = {};        // levels of the screen-space gauges; joint lists
  EffectVertex vtx[4] = {{-1, -1, 0, 0, 0, 0}, {1, -1, 0, 1, 0, 0}, {-1, 1, 0, 0, 1, 0}, {1, 1, 0, 1, 1, 0}};
  std::shared_ptr<EffectExtraWork> exp0_work;
  std::vector<CustomEffectPart> parts;
  std::vector<SceneLine> lines;
  std::int32_t exp0_slot = -1;        // the index that holds the extra work
  const BoneMatrix* node_mtx = nullptr;  // the linked node's matrix while the routine runs
  std::int32_t mtn_no = 0;
  std::int32_t frm_no = 0;
  float factors[2] = {};
  std::uint8_t no_fog = 0, point_filter = 0, untextured = 0;
  std::int32_t ring_radius = 0;
  std::int32_t link_kind = -1;        // 1 an actor work, 5 an enemy work (owner entity kind 0..3 while
                                      // placed by the world), below 0 none
  std::int32_t link_index = 0;
  std::uint8_t own_fog = 0;
  std::uint32_t fog_rgb = 0;
  std::int32_t vtx_n = 4;
  std::uint8_t vtx_color = 0;
  std::int16_t jno[32] = {};          // indices of child works
  void* parent_work = nullptr;        // the game work that made the effect, not owned
  std::int32_t next_blend_src = 8, next_blend_dst = 6;
  std::shared_ptr<EffectSnow> snow;
  std::shared_ptr<AfterimageScene> afterimage;
  std::int32_t afterimage_draw = -1;  // draw order key; 0 or more counts as shown
  std::uint32_t afterimage_alpha = 0;
  std::shared_ptr<EffectSpark308> spark308;
  std::shared_ptr<EffectCameraShake30a> camera_shake30a;
  std::shared_ptr<EffectCallback349> callback349;
  std::shared_ptr<EffectBlood309> blood309;
  std::shared_ptr<EffectBlood30b> blood30b;
  std::shared_ptr<EffectClawPlane307> claw_plane307;
  std::shared_ptr<EffectClaw30c> claw30c;
  std::int32_t txp = 0;               // handle of an enemy texture list, 0 none
  std::int32_t mlwP = -1;             // enemy whose model the work draws, below 0 none
  std::int32_t k = 0;                 // that model's variant
  std::shared_ptr<EffectRapAnm> rap_anm;
  std::uint8_t routine_byte = 0;
  EffectLineHit line_hit;
  std::shared_ptr<EffectModel> model;
  ScreenVertex vtx2d[4] = {};         // the screen polygon of draw2d_poly, 640 x 480 units
};

inline NJS_VECTOR effect_position(const EffectSprite& w) { return {w.px, w.py, w.pz}; }
inline void set_effect_position(EffectSprite& w, const NJS_VECTOR& p) { w.px = p.x, w.py = p.y, w.pz = p.z; }

// The special geometry of one draw pass, cached for the frame it was made in.
struct EffectSlotLists {
  std::int64_t frame = 0;             // the world frame counter when filled
  std::vector<CustomEffectPart> parts;
  std::vector<SceneLine> lines;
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

// The effect id of a weapon request that is a muzzle flash; the slot that
// carries it is a weapon-flash slot, counted under this id when it starts.
inline constexpr std::uint16_t kWeaponFlashEffect = 3;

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
  std::uint8_t started = 0;           // the work has run its first frame
  std::uint8_t wall_armed = 0;        // effect 29: the timed wall switch is armed
  std::uint64_t wall_index = 0;       // effect 29: the collision wall it switches
};

// The slot bytes: a slot whose flag word is 0 while a hold byte is set is
// retired by the player pass; the effect pass clears the shown byte
// (ran-this-tick) before each slot and the work's run answers whether it is
// drawn this frame.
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

// A set of slot indices, one bit a slot, walked in ascending order a word at
// a time: the table's walks visit its members instead of every slot.
class EffectSlotSet {
 public:
  void insert(std::uint32_t n) { words_[n >> 6] |= std::uint64_t{1} << (n & 63); }
  void erase(std::uint32_t n) { words_[n >> 6] &= ~(std::uint64_t{1} << (n & 63)); }
  bool contains(std::uint32_t n) const { return n < kEffectSlots && (words_[n >> 6] >> (n & 63)) & 1; }
  void clear() { words_ = {}; }
  // The first member at or above n; kEffectSlots when there is none.
  std::uint32_t next(std::uint32_t n) const {
    for (std::uint32_t k = n >> 6; k < kWords; ++k) {
      const std::uint64_t word = k == n >> 6 ? words_[k] & (~std::uint64_t{0} << (n & 63)) : words_[k];
      if (word) return k * 64 + static_cast<std::uint32_t>(std::countr_zero(word));
    }
    return static_cast<std::uint32_t>(kEffectSlots);
  }
  std::uint32_t size() const {
    std::uint32_t n = 0;
    for (const std::uint64_t word : words_) n += static_cast<std::uint32_t>(std::popcount(word));
    return n;
  }

 private:
  static constexpr std::uint32_t kWords = kEffectSlots / 64;
  std::array<std::uint64_t, kWords> words_{};
};

}  // namespace orvek
