// The owner control command's node selectors: positions and angles of one
// model node of the owner set, stepped or zeroed through the override rule,
// the node flag that hides a node, and the model recompute.
#include <array>
#include <cstdint>
#include <vector>

#include "assets/model_posing.h"
#include "assets/player_asset.h"
#include "bridge/enemy_model_pass.h"
#include "events/event_owner.h"

namespace orvek {

namespace {

// The owner's model node of control `control` and its pose now.
struct ControlNode {
  std::uint32_t node;
  ModelPose pose;
};

ControlNode control_node(const Owner& o, std::uint32_t control) {
  return {o.world.model_control_node(o.kind, o.index, control), o.world.model_control_at(o.kind, o.index, control)};
}

NJS_VECTOR pose_position(const ModelPose& p) { return {p.position[0], p.position[1], p.position[2]}; }

// Selectors 15 (node 0, signs from the task) and 16 (node 1, signs from b5).
void set_node_angles(EventCommandContext& c, const Owner& o, std::uint8_t selector) {
  const EventOperands& in = c.in;
  const std::int32_t x = event_degrees(in.b(2));
  const std::int32_t y = event_degrees(in.b(3));
  const std::int32_t z = event_degrees(in.b(4));
  std::array<std::int32_t, 3> signs = c.task.ang_sign;
  if (selector == 16) {
    const std::uint8_t bits = in.b(5);
    signs = {bits & 1, bits & 2, bits & 4};
  }
  const std::int32_t a[3] = {signed_angle(x, signs[0]), signed_angle(y, signs[1]), signed_angle(z, signs[2])};
  write_node_override(o, selector == 15 ? 0 : 1, nullptr, a);
  if (selector != 15) return;
  WorldEntity& e = o.entity();
  e.angle[0] = a[0];
  e.angle[1] = a[1];
  e.angle[2] = a[2];
  if (o.player()) {
    if (o.world.player_pose) o.world.player_pose->word = static_cast<std::uint32_t>(a[1]);
  } else {
    e.draw_yaw = a[1];
  }
  copy_angles_to_work(o.work(), {a[0], a[1], a[2]}, true);
}

// Selectors 17, 18 and 19: the node's current placement plus the task's
// signed steps.
void step_node(EventCommandContext& c, const Owner& o, bool move, bool turn) {
  const EventTaskWorld& t = c.task;
  const ControlNode n = control_node(o, static_cast<std::uint32_t>(t.owner_node));
  NJS_VECTOR p = pose_position(n.pose);
  if (move) vector_add(p, signed_steps(t));
  std::int32_t a[3] = {n.pose.angle[0], n.pose.angle[1], n.pose.angle[2]};
  if (turn)
    for (int k = 0; k < 3; ++k) a[k] = wrap_add(a[k], signed_angle(t.ang_step[k], t.ang_sign[k]));
  write_node_override(o, n.node, move ? &p : nullptr, turn ? a : nullptr);
}

// Selector 22: one component of the node position, starting from the
// node's override when it has a position, else from its pose now.
void set_node_component(EventCommandContext& c, const Owner& o) {
  const std::uint8_t axis = c.in.b(2);
  if (axis > 2) return;
  const float value = c.in.centi(4, c.task.pos_sign[axis] != 0);
  const ControlNode n = control_node(o, static_cast<std::uint32_t>(c.task.owner_node));
  NJS_VECTOR p = pose_position(n.pose);
  const ModelNodeOverrides& overrides = o.entity().node_overrides;
  if (const auto found = overrides.find(n.node); found != overrides.end() && found->second.use_position)
    p = {found->second.position[0], found->second.position[1], found->second.position[2]};
  component(p, axis) = value;
  write_node_override(o, n.node, &p, nullptr);
}

// Selector 42: bit 0x2 of node flag b3 set when b2 is 0, cleared otherwise;
// the player's flags are those of its motion pose, an npc's its entity's.
bool set_node_flag(EventCommandContext& c, const Owner& o) {
  const std::uint8_t clear = c.in.b(2);
  const std::uint8_t node = c.in.b(3);
  std::vector<std::uint32_t>* flags = nullptr;
  if (o.player()) {
    flags = &o.world.player_model.motion_pose.node_flags;
  } else if (o.kind == kEntityCharacter) {
    WorldEntity& e = o.entity();
    if (!e.has_enemy_work || e.node_flags.empty()) return false;
    flags = &e.node_flags;
  } else {
    return false;
  }
  if (node >= flags->size()) {
    o.world.report("Common_controll 42: owP-Index ausserhalb des Modells");
    return true;
  }
  set_bits((*flags)[node], 0x2u, clear == 0);
  return true;
}

// Selector 47: a live enemy work is posed again from the entity's state;
// the player's node matrices are computed again now (with its object link)
// while its model is loaded.
void recompute_model(const Owner& o) {
  if (o.player()) {
    if (const PlayerAsset* asset = o.world.player_asset) {
      std::vector<BoneMatrix> matrices;
      o.world.calc_player_model(*asset, matrices, {});
      o.world.player_matrices = node_override_matrices(*asset, matrices);
    }
    return;
  }
  ORVEK_ENEMY_WORK* work = o.work();
  if (!work || !(work->flg & 1u)) return;
  WorldEntity& e = o.entity();
  o.world.restore_enemy_state(e);
  gkCalcModel(o.world, e);
}

}  // namespace

bool run_owner_nodes(EventCommandContext& c, std::uint8_t selector) {
  const EventOperands& in = c.in;
  const EventTaskWorld& t = c.task;
  const Owner o = owner_of(c);
  switch (selector) {
    case 8: {
      const NJS_VECTOR p{in.centi(2, t.pos_sign[0] != 0), in.centi(4, t.pos_sign[1] != 0),
                         in.centi(6, t.pos_sign[2] != 0)};
      write_node_override(o, control_node(o, static_cast<std::uint32_t>(t.owner_node)).node, &p, nullptr);
      return true;
    }
    case 9: {
      const std::int32_t a[3] = {signed_angle(event_degrees(in.b(2)), t.ang_sign[0]),
                                 signed_angle(event_degrees(in.b(3)), t.ang_sign[1]),
                                 signed_angle(event_degrees(in.b(4)), t.ang_sign[2])};
      write_node_override(o, control_node(o, static_cast<std::uint32_t>(t.owner_node)).node, nullptr, a);
      return true;
    }
    case 15:
    case 16:
      set_node_angles(c, o, selector);
      return true;
    case 17:
      step_node(c, o, true, false);
      return true;
    case 18:
      step_node(c, o, false, true);
      return true;
    case 19:
      step_node(c, o, true, true);
      return true;
    case 22:
      set_node_component(c, o);
      return true;
    case 36: {
      const NJS_VECTOR origin{};
      write_node_override(o, control_node(o, 0).node, &origin, nullptr);
      return true;
    }
    case 38: {
      const std::uint8_t control = in.b(2);
      const std::uint8_t signs = in.b(3);
      const NJS_VECTOR p{in.centi(4, signs, 1), in.centi(6, signs, 2), in.centi(8, signs, 4)};
      write_node_override(o, control_node(o, control).node, &p, nullptr);
      return true;
    }
    case 42:
      return set_node_flag(c, o);
    case 47:
      recompute_model(o);
      return true;
    case 24:
    case 25:
    case 34:
    case 35:
    case 40:
    case 53:
    case 132:
    case 140:
    case 141:
      return run_owner_motion(c, selector);
    default:
      return false;
  }
}

}  // namespace orvek
