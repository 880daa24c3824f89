// The save slots: their file names, the scan of a saves directory (present,
// damaged by one changed byte, a directory in a slot's place) and the save
// room of each typewriter room.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "session/save_slots.h"

namespace {

namespace fs = std::filesystem;

// Writes real slot files into a temporary directory and checks what the scan reports for them,
// along with slot naming and the save room lookup. This helper builds the game that is saved, and
// its values come back in the summary: stage 7 and room 22 give the name RM_7220.RDX, and a room
// below 10 is padded to two digits. The same call also serves as the expected value when a slot is
// loaded again, so it must stay deterministic.
orvek::Snapshot save_slots_game(std::uint8_t stage, std::uint8_t room, bool partner) {
  orvek::Snapshot s;
  s.room_name = "RM_" + std::to_string(stage) + (room < 10 ? "0" : "") + std::to_string(room) + "0.RDX";
  s.savefile.stage = stage;
  s.savefile.room = room;
  s.savefile.player = 5;  // the HP entry is taken at player & 3
  s.savefile.hp = {-3, 120, 2, 3};
  s.savefile.play_time = 4000;
  s.savefile.save_count = 6;
  s.savefile.game_mode = 4;
  if (partner) {
    s.player2_present = true;
    s.player2_mode = 2;
  }
  return s;
}

TEST(SaveSlots, SlotFilesAreNamedWithoutLeadingZeros) {
  EXPECT_EQ(orvek::save_slot_path("saves", 7), fs::path("saves") / "save-7.orvksav");
  EXPECT_EQ(orvek::save_slot_path("saves", 12), fs::path("saves") / "save-12.orvksav");
  // 0 and 16 are the nearest numbers outside the valid range on either side.
  for (const std::uint32_t n : {0u, 16u})
    EXPECT_EQ(fixtures::error_of([&] { orvek::save_slot_path("saves", n); }), "save slot outside 1..15") << n;
}

TEST(SaveSlots, TheScanListsPresentDamagedAndEmptySlots) {
  fixtures::TempDir dir;
  for (const orvek::SaveSlotSummary& s : orvek::scan_save_slots(dir.path())) {
    EXPECT_FALSE(s.present);
    EXPECT_FALSE(s.damaged);
  }
  // A saves directory that does not exist is scanned without an error and still yields numbered
  // slots.
  EXPECT_EQ(orvek::scan_save_slots(dir / "none")[0].slot, 1u);

  orvek::write_save_slot(dir.path(), 1, save_slots_game(7, 22, false));
  orvek::write_save_slot(dir.path(), 2, save_slots_game(7, 22, false));
  // A directory under the slot's file name must count as an empty slot, neither present nor
  // damaged.
  fs::create_directories(orvek::save_slot_path(dir.path(), 3));
  orvek::write_save_slot(dir.path(), 4, save_slots_game(9, 14, true));
  orvek::write_save_slot(dir.path(), 15, save_slots_game(1, 5, false));
  {
    const fs::path two = orvek::save_slot_path(dir.path(), 2);
    std::string text = fixtures::read_text_file(two);
    // Flipping one bit keeps the file length, so the damage can only be found from the content.
    // The file has to be longer than 100 bytes for this index to exist.
    text[100] = static_cast<char>(text[100] ^ 0x01);
    fixtures::write_text_file(two, text);
  }
  const auto slots = orvek::scan_save_slots(dir.path());
  struct Want {
    std::uint32_t slot;
    bool present, damaged, two_player;
    std::uint32_t save_room;
  };
  // Slot 2 held the same game as slot 1, yet once damaged it reports save room 0. Slot 15 is
  // intact and also has 0, because stage 1 room 5 is no typewriter room.
  for (const Want w : {Want{1, true, false, false, 7}, Want{2, false, true, false, 0}, Want{3, false, false, false, 0},
                       Want{4, true, false, true, 9}, Want{5, false, false, false, 0}, Want{15, true, false, false, 0}}) {
    // Slots count from 1 and the result array from 0.
    const orvek::SaveSlotSummary& s = slots[w.slot - 1];
    EXPECT_EQ(s.slot, w.slot);
    EXPECT_EQ(s.present, w.present) << w.slot;
    EXPECT_EQ(s.damaged, w.damaged) << w.slot;
    EXPECT_EQ(s.two_player, w.two_player) << w.slot;
    EXPECT_EQ(s.save_room, w.save_room) << w.slot;
  }
  const orvek::SaveSlotSummary& one = slots[0];
  EXPECT_EQ(one.room_name, "RM_7220.RDX");
  // The player is reported as stored, 5, while the HP comes from entry 5 & 3 = 1, which is 120.
  EXPECT_EQ(one.player, 5u);
  EXPECT_EQ(one.hp, 120);
  EXPECT_EQ(one.play_time, 4000u);
  EXPECT_EQ(one.save_count, 6u);
  EXPECT_EQ(one.game_mode, 4u);
  EXPECT_EQ(orvek::load_save_slot(dir.path(), 4), save_slots_game(9, 14, true));
}

TEST(SaveSlots, EachTypewriterRoomHasItsSaveRoom) {
  struct Case {
    std::uint8_t stage, room;
    std::uint32_t index;
  };
  // Stage and room decide together: stage 9 room 14 gives 9, but stage 9 room 99 gives 0, the
  // value for a room that is not in the table.
  for (const Case c : {Case{0, 0, 0}, Case{0, 1, 1}, Case{1, 8, 2}, Case{0, 4, 10}, Case{7, 22, 7}, Case{9, 14, 9},
                       Case{2, 7, 18}, Case{6, 0, 12}, Case{9, 99, 0}, Case{3, 12, 0}}) {
    orvek::SAVEFILE r;
    r.stage = c.stage;
    r.room = c.room;
    EXPECT_EQ(orvek::save_room_index(r), c.index) << int(c.stage) << " " << int(c.room);
  }
}

}  // namespace
