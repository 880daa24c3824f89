// orvek-runtime on the sample tree: RM_3030's wind, rain and snow run from
// its room effect table and RM_0110's ring source lifts its water surface,
// the same way each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/room_source.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_stairs_room.h"
#include "fixtures/sample_weather_room.h"
#include "process_support.h"

namespace {

namespace fs = std::filesystem;
using fixtures::ProgramResult;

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

TEST_F(WeatherProcess, TheStairsRoomsRingSourceLiftsItsWater) {
  const fs::path first = run_room(fixtures::kSampleStairsRoom, 120, "rings_a");
  const fs::path second = run_room(fixtures::kSampleStairsRoom, 120, "rings_b");
  EXPECT_EQ(fixtures::read_file(first), fixtures::read_file(second)) << "two runs are equal";
  EXPECT_EQ(jq(".wave_max > 0", first), "true\n");
  // A ring every 16 frames from the source over the water's middle.
  EXPECT_EQ(jq("[.effect_starts | .\"109\", (.\"108\" >= 6)]", first), "[1,true]\n");
  EXPECT_EQ(jq("[.enemy_gaps[] | select(test(\"gkEff108|gkEff109|gkObj005\"))]", first), "[]\n");
}

}  // namespace
