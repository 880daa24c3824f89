// Effect 138, the pouring puzzle: a 3-unit vessel A, a 5-unit vessel B and a
// 10-unit basin C. The pad picks a vessel and pours it into C (or empties
// C); an emptied vessel refills; exactly 7 in C after a pour solves it, and
// the end of the run sets ev_flg flag 64. The panel draws the vessels from
// the gauge bytes and the shown levels this leaves.
#include <algorithm>

#include "effects/effect_program_support.h"
#include "effects/world_effect_programs.h"

namespace orvek {
namespace {

constexpr std::uint32_t kPourRunning = 0x4;       // st_flg
constexpr std::uint32_t kPourWaitFade = 0x2;      // cb_flg: the fade has not finished
constexpr std::uint32_t kPourPadBits = 40;        // sp_flg while the puzzle runs
constexpr std::uint32_t kPourTsFlg = 16;
constexpr std::int32_t kPourBasin = 2;
constexpr std::int32_t kPourFull = 10;
constexpr std::int32_t kPourSolvedLevel = 7;
constexpr std::int32_t kPourCapacity[3] = {3, 5, 10};
// Indexed by ct0, the chosen vessel: A, B, then the basin.
constexpr float kPourMarker[3][2] = {{320, 176}, {488, 176}, {474, 370}};
// Gauge bytes: glow of A, B, C; the panel's fixed icon; animation of A, B,
// C; the exact levels of A, B, C.
constexpr std::size_t kPourGlow = 0, kPourIcon = 15, kPourAnimation = 16, kPourLevel = 19;
// Only an idle vessel accepts confirm. The animation counter ct1 & 3 also passes through 0 and 3,
// so a state that animates a vessel must store one of these again before pour_choose runs.
constexpr std::uint8_t kPourIdle = 0, kPourBlocked = 3;

// The exact level, changed at once when a pour is confirmed; pour_shown trails behind it until the
// animation catches up.
std::int32_t pour_level(const EffectSprite& w, std::int32_t v) {
  return static_cast<std::int8_t>(w.gauge[kPourLevel + static_cast<std::size_t>(v)]);
}
void set_pour_level(EffectSprite& w, std::int32_t v, std::int32_t level) {
  w.gauge[kPourLevel + static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(level);
}
float& pour_shown(EffectSprite& w, std::int32_t v) { return v == 0 ? w.bpx : v == 1 ? w.bpy : w.bpz; }
std::uint8_t& pour_animation(EffectSprite& w, std::int32_t v) {
  return w.gauge[kPourAnimation + static_cast<std::size_t>(v)];
}
// A glow byte counts down by one a frame, wrapping from below 0 to 4.
void pour_glow_down(EffectSprite& w, std::int32_t v) {
  std::uint8_t& g = w.gauge[kPourGlow + static_cast<std::size_t>(v)];
  g = g == 0 ? 4 : static_cast<std::uint8_t>(g - 1);
}
void pour_glow_up(EffectSprite& w, std::int32_t v) {
  std::uint8_t& g = w.gauge[kPourGlow + static_cast<std::size_t>(v)];
  if (g < 8) ++g;
}

void pour_start(World& world, EffectSprite& w) {
  // ct2, ct3 and mtn_no hold the caller's words for the whole run and pour_finish writes them
  // back, so no state in between may reuse them.
  w.ct2 = static_cast<std::int32_t>(world.ts_flg);
  std::uint32_t& sp_flg = program_bank(world, kSpFlg);
  w.ct3 = static_cast<std::int32_t>(sp_flg);
  world.ts_flg = kPourTsFlg;
  sp_flg = kPourPadBits;
  world.sp_flags = static_cast<std::int32_t>(kPourPadBits);
  w.mtn_no = world.pour_saved_words[0];
  world.pour_saved_words[0] = world.pour_saved_words[1] = 0;
  program_bank(world, kGmFlg) |= 0x8000;
  // frm_no marks a solved run; a cancelled one leaves it 0.
  w.frm_no = 0;
  w.ct0 = kPourBasin;
  w.gauge[kPourIcon] = 3;
  for (std::int32_t v = 0; v < 3; ++v) {
    // An empty basin is blocked, as there is nothing to pour away.
    pour_animation(w, v) = v == kPourBasin ? kPourBlocked : kPourIdle;
    w.gauge[kPourGlow + static_cast<std::size_t>(v)] = 8;
    const std::int32_t level = v == kPourBasin ? 0 : kPourCapacity[v];
    pour_shown(w, v) = static_cast<float>(level);
    set_pour_level(w, v, level);
  }
  w.mode0 = 1;
}

// One way to 7: pour A three times for 9, then a fourth time, which fills the basin to 10 and
// leaves 2 in A. Empty the basin, pour those 2, then pour B: 2 + 5 = 7.
void pour_choose(World& world, EffectSprite& w) {
  const std::uint32_t pressed = world.pad_trigger;
  const std::int32_t before = w.ct0;
  if (w.ct0 < kPourBasin) {
    if ((pressed & kProgramPadRight) && w.ct0 == 0) w.ct0 = 1;
    else if ((pressed & kProgramPadLeft) && w.ct0 == 1) w.ct0 = 0;
    else if (pressed & kProgramPadDown) w.ct0 = kPourBasin;
  } else if (pressed & kProgramPadUp) {
    // Up leads from the basin to B, whichever vessel was chosen before.
    w.ct0 = 1;
  }
  if (w.ct0 != before) program_sound(world, 2);
  if ((pressed & kProgramPadConfirm) && pour_animation(w, w.ct0) == kPourIdle) {
    if (w.ct0 < kPourBasin) {
      const std::int32_t level = pour_level(w, w.ct0), basin = pour_level(w, kPourBasin);
      // At least 1 here, since both vessels are blocked while the basin is full. With 8 in the
      // basin and 5 in B, room is 2: B keeps 3 and the basin reaches 10.
      const std::int32_t room = kPourFull - basin;
      set_pour_level(w, w.ct0, level > room ? level - room : 0);
      set_pour_level(w, kPourBasin, level > room ? kPourFull : basin + level);
    } else {
      set_pour_level(w, kPourBasin, 0);
    }
    program_sound(world, 3);
    program_sound(world, 0x80000203u);
    w.ct1 = 0;
    w.mode0 = 2;
  } else if (pressed & kProgramPadCancel) {
    program_sound(world, 0);
    world.gkEff138_screen_fade(0xff000000u, 10);
    w.mode0 = 10;
  }
  w.px = kPourMarker[w.ct0][0];
  w.py = kPourMarker[w.ct0][1];
  w.wk8 = (w.wk8 + 2048) & 0x7fff;
}

// Moves the shown levels towards the exact ones pour_choose has already stored, then picks the
// next state from the basin's level.
void pour_flow(World& world, EffectSprite& w) {
  const std::int32_t source = w.ct0;
  ++w.ct1;
  pour_animation(w, source) = static_cast<std::uint8_t>(w.ct1 & 3);
  if (source == kPourBasin) {
    pour_glow_down(w, kPourBasin);
    float& shown = pour_shown(w, kPourBasin);
    shown = std::max(shown - 0.1f, 0.0f);
    if (shown > 0.0f) return;
    set_pour_level(w, kPourBasin, 0);
    // Emptying the basin frees both vessels again. One that kept a remainder is not refilled,
    // which is what makes amounts such as 2 available.
    pour_animation(w, 0) = pour_animation(w, 1) = kPourIdle;
    pour_animation(w, kPourBasin) = kPourBlocked;
    w.mode0 = 1;
    program_stop_sequence(world);
    return;
  }
  pour_animation(w, kPourBasin) = kPourIdle;
  pour_glow_down(w, source);
  pour_glow_down(w, kPourBasin);
  float& from = pour_shown(w, source);
  float& into = pour_shown(w, kPourBasin);
  const float from_level = static_cast<float>(pour_level(w, source));
  const float into_level = static_cast<float>(pour_level(w, kPourBasin));
  // The clamps return the exact level itself, so the float comparison below is sure to end the
  // pour.
  from = std::max(from - 0.05f, from_level);
  into = std::min(into + 0.05f, into_level);
  if (from != from_level || into != into_level) return;
  program_stop_sequence(world);
  const std::int32_t basin = pour_level(w, kPourBasin);
  // Below 10 the whole vessel went in, so it is empty and must refill, unless the basin now holds
  // 7.
  if (basin < kPourFull) {
    w.ct1 = 0;
    w.mode0 = basin == kPourSolvedLevel ? 4 : 3;
    return;
  }
  pour_animation(w, 0) = pour_animation(w, 1) = kPourBlocked;
  pour_animation(w, kPourBasin) = kPourIdle;
  // A full basin may still have emptied the vessel, as 5 + 5 does; then it refills. A vessel with
  // a remainder keeps it, and play resumes at once.
  if (from < 1.0f) {
    w.ct1 = 0;
    w.mode0 = 3;
  } else {
    w.mode0 = 1;
  }
}

void pour_refill(World& world, EffectSprite& w) {
  const std::int32_t source = w.ct0;
  ++w.ct1;
  pour_animation(w, source) = static_cast<std::uint8_t>(w.ct1 & 3);
  if (w.ct1 == 30) program_sound(world, 0x80000202u);
  // The level rests for 30 frames, then rises 0.1 a frame: about 30 frames for A and 50 for B.
  if (w.ct1 < 31) return;
  pour_glow_down(w, source);
  float& shown = pour_shown(w, source);
  const float capacity = static_cast<float>(kPourCapacity[source]);
  shown = std::min(shown + 0.1f, capacity);
  if (shown < capacity) return;
  set_pour_level(w, source, kPourCapacity[source]);
  // The refill can follow a pour that filled the basin, so the vessel must stay blocked until the
  // basin is emptied.
  pour_animation(w, source) = pour_level(w, kPourBasin) == kPourFull ? kPourBlocked : kPourIdle;
  w.mode0 = 1;
  program_stop_sequence(world);
}

void pour_finish(World& world, EffectSprite& w) {
  // Solving and cancelling both end here; only the solved run has frm_no set.
  if (w.frm_no) program_set_flag(world, kEvFlg, kPourSolvedFlag);
  program_fade_back(world, 3, "gkEff138: gkSetScreenFade(fade_pbk) ohne Besitzer");
  world.stand_player_motion();
  program_bank(world, kGmFlg) |= 0x800;
  program_bank(world, kStFlg) &= ~0x1u;
  program_bank(world, kCbFlg) &= ~0x44u;
  world.ts_flg = static_cast<std::uint32_t>(w.ct2);
  program_bank(world, kSpFlg) = static_cast<std::uint32_t>(w.ct3);
  world.sp_flags = w.ct3;
  world.pour_saved_words[0] = w.mtn_no;
  world.pour_saved_words[1] = 0;
  program_bank(world, kGmFlg) |= 0x8000;
  // Back to state 0, so that the next run goes through pour_start again.
  w.mode0 = w.mode1 = w.mode2 = w.mode3 = 0;
  program_bank(world, kStFlg) &= ~kPourRunning;
}

}  // namespace

void World::gkEff138_screen_fade(std::uint32_t colour, std::int32_t frames) {
  set_screen_fade(colour, frames, "gkEff138: gkSetScreenFade ohne Besitzer");
}

void gkEff138(World& world, std::uint32_t index) {
  EffectSprite* const work = program_begin(world, index, true, "gkEff138: sys->st_flg/sp_flg/cb_flg/gm_flg ohne EventVm");
  if (!work) return;
  EffectSprite& w = *work;
  if (w.mode0 == 0) pour_start(world, w);
  // Read after pour_start, so the first frame already takes input. The glow below goes by the
  // state that ran, not by the one it switched to.
  const std::int32_t ran = w.mode0;
  switch (ran) {
    case 1: pour_choose(world, w); break;
    case 2: pour_flow(world, w); break;
    case 3: pour_refill(world, w); break;
    case 4:
      ++w.ct1;
      for (std::int32_t v = 0; v < 3; ++v) pour_animation(w, v) = static_cast<std::uint8_t>(w.ct1 & 3);
      if (w.ct1 == 8) program_sound(world, 0x80000205u);
      if (w.ct1 >= 120) {
        w.frm_no = 1;
        world.gkEff138_screen_fade(0xff000000u, 10);
        w.mode0 = 10;
      }
      break;
    case 10:
      // Both ways out start a fade first; the saved words return only once it has finished.
      if (!(program_bank(world, kCbFlg) & kPourWaitFade)) w.mode0 = 11;
      break;
    case 11: pour_finish(world, w); return;
    default: return;
  }
  // In these states the glows climb back to 8, undoing what pouring and refilling count down.
  if (ran == 1 || ran == 4 || ran == 10)
    for (std::int32_t v = 0; v < 3; ++v) pour_glow_up(w, v);
  if (ran == 3) pour_glow_up(w, kPourBasin);
  program_mark_shown(program_slot(world, index));
}

}  // namespace orvek
