#include "runtime/door_steps.h"

#include "runtime/host.h"

namespace orvek {

bool door_driver_tick(Host& host) {
  host.not_built.note("door_driver_tick");
  return false;
}

void begin_door(Host& host) {
  host.not_built.note("begin_door");
}

void door_step(Host& host) {
  host.not_built.note("door_step");
}

bool door_request_hook(Host& host, const DoorRequest&) {
  host.not_built.note("door_request_hook");
  return false;
}

std::optional<SceneSpawn> find_door_destination_spawn(Host& host, const DoorRequest&) {
  host.not_built.note("find_door_destination_spawn");
  return std::nullopt;
}

void skip_door(Host& host) {
  host.not_built.note("skip_door");
}

}  // namespace orvek
