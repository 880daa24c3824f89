// orvek-runtime on the sample tree: the ambient sprites of RM_0140, RM_6000
// and RM_6010 run from their rooms' effect tables, their emitters start their
// children, their cursors step through their strips, and a run repeats
// byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_ambient_rooms.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class AmbientRoomsProcess : public processtest::RoomStateSuite {};

TEST_F(AmbientRoomsProcess, TheAmbientRoomsEmittersStartTheirSpritesTheSameWayEachRun) {
  const fs::path first = run_room(fixtures::kSampleAmbientRoom, 120, "ambient_a");
  const fs::path second = run_room(fixtures::kSampleAmbientRoom, 120, "ambient_b");
  EXPECT_EQ(fixtures::read_file(first), fixtures::read_file(second)) << "two runs are equal";
  // One puff of smoke from the one-shot emitter, a drop a tick from the
  // pipe, the bubbles, the steam puffs and the crackling sparks.
  EXPECT_EQ(jq("[.effect_starts | (.\"151\" == 1), (.\"184\" >= 115), (.\"119\" >= 25), (.\"155\" >= 15), "
                "(.\"153\" >= 200)]",
                first),
            "[true,true,true,true,true]\n");
  // The start script's trigger (code 173) sets off the burst: five sprites.
  EXPECT_EQ(jq(".effect_starts.\"159\"", first), "5\n");
  // Falling drops fall, splashed ones lie at the floor; the flames, the
  // glow and the fire cells are drawn.
  EXPECT_EQ(jq("[.effects[] | select(.id == 184) | .pos[1]] | (length > 10), (min == 0), (max <= 121)", first),
            "true\ntrue\ntrue\n");
  EXPECT_EQ(jq("[.effects[] | select(.id == 121 or .id == 200 or .id == 117 or .id == 201) | .visible] | length, all",
               first),
            "6\ntrue\n");
  EXPECT_EQ(jq("[.diagnostics[]? | select(test(\"UV|gkEff1[0-9][0-9]\"))]", first), "[]\n");
}

TEST_F(AmbientRoomsProcess, TheBoilerRoomsEmittersKeepItsSteamGoing) {
  const fs::path first = run_room(fixtures::kSampleBoilerRoom, 120, "boiler");
  // The steam puffs, the large puffs, the vapour, the drips and the bubbles.
  EXPECT_EQ(jq("[.effect_starts | (.\"155\" >= 15), (.\"167\" >= 8), (.\"180\" >= 20), (.\"188\" >= 2), "
                "(.\"119\" >= 25)]",
                first),
            "[true,true,true,true,true]\n");
  // Every live puff's cursor lies inside its seven-cell strip; the gauge,
  // the furnace window, the puddle and the flicker are drawn.
  EXPECT_EQ(jq("[.effects[] | select(.id == 155) | .ct0 >= 1 and .ct0 <= 7] | (length > 0) and all", first),
            "true\n");
  EXPECT_EQ(jq("[.effects[] | select(.id == 117 or .id == 173 or .id == 185 or .id == 196) | .visible]", first),
            "[true,true,true,true]\n");
  EXPECT_EQ(jq("[.diagnostics[]? | select(test(\"UV|gkEff1[0-9][0-9]\"))]", first), "[]\n");
}

TEST_F(AmbientRoomsProcess, TheCorridorsFlamesStepThroughTheirStripsFrameByFrame) {
  const fs::path at120 = run_room(fixtures::kSampleBurningRoom, 120, "corridor_120");
  const fs::path at121 = run_room(fixtures::kSampleBurningRoom, 121, "corridor_121");
  // The sparks, the embers' emitter's child, the flying sparks, the debris
  // and the burst.
  EXPECT_EQ(jq("[.effect_starts | (.\"153\" >= 200), (.\"163\" == 1), (.\"191\" >= 15), (.\"193\" == 6), "
                "(.\"195\" == 1)]",
                at120),
            "[true,true,true,true,true]\n");
  // The three hanging flames loop through eight cells: one tick later each
  // cursor has moved on by one.
  const std::string flames = "[.effects[] | select(.id == 121) | .ct0]";
  const std::string before = jq(flames, at120), after = jq(flames, at121);
  ASSERT_EQ(before, "[8,8,8]\n") << "120 ticks are fifteen loops of eight, ending on the last cell";
  EXPECT_EQ(after, "[1,1,1]\n");
  EXPECT_NE(jq("[.effects[] | select(.id == 121) | .uv]", at120), jq("[.effects[] | select(.id == 121) | .uv]", at121));
  EXPECT_EQ(jq("[.effects[] | select(.id == 121 or .id == 200 or .id == 201) | .visible] | length, all", at120),
            "7\ntrue\n");
}

TEST_F(AmbientRoomsProcess, TheAmbientRoomsSpritesDrawInTheirSheetsColours) {
  // The same room with its effect count 0, as a mod: the frame without the
  // sprites. PIL compares the two frames against the colours of the sheets
  // the room's carriers bring.
  const fs::path room = tree() / "rooms" / orvek::room_tree_file_name(fixtures::kSampleAmbientRoom);
  const fs::path mods = dir_->path() / "no_effects";
  fs::create_directories(mods / "rooms");
  const std::string judge = std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/ambient_room_shots.py";
  const ProgramResult stripped = fixtures::run_program(
      processtest::kPython, {judge, "strip", room.string(), (mods / "rooms" / room.filename()).string()});
  ASSERT_EQ(stripped.status, 0) << stripped.err;
  const fs::path with = dir_->path() / "with_sprites.bmp", without = dir_->path() / "without_sprites.bmp";
  const std::string name = orvek::room_file_name(fixtures::kSampleAmbientRoom);
  const ProgramResult first = run_in_game({"--frames", "60", "--room", name, "--screenshot", with.string()});
  ASSERT_EQ(first.status, 0) << first.err;
  const ProgramResult second =
      run_in_game({"--mods", mods.string(), "--frames", "60", "--room", name, "--screenshot", without.string()});
  ASSERT_EQ(second.status, 0) << second.err;
  const std::string carriers = std::to_string(fixtures::sample_ambient_room_groups(fixtures::kSampleAmbientRoom).size());
  const ProgramResult judged = fixtures::run_program(
      processtest::kPython, {judge, "judge", room.string(), carriers, with.string(), without.string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
}

}  // namespace
