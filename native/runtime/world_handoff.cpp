#include "runtime/world_handoff.h"

#include "runtime/host.h"

namespace orvek {

void mirror_player_state(Host& host) {
  host.not_built.note("mirror_player_state");
}

void mirror_player_hp(Host& host) {
  host.not_built.note("mirror_player_hp");
}

void drain_world_requests(Host& host) {
  host.not_built.note("drain_world_requests");
}

}  // namespace orvek
