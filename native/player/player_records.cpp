#include "player/player_records.h"

namespace orvek {

std::int32_t reset_chain_work(ChainWork& chain, std::int32_t) {
  chain = ChainWork{};
  return chain.kind;
}

}  // namespace orvek
