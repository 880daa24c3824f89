#pragma once
// The object two of the player characters carry on a chain: once per tick,
// after the player's model step, it finds where the object hangs, swings its
// chain and publishes it as part 4 of the player.
#include <cstdint>

namespace orvek {

struct Host;
struct PlayerAsset;

// The carried object's model: the first of the body's attachments for the
// characters that carry one ((player - 2) & 3 is 0 or 3); null otherwise or
// without a body.
const PlayerAsset* linked_object_asset(const Host& host);

// One tick of the carried object: link, chain, pose and publication. Links
// it cannot follow yet are reported once among the world's gaps and leave
// the object undrawn this tick.
void object_link_step(Host& host);

}  // namespace orvek
