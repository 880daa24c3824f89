// The door motion procedures: they turn, slide and hide nodes of the door
// model by writing the DoorNode poses the door draw poses the model with, and
// raise door sound and trigger bits in the status. None chains.
#include <cmath>

#include "assets/angles.h"
#include "events/console_int.h"
#include "events/door_procedures.h"

namespace orvek {

namespace {

constexpr float kMotionRadiansToAngleUnits = 10430.381f;

// Status bits the motions raise.
constexpr std::uint32_t kSound0 = 0x10000;      // door sound 0 of nibble 1
constexpr std::uint32_t kSound1 = 0x20000;      // door sound 1 of nibble 1
constexpr std::uint32_t kSound2 = 0x40000;      // door sound 2 of nibble 1
constexpr std::uint32_t kSound3 = 0x80000;      // door sound 3 of nibble 1
constexpr std::uint32_t kSound1B = 0x200000;    // door sound 1 of nibble 2
constexpr std::uint32_t kSound2B = 0x400000;    // door sound 2 of nibble 2

bool motion_side_b(const DoorWork& work) { return (work.status & kDoorSideB) != 0; }
bool second_leaf(const DoorWork& work) { return (work.status & kDoorSecondLeaf) != 0; }

// The end test of a speed by mode: the speed against 0.
bool speed_ends(std::int32_t speed, std::int32_t mode) { return door_compare_int(speed, mode, 0); }

void fire_count(DoorWork& work, std::int32_t& count, std::uint32_t bits) {
  if (door_count_fires(count)) work.status |= bits;
}

void orbit_node(DoorNode& node, std::int32_t a, std::int32_t b, float d) {
  const NJS_VECTOR p = door_orbit({node.x, node.y, node.z}, a, b, d);
  node.x = p.x;
  node.y = p.y;
  node.z = p.z;
}

// --- Types 1 and 7: handle, then leaf ----------------------------------------
// Record: 0 handle start angle; 1 handle start speed; 2 handle acceleration;
// 3 handle end angle; 4 handle mode; 5 wait before the leaf; 6 leaf start
// angle; 7 leaf start speed; 8 leaf acceleration; 9 leaf speed limit;
// 10 speed mode; 11 coast wait; 12 coast speed; 13 acceleration toward the
// end; 14 leaf end angle; 15 end mode; 16 deceleration past the end; 17 start
// delay; 18 count A; 19 count B. Handle words 0-4 are multiplied by the handle
// sign h, leaf words 6-16 (modes included) by the leaf sign s.
struct Swing {
  std::int32_t* handle;
  std::int32_t* leaf;
  std::int32_t h;
  std::int32_t s;
};

void swing_states(DoorWork& work, const std::uint8_t* p, const Swing& g) {
  const auto hw = [&](int i) { return wrap_mul(g.h, door_word(p, i)); };
  const auto sw = [&](int i) { return wrap_mul(g.s, door_word(p, i)); };
  switch (work.motion_state) {
    case 0:
      work.motion_timer = door_word(p, 17);
      work.motion_state = 1;
      [[fallthrough]];
    case 1:
      if (!door_timer_runs_out(work.motion_timer)) return;
      *g.handle = hw(0);
      work.motion_speed = hw(1);
      work.motion_count_a = door_word(p, 18);
      work.motion_timer = door_word(p, 5);
      work.motion_count_b = door_word(p, 19);
      work.status |= kSound1B;
      work.motion_state = 2;
      [[fallthrough]];
    case 2:
      if (door_compare_int(*g.handle, hw(4), hw(3))) {
        *g.handle = wrap_add(*g.handle, work.motion_speed);
        work.motion_speed = wrap_add(work.motion_speed, hw(2));
        fire_count(work, work.motion_count_a, kSound0);
        return;
      }
      work.motion_state = 3;
      [[fallthrough]];
    case 3:
      if (!door_timer_runs_out(work.motion_timer)) return;
      *g.leaf = sw(6);
      work.motion_speed = sw(7);
      work.motion_timer = door_word(p, 11);
      work.motion_state = 4;
      [[fallthrough]];
    case 4:
      if (door_compare_int(work.motion_speed, sw(10), sw(9))) {
        *g.leaf = wrap_add(*g.leaf, work.motion_speed);
        work.motion_speed = wrap_add(work.motion_speed, sw(8));
        fire_count(work, work.motion_count_b, kSound2);
        fire_count(work, work.motion_count_a, kSound0);
        work.status |= kDoorTrigger5;
        return;
      }
      work.motion_state = 5;
      [[fallthrough]];
    case 5:
      if (!door_timer_runs_out(work.motion_timer)) return;
      work.motion_speed = sw(12);
      work.motion_state = 6;
      [[fallthrough]];
    case 6:
      if (door_compare_int(*g.leaf, sw(15), sw(14))) {
        *g.leaf = wrap_add(*g.leaf, work.motion_speed);
        work.motion_speed = wrap_add(work.motion_speed, sw(13));
      } else {
        work.motion_speed = wrap_add(work.motion_speed, sw(16));
        *g.leaf = wrap_add(*g.leaf, work.motion_speed);
      }
      if (speed_ends(work.motion_speed, sw(15))) {
        work.status |= kDoorTrigger6;
        work.motion_state = 7;
      }
      return;
    default:
      return;
  }
}

// The leaf pair of a double door: the other leaf takes the negated angle.
void mirror_leaf(DoorWork& work) {
  DoorNode* n = work.nodes;
  if (!second_leaf(work)) {
    n[3].angle_y = wrap_neg(n[1].angle_y);
  } else {
    n[1].angle_y = wrap_neg(n[3].angle_y);
  }
}

}  // namespace

void door_swing(DoorWork& work) {
  const std::uint8_t* p = work.motion_params;
  if (!p || !work.nodes) return;
  DoorNode* n = work.nodes;
  const bool second = second_leaf(work);
  const bool mirror_turn = (work.status & kDoorMirrorTurn) != 0;
  const Swing g{second ? &n[4].angle_z : &n[2].angle_z, second ? &n[3].angle_y : &n[1].angle_y, second ? -1 : 1,
                (mirror_turn != second) ? -1 : 1};
  swing_states(work, p, g);
  if (work.status & kDoorDouble) {
    mirror_leaf(work);
    if (!second) {
      n[4].angle_z = wrap_neg(n[2].angle_z);
    } else {
      n[2].angle_z = wrap_neg(n[4].angle_z);
    }
  }
}

void door_swing_alt(DoorWork& work) {
  const std::uint8_t* p = work.motion_params;
  if (!p || !work.nodes) return;
  DoorNode* n = work.nodes;
  const bool second = second_leaf(work);
  const bool half_turn = (work.status & kDoorHalfTurn) != 0;
  const int handle = (half_turn ? 3 : 2) + (second ? 2 : 0);
  const Swing g{&n[handle].angle_x, second ? &n[3].angle_y : &n[1].angle_y, half_turn ? 1 : -1,
                (work.status & kDoorMirrorTurn) ? -1 : 1};
  swing_states(work, p, g);
  if (work.status & kDoorDouble) {
    mirror_leaf(work);
    const int other = second ? handle - 2 : handle + 2;
    n[other].angle_x = wrap_neg(n[handle].angle_x);
  }
}

// --- Type 2: a folding grille of seven groups of seven nodes -----------------
// Record: 0 start delay; 1 not read; 2 orbit angle a; 3 orbit angle b; 4 start
// distance; 5 distance growth; 6 stop x.

void door_slide_nodes(DoorWork& work) {
  const std::uint8_t* p = work.motion_params;
  if (!p || !work.nodes) return;
  DoorNode* n = work.nodes;
  switch (work.motion_state) {
    case 0:
      work.motion_timer = door_word(p, 0);
      work.motion_a = door_word(p, 2);
      work.motion_b = door_word(p, 3);
      work.motion_distance = 0.0f;
      work.motion_radius = n[2].x / angle_cos(n[8].angle_z);
      work.status |= kSound1B;
      // Every slat of the grille shares the model of node 3.
      for (int group = 0; group < 7; ++group) {
        for (int k = 1; k <= 6; ++k) {
          const int node = 2 + 7 * group + k;
          if (node != 3) n[node].model_word = n[3].model_word;
        }
      }
      work.motion_state = 1;
      [[fallthrough]];
    case 1:
      if (!door_timer_runs_out(work.motion_timer)) break;
      work.motion_distance = door_float(p, 4);
      work.status |= kDoorTrigger5 | kSound0;
      work.motion_state = 2;
      [[fallthrough]];
    case 2:
      if (door_float(p, 6) < n[2].x) {
        work.motion_distance += door_float(p, 5);
      } else {
        work.status |= kDoorTrigger6;
        work.motion_state = 3;
        work.motion_distance = 0.0f;
      }
      break;
    default:
      break;
  }
  for (int group = 0; group < 7; ++group) {
    const int head = 2 + 7 * group;
    orbit_node(n[head], work.motion_a, work.motion_b, work.motion_distance);
    const float x = n[head].x;
    const std::int32_t angle = console_float_to_int(std::asin(x / work.motion_radius) * kMotionRadiansToAngleUnits);
    for (int k = 1; k <= 6; ++k) {
      n[head + k].x = -x * 0.5f;
      n[head + k].angle_z = (k % 2 == 1) ? angle : wrap_neg(angle);
    }
  }
}

// --- Type 3: a handle turn, then a leaf pair sliding along an orbit ---------
// Record: 0 loaded into the timer and replaced before use; 1 handle start
// angle; 2 handle start speed; 3 handle acceleration; 4 handle end angle;
// 5 handle mode; 6 wait before sliding; 7 orbit angle a; 8 orbit angle b;
// 9 start distance; 10 distance step; 11 slide mode; 12 slide target
// distance; 13 start delay; 14 count; 15 move the second leaf too (1).
// Words 1-5 and 7 are negated on the second leaf.

void door_swing_pair(DoorWork& work) {
  const std::uint8_t* p = work.motion_params;
  if (!p || !work.nodes) return;
  DoorNode* n = work.nodes;
  const bool second = second_leaf(work);
  const std::int32_t g = second ? -1 : 1;
  const auto gw = [&](int i) { return wrap_mul(g, door_word(p, i)); };
  std::int32_t& handle = second ? n[4].angle_z : n[2].angle_z;
  DoorNode& first_leaf = second ? n[3] : n[1];
  DoorNode& other_leaf = second ? n[4] : n[2];
  switch (work.motion_state) {
    case 0:
      work.motion_timer = door_word(p, 13);
      work.motion_count_a = door_word(p, 14);
      work.motion_state = 1;
      [[fallthrough]];
    case 1:
      if (!door_timer_runs_out(work.motion_timer)) break;
      handle = gw(1);
      work.motion_speed = gw(2);
      work.motion_timer = door_word(p, 0);
      work.motion_count_a = door_word(p, 14);
      work.status |= kSound1B;
      work.motion_state = 2;
      [[fallthrough]];
    case 2:
      if (door_compare_int(handle, gw(5), gw(4))) {
        handle = wrap_add(handle, work.motion_speed);
        work.motion_speed = wrap_add(work.motion_speed, gw(3));
        fire_count(work, work.motion_count_a, kSound0);
        break;
      }
      work.motion_state = 3;
      work.motion_timer = door_word(p, 6);
      [[fallthrough]];
    case 3:
      if (!door_timer_runs_out(work.motion_timer)) break;
      work.motion_a = gw(7);
      work.motion_b = door_word(p, 8);
      work.motion_distance = door_float(p, 9);
      work.motion_state = 4;
      [[fallthrough]];
    case 4:
      fire_count(work, work.motion_count_a, kDoorTrigger5 | kSound0);
      if (door_compare(work.motion_distance, door_word(p, 11), door_float(p, 12))) {
        orbit_node(first_leaf, work.motion_a, work.motion_b, work.motion_distance);
        work.motion_distance += door_float(p, 10);
        if (door_word(p, 15) == 1) orbit_node(other_leaf, work.motion_a, work.motion_b, work.motion_distance);
      } else {
        work.status |= kDoorTrigger6;
        work.motion_state = 5;
      }
      break;
    default:
      break;
  }
  if (work.status & kDoorDouble) {
    const DoorNode& from_a = second ? n[3] : n[1];
    const DoorNode& from_b = second ? n[4] : n[2];
    DoorNode& to_a = second ? n[1] : n[3];
    DoorNode& to_b = second ? n[2] : n[4];
    to_a.x = -from_a.x;
    to_a.y = from_a.y;
    to_b.x = -from_b.x;
    to_b.y = from_b.y;
    to_b.angle_z = wrap_neg(from_b.angle_z);
  }
}

// --- Type 4: node 2 jolts, then moves along an orbit -------------------------
// Record: two sides of 3 words (side B at 3): 0 start height, 1 orbit angle a,
// 2 orbit angle b; then 6 start delay; 7 count (stored, not used further);
// 8 distance; 9 step; 10 target distance; 11 mode.

void door_lift(DoorWork& work) {
  const std::uint8_t* p = work.motion_params;
  if (!p || !work.nodes) return;
  DoorNode* n = work.nodes;
  switch (work.motion_state) {
    case 0: {
      const int s = motion_side_b(work) ? 3 : 0;
      work.motion_timer = door_word(p, 6);
      work.motion_count_a = door_word(p, 7);
      work.motion_distance = door_float(p, 8);
      work.motion_a = door_word(p, s + 1);
      work.motion_b = door_word(p, s + 2);
      n[2].y = door_float(p, s);
      work.status |= kSound1B;
      n[3].eval_flags |= kDoorNodeHidden;
      work.motion_state = 1;
      [[fallthrough]];
    }
    case 1: {
      const std::int32_t before = work.motion_timer;
      work.motion_timer = wrap_sub(work.motion_timer, 1);
      if (before < 1) {
        work.motion_timer = 6;
        work.motion_state = 2;
        return;
      }
      if (before <= 3) {
        n[2].y += angle_sin(before * 16384 - 16384) * 0.2f;
        if (work.motion_timer == 1) work.status |= kSound0;
      }
      return;
    }
    case 2:
      if (!door_timer_runs_out(work.motion_timer)) return;
      work.motion_state = 3;
      [[fallthrough]];
    case 3:
      // motion_distance keeps its start value, so this test answers the same every tick.
      if (door_compare(work.motion_distance, door_word(p, 11), door_float(p, 10))) {
        orbit_node(n[2], work.motion_a, work.motion_b, work.motion_distance);
        work.orbit_distance += door_float(p, 9);
      }
      return;
    default:
      return;
  }
}

// --- Type 5: node 1 turns about X --------------------------------------------
// Record: 0 start delay; 1 not read; 2 start speed; 3 acceleration; 4 speed
// limit; 5 speed mode; 6 coast wait; 7 coast speed; 8 acceleration toward the
// end; 9 end angle; 10 end mode; 11 deceleration past the end; 12 count.

void door_spin(DoorWork& work) {
  const std::uint8_t* p = work.motion_params;
  if (!p || !work.nodes) return;
  std::int32_t& angle = work.nodes[1].angle_x;
  switch (work.motion_state) {
    case 0:
      work.motion_timer = door_word(p, 0);
      work.motion_count_a = door_word(p, 12);
      work.motion_state = 1;
      [[fallthrough]];
    case 1:
      if (!door_timer_runs_out(work.motion_timer)) return;
      angle = 0;
      work.motion_speed = door_word(p, 2);
      work.status |= kSound2B;
      work.motion_timer = door_word(p, 6);
      work.motion_state = 2;
      [[fallthrough]];
    case 2:
      if (door_compare_int(work.motion_speed, door_word(p, 5), door_word(p, 4))) {
        angle = wrap_add(angle, work.motion_speed);
        work.motion_speed = wrap_add(work.motion_speed, door_word(p, 3));
        fire_count(work, work.motion_count_a, kSound3);
        work.status |= kDoorTrigger5;
        return;
      }
      work.motion_state = 3;
      [[fallthrough]];
    case 3:
      if (!door_timer_runs_out(work.motion_timer)) return;
      work.status |= kSound1;
      work.motion_speed = door_word(p, 7);
      work.motion_state = 4;
      [[fallthrough]];
    case 4:
      if (door_compare_int(angle, door_word(p, 10), door_word(p, 9))) {
        angle = wrap_add(angle, work.motion_speed);
        work.motion_speed = wrap_add(work.motion_speed, door_word(p, 8));
      } else {
        work.motion_speed = wrap_add(work.motion_speed, door_word(p, 11));
        angle = wrap_add(angle, work.motion_speed);
      }
      if (speed_ends(work.motion_speed, door_word(p, 10))) {
        work.motion_state = 5;
        work.status |= kDoorTrigger6 | kSound2;
      }
      return;
    default:
      return;
  }
}

// --- Type 6: hides one node ----------------------------------------------------

void door_hide(DoorWork& work) {
  if (!work.nodes || work.motion_state != 0) return;
  work.nodes[motion_side_b(work) ? 3 : 2].eval_flags |= kDoorNodeHidden;
  work.motion_state = 1;
}

}  // namespace orvek
