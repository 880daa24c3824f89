#include "player/player_records.h"

namespace orvek {

std::int32_t reset_chain_work(ChainWork& chain, std::int32_t) {
  chain = ChainWork{};
  return chain.kind;
}

bool chain_work_step(ChainWork&, std::int32_t, const ChainInput& input, ChainOutput&) {
  // The chain's swing comes with the player subsystem.
  if (input.report) input.report(input.context, "chain_work_step: not built yet");
  return false;
}

}  // namespace orvek
