// The partner in the world. Not built yet: each call is noted among the
// world's gaps, and no partner appears.
#include "player/partner.h"
#include "world/world.h"

namespace orvek {

void World::sync_partner_entity() {
  if (partner) report("World::sync_partner_entity: not built yet");
}

void World::create_partner(std::int32_t, std::shared_ptr<const PlayerAsset>, const SceneSpawn&, std::int32_t,
                           std::shared_ptr<Player2Progress>, std::uint32_t, bool) {
  report("World::create_partner: not built yet (the partner does not appear)");
}

void World::set_player2_mode(std::int32_t) { report("World::set_player2_mode: not built yet"); }

bool World::partner_within_reach() { return false; }

PartnerInput World::partner_request() {
  report("World::partner_request: not built yet");
  return {};
}

void World::partner_action_step(const PartnerInput&, bool) { report("World::partner_action_step: not built yet"); }

}  // namespace orvek
