// libFuzzer target: a room whose enemy list is the input (a u32 entry count,
// then the 36-byte entries), set up as a World's enemies and run through two
// enemy passes with the stub family dispatched for id 5. Only the bounded
// reader's texts, "nonfinite asset coordinate" and the entity key error may
// come out; nothing may be left bound afterwards.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "bridge/current_world.h"
#include "enemies/en01_binding.h"
#include "enemies/enemy_control.h"
#include "enemies/module_bindings.h"
#include "fixtures/room_file.h"
#include "fixtures/stub_enemy_family.h"
#include "world/world.h"

namespace {

const StubCall kCalls[] = {
    {STUB_ENEMY, 32, 0, 0, 0, 0, {}},
    {STUB_ENEMY, 33, 1, 0, 0, 0, {}},
    {STUB_ZONZON, 2, 7, 0, 0, 0, {}},
    {STUB_ZONZON, 31, 0, 0, 0, 0, {}},
    {STUB_ZONZON, 32, 0, 0, 0, 0, {}},
};
StubAnswer answers[std::size(kCalls)];
StubScript script{kCalls, std::size(kCalls), answers, nullptr, 0, 0};

bool expected(std::string_view text) {
  return text.starts_with("binary field outside asset: ") || text == "nonfinite asset coordinate" ||
         text.starts_with("invalid world entity kind 1 index ");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool once = [] {
    orvek_enemy_fill_dispatch_extra(5, &gkEneStub);
    stub_family_set_services(&script);
    return true;
  }();
  (void)once;
  if (size < 4) return 0;
  std::uint32_t count;
  std::memcpy(&count, data, 4);

  fixtures::RoomFileBuilder room;
  const std::uint32_t list = room.append(fixtures::Bytes(data + 4, data + size), 4);
  room.header_section(2, list, count);

  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  {
    orvek::World world(&pose, &motion, &clock, nullptr, "", "", 3);
    world.room_bytes = room.build();
    world.room_header_offset = room.room_header_offset();
    world.sp_flags = static_cast<std::int32_t>(count | 0x2);
    try {
      world.setup_room_enemies();
    } catch (const std::runtime_error& e) {
      if (!expected(e.what())) std::abort();
    }
    if (orvek::current_world) std::abort();
    world.enemy_pass();
    world.enemy_pass();
    if (orvek::current_world || orvek_zonzon_get_services() || orvek_en01_get_context()) std::abort();
  }
  return 0;
}
