// The owner control command's key selectors: four position and four angle
// keys per task, set from operands, captured from the owner or aimed at an
// event position, and blended along a Catmull-Rom curve or a line by the
// progress of the task's loop.
#include <array>
#include <cstdint>
#include <stdexcept>

#include "events/console_int.h"
#include "events/event_curves.h"
#include "events/event_owner.h"
#include "events/event_vm.h"

namespace orvek {

namespace {

// The point on the keys at t: selectors 29, 32 and 33 run through all four
// keys (key 3 first); the others run from key 1 to key 0, straight when
// `straight`, else along the two-key Catmull-Rom form.
NJS_VECTOR key_curve(const std::array<NJS_VECTOR, 4>& k, bool four_keys, bool straight, float t) {
  if (four_keys) return catmull_rom(k[3], k[2], k[1], k[0], t);
  if (straight) return {k[1].x + (k[0].x - k[1].x) * t, k[1].y + (k[0].y - k[1].y) * t, k[1].z + (k[0].z - k[1].z) * t};
  return catmull_rom(k[1], k[1], k[0], k[0], t);
}

// Degrees to angle units through the console's conversion: a blend far
// outside the range (a loop total of 0) gives its one invalid answer.
std::int32_t degrees_to_angle(float degrees) {
  return console_float_to_int(static_cast<double>(degrees * 182.04445f));
}

float angle_degrees(std::int32_t angle) { return static_cast<float>(angle) * 0.0054931640625f; }

NJS_VECTOR signed_centi_vector(const EventOperands& in, std::uint8_t signs, std::size_t at) {
  return {in.centi(at, signs, 1), in.centi(at + 2, signs, 2), in.centi(at + 4, signs, 4)};
}

// The position part of an interpolation selector.
void blend_position(EventCommandContext& c, const Owner& o, const NJS_VECTOR& point, std::uint32_t mask) {
  NJS_VECTOR point_copy = point;
  const EventTaskWorld& t = c.task;
  if (t.owner_node != 0) {
    const ModelPose current = o.world.model_control_at(o.kind, o.index, static_cast<std::uint32_t>(t.owner_node));
    const std::uint32_t node = o.world.model_control_node(o.kind, o.index, static_cast<std::uint32_t>(t.owner_node));
    NJS_VECTOR p{current.position[0], current.position[1], current.position[2]};
    for (int k = 0; k < 3; ++k)
      if (mask & (1u << k)) component(p, k) = component(point_copy, k);
    write_node_override(o, node, &p, nullptr);
    return;
  }
  NJS_VECTOR p = owner_position(o);
  for (int k = 0; k < 3; ++k)
    if (mask & (1u << k)) component(p, k) = component(point_copy, k);
  store_owner_position(o, p);
  copy_to_effect(o, p);
  if (ORVEK_ENEMY_WORK* work = o.work())
    for (int k = 0; k < 3; ++k)
      if (mask & (1u << k)) work_position(*work, k) = component(point_copy, k);
}

// The angle part: the blended degrees of the masked axes.
void blend_angles(EventCommandContext& c, const Owner& o, const NJS_VECTOR& degrees, std::uint32_t mask) {
  const EventTaskWorld& t = c.task;
  const std::array<std::int32_t, 3> blended{degrees_to_angle(degrees.x), degrees_to_angle(degrees.y),
                                            degrees_to_angle(degrees.z)};
  if (t.owner_node != 0) {
    const ModelPose current = o.world.model_control_at(o.kind, o.index, static_cast<std::uint32_t>(t.owner_node));
    const std::uint32_t node = o.world.model_control_node(o.kind, o.index, static_cast<std::uint32_t>(t.owner_node));
    std::int32_t a[3] = {current.angle[0], current.angle[1], current.angle[2]};
    for (int k = 0; k < 3; ++k)
      if (mask & (1u << k)) a[k] = blended[k];
    write_node_override(o, node, nullptr, a);
    return;
  }
  WorldEntity& e = o.entity();
  for (int k = 0; k < 3; ++k)
    if (mask & (1u << k)) e.angle[k] = blended[k];
  if (o.player()) {
    if (o.world.player_pose) o.world.player_pose->word = static_cast<std::uint32_t>(e.angle[1]);
  } else {
    e.draw_yaw = e.angle[1];
  }
  copy_angles_to_effect(o, {e.angle[0], e.angle[1], e.angle[2]});
  if (ORVEK_ENEMY_WORK* work = o.work())
    for (int k = 0; k < 3; ++k)
      if (mask & (1u << k)) work_angle(*work, k) = blended[k];
}

// Selectors 28 to 33 and 43 to 45.
void interpolate(EventCommandContext& c, const Owner& o, std::uint8_t selector) {
  const EventOperands& in = c.in;
  const EventTaskWorld& t = c.task;
  const float r = event_task_progress(c.command);
  const bool four_keys = selector == 29 || selector == 32 || selector == 33;
  const bool straight = !four_keys && in.b(2) != 0;
  const bool moves = selector == 28 || selector == 29 || selector == 30 || selector == 32 || selector == 43 ||
                     selector == 44;
  const bool turns = selector == 28 || selector == 29 || selector == 31 || selector == 33 || selector == 43 ||
                     selector == 45;
  if (moves) {
    const std::uint32_t mask = selector == 43 || selector == 44 ? in.b(3) : 7u;
    blend_position(c, o, key_curve(t.pos_keys, four_keys, straight, r), mask);
  }
  if (turns) {
    const std::uint32_t mask = selector == 43 ? in.b(4) : selector == 45 ? in.b(3) : 7u;
    blend_angles(c, o, key_curve(t.ang_keys, four_keys, straight, r), mask);
  }
  o.entity().model_matrix_valid = 0;
}

// Selectors 48 (position) and 49 (angles): the owner's current placement
// as a key, from its node when the task names one.
void capture_key(EventCommandContext& c, const Owner& o, std::uint8_t selector) {
  const EventOperands& in = c.in;
  EventTaskWorld& t = c.task;
  const std::uint8_t key = in.b(2);
  if (key > 3) throw std::runtime_error("captured interpolation key outside original task table");
  const bool node = t.owner_node != 0;
  ModelPose pose{};
  if (node) pose = o.world.model_control_at(o.kind, o.index, static_cast<std::uint32_t>(t.owner_node));
  if (selector == 48) {
    t.pos_keys[key] = node ? NJS_VECTOR{pose.position[0], pose.position[1], pose.position[2]} : owner_position(o);
    return;
  }
  const bool half_turn = in.b(3) != 0;
  std::array<std::int32_t, 3> a{};
  if (node) {
    a = {pose.angle[0], pose.angle[1], pose.angle[2]};
  } else if (o.player()) {
    a = owner_angles(o);
    a[1] = static_cast<std::int16_t>(a[1] & 0xFFFF);
  } else {
    const WorldEntity& e = o.entity();
    a = {e.angle[0], e.angle[1], e.angle[2]};
  }
  float x = angle_degrees(a[0]);
  float y = angle_degrees(a[1]);
  float z = angle_degrees(a[2]);
  if (x < 0) x += 360.0f;
  if (z < 0) z += 360.0f;
  if (half_turn) {
    if (y > 180.0f) y -= 360.0f;
  } else if (y < 0) {
    y += 360.0f;
  }
  t.ang_keys[key] = {x, y, z};
}

// Selectors 51 and 52: keys from the owner (52) or from a node of npc b2
// (51) toward the event position the interpreter chose for slot k.
bool keys_toward_event_position(EventCommandContext& c, const Owner& o, std::uint8_t selector) {
  const EventOperands& in = c.in;
  EventTaskWorld& t = c.task;
  EventVm* vm = o.world.event_vm;
  if (!vm) {
    o.world.report("Common_controll 51/52: sys->evt_posno ohne EventVm");
    return false;
  }
  const std::uint8_t slot = selector == 51 ? in.b(4) : in.b(2);
  if (slot >= vm->enemy_position_slots.size() || vm->enemy_position_slots[slot] >= vm->positions.size())
    throw std::runtime_error("Common_controll 51/52: evt_posno outside rom->posp");
  const NJS_VECTOR p = vm->positions[vm->enemy_position_slots[slot]];
  if (selector == 52) {
    t.pos_keys[0] = owner_position(o);
    t.pos_keys[1] = p;
    return true;
  }
  const EntityMatrix node = o.world.entity_matrix(kEntityCharacter, in.b(2), in.b(3));
  if (!node.valid) {
    o.world.report("Common_controll 51: owP[v1] des Gegners ohne nativen Knoten");
    return false;
  }
  const NJS_VECTOR q{node.matrix.m[12], node.matrix.m[13], node.matrix.m[14]};
  t.pos_keys[0] = q;
  t.pos_keys[1] = q;
  t.pos_keys[2] = {p.x - (p.x - q.x) * 0.5f, p.y, p.z - (p.z - q.z) * 0.5f};
  t.pos_keys[3] = {q.x, -q.y, q.z};
  return true;
}

}  // namespace

bool run_owner_keys(EventCommandContext& c, std::uint8_t selector) {
  const EventOperands& in = c.in;
  EventTaskWorld& t = c.task;
  const Owner o = owner_of(c);
  switch (selector) {
    case 26: {
      const std::uint8_t key = in.b(2);
      if (key > 3) throw std::runtime_error("interpolation key outside original task table");
      t.pos_keys[key] = signed_centi_vector(in, in.b(3), 4);
      return true;
    }
    case 27: {
      const std::uint8_t key = in.b(2);
      if (key > 3) throw std::runtime_error("interpolation key outside original task table");
      const std::uint8_t signs = in.b(3);
      const auto value = [&](std::size_t at, std::uint32_t mask) {
        const float degrees = static_cast<float>(in.b(at));
        return (signs & mask) ? -degrees : degrees;
      };
      t.ang_keys[key] = {value(4, 1), value(5, 2), value(6, 4)};
      return true;
    }
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 43:
    case 44:
    case 45:
      interpolate(c, o, selector);
      return true;
    case 48:
    case 49:
      capture_key(c, o, selector);
      return true;
    case 51:
    case 52:
      return keys_toward_event_position(c, o, selector);
    default:
      return run_owner_nodes(c, selector);
  }
}

}  // namespace orvek
