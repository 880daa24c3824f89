// Routine 10: a texture that scrolls along U by 32 each frame while the room
// flag allows it; after a full turn of 1024 the coordinates are shifted back,
// so they never leave their range.
#include <stdexcept>
#include <string>

#include "assets/model_objects.h"
#include "events/event_vm.h"
#include "world/room_objects.h"

namespace orvek {
namespace {

constexpr std::uint32_t kScrollFlag = 0x1;  // word 0 of flag bank 4 (rm_flg)
constexpr std::int32_t kScrollStep = 32;
constexpr std::int32_t kScrollTurn = 1024;

}  // namespace

void gkObj010(World& world) {
  for_each_running_object(world, kObjectTextureScroll, [&](std::uint32_t index, WorldEntity& e) {
    if (!world.event_vm) {
      world.report("gkObj010: rm_flg ohne EventVm");
      return;
    }
    if (!(world.event_vm->flags.word0(4) & kScrollFlag)) return;
    const RoomActor* actor = nullptr;
    for (const RoomActor& a : world.room_actors)
      if (a.kind == kEntityObject && a.index == index) actor = &a;
    if (!actor || actor->asset) {
      world.report("gkObj010: objP[0].model ohne Chunkbesitzer");
      return;
    }
    try {
      if (!npSetOffsetUV(world.room_bytes, actor->model_offset, 0, kScrollStep, 0)) {
        world.report("gkObj010: model/plist fehlt");
        return;
      }
      ObjectRoutineWork work = object_work(e);
      work.uv_scroll = (work.uv_scroll + kScrollStep) & (kScrollTurn - 1);
      set_object_work(e, work);
      if (work.uv_scroll == 0) npSetOffsetUV(world.room_bytes, actor->model_offset, 0, -kScrollTurn, 0);
      world.room_bytes_changed = 1;
    } catch (const std::runtime_error& error) {
      world.report(std::string("gkObj010: ") + error.what());
    }
  });
}

}  // namespace orvek
