// Effect 137, the look-around view: the room's events take a cut as the
// event camera, the pad tilts and pans it in steps, confirming zooms in and
// the flag set depends on where the view rests (65 on the one spot, 72 on
// the other, else 66); the events then zoom out again or keep the view.
#include <algorithm>
#include <stdexcept>

#include "effects/effect_program_support.h"
#include "effects/effect_quad.h"
#include "effects/world_effect_programs.h"

namespace orvek {
namespace {

// Zooming moves 182 units a frame between these two widths. The span of 12743 is not a multiple of
// the step, so either direction takes 71 frames and the last is clamped: 70 steps in from 14563
// reach 1823, and the next is cut to 1820.
constexpr std::int32_t kLookWideView = 14563;     // 80 degrees
constexpr std::int32_t kLookNarrowView = 1820;    // 10 degrees
constexpr std::int32_t kLookZoomStep = 182;
// Equal to look_angle(kLookTilt): 22 x 182.04445 = 4004.98, truncated to 4004. Change both
// together, or the view jumps when look_turn first writes the angles.
constexpr std::int32_t kLookTiltX = 4004;
constexpr float kLookTilt = 22.0f, kLookPan = 226.0f;
constexpr float kLookPlace[3] = {67.5f, 29.3f, 6.5f};
constexpr std::uint32_t kLookFlags[3] = {65, 72, 66};

// Degrees to units of 65536 a turn, wrapped by the mask: 226 becomes 41142.
std::int32_t look_angle(float degrees) { return static_cast<std::int32_t>(degrees * 182.04445f) & 0xffff; }

void look_start(World& world, EffectSprite& w) {
  if (w.type < 0 || static_cast<std::size_t>(w.type) >= world.room_cameras.size())
    throw std::runtime_error("gkEff137: op->type outside room cut table");
  const auto cut = static_cast<std::uint32_t>(w.type);
  world.set_cut_fog(world.room_cameras[cut], false);
  program_bank(world, kGmFlg) |= 0x20u;
  world.set_cut_camera(cut, {kLookPlace[0], kLookPlace[1], kLookPlace[2]}, -2.0f, kLookTiltX, look_angle(kLookPan),
                       0, kLookWideView);
  program_bank(world, kCbFlg) |= 0x44u;
  program_bank(world, kStFlg) |= 0x1u;
  w.vx = kLookTilt;
  w.vy = kLookPan;
  w.px = kLookPlace[0], w.py = kLookPlace[1], w.pz = kLookPlace[2];
  // look_turn relies on these: ct0 is the frames left of a step, ct3 its direction (-1 for none),
  // ct2 whether the start sound has been played.
  w.ct0 = w.ct1 = w.ct2 = 0;
  w.ct3 = -1;
  w.mode0 = 10;
}

void look_turn(World& world, EffectSprite& w) {
  const std::uint32_t held = world.held_buttons;
  bool started = false;
  if (w.ct0 > 0) {
    // A step moves on the frame that starts it and on each later frame until ct0 reaches 0, so
    // start(8, 2) pans 8 x 0.5 = 4 degrees and the ninth frame only ends it.
    if (--w.ct0 == 0) w.ct3 = -1;
  } else {
    const auto start = [&](std::int32_t frames, std::int32_t direction) {
      w.ct0 = frames;
      w.ct3 = direction;
      started = true;
    };
    // Limits are tested only before a step, yet are never passed: from 226, steps of 4 land
    // exactly on 186 and 266.
    if ((held & kProgramPadRight) && w.vy < 266.0f) start(8, 2);
    else if ((held & kProgramPadLeft) && w.vy > 186.0f) start(8, 3);
    else if (!(held & (kProgramPadLeft | kProgramPadRight))) {
      // Tilting needs both sideways buttons released, even at a pan limit. Steps of 3 degrees from
      // 22 end exactly on 1 and 43.
      if ((held & kProgramPadDown) && w.vx < 43.0f) start(6, 1);
      else if ((held & kProgramPadUp) && w.vx > 1.0f) start(6, 0);
    }
  }
  if (started && !w.ct2) {
    program_sound(world, 0x80000208u);
    w.ct2 = 1;
  } else if (w.ct3 < 0 && w.ct2) {
    program_sound(world, 0x80000209u);
    w.ct2 = 0;
  }
  // Refused in mid-step, so the view look_rest judges always lies on the step grid.
  if (w.ct0 == 0 && (world.pad_trigger & kProgramPadConfirm)) {
    program_sound(world, 0x80000204u);
    w.mode0 = 2;
  }
  switch (w.ct3) {
    case 0: w.vx -= 0.5f; break;
    case 1: w.vx += 0.5f; break;
    case 2: w.vy += 0.5f; break;
    case 3: w.vy -= 0.5f; break;
    default: break;
  }
  world.cut_override.angles[0] = look_angle(w.vx);
  world.cut_override.angles[1] = look_angle(w.vy);
}

void look_rest(World& world, EffectSprite& w) {
  std::size_t spot = 2;
  // On the grid this accepts tilts 13 and 16 with pans 262 and 266; the other spot accepts 31 and
  // 34 with 246, 250 and 254.
  if (w.vx >= 13.0f && w.vx <= 16.0f && w.vy >= 262.0f && w.vy <= 266.0f) spot = 0;
  else if (w.vx >= 31.0f && w.vx <= 34.0f && w.vy >= 246.0f && w.vy <= 254.0f) spot = 1;
  program_set_flag(world, kEvFlg, kLookFlags[spot]);
  w.mode0 = 4;
}

}  // namespace

void gkEff137(World& world, std::uint32_t index) {
  EffectSprite* const work = program_begin(world, index, true, "gkEff137: sys->st_flg/cb_flg ohne EventVm");
  if (!work) return;
  EffectSprite& w = *work;
  std::int32_t& fov = world.cut_override.fov;
  switch (w.mode0) {
    case 0:
      look_start(world, w);
      return;
    case 10:
      if (!(world.effect_run & 1u)) {
        // Counts 64 frames, and wraps to 0 so that look_turn begins with no step under way.
        w.ct0 = (w.ct0 + 1) & 63;
        if (w.ct0 == 0) w.mode0 = 1;
      }
      break;
    case 1: look_turn(world, w); break;
    case 2:
      fov -= kLookZoomStep;
      if (fov < kLookNarrowView + 1) fov = kLookNarrowView, w.mode0 = 3;
      break;
    case 3:
      look_rest(world, w);
      [[fallthrough]];
    case 4:
      if (w.mode1 == 2 || w.mode1 == 3) {
        program_sound(world, 0x80000204u);
        // A request of 2 zooms out and returns to turning, 3 zooms out and holds in state 7.
        // Writing 1 to mode1 makes each request count once.
        w.mode0 = w.mode1 == 2 ? 5 : 6;
        w.mode1 = 1;
      }
      break;
    case 5:
    case 6:
      fov = std::min(fov + kLookZoomStep, kLookWideView);
      if (fov < kLookWideView) break;
      if (w.mode0 == 6) {
        w.mode0 = 7;
        break;
      }
      // Cleared so that the next rest leaves just its own flag set.
      for (std::uint32_t flag : kLookFlags) program_clear_flag(world, kEvFlg, flag);
      w.ct0 = 0;
      w.ct3 = -1;
      w.mode0 = 1;
      break;
    case 7: break;
    default: return;
  }
  program_mark_shown(program_slot(world, index));
}

}  // namespace orvek
