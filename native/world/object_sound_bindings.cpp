// Event-side bindings of room object state values and the per-tick sound
// listener update with the room's wall occlusion.
#include "assets/asset_view.h"
#include "sound/game_sound.h"
#include "world/wall_capsule_query.h"
#include "world/world.h"

namespace orvek {

namespace {

// The room header's sound flag word.
constexpr std::uint64_t kRoomSoundFlagsField = 256;

}  // namespace

void World::set_object_value(std::uint32_t object, std::int32_t value) {
  WorldEntity& e = entity(kEntityObject, object);
  e.state_word = value;
  e.state_target = value;
}

int World::sound_occlusion(const NJS_VECTOR& from, const NJS_VECTOR& to) {
  const AssetView room(room_bytes);
  const std::uint64_t field = room_header_offset + kRoomSoundFlagsField;
  // A room without a header that long has no sound flags.
  const std::uint32_t flags = field + 4 <= room_bytes.size() ? room.u32(field) : 0;
  const std::vector<CollisionWall> walls = collision_walls();
  return collision_probe_point(walls, room_height, flags, from, to);
}

void World::update_sound_listener() {
  if (!sound) return;
  const GameSound::OcclusionProbe probe = [this](const NJS_VECTOR& from, const NJS_VECTOR& to) {
    return sound_occlusion(from, to);
  };
  sound->sound_update_positional_voices(probe);
  sound->sound_update_object_requests(probe);
}

}  // namespace orvek
