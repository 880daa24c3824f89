// Routine 9: a cart that rides the room path. It waits at a point between
// path points 11 and 12 until the ride flag is set, rides from point to
// point a quarter unit per frame with a shake at every bend, and after point
// 13 starts again at point 7 behind a fade, unless the ride is over.
#include <cmath>

#include "assets/console_rand.h"
#include "events/event_vm.h"
#include "world/room_objects.h"

namespace orvek {
namespace {

constexpr std::uint32_t kRideFlag = 0x1;        // word 0 of flag bank 4 (rm_flg)
constexpr std::uint32_t kRideOverFlag = 60;      // flag of bank 1 (ev_flg)
constexpr std::int32_t kSetupPoint = 11;
constexpr std::int32_t kLastPoint = 13;
constexpr std::int32_t kRestartPoint = 7;
constexpr float kStep = 0.25f;
constexpr float kBendShake = 0.8f;
constexpr char kFadeMessage[] = "gkObj009: gkSetScreenFade ohne Besitzer";

// Cart modes.
constexpr std::int32_t kCartSetup = 0, kCartRiding = 1, kCartArrived = 2;

std::uint32_t previous_colour(const World& world) {
  return world.previous_fade_colour ? world.previous_fade_colour() : 0u;
}

float random_unit() { return float(console_rand()) / 2147483648.0f; }

// One frame of the ride. base_x and base_z hold the place on the path without shake; the entity
// starts from them each frame, so the random offsets never add up.
void ride(World& world, WorldEntity& e, ObjectRoutineWork& work, std::int32_t& yaw) {
  e.position.x = work.base_x;
  e.position.z = work.base_z;
  // Turns by a sixteenth of what remains, rounded towards zero: 0x4000 to go gives 1024, then 960.
  // It stops short when fewer than 16 units are left.
  yaw = static_cast<std::int32_t>(yaw + (std::int64_t(work.target_yaw) - yaw) / 16);

  const RoomPathPoint a = world.room_path_point(work.path_index);
  const RoomPathPoint b = world.room_path_point(std::int64_t(work.path_index) + 1);
  const float vx = b.x - a.x, vz = b.z - a.z;
  const float length = std::sqrt(vx * vx + vz * vz);
  // Points that coincide give no direction: the cart stands this frame.
  if (length > 0.0f) {
    const float dx = kStep * (vx / length), dz = kStep * (vz / length);
    work.base_x += dx;
    work.base_z += dz;
    e.position.x += dx;
    e.position.z += dz;
  }
  // Counts up even for coinciding points, so a leg of length 0 ends in the same frame instead of
  // holding the cart forever.
  work.travelled += kStep;

  if (length <= work.travelled) {
    ++work.path_index;
    work.travelled = 0;
    work.target_yaw = world.room_path_point(std::int64_t(work.path_index) + 1).heading - 0x4000;
    // Only bits 8 to 15 are compared, against the yaw as eased so far: 0x4010 to 0x40F0 starts no
    // shake, 0x4010 to 0x4110 does.
    if (((work.target_yaw >> 8) & 0xFF) != ((yaw >> 8) & 0xFF)) work.shake = kBendShake;
    if (work.path_index > kLastPoint) {
      work.path_index = kRestartPoint;
      const RoomPathPoint restart = world.room_path_point(kRestartPoint);
      work.base_x = restart.x;
      work.base_z = restart.z;
      e.position.x = restart.x;
      e.position.z = restart.z;
      work.target_yaw = restart.heading - 0x4000;
      yaw = work.target_yaw;
      // The ride flag is cleared on arrival, so gkObj009 takes its waiting branch, where the
      // arrived mode counts frames, until the flag is set again.
      if (world.event_vm->test_flag(1, kRideOverFlag)) {
        world.event_vm->flags.word0(4) &= ~kRideFlag;
        work.cart_counter = 0;
        work.cart_mode = kCartArrived;
        return;
      }
      work.fade_requested = 1;
      world.set_screen_fade(previous_colour(world), 30, kFadeMessage);
    }
  }

  const float u1 = random_unit();
  e.position.x = work.base_x + u1 * work.shake / 2.0f;
  const float u2 = random_unit();
  e.position.z = work.base_z + u2 * work.shake / 2.0f;
  // From 0.8 the shake falls below 0.1 after 20 frames and is then set to 0.
  if (work.shake > 0.0f) {
    work.shake *= 0.9f;
    if (work.shake < 0.1f) work.shake = 0;
  }
  // length belongs to the leg the frame began on. Right after a change of leg travelled is 0, so
  // this test and the next fail unless that leg had length 0.
  if (work.path_index == kLastPoint && work.travelled >= length / 2.0f && !work.black_fade_done) {
    work.black_fade_done = 1;
    world.set_screen_fade(0xFF000000u, 30, kFadeMessage);
  }
  // The first ride begins at this very spot, so fade_requested, set by the restart, tells the
  // second pass from it. Setup then places the cart at the same three quarters of the leg.
  if (work.fade_requested && work.path_index == kSetupPoint && work.travelled >= 0.75f * length) {
    world.event_vm->flags.word0(4) &= ~kRideFlag;
    work.cart_mode = kCartSetup;
  }
}

}  // namespace

void gkObj009(World& world, WorldEntity& e) {
  if (!world.event_vm) {
    world.report("gkObj009: rm_flg/ev_flg ohne EventVm");
    return;
  }
  if (world.room_path_count() == 0) {
    world.report("gkObj009: rom->posp leer");
    return;
  }
  ObjectRoutineWork work = object_work(e);
  std::int32_t yaw = e.angle[1];
  const bool riding = (world.event_vm->flags.word0(4) & kRideFlag) != 0;
  // A ride needs one frame of setup with the flag clear. If the flag is set while the mode is
  // still setup, the cart stays where it is.
  if (!riding) {
    if (work.cart_mode == kCartSetup) {
      const RoomPathPoint p11 = world.room_path_point(kSetupPoint);
      const RoomPathPoint p12 = world.room_path_point(kSetupPoint + 1);
      const float dx = p12.x - p11.x, dz = p12.z - p11.z;
      // On a leg of 20 units the cart starts with 15 travelled, so point 12 is 20 riding frames
      // away.
      work.travelled = std::sqrt(dx * dx + dz * dz) * 0.75f;
      work.base_x = p11.x + 0.75f * dx;
      work.base_z = p11.z + 0.75f * dz;
      e.position.x = work.base_x;
      e.position.z = work.base_z;
      yaw = 0;
      work.target_yaw = p12.heading - 0x4000;
      work.shake = 0;
      work.path_index = kSetupPoint;
      work.cart_counter = 0;
      work.black_fade_done = 0;
      work.fade_requested = 0;
      work.cart_mode = kCartRiding;
    } else if (work.cart_mode == kCartArrived) {
      if (++work.cart_counter == 4) {
        world.set_screen_fade(previous_colour(world), 20, kFadeMessage);
        work.cart_mode = kCartSetup;
        work.fade_requested = 0;
      }
    }
  } else if (work.cart_mode == kCartRiding) {
    ride(world, e, work, yaw);
  }
  e.angle[1] = yaw;
  e.draw_yaw = yaw;
  set_object_work(e, work);
}

void World::control_object_type9() {
  for_each_running_object(*this, kObjectPathCart, [&](std::uint32_t, WorldEntity& e) { gkObj009(*this, e); });
}

}  // namespace orvek
