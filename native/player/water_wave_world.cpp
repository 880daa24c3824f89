// The world's water objects: once per player pass every water object of the
// room (object type 5) runs on its own work, which its entity holds.
#include <memory>

#include "assets/model_objects.h"
#include "events/event_flags.h"
#include "events/event_vm.h"
#include "player/water_wave.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::int32_t kWaterObjectType = 5;
constexpr std::uint32_t kObjectActive = 0x1;
constexpr std::uint32_t kModeObjects = 0x4;            // sp_flags: room objects run
constexpr std::uint32_t kEventObjectsOnly = 0x40000000;  // cb_flg: only objects 0 to 3 run

void report_to(void* world, const char* text) { static_cast<World*>(world)->report(text); }

// The water model of room object `index`: its first object's vertices and
// normals, and where its UV offsets would apply (with the cause when they
// cannot). False when the object has no usable chunk model.
bool water_model(const World& world, std::uint32_t index, WaterModel& out) {
  for (const RoomActor& actor : world.room_actors) {
    if (actor.kind != kEntityObject || actor.index != index) continue;
    if (actor.asset || actor.model_offset == 0 || !world.entity_model_ready(actor)) return false;
    const std::optional<VertexChunkData> chunk = decode_vertex_chunks(world.room_bytes, actor.model_offset, 0);
    if (chunk) {
      out.positions = chunk->positions;
      out.normals = chunk->normals;
    }
    const std::optional<UvStrip> strip = find_uv_strip(world.room_bytes, actor.model_offset, 0);
    const std::optional<std::uint64_t> model = model_object_model(world.room_bytes, actor.model_offset, 0);
    if (!strip || !strip->found) {
      out.uv_failure = 3;
    } else if (strip->user_words != 0) {
      out.uv_failure = 1;
    } else if (!strip->first) {
      out.uv_failure = 2;
    } else if (model && *model < world.room_bytes.size()) {
      out.uv_chunk = world.room_bytes.data() + *model;  // the object's chunk model, which takes the offsets
    }
    return true;
  }
  return false;
}

}  // namespace

void World::control_water_waves() {
  if (!(static_cast<std::uint32_t>(sp_flags) & kModeObjects)) return;
  const bool few = event_vm && (event_vm->flags.word0(kCbFlg) & kEventObjectsOnly);
  // The room objects alone: the map holds them in one run of keys.
  const auto end = entities.lower_bound(EntityKey{kEntityObject + 1, 0});
  for (auto it = entities.lower_bound(EntityKey{kEntityObject, 0}); it != end; ++it) {
    const EntityKey& key = it->first;
    WorldEntity& entity = it->second;
    if (entity.variant != kWaterObjectType) continue;
    if (key.index >= 255 || (few && key.index >= 4)) continue;
    if (entity.hidden || !(entity.object_flags & kObjectActive)) continue;
    if (!entity.work) entity.work = std::make_shared<WaterWaveWork>();
    WaterWaveWork& work = *std::static_pointer_cast<WaterWaveWork>(entity.work);
    WaterModel model;
    WaterWaveContext c;
    c.st_flg = event_vm ? &event_vm->flags.word0(kStFlg) : nullptr;
    c.model = work.mode == 0 && water_model(*this, key.index, model) ? &model : nullptr;
    c.object_x = entity.position.x;
    c.object_z = entity.position.z;
    c.frame_counter = static_cast<std::uint32_t>(frame_count);
    c.context = this;
    c.report = &report_to;
    gkObj005(work, eff108_table(), c);
  }
}

}  // namespace orvek
