// The state dump's enemy and effect records: the world's enemies, enemy
// children and live effect works in their place among the summary's keys,
// empty without a world.
#include "runtime/state_dump.h"

#include <gtest/gtest.h>

#include "host_support.h"

namespace {

TEST(StateDump, EnemiesAndEnemyChildren) {
  auto host = hosttest::records_host();
  const std::string before = orvek::state_dump_json(*host);
  EXPECT_NE(before.find("\n  \"enemy_gaps\": [],\n  \"blocked_commands\": [],\n  \"enemies\": [],\n"
                        "  \"enemy_children\": [],\n"
                        "  \"effects\": [],\n"
                        "  \"effect_starts\": {},\n"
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

  // Live effect works in slot order; the starts of the rooms left and of
  // this one, by id ascending.
  orvek::World& world = *host->world;
  world.eff.clear();
  world.eff.resize(3);
  world.eff[0].sprite.id = 50;  // ended: left out
  world.eff[1].sprite.id = 4;
  world.eff[1].sprite.type = 2;
  world.eff[1].sprite.mode0 = 1;
  world.eff[1].sprite.flg = 0x81;
  world.eff[1].sprite.px = 1.5f, world.eff[1].sprite.py = 2, world.eff[1].sprite.pz = -3;
  world.eff[1].slot_bytes[orvek::kSlotRanThisTick] = 0;
  world.eff[2].sprite.id = 108;
  world.eff[2].sprite.flg = 1;
  world.eff[2].slot_bytes[orvek::kSlotRanThisTick] = 1;
  world.effect_starts = {{108, 1}, {4, 2}};
  host->effect_starts = {{4, 1}, {9, 1}};
  const std::string effects = orvek::state_dump_json(*host);
  EXPECT_NE(effects.find("\n  \"effects\": [{\"slot\": 1, \"id\": 4, \"type\": 2, \"mode0\": 1, \"flg\": 129, "
                         "\"shown\": false, \"pos\": [1.5, 2, -3]}, {\"slot\": 2, \"id\": 108, \"type\": 0, "
                         "\"mode0\": 0, \"flg\": 1, \"shown\": true, \"pos\": [0, 0, 0]}],\n"
                         "  \"effect_starts\": {\"4\": 3, \"9\": 1, \"108\": 1},\n"),
            std::string::npos)
      << effects;
}

}  // namespace
