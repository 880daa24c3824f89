// The host's side of the partner: the Player 2 control commands with their
// errors, the partner in the state dump, and the model change that puts
// everything back when the room cannot be reloaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/sample_body22.h"
#include "host_support.h"
#include "runtime/control_script.h"
#include "runtime/partner_host.h"
#include "runtime/play_checks.h"
#include "runtime/state_dump.h"

namespace {

using namespace orvek;

// Runs one control command and returns the text of the error it raises, so that the tests compare
// whole messages and a changed wording fails them.
std::string host_error_of(Host& h, const std::string& line) {
  return fixtures::error_of([&] { run_control_command(h, line); });
}

// The start room with a partner of `mode` beside the player at the origin.
std::unique_ptr<Host> partner_host(std::int32_t mode) {
  auto host = hosttest::playing_host(SceneSpawn{});
  Host& h = *host;
  // Asset and progress are set on the host first, because create_partner below takes both from
  // there.
  h.partner_asset = make_shared_player_asset(fixtures::body22_player_record());
  h.partner_progress = std::make_shared<Player2Progress>(1);
  // The option has to agree with the mode given to create_partner; the player2_mode command
  // changes both together.
  h.options.player2 = mode;
  h.world->create_partner(mode, h.partner_asset, SceneSpawn{4, 0, 0, 0, 0}, 1, h.partner_progress, kEntryPlain);
  return host;
}

TEST(Player2Commands, ErrorsWithoutAPartnerOrBadValues) {
  auto host = hosttest::records_host();
  Host& h = *host;
  EXPECT_EQ(host_error_of(h, " player2_mode npc"), "start with --player2 local or npc before switching mode");
  // The spelling is checked before the partner: this host has none, yet the bad name is what gets
  // reported. Mode names are case-sensitive.
  EXPECT_EQ(host_error_of(h, " player2_mode Npc"), "Player 2 mode expects off, local or npc");
  EXPECT_EQ(host_error_of(h, " player2_door 0"), "diagnostic NPC door order unavailable");
  // Four well-formed numbers still fail here, since there is no partner to place.
  EXPECT_EQ(host_error_of(h, " player2_position 1 2 3 4"), "invalid diagnostic Player 2 position");
  EXPECT_EQ(host_error_of(h, " player2_damage 5"), "player2_damage expects positive damage in a loaded room");
  // One unknown name fails the command even after a valid key, and no partner is needed to find
  // that out.
  EXPECT_EQ(host_error_of(h, " player2_keys forward jump"), "unknown Player 2 key: jump");

  auto with = partner_host(2);
  Host& p = *with;
  // The count is right here, so it is the nan that is refused; the next line has real numbers but
  // only two of the four.
  EXPECT_EQ(host_error_of(p, " player2_position 1 2 nan 4"), "invalid diagnostic Player 2 position");
  EXPECT_EQ(host_error_of(p, " player2_position 1 2"), "invalid diagnostic Player 2 position");
  EXPECT_EQ(host_error_of(p, " player2_damage 0"), "player2_damage expects positive damage in a loaded room");
  EXPECT_EQ(host_error_of(p, " player2_damage x"), "player2_damage expects positive damage in a loaded room");
  EXPECT_EQ(host_error_of(p, " player2_door x"), "diagnostic NPC door order unavailable");
}

TEST(Player2Commands, ModeKeysPositionAndDamage) {
  auto host = partner_host(2);
  Host& h = *host;
  run_control_command(h, " player2_keys forward left run attack");
  // This is a reference to the live keys, so everything read through it must come before the mode
  // switch, which clears them.
  const Player2Keys& k = h.control.player2_keys;
  EXPECT_EQ(k.forward, 1);
  EXPECT_EQ(k.turn, -1);
  EXPECT_EQ(k.run, 1);
  EXPECT_EQ(k.attack, 1);
  EXPECT_EQ(k.aim, 0);
  // The keys complete the tick's input of the partner.
  const PartnerInput in = complete_partner_input({}, player2_keys_input(k));
  // The tick's own input is empty, so these values can only come from the keys: forward arrives as
  // move and attack as fire.
  EXPECT_EQ(in.move, 1);
  EXPECT_EQ(in.fire, 1);

  run_control_command(h, " player2_mode local");
  EXPECT_EQ(h.world->partner->mode, 1);
  EXPECT_EQ(h.options.player2, 1);
  EXPECT_EQ(h.control.player2_keys.forward, 0) << "the keys are cleared";

  run_control_command(h, " player2_position 7.5 0 -3 16384");
  EXPECT_EQ(h.world->partner->entity.position.x, 7.5f);
  EXPECT_EQ(h.world->partner->entity.angle[1], 16384);
  run_control_command(h, " player2_damage 30");
  // The partner starts with 160 hit points, as the state dump test shows, and 160 - 30 leaves 130.
  EXPECT_EQ(h.world->partner->entity.hp, 130);
}

TEST(Player2StateDump, ThePartnerObject) {
  auto host = partner_host(2);
  Host& h = *host;
  h.world->partner_report("a gap");
  const std::string dump = state_dump_json(h);
  // The keys are searched as plain text, so the dump's spacing counts too. Position 4,0,0 is the
  // spawn given in partner_host, and mode 2 is written as npc.
  for (const char* key : {"\"player2\": {\"mode\": \"npc\"", "\"position\": [4,0,0]", "\"motion\": 42",
                          "\"hp\": 160", "\"driven\": false", "\"floor\": 0", "\"targeted\": 0", "\"present\": true",
                          "\"life\": 0", "\"room\": \"RM_0000.RDX\"", "\"room_distance\": 0",
                          "\"travel\": \"initial\"", "\"decision\": \"idle\"", "\"gaps\": [\"a gap\"]"})
    EXPECT_NE(dump.find(key), std::string::npos) << key << "\n" << dump;
  // The first item is read from the bag instead of being spelled out, so the check holds whatever
  // the bag starts with.
  EXPECT_NE(dump.find("\"items\": [" + std::to_string(h.partner_progress->bag.current_bank()[0]) + ",0,"),
            std::string::npos)
      << dump;
}

TEST(Player2ModelChange, AFailedReloadPutsEverythingBack) {
  fixtures::TempDir dir;
  auto host = partner_host(2);
  Host& h = *host;
  h.options.data = dir.path();
  // Model 13 gets a valid record on disk, so that the missing room is what stops the change.
  fixtures::write_file(cooked_player_path(dir.path(), 13), fixtures::body22_player_record());
  // These copies keep the old objects alive and let the checks below compare identity, not just
  // equal content.
  const auto asset = h.partner_asset;
  const auto progress = h.partner_progress;
  // 11 differs from the requested 13, so a setting left behind by the failed change would show.
  h.options.player2_model = 11;
  h.room_index = 9999;  // no such room: the reload fails
  EXPECT_EQ(fixtures::error_of([&] { change_player2_model(h, 13); }), "Raum nicht vorhanden");
  EXPECT_EQ(h.partner_asset, asset);
  EXPECT_EQ(h.partner_progress, progress);
  EXPECT_EQ(h.options.player2_model, 11);
  // The room is still missing here, yet the range message comes back: the model number is checked
  // before the reload.
  EXPECT_EQ(fixtures::error_of([&] { change_player2_model(h, 15); }), "Player 2 model 10..14");
}

}  // namespace
