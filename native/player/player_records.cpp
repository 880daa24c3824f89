#include "player/player_records.h"

namespace orvek {

void init_motion_state(PlayerControlState& state, float x, float z, std::uint16_t angle, std::int32_t armed,
                       std::int32_t condition, std::int32_t motion) {
  state = PlayerControlState{};
  state.x = x;
  state.z = z;
  state.angle = angle;
  state.armed = armed;
  state.condition = condition;
  state.motion = motion;
  state.rate = 1.0f;
}

std::int32_t reset_chain_work(ChainWork& chain, std::int32_t) {
  chain = ChainWork{};
  return chain.kind;
}

}  // namespace orvek
