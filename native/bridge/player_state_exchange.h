#pragma once
// The player's side of the bridge that is not a World member: the control
// node query of a model entity.
#include <cstdint>

namespace orvek {

struct WorldEntity;

struct ControlNode {
  std::uint32_t node = 0;
  bool valid = false;
};

// The model node of control `joint` of the entity's model, counted from its
// node window; invalid without a model or when the model has no such control.
ControlNode motion_control_node(const WorldEntity& entity, std::uint32_t joint);

}  // namespace orvek
