// Putting snapshots back into a game in the sample tree: the stage and room
// check (the variant is not checked), the player's model swapped or kept
// with its combat state, a failing room load that leaves the game as it was,
// the partner of a two-player block, the typewriter's load of a save slot,
// and the quick save's refusals.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_enemy01.h"
#include "fixtures/sample_players.h"
#include "host_support.h"
#include "runtime/quick_save.h"
#include "runtime/room_load.h"
#include "runtime/save_capture.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kQuickStartRoom = 1;  // RM_0010

class QuickSave : public ::testing::Test {
 protected:
  fixtures::TempDir dir;
  std::unique_ptr<Host> host = hosttest::records_host();
  Host& h = *host;

  void SetUp() override {
    const fixtures::ExportSample sample = fixtures::export_sample();
    for (const std::uint32_t room : {kQuickStartRoom, fixtures::kSampleEnemy01Room, fixtures::kSampleEnemy01Room + 1})
      fixtures::write_file(dir / "rooms" / (room_tree_file_name(room)), sample.rooms.at(room));
    for (const char* member : {"0011", "0012"})
      fixtures::write_file(dir / "archives/SYSTEM" / (std::string(member) + ".bin"), fixtures::sample_player_record());
    h.options.data = dir.path();
    h.paths.snapshots = dir / "snapshots";
    h.paths.saves = dir / "saves";
    h.room_source = open_room_source(dir.path());
    h.main_menu->screen = kGameStateRunning;
    h.room_index = kQuickStartRoom;
    load_room(h, 0);
  }

  // The running game as a snapshot of room `name`, stage and room bytes as given.
  Snapshot snapshot_of(const std::string& name, std::uint8_t stage, std::uint8_t room) {
    Snapshot s = host_capture_snapshot(h, host_save_spawn(h, h.player_spawn, spawn_angle(h.player_spawn)));
    s.room_name = name;
    s.savefile.stage = stage;
    s.savefile.room = room;
    s.savefile.spawn = 0;
    return s;
  }
};

TEST_F(QuickSave, TheRoomMustMatchTheStageAndRoomButNotTheVariant) {
  const struct {
    const char* name;
    std::uint8_t room;
    const char* error;
  } rows[] = {
      {"RM_1020.RDX", 2, ""},
      {"RM_1021.RDX", 2, ""},
      {"RM_1020.RDX", 3, "Snapshot room does not match stg_no/rom_no"},
      {"RM_1021.RDX", 3, "Snapshot room does not match stg_no/rom_no"},
      {"RM_9999.RDX", 2, "Snapshot room missing: RM_9999.RDX"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " room " + std::to_string(r.room));
    SetUp();
    const Snapshot s = snapshot_of(r.name, 1, r.room);
    h.item_work.hp = 77;
    const EventVm* before = h.event_vm.get();
    const std::string error = fixtures::error_of([&] { EXPECT_EQ(apply_snapshot(h, s, 2), r.name); });
    if (*r.error) {
      EXPECT_EQ(error, r.error);
      EXPECT_EQ(h.room_index, kQuickStartRoom);
      EXPECT_EQ(h.event_vm.get(), before);
      EXPECT_EQ(h.item_work.hp, 77);
    } else {
      EXPECT_EQ(error, "(no error)");
      EXPECT_EQ(room_file_name(h.room_index), r.name);
      EXPECT_FALSE(h.pending_snapshot);
      EXPECT_EQ(h.item_work.hp, s.savefile.hp[s.savefile.player]);
    }
  }
}

TEST_F(QuickSave, TheSameModelKeepsTheCombatStateAndAnotherOneIsSwapped) {
  h.combat->shots = 5;
  const PlayerAsset* body = h.player_asset.get();
  Snapshot same = snapshot_of("RM_1020.RDX", 1, 2);
  apply_snapshot(h, same, 2);
  EXPECT_EQ(h.combat->shots, 5);
  EXPECT_EQ(h.player_asset.get(), body);

  Snapshot other = snapshot_of("RM_0010.RDX", 0, 1);
  other.player_model = 11;
  apply_snapshot(h, other, 2);
  EXPECT_EQ(h.options.player, 11);
  EXPECT_NE(h.player_asset.get(), body);
  EXPECT_EQ(h.combat->shots, 0);
}

