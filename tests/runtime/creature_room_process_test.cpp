// orvek-runtime on the sample tree: RM_1100's creature effects burn, spit
// and drip from its effect table and start script, the player loses life,
// the bolts reach the far wall and burst, and a run repeats byte for byte;
// RM_1050's scope carrier lights its red glints.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_ambient_rooms.h"
#include "fixtures/sample_creature_room.h"
#include "fixtures/sample_enemy01_rooms.h"
#include "fixtures/sample_spawner_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

class CreatureRoomProcess : public processtest::RoomStateSuite {};

TEST_F(CreatureRoomProcess, TheCreatureRoomHurtsThePlayerAndItsEffectsStartTheSameWayEachRun) {
  const fs::path first = run_room(fixtures::kSampleCreatureRoom, 150, "creature_a");
  const fs::path second = run_room(fixtures::kSampleCreatureRoom, 150, "creature_b");
  const fs::path start = run_room(fixtures::kSampleAmbientRoom, 1, "quiet");
  EXPECT_EQ(fixtures::read_file(first), fixtures::read_file(second)) << "two runs are equal";
  // The burning pool beside the spawn takes 20 in its first frame.
  EXPECT_EQ(std::stoi(jq(".hp", first)), std::stoi(jq(".hp", start)) - 20);
  // The acid's splash, the poison emitter's rising clouds, the tint chain
  // renewing itself every 16 frames, the spit fire, and the bolts' bursts at
  // the far wall (their 19, 18 and 2).
  EXPECT_EQ(jq("[.effect_starts | (.\"257\" >= 1), (.\"397\" > 10), (.\"26\" >= 9), (.\"269\" >= 1), "
               "(.\"19\" > 0), (.\"18\" > 0), (.\"2\" > 0)]",
               first),
            "[true,true,true,true,true,true,true]\n");
  // The pool still glows; no effect of the room reports a broken table.
  EXPECT_EQ(jq("[.effects[] | select(.id == 265) | .visible]", first), "[true]\n");
  EXPECT_EQ(jq("[.diagnostics[]? | select(test(\"ausserhalb|outside\"))]", first), "[]\n");
}

