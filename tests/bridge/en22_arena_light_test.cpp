// RM_7070's electric creature on the World built from the sample room: its
// ring attack's flash switches the room's light 2 on as a long flash through
// the bridge's light services, and the family's light control animates it
// frame by frame; the light's record words, read back from the World's light
// 2 in the record's order, are judged by the Python model of the light's
// phases (tests/enemies/en22_light_check.py). The World here has no player
// body, so the creature's move step does not run: the flash and the light
// control are driven directly, inside the World's service binding.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "bridge/bind_scope.h"
#include "bridge/module_tables.h"
#include "enemies/module_bindings.h"
#include "enemies/en22.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_enemy22_room.h"
#include "world/world_room_support.h"

namespace {

// The room light words of the 21-word record, in the record's order.
constexpr int kRecordOrder[21] = {0, 2, 6, 1, 17, 18, 19, 20, 21, 3, 4, 5, 11, 12, 13, 8, 9, 10, 26, 7, 43};

std::string record_line(const orvek::RoomLight& light, bool held) {
  std::string line;
  for (int i = 0; i < 21; ++i) {
    std::uint32_t w;
    std::memcpy(&w, reinterpret_cast<const std::uint8_t*>(&light) + 4 * kRecordOrder[i], 4);
    char hex[12];
    std::snprintf(hex, sizeof hex, "%s%08x", i ? " " : "", w);
    line += hex;
  }
  return line + (held ? " 1\n" : " 0\n");
}

TEST(En22ArenaLight, TheFlashAnimatesTheWorldsLightTwoAsTheModelHasIt) {
  const std::uint32_t index = fixtures::kSampleEnemy22Room;
  const fixtures::Bytes room = fixtures::textured_room(index, {});
  world_test::Host host;
  host.pose = orvek::decode_room_scene(room).spawns.at(1);  // on the walkway, out of the ring's way
  auto world = world_test::build_world(host, room, {}, orvek::room_file_name(index).substr(0, 7));
  world->sp_flags = 0x7;
  ASSERT_GE(world->room_lights.size(), 3u);
  for (int warm = 0; warm < 2; ++warm) world->enemy_pass();
  ORVEK_ENEMY_WORK* w = world->enemy_table.ene[0];
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->id, 22);
  ASSERT_NE(w->exp0, nullptr);
  auto& e = *static_cast<ORVEK_EN22_EXP0*>(w->exp0);
  std::string lines;
  {
    orvek::BindScope scope(*world);
    orvek_en22_set_services(&orvek::en22_module_table());
    e.flag &= ~kEn22LightHeld;
    world->room_lights[2].flags &= ~3u;
    const orvek::NJS_VECTOR offset{0.0f, 10.0f, 0.0f};
    gkEne22_SetLight(w, 0, &offset, 1);  // the flash's light, as the ring attack starts it at frame 11
    ASSERT_TRUE(e.flag & kEn22LightHeld);
    for (int f = 0; f < 62; ++f) {
      gkEne22_LightControl(w);
      lines += record_line(world->room_lights[2], (e.flag & kEn22LightHeld) != 0);
    }
    orvek_en22_set_services(nullptr);
  }
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("en22_arena_light_" + std::to_string(::getpid()) + ".txt");
  fixtures::write_text_file(path, lines);
  const fixtures::ProgramResult run = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/enemies/en22_light_check.py", "--lines", path.string()});
  std::filesystem::remove(path);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("0 failed"), std::string::npos) << run.out;
}

}  // namespace
