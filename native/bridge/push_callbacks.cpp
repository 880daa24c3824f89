// The calls a push makes back into the world: the push sound, the request
// the host drains after the tick (a vibration for each push) and the push
// library's clips.
#include "sound/game_sound.h"
#include "world/world.h"

namespace orvek {

namespace {
constexpr std::int32_t kRoomSoundBank = 2;
constexpr std::int32_t kRoomSoundChannel = 6;
// The host drains the list after every tick; until a host does, a held push
// would add one request per tick for ever, so only the newest are kept.
constexpr std::size_t kMaxHostRequests = 64;
}  // namespace

void World::queue_host_request(std::int32_t kind, std::int32_t value) {
  if (host_requests.size() >= kMaxHostRequests) host_requests.erase(host_requests.begin());
  host_requests.emplace_back(kind, value);
}

void World::request_room_se(std::int32_t number) {
  if (sound) sound_play_se(*sound, kRoomSoundBank, number & 0xFF, kRoomSoundChannel);
}

const DecodedMotion* World::push_library_motion(std::uint32_t) {
  // The push library is loaded with the push-block module.
  report("World::push_library_motion: not built yet");
  return nullptr;
}

}  // namespace orvek
