// orvek-runtime on the sample tree: RM_3030's wind, rain and snow run from
// its room effect table, its blast takes the player's hit points by the
// player's distance, and RM_0110's ring source lifts its water surface, the
// same way each run, in rings that its second camera sees.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_ambient_rooms.h"
#include "fixtures/sample_stairs_room.h"
#include "fixtures/sample_weather_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;
using fixtures::RoomSpawn;

class WeatherProcess : public processtest::RoomStateSuite {};

TEST_F(WeatherProcess, TheWeatherRoomBlowsRainsAndSnowsTheSameWayEachRun) {
  const fs::path first = run_room(fixtures::kSampleWeatherRoom, 120, "weather_a");
  const fs::path second = run_room(fixtures::kSampleWeatherRoom, 120, "weather_b");
  EXPECT_EQ(fixtures::read_file(first), fixtures::read_file(second)) << "two runs are equal";
  // 90 degrees of snow: half of the 850 flakes; the wind swings about 1 by up to 1.
  EXPECT_EQ(jq(".weather.snow_shown", first), "425\n");
  EXPECT_EQ(jq(".weather.wind[0] | (. >= 0 and . <= 2)", first), "true\n");
  EXPECT_EQ(jq(".weather.flash", first), "0\n");
  EXPECT_EQ(jq("[.effect_starts | .\"100\", .\"102\", .\"219\"]", first), "[1,1,1]\n");
  // Splashes every 5 ticks from the room's task; at tick 90 its explosion: 23 of
  // type 1 and two debris (24); the explosion throws three more of each by tick 120.
  EXPECT_EQ(jq("[.effect_starts | (.\"107\" >= 20), .\"23\", .\"24\"]", first), "[true,4,5]\n");
  EXPECT_EQ(jq("[.effects[] | select(.id == 100 or .id == 102 or .id == 219) | .id] | sort", first), "[100,102,219]\n");
  EXPECT_EQ(jq("[.enemy_gaps[] | select(test(\"gkEff1|gkEff2|Snow\"))]", first), "[]\n");
  EXPECT_EQ(jq(".wave_max", first), "0\n") << "no water grid in the weather room";
}

TEST_F(WeatherProcess, TheBlastTakesHitPointsByThePlayersDistance) {
  const struct {
    const char* name;
    float x_offset;  // where the player stands from tick 50, beside the blast's centre
    int hp;          // 160 before the blast
  } cases[] = {{"blast_near", 0.0f, 10}, {"blast_far", 10.0f, 60}, {"blast_out", 30.0f, 160}};
  const RoomSpawn at = fixtures::sample_ambient_room_spawn();
  for (const auto& c : cases) {
    const fs::path replay = dir_->path() / (std::string(c.name) + ".txt");
    fixtures::write_text_file(replay, "50 position " + std::to_string(at.x + c.x_offset) + " 0 " +
                                          std::to_string(at.z) + " 0\n");
    const auto dump = [&](int frames) {
      const fs::path state = dir_->path() / (std::string(c.name) + "_" + std::to_string(frames) + ".json");
      const ProgramResult run =
          run_in_game({"--frames", std::to_string(frames), "--room", orvek::room_file_name(fixtures::kSampleWeatherRoom),
                       "--replay", replay.string(), "--state", state.string()});
      EXPECT_EQ(run.status, 0) << run.err;
      return state;
    };
    const fs::path before = dump(fixtures::kSampleWeatherBlastTick - 1);
    const fs::path after = dump(fixtures::kSampleWeatherBlastTick + 10);
    EXPECT_EQ(jq("[.hp, .effect_starts.\"16\"]", before), "[160,null]\n") << c.name;
    EXPECT_EQ(jq("[.hp, .effect_starts.\"16\", .gameover_active]", after),
              "[" + std::to_string(c.hp) + ",1,false]\n")
        << c.name;
    EXPECT_EQ(jq("[.effects[] | select(.id == 16)]", after), "[]\n") << "the blast ends at once: " << c.name;
  }
}

TEST_F(WeatherProcess, TheStairsRoomsRingSourceLiftsItsWater) {
  const fs::path first = run_room(fixtures::kSampleStairsRoom, 120, "rings_a");
  const fs::path second = run_room(fixtures::kSampleStairsRoom, 120, "rings_b");
  EXPECT_EQ(fixtures::read_file(first), fixtures::read_file(second)) << "two runs are equal";
  EXPECT_EQ(jq(".wave_max > 0", first), "true\n");
  // A ring every 16 frames from the source over the water's middle.
  EXPECT_EQ(jq("[.effect_starts | .\"109\", (.\"108\" >= 6)]", first), "[1,true]\n");
  EXPECT_EQ(jq("[.enemy_gaps[] | select(test(\"gkEff108|gkEff109|gkObj005\"))]", first), "[]\n");
}

TEST_F(WeatherProcess, TheStairsRoomsSecondCameraSeesItsWaterRiseInRings) {
  // The same room with its ring source stripped, as a mod: the still
  // surface of the same tick. PIL compares the water's outline in the
  // frames of the room's second camera.
  const fs::path room = tree() / "rooms" / orvek::room_tree_file_name(fixtures::kSampleStairsRoom);
  const fs::path mods = dir_->path() / "no_rings";
  fs::create_directories(mods / "rooms");
  const std::string scripts = std::string(ORVEK_SOURCE_DIR) + "/tests/runtime/";
  const ProgramResult stripped = fixtures::run_program(
      processtest::kPython,
      {scripts + "ambient_room_shots.py", "strip", room.string(), (mods / "rooms" / room.filename()).string()});
  ASSERT_EQ(stripped.status, 0) << stripped.err;
  const auto shot = [&](const std::string& name, int frames, const std::vector<std::string>& more) {
    const fs::path bmp = dir_->path() / (name + ".bmp");
    std::vector<std::string> args{"--frames", std::to_string(frames), "--room",
                                  orvek::room_file_name(fixtures::kSampleStairsRoom), "--camera", "2",
                                  "--screenshot", bmp.string()};
    args.insert(args.end(), more.begin(), more.end());
    const ProgramResult run = run_in_game(args);
    EXPECT_EQ(run.status, 0) << run.err;
    return bmp.string();
  };
  const std::string still = shot("water_still", 40, {"--mods", mods.string()});
  const std::string rings = shot("water_rings", 40, {}), later = shot("water_later", 48, {});
  // The room's clear colour as the frame shows it.
  const ProgramResult judged =
      fixtures::run_program(processtest::kPython, {scripts + "water_ring_shots.py", "20304d", still, rings, later});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
}

}  // namespace
