// The spin, wind and searchlight pass: objects that spin at a constant
// speed, models whose material alphas follow the wind, and searchlights.
#include <stdexcept>
#include <string>

#include "assets/saturate.h"
#include "effects/effect_wind.h"
#include "world/room_objects.h"

namespace orvek {
namespace {

constexpr std::uint32_t kTurningNone = 0xFFFFFFFFu;
constexpr std::uint32_t kObjectHidden = 0x08;
constexpr std::uint64_t kModelObjectBytes = 52;
constexpr float kTurningDegreesToAngle = 182.04445f;

// Material chunks: their colours' top bytes are the alphas the wind sets.
constexpr std::uint8_t kFirstMaterialChunk = 17, kLastMaterialChunk = 23;

void spin(WorldEntity& e) {
  const std::uint16_t step = static_cast<std::uint16_t>(saturate_cast<std::int32_t>(float(e.aspd) * 0.5f * kTurningDegreesToAngle));
  e.angle[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(e.angle[1]) + step);
  e.draw_yaw = e.angle[1];
}

// The last room actor of the object, when it is a plain model.
const RoomActor* last_actor(const World& world, std::uint32_t index) {
  const RoomActor* found = nullptr;
  for (const RoomActor& actor : world.room_actors)
    if (actor.kind == kEntityObject && actor.index == index) found = &actor;
  return found;
}

// Sets the alpha bytes of the first material chunk of every shown object's
// polygon list to w.
void follow_wind(World& world, std::uint32_t index, WorldEntity& e) {
  const RoomActor* actor = last_actor(world, index);
  if (!actor || actor->asset) {
    world.report("gkObj004: objP ohne Chunkbesitzer");
    return;
  }
  ObjectRoutineWork work = object_work(e);
  std::uint8_t w = 0;
  if (!work.wind_started) {
    e.position = {0, 0, 0};
    work.wind_started = 1;
    set_object_work(e, work);
  } else {
    w = effect_wind_state().material_byte();
  }
  try {
    Bytes& bytes = world.room_bytes;
    const AssetView view(bytes);
    const std::uint64_t model = actor->model_offset;
    const std::uint64_t base = model + view.u16(model + 4);
    const std::uint32_t objects = view.u16(model + 6);
    const std::uint64_t table = base + view.u32(model + 12);
    for (std::uint32_t n = 0; n < objects; ++n) {
      const std::uint64_t object = table + kModelObjectBytes * n;
      const std::uint32_t model_link = view.u32(object + 4);
      if (model_link == kTurningNone || (view.u32(object) & kObjectHidden)) continue;
      const std::uint32_t polygons = view.u32(base + model_link + 4);
      if (polygons == kTurningNone) continue;
      const std::uint64_t list = base + polygons;
      // Bytes 7 and 11 are alphas only inside a material chunk; a type-17
      // chunk ends at byte 8, so its byte 11 is the next chunk's.
      const std::uint8_t type = view.u8(list);
      if (type < kFirstMaterialChunk || type > kLastMaterialChunk) {
        world.report("gkObj004: first chunk is not a material chunk");
        continue;
      }
      const std::uint64_t chunk_end = 4 + 2 * std::uint64_t(view.u16(list + 2));
      bool changed = false;
      for (const std::uint64_t byte : {7u, 11u}) {
        if (byte >= chunk_end) continue;
        if (view.u8(list + byte) != w) {
          bytes[list + byte] = w;
          changed = true;
        }
      }
      if (changed) world.room_bytes_changed = 1;
    }
  } catch (const std::runtime_error& error) {
    world.report(std::string("gkObj004: ") + error.what());
  }
}

}  // namespace

void World::control_turning_objects() {
  for_each_running_object(*this, -1, [&](std::uint32_t index, WorldEntity& e) {
    switch (static_cast<std::uint32_t>(e.variant) & 0xFFu) {
      case kObjectSpin:
        spin(e);
        break;
      case kObjectWind:
        follow_wind(*this, index, e);
        break;
      case kObjectSearchlight:
        aim_searchlight(*this, index, e);
        break;
      default:
        break;
    }
  });
}

}  // namespace orvek