// The fires warm the pixels they change, and the screen tint (26) shifts the
// whole frame toward its colour.
TEST_F(CreatureRoomProcess, TheCreatureRoomsFiresWarmTheFrameAndItsTintShiftsIt) {
  // The same room with its effect records' flag words 0, as a mod: the
  // frame without the effects. PIL compares the two.
  const fs::path room = tree() / "rooms" / orvek::room_tree_file_name(fixtures::kSampleCreatureRoom);
  const fs::path mods = dir_->path() / "no_creature_effects";
  fs::create_directories(mods / "rooms");
  const ProgramResult stripped = fixtures::run_program(
      processtest::kPython, {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/ambient_room_shots.py", "strip",
                             room.string(), (mods / "rooms" / room.filename()).string()});
  ASSERT_EQ(stripped.status, 0) << stripped.err;
  const fs::path with = dir_->path() / "with_creatures.bmp", without = dir_->path() / "without_creatures.bmp";
  const std::string name = orvek::room_file_name(fixtures::kSampleCreatureRoom);
  const ProgramResult first = run_in_game({"--frames", "12", "--room", name, "--screenshot", with.string()});
  ASSERT_EQ(first.status, 0) << first.err;
  const ProgramResult second =
      run_in_game({"--mods", mods.string(), "--frames", "12", "--room", name, "--screenshot", without.string()});
  ASSERT_EQ(second.status, 0) << second.err;
  const ProgramResult judged = fixtures::run_program(
      processtest::kPython, {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/creature_room_shots.py", with.string(),
                             without.string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
}

// The scope carrier's two glints (355) belong to the carrier's work, shown
// while it is visible: none reports a missing owner.
TEST_F(CreatureRoomProcess, TheScopeCarrierOfRM1050LightsItsGlints) {
  const fs::path state = dir_->path() / "scope.json";
  const ProgramResult run =
      run_in_game({"--frames", "30", "--room", orvek::room_file_name(fixtures::kSampleEnemy01CrawlerRoom),
                   "--enemy-ai", "on", "--state", state.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(jq("[.effects[] | select(.id == 355 and .shown)] | length > 0", state), "true\n");
  EXPECT_EQ(jq("[.enemy_gaps[] | select(startswith(\"gkEff355\"))]", state), "[]\n");
}

// RM_1110's spawners start their sprites from the effect table and the start
// script: a spark column, a ring of eight, a flame breathing smoke, puffs,
// drops, flame tongues and a fan of 32 pieces; the ring's sprites stand on
// their ring, the pieces fly out around their fan, and a run repeats byte for
// byte.
TEST_F(CreatureRoomProcess, TheSpawnerRoomStartsItsSpritesWhereItsSpawnersStand) {
  const fs::path first = run_room(fixtures::kSampleSpawnerRoom, 150, "spawner_a");
  const fs::path second = run_room(fixtures::kSampleSpawnerRoom, 150, "spawner_b");
  EXPECT_EQ(fixtures::read_file(first), fixtures::read_file(second)) << "two runs are equal";
  EXPECT_EQ(jq("[.effect_starts | (.\"203\" > 50), .\"227\", (.\"229\" >= 2), (.\"2\" >= 2), (.\"239\" > 10), "
               "(.\"246\" > 10), (.\"248\" > 100)]",
               first),
            "[true,8,true,true,true,true,true]\n");
  // The fan throws all of its 32 pieces on its first frame, and no more.
  EXPECT_EQ(jq(".effect_starts.\"221\"", first), "32\n");
  // Three frames in, every piece is still in the air around the fan: about
  // its start distance (20) out from the fan's middle, carried on by its
  // throw of speed 3.
  const fs::path early = run_room(fixtures::kSampleSpawnerRoom, 3, "spawner_fan");
  EXPECT_EQ(jq("(.effects[] | select(.id == 220) | .pos) as $f | [.effects[] | select(.id == 221) | .pos | "
               "[.[0] - $f[0], .[1] - $f[1], .[2] - $f[2]] | map(. * .) | add | sqrt] | "
               "[length, min > 15, max < 40]",
               early),
            "[32,true,true]\n");
  // The eight ring sprites stand 70 from their spawner, its request's sy.
  EXPECT_EQ(jq("(.effects[] | select(.id == 226) | .pos) as $c | [.effects[] | select(.id == 227) | "
               "((.pos[0] - $c[0]) * (.pos[0] - $c[0]) + (.pos[2] - $c[2]) * (.pos[2] - $c[2])) | sqrt | "
               ". * 100 | round] | unique",
               first),
            "[7000]\n");
  // The sparks rise above the column's base.
  EXPECT_EQ(jq("(.effects[] | select(.id == 202) | .pos) as $b | [.effects[] | select(.id == 203) | "
               ".pos[1] - $b[1]] | add / length > 50",
               first),
            "true\n");
  EXPECT_EQ(jq("[.diagnostics[]? | select(test(\"ausserhalb|outside\"))]", first), "[]\n");
}

// RM_1110 with and without its effect records: the sparks change the pixels
// above the column's base and the ring's glows those along the ring.
TEST_F(CreatureRoomProcess, TheSpawnerRoomsSparksAndRingShowInItsFrame) {
  const fs::path room = tree() / "rooms" / orvek::room_tree_file_name(fixtures::kSampleSpawnerRoom);
  const fs::path mods = dir_->path() / "no_spawner_effects";
  fs::create_directories(mods / "rooms");
  const ProgramResult stripped = fixtures::run_program(
      processtest::kPython, {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/ambient_room_shots.py", "strip",
                             room.string(), (mods / "rooms" / room.filename()).string()});
  ASSERT_EQ(stripped.status, 0) << stripped.err;
  const fs::path with = dir_->path() / "with_spawners.bmp", without = dir_->path() / "without_spawners.bmp";
  const std::string name = orvek::room_file_name(fixtures::kSampleSpawnerRoom);
  const ProgramResult first = run_in_game({"--frames", "60", "--room", name, "--screenshot", with.string()});
  ASSERT_EQ(first.status, 0) << first.err;
  const ProgramResult second =
      run_in_game({"--mods", mods.string(), "--frames", "60", "--room", name, "--screenshot", without.string()});
  ASSERT_EQ(second.status, 0) << second.err;
  const ProgramResult judged = fixtures::run_program(
      processtest::kPython, {std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/spawner_room_shots.py", with.string(),
                             without.string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
}

}  // namespace
