// The event programs of the sample disc's 205 rooms run 300 ticks each with the
// player standing at the first spawn and only a door hook that accepts: no task
// is blocked, the heartbeat beats, the floor trigger starts the message event
// once (in every room but the start room), RM_0010 alone asks for a door
// (door 1 to RM_0040), RM_0021 alone for the computer terminal, RM_0150
// clears the game, RM_0160 opens movie 1, RM_0060's task speaks a voice line and RM_0020's two tasks
// issue their world commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "assets/console_rand.h"
#include "events/event_vm.h"
#include "menus/item_operations.h"
#include "fixtures/sample_save_room.h"
#include "fixtures/sample_combat_room.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_disc.h"
#include "fixtures/sample_partner_rooms.h"
#include "fixtures/sample_enemy01.h"
#include "fixtures/sample_enemy01_rooms.h"
#include "fixtures/sample_item_room.h"
#include "fixtures/sample_enemy03_room.h"
#include "fixtures/sample_enemy04_room.h"
#include "fixtures/sample_enemy05_room.h"
#include "fixtures/sample_enemy07_room.h"
#include "fixtures/sample_enemy06_room.h"
#include "fixtures/sample_enemy11_room.h"
#include "fixtures/sample_enemy15_room.h"
#include "fixtures/sample_enemy17_room.h"
#include "fixtures/sample_enemy13_room.h"
#include "fixtures/sample_enemy21_room.h"
#include "fixtures/sample_enemy19_room.h"
#include "fixtures/sample_enemy12_room.h"
#include "fixtures/sample_enemy09_room.h"
#include "fixtures/sample_enemy22_room.h"
#include "fixtures/sample_enemy02_room.h"
#include "fixtures/sample_enemy23_room.h"
#include "fixtures/sample_ambient_rooms.h"
#include "fixtures/sample_scripted_rooms.h"
#include "fixtures/sample_creature_room.h"
#include "fixtures/sample_spawner_room.h"
#include "fixtures/sample_mirror_room.h"
#include "fixtures/sample_blood_room.h"
#include "fixtures/sample_weather_room.h"
#include "fixtures/sample_room_scripts.h"
#include "fixtures/sample_screen_rooms.h"
#include "fixtures/sample_showcase_room.h"
#include "fixtures/sample_sound.h"
#include "fixtures/sample_stairs_room.h"
#include "fixtures/sample_terminal_room.h"

