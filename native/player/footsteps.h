#pragma once
// Footsteps of the moving actions: the frames at which each foot touches the
// ground, the step sound and the water effects each step asks for, and the
// forward speed taken from a motion's root translation curve.
#include <cstdint>

#include "player/player_action.h"

namespace orvek {

// Kinds of step, the third index of the frame table.
enum StepKind : std::uint32_t {
  kStepWalk = 0,
  kStepRun = 1,
  kStepBackward = 2,
  kStepWeaponMove = 3,
  kStepTurn = 4,
};

// The frame at which `foot` of `character` touches the ground in a step of
// `kind`; -1 (no frame) outside the table.
std::int32_t footstep_frame(std::uint32_t character, std::uint32_t foot, std::uint32_t kind);

// Entry frm_no / 65536 + 1 of translation curve `curve` (entry 0 belongs to
// the frame before the first); 0 with a report when the curve or the entry is
// missing.
float gkGetTransZ(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind, std::int32_t curve);

// The wading effect with parameter n (10 walking, 13 running), or its report
// when the binding has no effect callback.
void player_wading_effect(const ORVEK_PLAYER_BIND& bind, std::int32_t n);

// The step request of one foot: the step sound at step_node, the status bit
// 0x200, and while wading the effect and splashes of the variant (0 walking,
// 1 running).
void player_step_request(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind, std::int32_t step_node,
                         std::int32_t variant, std::int32_t splash_node);

// The requests of a moving step of `kind` at the current frame: foot 0 at
// its frame (nodes 17, 15), foot 1 at its frame (nodes 21, 19).
void player_footsteps(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind, std::uint32_t kind,
                      std::int32_t variant);

// The steps of turning in place: a step sound without a node and the wading
// splashes of the foot whose frame it is.
void player_turn_footsteps(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind);

// The landing of a quick turn: the running step sound on foot 0's node and
// the running splashes on foot 1's.
void player_quick_turn_landing(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind);

}  // namespace orvek
