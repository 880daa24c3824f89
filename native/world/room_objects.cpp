// The room objects' common gate, their work words, the shared operations
// (screen fades, the room path) and the fade and draw-class pass.
#include "world/room_objects.h"

#include <algorithm>
#include <stdexcept>

#include "assets/saturate.h"
#include "events/event_vm.h"

namespace orvek {
namespace {

// All bits set marks an absent link. Both the model link and the polygon link are compared with it
// before being added to the base offset.
constexpr std::uint32_t kObjectsNone = 0xFFFFFFFFu;
constexpr std::uint32_t kCutListedObjectsOnly = 0x40000000u;  // cb_flg: only objects 0 to 3 run
constexpr std::uint32_t kFirstCutListedObject = 4;
constexpr std::uint32_t kObjectsObjectHidden = 0x08;
constexpr std::uint64_t kObjectsModelObjectBytes = 52;

// Room header fields of the room path (the spawn table).
constexpr std::uint64_t kPathTableField = 36, kPathCountField = 164;
constexpr std::uint64_t kPathRecordBytes = 16;

// Identities from 1000 are room models drawn in a class of their own.
constexpr std::int32_t kFirstRoomModelIdentity = 1000;
constexpr std::int32_t kRoomModelSplit = 1210;

// Falls back to a substitute word held by the World, so the gate also works with no event VM
// attached.
std::uint32_t cb_flg(const World& world) {
  return world.event_vm ? world.event_vm->flags.word0(10) : world.flag_substitutes.bank10;
}

}  // namespace

// Returns a copy of the bytes. Changes to it are lost unless set_object_work writes them back.
ObjectRoutineWork object_work(const WorldEntity& entity) {
  ObjectRoutineWork work;
  std::memcpy(&work, entity.routine_work, sizeof work);
  return work;
}

void set_object_work(WorldEntity& entity, const ObjectRoutineWork& work) {
  std::memcpy(entity.routine_work, &work, sizeof work);
}

// Does not test sp_flags, so a caller must ask object_passes_enabled first, as
// for_each_running_object does.
bool object_passes_gate(const World& world, std::uint32_t index, const WorldEntity& entity) {
  if ((cb_flg(world) & kCutListedObjectsOnly) && index >= kFirstCutListedObject) return false;
  if (!world.show_hidden_objects && world.is_entity_hidden(kEntityObject, index)) return false;
  return (entity.object_flags & 1) != 0;
}

// With no fade handler installed the fade does not happen, and the message is reported in its
// place.
void World::set_screen_fade(std::uint32_t colour, std::int32_t frames, const std::string& message) {
  if (screen_fade) {
    screen_fade(colour, frames);
  } else {
    report(message);
  }
}

std::uint32_t World::room_path_count() const {
  return AssetView(room_bytes).u32(room_header_offset + kPathCountField);
}

RoomPathPoint World::room_path_point(std::int64_t i) const {
  const AssetView room(room_bytes);
  const std::uint32_t count = room_path_count();
  if (count == 0) throw std::runtime_error("room path has no points");
  // Indexes past either end take the nearest point: with 10 points, 12 reads record 9 and -1 reads
  // record 0. The empty path has to throw first, since clamp needs an upper bound not below the
  // lower one.
  const std::int64_t at = std::clamp<std::int64_t>(i, 0, std::int64_t(count) - 1);
  const std::uint64_t record = room.u32(room_header_offset + kPathTableField) + kPathRecordBytes * std::uint64_t(at);
  return {room.f32(record), room.f32(record + 8), room.s32(record + 12)};
}

// Each step covers the remaining distance divided by the frames left, which makes the fade linear:
// from 255 to 0 in 3 frames gives 170, 85, 0. The results go to fade_alpha by node number; the
// model bytes are only read.
float gkControlAlphaFadeObject(World& world, std::uint32_t kind, std::uint32_t index) {
  WorldEntity& e = world.entity(kind, index);
  const RoomActor* actor = nullptr;
  for (const RoomActor& a : world.room_actors) {
    if (a.kind == kind && a.index == index) {
      actor = &a;
      break;
    }
  }
  if (!actor) {
    world.report("gkControlAlphaFadeObject: Werk ohne Modell");
  } else if (e.fade_count >= 1) {
    const Bytes& bytes = actor->asset ? actor->asset->model_bytes : world.room_bytes;
    // An actor with an asset has its model at the start of that asset's bytes; any other model
    // lies at an offset within the room file.
    const std::uint64_t model = actor->asset ? 0 : actor->model_offset;
    const AssetView view(bytes);
    const std::uint64_t base = model + view.u16(model + 4);
    const std::uint32_t objects = view.u16(model + 6);
    const std::uint64_t table = base + view.u32(model + 12);
    for (std::int32_t j = 0; j < e.fade_count; ++j) {
      // Added in 64 bits so a large fade_first cannot overflow. The first node out of range ends
      // the loop, so a negative fade_first fades nothing.
      const std::int64_t f = std::int64_t(e.fade_first) + j;
      if (f < 0 || f >= objects) {
        world.report("gkControlAlphaFadeObject: Knoten ausserhalb von objP");
        break;
      }
      const std::uint64_t object = table + kObjectsModelObjectBytes * std::uint64_t(f);
      const std::uint32_t model_link = view.u32(object + 4);
      if (model_link == kObjectsNone || (view.u32(object) & kObjectsObjectHidden)) continue;
      const std::uint32_t polygons = view.u32(base + model_link + 4);
      if (polygons == kObjectsNone) continue;
      const auto kept = e.fade_alpha.find(static_cast<std::uint32_t>(f));
      // The first step starts from the alpha in the model's polygon list, later steps from the
      // value kept last frame.
      const float current = kept != e.fade_alpha.end() ? kept->second : view.u8(base + polygons + 7);
      // A fade of no frames (or a NaN count) reaches its target at once.
      const float next = e.fade_frames > 0.0f ? std::max(0.0f, (e.fade_target - current) / e.fade_frames + current)
                                              : std::max(0.0f, e.fade_target);
      e.fade_alpha[static_cast<std::uint32_t>(f)] = saturate_cast<std::uint8_t>(std::min(255.0f, next));
    }
  }
  // The count runs down even when no actor or node was found, so such a fade still ends. The
  // negated test below also ends it on a NaN count.
  e.fade_frames -= 1.0f;
  if (!(e.fade_frames > 0.0f)) e.fade_active = 0;
  return e.fade_frames;
}

void World::control_object_fades() {
  if (!object_passes_enabled(*this)) return;
  std::int32_t order = 0;
  // Keys sort by kind and then index, so these two bounds enclose exactly the room objects.
  auto it = entities.lower_bound(EntityKey{kEntityObject, 0});
  const auto end = entities.lower_bound(EntityKey{kEntityObject + 1, 0});
  for (; it != end; ++it) {
    const std::uint32_t index = it->first.index;
    WorldEntity& e = it->second;
    // Reset before the gate, so an object that fails it does not keep last frame's class.
    e.draw_class = 0;
    if (!object_passes_gate(*this, index, e)) continue;
    // Runs before the no_model test, so an object without a model still counts its fade down.
    if (e.fade_active) gkControlAlphaFadeObject(*this, kEntityObject, index);
    if (e.no_model) continue;
    const std::uint32_t routine = static_cast<std::uint32_t>(e.variant) & 0xFFu;
    if (e.identity < kFirstRoomModelIdentity) {
      if (ts_flg & 0x4) {
        if (routine == kObjectDrawClass3 && e.aspd != 0) {
          e.draw_class = 3;
          e.draw_order = order++;
        } else {
          e.draw_class = 1;
        }
      }
    } else if (((ts_flg & 0x1) && e.identity >= kRoomModelSplit) || ((ts_flg & 0x2) && e.identity < kRoomModelSplit)) {
      // Identities from 1210 need ts_flg bit 0, those from 1000 to 1209 need bit 1.
      e.draw_class = 2;
    }
  }
}

}  // namespace orvek
