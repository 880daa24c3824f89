#include "player/env_action.h"

namespace orvek {

void env_action_begin(EnvActionState& state, const EnvActionEntry&, std::int32_t action, const float*, float x,
                      float y, float z, std::int32_t angle, std::int32_t floor, std::int32_t, std::int32_t) {
  state.mode = action;
  state.x = x;
  state.y = y;
  state.z = z;
  state.angle = angle;
  state.floor = floor;
  state.motion = -1;
  state.frame = 0;
}

std::int32_t env_action_step(EnvActionState& state, const EnvActionContext& context) {
  // The climbing and stepping motions come with the player subsystem: the
  // action ends where it began.
  if (context.report) context.report(context.context, "env_action_step: not built yet");
  state.mode = 0;
  return 0;
}

std::int32_t env_action_fix_position(const EnvFixContext& context, std::uint32_t&, float&, float&, float&,
                                     std::int32_t, std::int32_t, std::int32_t) {
  // No leg-route fix yet: the position stays; this is no missing node chain.
  if (context.report) context.report(context.context, "env_action_fix_position: not built yet");
  return 1;
}

}  // namespace orvek