namespace {

TEST(SampleRoomEvents, EveryRoomRunsWithoutBlockedCommands) {
  const fixtures::Disc disc = fixtures::sample_disc();
  ASSERT_EQ(disc.rooms.size(), 205u);
  for (std::size_t index = 0; index < disc.rooms.size(); ++index) {
    orvek::console_srand(1);
    orvek::ItemWork game;
    orvek::MessageWindow window;
    orvek::NeutralItemOperations items;
    orvek::EventVm vm(disc.rooms[index], &game, &window);
    vm.item_operations = &items;
    std::vector<std::pair<int, orvek::DoorRequest>> doors;
    int tick = 0;
    vm.on_door_request = [&](const orvek::DoorRequest& request) {
      doors.emplace_back(tick, request);
      return true;
    };
    std::vector<int> game_overs;  // ticks of the game-over command
    bool movie_opened = false;
    std::set<std::uint32_t> showcase_codes;  // the world commands RM_0020's tasks issue, taken as applied
    std::set<std::uint32_t> start_codes;     // and those of the rooms with music or a voice line
    vm.on_command = [&](const orvek::EventCommand& command) {
      if (index == fixtures::kSampleShowcaseRoom) {
        showcase_codes.insert(command.code);
        return true;
      }
      if (index == fixtures::kSampleStartRoom || index == fixtures::kSampleDroneRoom ||
          index == fixtures::kSampleDoorRoom || index == fixtures::kSampleVoiceLineRoom ||
          index == fixtures::kSampleDialRoom || index == fixtures::kSampleAmbientRoom ||
          fixtures::is_sample_screen_room(index) ||
          index == fixtures::kSampleCreatureRoom ||
          index == fixtures::kSampleSpawnerRoom) {
        start_codes.insert(command.code);
        return true;
      }
      if (index == fixtures::kSampleMovieRoom && command.code == 94) {
        movie_opened = true;
        return true;
      }
      if (command.code != 0xC6) return false;
      game_overs.push_back(tick);
      return true;
    };
    ASSERT_FALSE(vm.positions.empty());
    const orvek::NJS_VECTOR spawn = vm.positions[0];
    vm.run_room_start();
    EXPECT_TRUE(vm.test_flag(4, 0)) << index;
    EXPECT_EQ(vm.values[3], index & 0xFF) << index;
    std::uint32_t beats = 0;
    bool heart = false;
    for (tick = 0; tick < 300; ++tick) {
      vm.tick_clocks(2);
      vm.check_floor_triggers(spawn, 0, 0);
      vm.latch_frame_flags();
      vm.tick();
      if (vm.test_flag(4, 5) != heart) {
        heart = !heart;
        ++beats;
      }
    }
    EXPECT_TRUE(vm.blocked_commands.empty()) << index << ": " << vm.blocked_commands.front();
    EXPECT_EQ(beats, 10u) << index;  // every 30 ticks
    if (index == 1) {
      // RM_0010 plays BGM 0 (21) and leaves through its door.
      EXPECT_EQ(start_codes, std::set<std::uint32_t>{21});
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2, 1}));
      ASSERT_EQ(doors.size(), 1u);
      EXPECT_EQ(doors[0].first, 29);  // in the 30th tick, after sleeping 30 ticks
      EXPECT_EQ(doors[0].second.door, 1);
      EXPECT_EQ(doors[0].second.flags, 0u);
      EXPECT_EQ(doors[0].second.spawn, 0);
      EXPECT_EQ(doors[0].second.room_file_name(), "RM_0040.RDX");
    } else if (index == fixtures::kSampleDroneRoom) {
      // RM_0040 starts its background drone (28).
      EXPECT_EQ(start_codes, std::set<std::uint32_t>{28});
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 1}));
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleVoiceLineRoom) {
      // RM_0060's task speaks the player's voice line (25).
      EXPECT_EQ(start_codes, std::set<std::uint32_t>{25});
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2, 1}));
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSamplePlainDoorRoom) {
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2, 1}));
      ASSERT_EQ(doors.size(), 1u);
      EXPECT_EQ(doors[0].first, 1);  // the second tick
      EXPECT_EQ(doors[0].second.door, 255);
      EXPECT_EQ(doors[0].second.spawn, 0);
      EXPECT_EQ(doors[0].second.room_file_name(), "RM_0060.RDX");
    } else if (index == fixtures::kSampleTerminalRoom) {
      // RM_0021 asks for the computer terminal's keypad script.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2, 1}));
      EXPECT_TRUE(vm.flags.word0(orvek::kCbFlg) & 0x400000u);
      EXPECT_EQ(vm.com_num, fixtures::kSampleTerminalScript);
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleGameOverRoom) {
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2, 1}));
      EXPECT_EQ(game_overs, std::vector<int>{29});  // in the 30th tick, after sleeping 30 ticks
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleClearRoom) {
      // RM_0150 clears the game: the host sees the request.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2, 1}));
      EXPECT_EQ(vm.system_data_request, 1);
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleMovieRoom) {
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2, 1}));
      EXPECT_TRUE(movie_opened);
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleShowcaseRoom) {
      // RM_0020's two tasks reach every one of their world commands.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2, 3, 1}));
      EXPECT_EQ(showcase_codes, (std::set<std::uint32_t>{10, 12, 21, 22, 32, 36, 42, 44, 53, 54, 68, 75, 76, 89,
                                                         101, 105, 120, 126, 135, 168, 169, 171}));
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleMessageRoom) {
      // RM_0030's room start shows its two-page message from event 2, which
      // waits for a key at the end of its first page.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2}));
      EXPECT_EQ(window.message_no, 2);
      EXPECT_EQ(window.open, 1);
      EXPECT_EQ(window.window_flags, orvek::kWindowWaitKey);
    } else if (index == fixtures::kSampleDeadlineRoom) {
      // RM_0031's timed event counts 2 a tick from 2700, red below 900.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0}));
      EXPECT_EQ(vm.deadline_ticks, 2700u - 2 * 300);
      EXPECT_EQ(vm.deadline_warn, 900u);
      EXPECT_TRUE(vm.deadline_visible());
    } else if (index == fixtures::kSampleItemRoom) {
      // RM_0090 starts its pickup bookkeeping and shows no message, so that
      // the first confirm examines its item.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2}));
      EXPECT_TRUE(doors.empty());
      EXPECT_TRUE(game_overs.empty());
    } else if (index == fixtures::kSampleSaveRoom) {
      // RM_5000 runs the task that lets its typewriter open, and shows no
      // message, so that the save screen comes up on a free player.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2}));
      EXPECT_TRUE(doors.empty());
      EXPECT_TRUE(game_overs.empty());
    } else if (index == fixtures::kSampleDialRoom) {
      // RM_0080 opens its dial lock (the panel flag and effect 133) and
      // shows no message, so that the pad turns the dial at once.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0}));
      EXPECT_TRUE(vm.flags.word0(5) & 0x40000000u);
      EXPECT_EQ(start_codes, std::set<std::uint32_t>{44});
      EXPECT_TRUE(doors.empty());
    } else if (fixtures::is_sample_ambient_room(index)) {
      // The ambient rooms show no message over their sprites; RM_0140's start
      // triggers its burst emitter (code 173).
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0}));
      if (index == fixtures::kSampleAmbientRoom) EXPECT_EQ(start_codes, std::set<std::uint32_t>{173});
    } else if (index == fixtures::kSamplePanelRoom) {
      // RM_1090's task opens its three panels in turn, hiding the one before
      // (44 and 67), and shows no message of its own.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2}));
      EXPECT_EQ(start_codes, (std::set<std::uint32_t>{44, 67}));
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleScreenWarpRoom) {
      // RM_1120 starts its letterbox (44) and shows no message.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0}));
      EXPECT_EQ(start_codes, (std::set<std::uint32_t>{44}));
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleMonitorRoom) {
      // RM_1140 turns its monitor to another cut from its task (173) and
      // shows no message.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2}));
      EXPECT_EQ(start_codes, (std::set<std::uint32_t>{173}));
      EXPECT_TRUE(doors.empty());
    } else if (fixtures::is_sample_weather_room(index)) {
      // RM_3030 runs its splashes' and explosion's task and shows no message
      // over its weather.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2}));
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleBloodRoom) {
      // RM_3040 runs its blood event and shows no message, so that the
      // blood is seen at once.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2}));
      EXPECT_TRUE(doors.empty());
      EXPECT_TRUE(game_overs.empty());
    } else if (index == fixtures::kSampleHatchRoom) {
      // RM_7090 starts the event that opens a hatch and bursts the core, and
      // leaves the player free.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2}));
      EXPECT_TRUE(doors.empty());
      EXPECT_TRUE(game_overs.empty());
    } else if (index == fixtures::kSampleEnemy29Room) {
      // RM_7060 starts the event that signals its waiting tentacle and
      // leaves the player free.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 2}));
      EXPECT_TRUE(doors.empty());
      EXPECT_TRUE(game_overs.empty());
    } else if (index == fixtures::kSampleCreatureRoom) {
      // RM_1100 shows no message over its creatures' effects; its start gives
      // the burning pool its type (173) and shoots two bolts (110).
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0}));
      EXPECT_EQ(start_codes, (std::set<std::uint32_t>{110, 173}));
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleSpawnerRoom) {
      // RM_1110 shows no message over its sprites; its start gives the
      // spawners their types (173), the fan of pieces being a record of its own.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0}));
      EXPECT_EQ(start_codes, (std::set<std::uint32_t>{173}));
      EXPECT_TRUE(doors.empty());
    } else if (index == fixtures::kSampleStartRoom || index == fixtures::kSampleStairsRoom ||
               index == fixtures::kSamplePartnerRoom || index == fixtures::kSampleCombatRoom ||
               index == fixtures::kSampleGunRangeRoom || index == fixtures::kSampleEnemy05Room ||
               index == fixtures::kSampleEnemy23Room || index == fixtures::kSampleEnemy04Room ||
               index == fixtures::kSampleEnemy12Room || index == fixtures::kSampleMirrorRoom ||
               fixtures::is_sample_enemy03_room(index) || index == fixtures::kSampleEnemy07Room ||
               index == fixtures::kSampleEnemy09Room ||
               fixtures::is_sample_scripted_room(index) || index == fixtures::kSampleEnemy22Room ||
               index == fixtures::kSampleEnemy26Room || index == fixtures::kSampleEnemy02Room ||
               index == fixtures::kSampleEnemy17Room ||
               fixtures::is_sample_enemy13_room(index) ||
               index == fixtures::kSampleEnemy06Room ||
               fixtures::is_sample_enemy11_room(index) ||
               index == fixtures::kSampleEnemy21Room ||
               index == fixtures::kSampleEnemy15Room ||
               index == fixtures::kSampleEnemy19Room ||
               fixtures::sample_enemy01_moving_room(index)) {
      // The start room, the stairs room, the partner room, the combat rooms,
      // the climbers', the crawlers', the shamblers' and the burning creatures'
      // rooms, the mirror room and the enemy-01 rooms whose groups move at once leave the player
      // free: no message on their spawn.
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0}));
      EXPECT_TRUE(doors.empty());
      EXPECT_TRUE(game_overs.empty());
      if (index == fixtures::kSampleStartRoom) {
        EXPECT_EQ(start_codes, std::set<std::uint32_t>{21});
      }
    } else {
      EXPECT_EQ(vm.dispatches, (std::vector<std::uint32_t>{0, 1})) << index;
      EXPECT_TRUE(doors.empty()) << index;
      EXPECT_TRUE(game_overs.empty()) << index;
    }
    const bool message_shown = index != fixtures::kSampleStartRoom && index != fixtures::kSampleStairsRoom &&
                               index != fixtures::kSamplePartnerRoom && index != fixtures::kSampleCombatRoom &&
                               index != fixtures::kSampleGunRangeRoom &&
                               index != fixtures::kSampleDeadlineRoom && index != fixtures::kSampleItemRoom &&
                               index != fixtures::kSampleEnemy05Room && index != fixtures::kSampleEnemy23Room &&
                               index != fixtures::kSampleEnemy04Room && index != fixtures::kSampleEnemy12Room &&
                               index != fixtures::kSampleEnemy09Room &&
                               index != fixtures::kSampleEnemy02Room &&
                               index != fixtures::kSampleSaveRoom && index != fixtures::kSampleDialRoom &&
                               index != fixtures::kSampleMirrorRoom && !fixtures::is_sample_ambient_room(index) &&
                               !fixtures::is_sample_enemy03_room(index) && index != fixtures::kSampleEnemy07Room &&
                               !fixtures::is_sample_screen_room(index) &&
                               !fixtures::is_sample_scripted_room(index) &&
                               index != fixtures::kSampleBloodRoom &&
                               index != fixtures::kSampleEnemy22Room && index != fixtures::kSampleEnemy26Room &&
                               index != fixtures::kSampleCreatureRoom &&
                               index != fixtures::kSampleSpawnerRoom &&
                               index != fixtures::kSampleEnemy17Room &&
                               !fixtures::is_sample_enemy13_room(index) &&
                               index != fixtures::kSampleEnemy06Room &&
                               !fixtures::is_sample_enemy11_room(index) &&
                               index != fixtures::kSampleEnemy21Room &&
                               index != fixtures::kSampleEnemy15Room &&
                               !fixtures::is_sample_weather_room(index) &&
                               index != fixtures::kSampleEnemy19Room && index != fixtures::kSampleEnemy29Room &&
                               !fixtures::sample_enemy01_moving_room(index);
    if (index != fixtures::kSampleMessageRoom) {
      EXPECT_EQ(window.message_no, message_shown ? 0 : -1) << index;
      EXPECT_EQ(window.open, message_shown ? 1 : 0) << index;
    }
    // The blood room's ten table effects wait for a world to place them, and
    // so do the weather room's 60 splashes, its explosion and its blast, and
    // the hatch room's two owners and their mode commands.
    const std::size_t waiting = index == fixtures::kSampleBloodRoom     ? 10u
                                : fixtures::is_sample_weather_room(index) ? 62u
                                : index == fixtures::kSampleHatchRoom     ? 4u
                                                                          : 0u;
    EXPECT_EQ(vm.pending_world_bindings.size(), waiting) << index;
    // The combat room's start equips the handgun with the weapon-changed byte.
    if (index == fixtures::kSampleCombatRoom) {
      EXPECT_EQ(game.weapon, fixtures::kSampleCombatWeapon);
      EXPECT_EQ(game.equip_request.pending, 1);
    }
  }
}

