// The state dump's enemy records: the world's enemies and enemy children in
// their place among the summary's keys, empty arrays without a world.
#include "runtime/state_dump.h"

#include <gtest/gtest.h>

#include "host_support.h"

namespace {

TEST(StateDump, EnemiesAndEnemyChildren) {
  auto host = hosttest::records_host();
  const std::string before = orvek::state_dump_json(*host);
  EXPECT_NE(before.find("\n  \"enemy_gaps\": [],\n  \"blocked_commands\": [],\n  \"enemies\": [],\n"
                        "  \"enemy_children\": [],\n"
                        "  \"player_ai\": {\"on\": false, \"engaged\": false, \"decision\": \"idle\", \"target\": -1},\n"
                        "  \"trade_open\": false, \"trade_actions\": false, \"trade_selecting\": false, "
                        "\"trade_pane\": 0, \"trade_cells\": [0, 0], \"trade_note\": \"\",\n"
                        "  \"vibration_starts\": 0,\n"),
            std::string::npos)
      << before;

  hosttest::enter_sample_room(*host, 0);
  orvek::WorldEntity& enemy = host->world->entity(orvek::kEntityCharacter, 4);
  enemy.identity = 45;
  enemy.has_enemy_work = 1;
  enemy.enemy_work.mtn_add = 0x8000;
  enemy.enemy_work.mode3 = 3;
  host->world->enemy_children.emplace_back().enemy_work.slot = 7;
  const std::string after = orvek::state_dump_json(*host);
  EXPECT_NE(after.find("\n  \"enemies\": [{\"index\":4,\"identity\":45,\"motion\":0,\"posed_motion\":0,\"hp\":0,"
                       "\"hidden\":false,\"inactive\":false,\"scripted\":false,\"position\":[0,0,0],\"nodes\":0,"
                       "\"type\":0,\"work\":{\"flg\":0,\"stflg\":0,\"mode\":[0,0,0,3],\"mtn_no\":0,\"frm_no\":0,"
                       "\"mtn_add\":32768,\"hokan_count\":0,\"flg2\":0,\"ct0\":0,\"hp\":0,\"pos\":[0,0,0],\"ay\":0}}],\n"
                       "  \"enemy_children\": [{\"slot\":7,"),
            std::string::npos)
      << after;
}

}  // namespace
