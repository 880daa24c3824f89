#pragma once
// The enemy-01 family's per-frame motion, neck and check utilities, and the
// small helpers every enemy-01 state shares (reports, the random number, the
// player record, the motion start).
#include <cstdint>

#include "assets/vector.h"
#include "enemies/en01_data.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_work.h"

// 1 when the poison attack can reach the player, else 0.
std::int32_t gkEne01_PoisonCheck(ORVEK_ENEMY_WORK* work);
// 1 when the worm may burst out toward the player, else 0.
std::int32_t gkEne01_WormCheck(ORVEK_ENEMY_WORK* work);
// Turns joint n about y toward the player's joint m, 5 degrees per call and
// at most 50 degrees off the body.
void gkEne01_RotNeck(ORVEK_ENEMY_WORK* work, std::int32_t n, std::int32_t m);
// The new y angle of joint n turning toward the player's joint at `target`.
std::int32_t gkEne01_SideRotNeck(ORVEK_ENEMY_WORK* work, std::int32_t n, const orvek::NJS_VECTOR* target,
                                 std::int32_t base, std::int32_t current);
void gkEne01_SearchNeck(ORVEK_ENEMY_WORK* work);
// A sound of the enemy, shifted by its personality for the voice range.
void gkEne01_SePlay(ORVEK_ENEMY_WORK* work, std::int32_t sound);
// The blood of this frame's hit; a negative switch leaves out flesh pieces.
void gkEne01_SetBlood(ORVEK_ENEMY_WORK* work, std::int32_t flesh);
// One motion step with root translation, flinch, jaw and motion events:
// non-zero when the motion wrapped.
std::int32_t gkEne01_SetMtn(ORVEK_ENEMY_WORK* work);
void gkEne01_SetVibration(ORVEK_ENEMY_WORK* work, std::int32_t kind);
void gkEne01_SetWaterEffect(ORVEK_ENEMY_WORK* work, std::int32_t frame);
// 1 when a wall lies d units off the facing turned by a; the slide back and
// the turn out of the wall are written then.
std::int32_t gkEne01_HitWallNormal(ORVEK_ENEMY_WORK* work, std::int32_t a, float d, orvek::NJS_VECTOR* slide,
                                   std::int32_t* turn);
// Starts motion m at a 16.16 frame with a blend: 0, or -1 when it already runs.
std::int32_t gkEne01_ChangeMotion(ORVEK_ENEMY_WORK* work, std::int32_t m, std::int32_t frame, std::int32_t blend);
void gkEne01_SetMouthEffect(ORVEK_ENEMY_WORK* work, std::int32_t count);

// The water splashes of the walking and falling motions: rows of a motion
// number and three (frame, splash kind, joint, offset) entries, ended by a
// row of motion -1.
struct EN01_WATER_EFFECT {
  std::int16_t frame;
  std::int8_t kind;
  std::int8_t joint;
  float x, z;
};
struct EN01_WATER_ROW {
  std::int32_t motion;
  EN01_WATER_EFFECT effect[3];
};
static_assert(sizeof(EN01_WATER_ROW) == 40);
extern const EN01_WATER_ROW en01_weff_tbl[18];

// Helpers shared by the family's states.
namespace en01 {

// Files the text through the work's own reporter.
void report(const ORVEK_ENEMY_WORK* work, const char* text);
// The next random number; 0 after reporting "rand" when there is none.
std::int32_t random(ORVEK_ENEMY_WORK* work);
// rand % n as a non-negative remainder.
std::int32_t random_below(ORVEK_ENEMY_WORK* work, std::int32_t n);
bool read_player(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER& player);
// Writes the player record back; false when the service is missing.
bool write_player(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_PLAYER& player);
// The world position of a joint of the work's model.
bool joint_position(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR& out, float* matrix = nullptr);
// The direction from the player to the body (the facing that looks at it).
std::int32_t angle_to(const ORVEK_ENEMY_WORK* work, float x, float z);
// The frame count of a motion of the work's model; 0 when unknown.
std::int32_t frame_count(ORVEK_ENEMY_WORK* work, std::int32_t motion);
// Starts motion m on w with a blend from whole frame `frame`: a motion that
// already runs keeps its frame. `play` false freezes the pose.
void start_motion(ORVEK_ENEMY_WORK* w, std::int32_t m, std::int32_t blend, std::int32_t frame = 0, bool play = true);
// The enemy-list services; null with a report when missing.
bool enemy_list(ORVEK_ENEMY_WORK* work, std::int32_t& count, ORVEK_ENEMY_WORK* (*&at)(std::int32_t));
// a + d with the console's wrap-around: counters and angles poked to any
// value must not overflow.
inline std::int32_t wrap_add(std::int32_t a, std::int64_t d) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(d));
}
// The low 16 bits of an angle sum or difference.
constexpr std::uint32_t low16(std::int64_t v) { return static_cast<std::uint32_t>(v) & 0xFFFFu; }
// The work's upper body (exp1), or null.
inline ORVEK_ENEMY_WORK* upper_of(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_ENEMY_WORK*>(w->exp1); }
// The turn word: a per-frame angle step worked out by a state.
inline std::int32_t turn_word(const ORVEK_ENEMY_WORK* w) { return static_cast<std::int32_t>(w->family_180[1]); }
inline void set_turn_word(ORVEK_ENEMY_WORK* w, std::int32_t v) { w->family_180[1] = static_cast<std::uint32_t>(v); }
// The turn rate: the largest step toward a target per frame.
inline std::int32_t turn_rate(const ORVEK_ENEMY_WORK* w) { return static_cast<std::int16_t>(w->family_652[1]); }
inline void set_turn_rate(ORVEK_ENEMY_WORK* w, std::int32_t rate) { w->family_652[1] = static_cast<std::uint16_t>(rate); }
// The four mode bytes at once.
inline void set_modes4(ORVEK_ENEMY_WORK* w, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  w->mode0 = m0;
  w->mode1 = m1;
  w->mode2 = m2;
  w->mode3 = m3;
}
// The motion wrapped round to its first frame this tick.
inline bool wrapped(const ORVEK_ENEMY_WORK* w) { return (w->flg & 0x2000000u) != 0; }
// The work's record; null after reporting `text`.
inline EN01_EXP0* record_or_report(ORVEK_ENEMY_WORK* w, const char* text) {
  if (!w) return nullptr;
  EN01_EXP0* e = gkEne01_GetExp0(w);
  if (!e) report(w, text);
  return e;
}
// Report texts: a joint matrix that cannot be read, a work record that
// cannot be allocated.
inline constexpr const char* kJointText = "mlwP->owP[joint].mtx";
inline constexpr const char* kNoRecord = "gkEne_CallocWork(0xb0, 8)";
// flg and stflg: the body is in water.
inline constexpr std::uint32_t kInWater = 0x100000u;
// Counts v down by one and returns the new value.
inline std::int32_t count_down(std::int32_t& v) { return v = wrap_add(v, -1); }
// Copies the four mode bytes into the upper body (exp1) with mode0 `mode0`.
void mirror_modes(ORVEK_ENEMY_WORK* work);
// The blood at joint 9 (offset up by blood_y) and the flesh at its position
// raised by `raise` of a worm bursting from the chest.
void worm_burst_effects(ORVEK_ENEMY_WORK* work, float blood_y, float raise);
// The mode word: mode1 and mode2 as one value with mode3 = 0.
void set_modes(ORVEK_ENEMY_WORK* work, std::uint8_t mode1, std::uint8_t mode2);

}  // namespace en01