// The combat room's start fills player 1's bag through the item rules: the
// selected handgun, two stacks of its rounds and a healing item.
TEST(SampleRoomEvents, TheCombatRoomFillsTheBag) {
  orvek::ItemWork game;
  game.init();
  std::uint32_t* bank = game.current_bank();
  std::fill(bank, bank + 12, 0u);
  orvek::MessageWindow window;
  orvek::ItemRules rules;
  orvek::EventVm vm(fixtures::textured_room(fixtures::kSampleCombatRoom, {}), &game, &window);
  vm.item_operations = &rules;
  vm.run_room_start();
  constexpr auto word = [](std::uint32_t id, std::uint32_t count) { return id << 16 | count; };
  const std::vector<std::uint32_t> cells(bank, bank + 7);
  EXPECT_EQ(cells, (std::vector<std::uint32_t>{2, 0, word(fixtures::kSampleHandgunItem, fixtures::kSampleHandgunRounds),
                                               word(fixtures::kSampleHandgunAmmoItem, fixtures::kSampleHandgunAmmo),
                                               word(fixtures::kSampleHandgunAmmoItem, fixtures::kSampleSecondAmmo),
                                               word(fixtures::kSampleHealingItem, 1), 0}));
  EXPECT_EQ(game.weapon, fixtures::kSampleCombatWeapon);
  EXPECT_TRUE(rules.not_built().empty());
}