// The room is in the table but not in the tree: the model, the items, the
// partner and the flags stay, and the error reaches the caller.
TEST_F(QuickSave, AFailingRoomLoadAfterAModelSwapPutsEverythingBack) {
  h.item_work.hp = 42;
  h.item_work.current_bank()[2] = 5u << 16 | 9;
  h.event_vm->flags.word(1, 3) = 0xABCD;
  const PlayerAsset* body = h.player_asset.get();
  const std::int32_t model = h.options.player;
  Snapshot s = snapshot_of("RM_1030.RDX", 1, 3);
  s.player_model = 12;
  s.savefile.hp[s.savefile.player] = 150;
  s.player2_present = true;
  s.player2_mode = 2;
  s.player2_model = 12;
  const std::string error = fixtures::error_of([&] { apply_snapshot(h, s, 2); });
  EXPECT_NE(error, "(no error)");
  EXPECT_EQ(h.options.player, model);
  EXPECT_EQ(h.player_asset.get(), body);
  EXPECT_EQ(h.item_work.hp, 42);
  EXPECT_EQ(h.item_work.current_bank()[2], 5u << 16 | 9);
  EXPECT_EQ(h.event_vm->flags.word(1, 3), 0xABCDu);
  EXPECT_EQ(h.options.player2, 0);
  EXPECT_FALSE(h.partner_progress);
  EXPECT_FALSE(h.pending_snapshot);
  EXPECT_FALSE(h.snapshot_load_pending);
  EXPECT_EQ(h.room_index, kQuickStartRoom);
}

TEST_F(QuickSave, TheTwoPlayerBlockBringsThePartnerOrSwitchesItOff) {
  h.options.player2 = 1;
  snapshot_restore_player2(h, Snapshot{});
  EXPECT_EQ(h.options.player2, 0);

  Snapshot s;
  s.player2_present = true;
  s.player2_mode = 2;
  s.player2_model = 12;
  s.player2_hp = 0;
  s.player2_weapon = 3;
  s.player2_items[4] = 21u << 16 | 1;
  snapshot_restore_player2(h, s);
  EXPECT_EQ(h.options.player2, 2);
  EXPECT_EQ(h.options.player2_model, 12);
  ASSERT_TRUE(h.partner_asset);
  ASSERT_TRUE(h.partner_progress);
  EXPECT_EQ(h.partner_progress->bag.player, 2u);  // character (12 - 2) & 3
  EXPECT_EQ(h.partner_progress->bag.current_bank()[4], 21u << 16 | 1);
  EXPECT_EQ(h.partner_progress->bag.weapon, 3);
  EXPECT_EQ(h.partner_progress->life, 4);  // no hit points left
}

TEST_F(QuickSave, TheQuickSaveRefusesWhileThePlayerIsNotFree) {
  EXPECT_EQ(snapshot_save_slot(h, 0), "Snapshot 1 saved: RM_0010.RDX");
  h.status_screen.open = 1;
  EXPECT_EQ(fixtures::error_of([&] { snapshot_save_slot(h, 0); }), "Only while the player is free to move");
  h.status_screen.open = 0;
  h.main_menu->screen = kTitleScreen;
  EXPECT_EQ(fixtures::error_of([&] { snapshot_save_slot(h, 0); }), "No game running");
  EXPECT_EQ(fixtures::error_of([&] { snapshot_load_slot(h, 1); }),
            "snapshot not found: " + (h.paths.snapshots / "snapshot-2.orvksnap").string());
}

// The typewriter's load: no stage check, its own missing-room text, the game
// running in the loaded room afterwards.
TEST_F(QuickSave, ASaveSlotLoadsWithoutTheStageCheck) {
  Snapshot s = snapshot_of("RM_1021.RDX", 0, 0);
  h.game_mode = 0;
  load_save_room(h, s);
  EXPECT_EQ(room_file_name(h.room_index), "RM_1021.RDX");
  EXPECT_EQ(h.game_mode, 4u);
  EXPECT_FALSE(h.save_load_pending);
  EXPECT_FALSE(h.game_start_pending);
  s.room_name = "RM_4242.RDX";
  EXPECT_EQ(fixtures::error_of([&] { load_save_room(h, s); }), "Save room missing: RM_4242.RDX");
}

// The debug menu's two snapshot rows: three slots each; a load closes the
// menu.
TEST_F(QuickSave, TheDebugMenuSavesAndLoadsTheThreeSlots) {
  DebugMenu& menu = *h.debug_menu;
  menu.toggle();
  menu.select_value("snapshot_save", 2);
  menu.apply();
  EXPECT_EQ(menu.status, "Snapshot 3 saved: RM_0010.RDX");
  EXPECT_TRUE(menu.open);
  EXPECT_EQ(fixtures::error_of([&] { menu.select_value("snapshot_load", 3); }),
            "unavailable debug value for snapshot_load");
  menu.select_value("snapshot_load", 1);
  menu.apply();
  EXPECT_EQ(menu.status.rfind("Error: snapshot not found: ", 0), 0u) << menu.status;
  EXPECT_TRUE(menu.open);
  menu.select_value("snapshot_load", 2);
  menu.apply();
  EXPECT_EQ(menu.status, "Snapshot 3 loaded: RM_0010.RDX");
  EXPECT_FALSE(menu.open);
}

}  // namespace
