// Effect 134, the grabber game: the pad drives a grabber's head forward
// (held up) and sideways (held left), the head lowers on its own, and what
// it closes on decides the result: caught (ev_flg flag 59, the room object
// stays where it was taken) or a near miss. The lamps and the head go
// through the world's grabber record and the gauge bytes to the panel.
#include <cmath>

#include "assets/angles.h"
#include "effects/effect_program_support.h"
#include "effects/effect_quad.h"
#include "effects/world_effect_programs.h"

namespace orvek {
namespace {

constexpr std::uint32_t kGrabberLampsOn = 0x8;    // sp_flg: the lamps run
constexpr std::int32_t kGrabberForward = 0x2;     // ct2: the head moves forward
constexpr std::int32_t kGrabberSideways = 0x8;    // ct2: the head moves sideways
constexpr std::size_t kGrabberLamps = 7;
constexpr const char* kGrabberObjectMissing = "gkEff134: sys->obwp[lkono] ausserhalb rom->obj_n";

float grabber_lamp(std::int32_t angle) { return angle_sin(angle) * 190.0f + 64.0f; }

WorldEntity* grabber_target(World& world, std::int32_t target) {
  if (target < 0) return nullptr;
  return world.find_entity(kEntityObject, static_cast<std::uint32_t>(target));
}

void grabber_judge(World& world, EffectSprite& w) {
  program_sound(world, 0x8000020bu);
  world.grabber.result = 0;
  const WorldEntity* object = grabber_target(world, world.grabber.target);
  if (!object) {
    world.report(kGrabberObjectMissing);
  } else if (w.py <= -40.0f && std::fabs(object->position.x - w.px) <= 3.0f) {
    const float dz = std::fabs(object->position.z - w.pz);
    if (dz < 4.0f) {
      world.grabber.result = 2;
      program_set_flag(world, kEvFlg, kGrabberCaughtFlag);
    } else if (dz <= 8.0f) {
      world.grabber.result = 1;
    }
  }
  w.ct0 = 0;
  w.vy = 1.0f;
  w.mode0 = 14;
}

void grabber_end(World& world, EffectSprite& w) {
  world.grabber.phase = 0;
  world.reset_grabber_head(&w);
  if (!program_flag(world, kEvFlg, kGrabberCaughtFlag)) {
    if (WorldEntity* object = grabber_target(world, world.grabber.target)) object->position = object->wall_origin;
    else world.report(kGrabberObjectMissing);
  }
  world.stand_player_motion();
  program_bank(world, kGmFlg) |= 0x800;
  program_bank(world, kStFlg) &= ~0x5u;  // the program and its message
  program_bank(world, kCbFlg) &= ~0x44u;
  program_bank(world, kSpFlg) = static_cast<std::uint32_t>(w.ct3);
  w.mode0 = w.mode1 = w.mode2 = w.mode3 = 0;
  program_fade_back(world, 3, "gkEff134: gkSetScreenFade(fade_pbk) ohne Besitzer");
}

// The head moves while `button` is held, 0.2 a frame down to `stop`; when
// released or stopped it shakes, goes to state `next` and sounds. True then.
bool grabber_drive(World& world, EffectSprite& w, std::uint32_t button, float& axis, float stop, float& shake,
                   std::int32_t next, std::int32_t moving, std::uint32_t sound) {
  const bool held = (world.held_buttons & button) != 0;
  bool stopped = false;
  if (held) {
    axis -= 0.2f;
    if (axis <= stop) axis = stop, stopped = true;
  }
  if (held && !stopped) return false;
  w.ct0 = 0;
  shake = 0.5f;
  w.mode0 = next;
  w.ct2 &= ~moving;
  program_sound(world, sound);
  return true;
}

// One state of the game; false when the run ended this frame.
bool grabber_state(World& world, EffectSprite& w) {
  const std::uint32_t pressed = world.pad_trigger;
  EffectGrabber& g = world.grabber;
  switch (w.mode0) {
    case 1:
      w.wy = grabber_lamp(w.ct0);
      w.wx = 64.0f;
      w.ct0 = (w.ct0 + 2048) & 0x7fff;
      if (pressed & kProgramPadUp) {
        program_sound(world, 0x8000020au);
        w.wk8 = 4;
        w.wy = 255.0f;
        w.vz = 0.5f;
        w.mode0 = 2;
        w.ct2 |= kGrabberForward;
      }
      break;
    case 2:
      grabber_drive(world, w, kProgramPadUp, w.pz, 10.0f, w.vz, 3, kGrabberForward, 0x8000020bu);
      break;
    case 3:
      if (w.vz == 0.0f && w.wk8 == 0) {
        w.wx = grabber_lamp(w.ct0);
        w.wy = 64.0f;
        w.ct0 += 2048;
        if (pressed & kProgramPadLeft) {
          w.wk8 = 16;
          w.wx = 255.0f;
          w.vx = 0.5f;
          w.mode0 = 4;
          w.ct2 |= kGrabberSideways;
          program_sound(world, 0x8000020au);
        }
      } else {
        if (w.wk8 > 0) --w.wk8;
        w.wx = w.wy = 64.0f;
      }
      break;
    case 4:
      if (grabber_drive(world, w, kProgramPadLeft, w.px, 13.0f, w.vx, 12, kGrabberSideways, 0x8000020du)) g.phase = 1;
      break;
    case 12:
      w.wk8 = w.wk8 > 16 ? w.wk8 - 1 : 0;
      w.wx = w.wy = 0.0f;
      if (++w.ct0 >= 60) {
        g.phase = 2;
        w.vy = 1.0f;
        w.mode0 = 13;
        program_sound(world, 0x8000020cu);
      }
      break;
    case 13:
      if (w.py > -44.0f) w.py = std::fmax(w.py - 0.5f, -44.0f);
      if (w.py <= -44.0f || g.phase == 3) grabber_judge(world, w);
      break;
    case 14:
      ++w.ct0;
      if (w.ct0 == 20) {
        program_sound(world, g.result == 0 ? 0x8000020fu : 0x8000020eu);
        g.phase = 4;
      }
      if (w.ct0 >= 60) {
        w.ct0 = 0;
        g.phase = 5;
        w.mode0 = 15;
        program_sound(world, 0x80000210u);
      }
      break;
    case 15:
      ++w.ct0;
      if (w.ct0 == 50) world.set_screen_fade(0xff000000u, 30, "gkEff134: gkSetScreenFade ohne Besitzer");
      if (w.py < 0.0f) w.py += 0.5f;
      if (w.ct0 >= 80) {
        w.mode0 = 20;
        program_stop_sequence(world);
      }
      break;
    case 20:
      grabber_end(world, w);
      return false;
    default:
      break;
  }
  return true;
}

// The head shakes about the grabber's place by amplitudes that die away.
void grabber_shake(World& world, EffectSprite& w) {
  float* amplitude[3] = {&w.vx, &w.vy, &w.vz};
  const float place[3] = {w.px, w.py, w.pz};
  for (int k = 0; k < 3; ++k) {
    const float a = *amplitude[k];
    world.grabber.head[k] = place[k] + (original_rand_unit() * a - a * 0.5f);
  }
  for (float* a : amplitude) {
    *a *= 0.8f;
    if (*a < 0.1f) *a = 0.0f;
  }
}

void grabber_lamps(World& world, EffectSprite& w) {
  if (!(program_bank(world, kSpFlg) & kGrabberLampsOn)) return;
  if ((w.ct2 & kGrabberForward) && w.wk8 < 12) ++w.wk8;
  if ((w.ct2 & kGrabberSideways) && w.wk8 < 24) ++w.wk8;
  for (std::size_t k = 0; k < kGrabberLamps; ++k) {
    if (w.gauge[k] > 0) --w.gauge[k];
    if ((w.wk8 >> 2) == static_cast<std::int32_t>(k)) w.gauge[k] = 17;
  }
}

}  // namespace

void World::reset_grabber_head(EffectSprite* work) {
  const bool caught = event_vm && event_vm->test_flag(kEvFlg, kGrabberCaughtFlag);
  const float head[3] = {caught ? 13.0f : 47.0f, -15.0f, caught ? 11.6f : 60.0f};
  for (int k = 0; k < 3; ++k) grabber.head[k] = head[k];
  if (work) work->px = head[0], work->py = head[1], work->pz = head[2];
}

void gkEff134(World& world, std::uint32_t index) {
  EffectSprite* const work = program_begin(world, index, false, "gkEff134: sys->st_flg/sp_flg ohne EventVm");
  if (!work) return;
  EffectSprite& w = *work;
  if (w.mode0 == 0) {
    w.ct3 = static_cast<std::int32_t>(program_bank(world, kSpFlg));
    program_bank(world, kSpFlg) &= ~0x1u;
    world.grabber.phase = world.grabber.result = 0;
    world.grabber.target = w.lkono;
    world.reset_grabber_head(&w);
    // The message request of gm_flg 0x1000: the interpreter opens room
    // message `type` and marks st_flg 0x1, as its message hook would.
    EventVm& vm = *world.event_vm;
    program_bank(world, kGmFlg) &= ~0x10000u;
    try {
      vm.open_message(vm.room_message(static_cast<std::uint32_t>(w.type)), w.type);
      program_bank(world, kStFlg) |= 0x1u;
    } catch (const std::exception& e) {
      world.report(std::string("gkEff134: ") + e.what());
    }
    w.ct0 = 0;
    w.wk8 = 0;
    for (std::size_t k = 0; k < kGrabberLamps; ++k) w.gauge[k] = 0;
    w.mode0 = 1;
  }
  if (!grabber_state(world, w)) return;
  grabber_shake(world, w);
  if (w.mode0 >= 1 && w.mode0 <= 19) program_mark_shown(program_slot(world, index));
  grabber_lamps(world, w);
}

}  // namespace orvek