TEST(SampleRoomEvents, AreasNearTheFirstSpawn) {
  const fixtures::Disc disc = fixtures::sample_disc();
  for (std::size_t index : {0u, 1u, 77u, 204u}) {
    orvek::ItemWork game;
    orvek::MessageWindow window;
    orvek::EventVm vm(disc.rooms[index], &game, &window);
    std::vector<orvek::DoorRequest> doors;
    vm.on_door_request = [&](const orvek::DoorRequest& request) {
      doors.push_back(request);
      return true;
    };
    const orvek::NJS_VECTOR spawn = vm.positions[0];
    // Each area is examined from its centre: the test points lie a few units
    // from the player, well inside.
    EXPECT_TRUE(vm.gkCheckExmAtari_point({spawn.x + 200, spawn.y, spawn.z}, 0, 0)) << index;
    EXPECT_EQ(vm.values[20], 0u);
    EXPECT_EQ(window.open, 1);
    EXPECT_EQ(window.message_no, 1);
    window = orvek::MessageWindow{};
    EXPECT_TRUE(vm.gkCheckExmAtari_point({spawn.x - 200, spawn.y, spawn.z}, 0, 0)) << index;
    EXPECT_EQ(vm.values[8], 35u);  // the room item, asked for through cb_flg 0x10
    EXPECT_EQ(vm.flags.word0(10) & 0x10u, 0x10u);
    EXPECT_TRUE(vm.gkCheckExmAtari_point({spawn.x, spawn.y, spawn.z + 200}, 0, 0)) << index;
    ASSERT_EQ(doors.size(), 1u);
    EXPECT_EQ(doors[0].door, 1);
    EXPECT_EQ(doors[0].room_file_name(), index == 1 ? "RM_0000.RDX" : "RM_0010.RDX");
  }
}

}  // namespace
