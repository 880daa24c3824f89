// The sound commands of event scripts on a World with a recording sound
// context: the calls each command makes with their arguments, the results,
// the positions, the reports and the list of requests that played nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "fixtures/sample_players.h"
#include "events/event_records.h"
#include "sound/game_sound.h"
#include "world/world.h"

namespace orvek {
namespace {

struct Call {
  std::string routine;
  std::vector<std::int32_t> args;
};

class SoundCommands : public ::testing::Test {
 protected:
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  GameSound sound{"", ""};
  World world{&pose, &motion, &clock, &sound, "", "", 0};

  bool run(std::vector<std::uint8_t> bytes, std::uint32_t task = 0) {
    EventCommand c;
    c.code = bytes[0];
    c.task = task;
    c.bytes = std::move(bytes);
    return world.execute_event_command(c);
  }
  // The calls recorded since the last look, each with its first n arguments.
  std::vector<Call> calls(std::size_t n = 6) {
    std::vector<Call> out;
    for (const SoundRequestRecord& r : sound.requests())
      out.push_back({r.routine, std::vector<std::int32_t>(r.args, r.args + n)});
    sound.clear_requests();
    return out;
  }
  bool reported(const std::string& text) const { return world.diagnostics.count(text) == 1; }
};

bool operator==(const Call& a, const Call& b) { return a.routine == b.routine && a.args == b.args; }
std::ostream& operator<<(std::ostream& out, const Call& c) {
  out << c.routine << "(";
  for (std::int32_t v : c.args) out << v << ",";
  return out << ")";
}

TEST_F(SoundCommands, EachCommandMakesItsCall) {
  const struct {
    std::vector<std::uint8_t> bytes;
    bool result;
    Call call;
  } rows[] = {
      {{21, 7, 3}, true, {"sound_play_bgm", {7, 30, -45}}},
      {{166, 7, 3, 20}, true, {"sound_play_bgm", {7, 30, -20}}},
      {{22, 5}, true, {"sound_fade_music_a", {50, 0, 0}}},
      {{24, 4}, true, {"sound_stop_room_object_se", {4, 0, 0}}},
      {{26, 2}, true, {"sound_fade_music_b", {20, 0, 0}}},
      {{28, 2, 0x10, 0x01, 3}, false, {"sound_background_play", {2, 0x110, 30}}},
      {{29, 1, 4}, true, {"sound_background_stop", {1, 40, 0}}},
      {{119, 1, 2, 3, 4, 5}, true, {"sound_voice_slot_command", {1, 2, -3}}},
      {{122, 3}, true, {"sound_stop_enemy_slot", {3, 0, 0}}},
      {{127, 1, 2, 0x90, 0x70, 5}, true, {"sound_se_slot_command", {1, 2, 16}}},
      {{135}, true, {"sound_clear_3d_sound_flags", {0, 0, 0}}},
      {{146, 2}, true, {"sound_background_request", {2, -1, 0}}},
      {{147}, true, {"sound_stop_adv_music", {0, 0, 0}}},
      {{148, 1, 0x34, 0x12}, true, {"sound_background_request", {1, 0x1234, 0}}},
      {{149, 6}, true, {"sound_request_adv_music", {6, -45, 0}}},
      {{167, 6, 9}, true, {"sound_request_adv_music", {6, -9, 0}}},
      {{212, 0, 0x2C, 0x01}, true, {"sound_play_system_se", {300, 0, 0}}},
      {{118, 3, 1, 6}, true, {"Set3dSoundFlag", {3, 1, 6}}},
      {{69, 15}, true, {"sound_clear_object_request", {15, 0, 0}}},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(run(r.bytes), r.result) << int(r.bytes[0]);
    const std::vector<Call> made = calls(3);
    ASSERT_EQ(made.size(), 1u) << int(r.bytes[0]);
    EXPECT_EQ(made[0], r.call) << int(r.bytes[0]);
  }
  // Slots beyond the table refuse before any call; range errors of the
  // sound system are reported and the command goes on.
  EXPECT_FALSE(run({28, 3, 0, 0, 0}));
  EXPECT_FALSE(run({29, 3, 0}));
  EXPECT_TRUE(run({69, 16}));
  EXPECT_TRUE(run({118, 5, 6, 0}));
  EXPECT_TRUE(run({139, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(calls().empty());
  EXPECT_TRUE(reported("FreeObjectSe ausserhalb ObjectInfo[16]"));
  EXPECT_TRUE(reported("Set3dSoundFlag: Slot ausserhalb der Originaltabelle (gk3dSoundFlagSet)"));
  EXPECT_TRUE(reported("RegistObjectSe ausserhalb ObjectInfo[16]/ObjectReqList"));

  // The voice window, the pack word of the next room and an object request
  // at a signed position.
  EXPECT_TRUE(run({117, 2, 3}));
  EXPECT_EQ(sound.voice_window, (std::array<std::int32_t, 2>{2, 3}));
  EXPECT_TRUE(run({182, 9}));
  EXPECT_EQ(sound.pending_room_sound_case, 9);
  EXPECT_TRUE(run({139, 4, 1, 5, 100, 0, 200, 0, 50, 0, 7, 0}));
  ASSERT_EQ(sound.requests().size(), 1u);
  const SoundRequestRecord& request = sound.requests().front();
  EXPECT_EQ(request.routine, "sound_request_object_se");
  EXPECT_EQ(request.args[1], 7);
  EXPECT_EQ(request.args[2], 1);
  EXPECT_FLOAT_EQ(request.position.x, -1.0f);
  EXPECT_FLOAT_EQ(request.position.y, 2.0f);
  EXPECT_FLOAT_EQ(request.position.z, -0.5f);
}

TEST_F(SoundCommands, VoicesAtAnEntityStopTheTaskPreviousVoice) {
  EXPECT_THROW(run({25, 3, 0, 0, 0, 0, 0}), std::runtime_error);
  EXPECT_TRUE(run({25, 1, 5, 0, 0, 0, 4}));  // no npc 4: no position
  EXPECT_TRUE(reported("gkVoiceOn owP[0]"));
  EXPECT_TRUE(calls().empty());
  world.entity(1, 4).position = {1, 2, 3};
  ASSERT_TRUE(run({25, 1, 0x10, 0x02, 1, 3, 4}, 2));
  ASSERT_TRUE(run({196, 1, 0x11, 0x02, 0, 0, 4}, 2));
  const std::vector<Call> made = calls(3);
  const std::vector<Call> expected = {
      {"PlayVoiceEx2", {0x210, 1, 30}}, {"sound_fade_music_b", {0, 0, 0}}, {"PlayVoiceEx2", {0x211, 0, 0}}};
  EXPECT_EQ(made, expected);
  EXPECT_EQ(world.task_worlds[2].voice_on, 1);
  ASSERT_TRUE(run({26, 0}, 2));
  EXPECT_EQ(world.task_worlds[2].voice_on, 0);
}

TEST_F(SoundCommands, GeneralRequestSlotsFlagsAndTypes) {
  // b4 1 and b6 127: the positional flag 0 and neither slot command.
  ASSERT_TRUE(run({134, 9, 2, 0, 1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 5, 0}));
  EXPECT_EQ(calls(3), (std::vector<Call>{{"Set3dSoundFlag", {9, 2, 0}}}));
  // Both slot commands, then the player's voice line.
  ASSERT_TRUE(run({134, 0, 2, 3, 4, 0x90, 0x88, 7, 0, 0, 0, 0, 0, 0, 0x2C, 0x01}));
  const std::vector<Call> expected = {{"Set3dSoundFlag", {0, 2, 6, 0, 0}},
                                      {"sound_voice_slot_command", {0, 2, -3, -4, 7}},
                                      {"sound_se_slot_command", {0, 2, 16, 8, 7}},
                                      {"sound_play_player_voice", {300, 0, 0, 0, 0}}};
  EXPECT_EQ(calls(5), expected);
  // Bank 1 of the voice line's code is not loaded here.
  EXPECT_EQ(sound.audio_unavailable, std::vector<std::string>{"player voice 300"});

  // Type 6 beyond its slots and type 5 beyond its slots are reported.
  EXPECT_TRUE(run({134, 6, 3, 0, 1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 5, 0}));
  EXPECT_TRUE(reported("CallBackGroundSeEx SlotDef[3] ausserhalb SlotDef[3] (gkEasySESet)"));
  EXPECT_TRUE(run({134, 5, 6, 0, 1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 5, 0}));
  EXPECT_TRUE(reported("CallEnemySe SlotDef[6] ausserhalb SlotDef[6] (gkEasySESet)"));
  // Their flags failed too; a type outside the table has none and plays nothing.
  EXPECT_TRUE(reported("Set3dSoundFlag: Slot ausserhalb der Originaltabelle (gkEasySESet)"));
  EXPECT_TRUE(run({134, 11, 0, 0, 1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 5, 0}));
  calls();

  // Calls that played nothing are listed, not reported.
  ASSERT_TRUE(run({134, 7, 2, 0, 1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 0x2C, 0x01}));
  ASSERT_TRUE(run({134, 6, 1, 0, 1, 0, 127, 0, 0, 0, 0, 0, 0, 0, 8, 0}));
  const std::vector<std::string> listed = {"player voice 300", "gkEasySESet type 7 slot 2 SeNo 300",
                                           "gkEasySESet type 6 slot 1 SeNo 8"};
  EXPECT_EQ(sound.audio_unavailable, listed);

  // Type 1 at node 0 of npc 3; a missing npc is reported; the player before
  // its model was posed fails silently.
  world.entity(1, 3).position = {4, 5, 6};
  ::setenv("ZOMBIE_SE_DBG", "1", 1);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(run({134, 5, 1, 0, 1, 0, 127, 0, 0, 1, 3, 0, 0, 0, 9, 0}));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ZOMBIE_SE op=0x86 case5 slot=1 se=9 owner_kind=1 owner_idx=3\n");
  ::unsetenv("ZOMBIE_SE_DBG");
  calls();
  ASSERT_TRUE(run({134, 1, 1, 0, 1, 0, 127, 0, 12, 1, 3, 0, 4, 0, 9, 0}));
  const std::vector<SoundRequestRecord> requests(sound.requests().begin(), sound.requests().end());
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].routine, "sound_play_object_se");
  EXPECT_EQ(requests[1].args[0], 12);
  EXPECT_EQ(requests[1].args[1], 4);
  EXPECT_EQ(requests[1].args[2], 1);
  EXPECT_FLOAT_EQ(requests[1].position.y, 5.0f);
  ASSERT_TRUE(run({134, 1, 1, 0, 1, 0, 127, 0, 12, 1, 8, 2, 4, 0, 9, 0}));
  EXPECT_TRUE(reported("gkEasySESet owP[2]"));
  const PlayerAsset asset(fixtures::sample_player_record(), false);
  world.player_asset = &asset;
  const std::size_t reports = world.diagnostics.size();
  ASSERT_TRUE(run({134, 1, 1, 0, 1, 0, 127, 0, 12, 0, 0, 3, 4, 0, 9, 0}));
  EXPECT_EQ(world.diagnostics.count("gkEasySESet owP[3]"), 0u);
  EXPECT_LE(world.diagnostics.size(), reports + 1);  // only the posing gap of the player itself
  world.player_asset = nullptr;
}

TEST_F(SoundCommands, PositionedRequestsAndMissingSoundContext) {
  // Code 23 at node 0 of a room object; kinds above 2 are refused.
  world.entity(2, 6).position = {7, 8, 9};
  EXPECT_FALSE(run({23, 3, 2, 6, 0x20, 0x00, 1}));  // nothing plays
  const std::vector<SoundRequestRecord> made(sound.requests().begin(), sound.requests().end());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].routine, "sound_play_room_object_se");
  EXPECT_EQ(made[0].args[1], 0x20);
  EXPECT_FLOAT_EQ(made[0].position.z, 9.0f);
  EXPECT_FALSE(run({23, 3, 3, 6, 0, 0, 1}));
  EXPECT_TRUE(run({23, 3, 2, 7, 0, 0, 1}));
  EXPECT_TRUE(reported("gkSeOn owP[0]"));
  calls();
  // Code 72 needs a bound owner; 121 refuses slots above 5.
  EXPECT_TRUE(run({72, 0, 0, 1, 2, 0}));
  EXPECT_TRUE(calls().empty());
  world.task_worlds[0].owner_kind = 2;
  world.task_worlds[0].owner_index = 6;
  world.task_worlds[0].owner_bound = 1;
  EXPECT_FALSE(run({72, 0, 0, 1, 2, 0}));
  EXPECT_EQ(calls(5), (std::vector<Call>{{"sound_play_object_se", {0, 2, 1, 1, 0}}}));
  EXPECT_FALSE(run({121, 6, 0, 0, 1, 0}));

  World silent{&pose, &motion, &clock, nullptr, "", "", 0};
  EventCommand c;
  c.code = 21;
  c.bytes = {21, 1, 1};
  EXPECT_FALSE(silent.execute_event_command(c));
  EXPECT_EQ(silent.diagnostics.count("World::execute_event_command: sound commands without a sound context"), 1u);
}

}  // namespace
}  // namespace orvek
