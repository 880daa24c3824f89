// The save record: its byte form against the offsets of the table, and the
// round trip of a live game's item record and flags through it (partial
// banks come back cleared, the current player's status is masked, only the
// low 16 bits of the HP survive).
#include <gtest/gtest.h>

#include <memory>

#include "events/event_vm.h"
#include "fixtures/bytes.h"
#include "fixtures/event_script.h"
#include "fixtures/expect.h"
#include "menus/item_work.h"
#include "menus/message_window.h"
#include "session/snapshot.h"

namespace {

using fixtures::Bytes;
using orvek::SAVEFILE;

// Checks the save record at two levels: its fixed 2104-byte form, field by field, and the path of
// a running game through capture, record and load. The byte tests read fields back with this
// little-endian helper, independently of the parser. The game tests change the item record and
// event flags, capture a snapshot, load it into fresh objects and compare what survived. The top
// byte is cast before its shift because a value of 0x80 or more would not fit a signed int.
std::uint32_t savefile_u32_at(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}

TEST(Savefile, TheByteFormPutsEachFieldAtItsOffset) {
  SAVEFILE reset;
  // A value that the reset has to clear; without it the test would pass even if the reset did
  // nothing to this field.
  reset.save_count = 99;
  orvek::savefile_reset(reset);
  Bytes expected(2104, 0);
  // A reset record is zero except for this first byte, and it equals a default-constructed
  // SAVEFILE.
  expected[0] = 10;
  EXPECT_EQ(orvek::savefile_serialize(reset), expected);
  EXPECT_EQ(orvek::savefile_parse(expected), SAVEFILE{});

  SAVEFILE r;
  r.save_count = 0x11223344;
  r.player = 3;
  r.floor_level = 0xEE;
  r.game_mode = 4;
  // The banks are not stored in numeric order but as 1, 7, 9, 3, 2, 8. Marking the first or last
  // word of each catches a bank that is moved or has the wrong length.
  r.bank1[0] = 0xA1;
  r.bank7[15] = 0xA7;
  r.bank9[0] = 0xA9;
  r.bank3[31] = 0xA3;
  r.bank2[0] = 0xA2;
  r.bank8[7] = 0xA8;
  r.items[383] = 0xFFFF0001;
  r.status[3] = 0x5A5A5A5A;
  r.x = 1.0f;
  r.facing = 0x8000;
  r.weapons[3] = 0x77;
  r.hp[0] = -25536;
  r.enemy_position_slots = 0x01020304;
  r.retry_count = -2;
  r.reserved_2100 = 0xCAFEF00D;
  const Bytes b = orvek::savefile_serialize(r);
  ASSERT_EQ(b.size(), 2104u);
  struct Field {
    std::size_t offset;
    std::uint32_t value;
  };
  // The offsets follow from the sizes: bank 1 starts at 20 and has 32 words, so bank 7 starts at
  // 20 + 128 = 148, and its last word is at 148 + 60 = 208.
  for (const Field f : {Field{4, 0x11223344}, Field{16, 4}, Field{20, 0xA1}, Field{148 + 60, 0xA7}, Field{212, 0xA9},
                        Field{276 + 124, 0xA3}, Field{404, 0xA2}, Field{468 + 28, 0xA8}, Field{500 + 4 * 383, 0xFFFF0001},
                        Field{2036 + 12, 0x5A5A5A5A}, Field{2052, 0x3F800000}, Field{2064, 0x8000},
                        Field{2080, 0x01020304}, Field{2100, 0xCAFEF00D}})
    EXPECT_EQ(savefile_u32_at(b, f.offset), f.value) << f.offset;
  EXPECT_EQ(b[8], 3);
  EXPECT_EQ(b[14], 0xEE);
  EXPECT_EQ(b[2071], 0x77);
  EXPECT_EQ(b[2072] | b[2073] << 8, 0x9C40);  // -25536
  EXPECT_EQ(b[2094] | b[2095] << 8, 0xFFFE);
  EXPECT_EQ(orvek::savefile_parse(b), r);
  // The size must match exactly: one byte less, one byte more and no bytes at all are refused.
  for (const std::size_t size : {2103u, 2105u, 0u})
    EXPECT_EQ(fixtures::error_of([&] { orvek::savefile_parse(Bytes(size, 0)); }), "SAVEFILE must be 0x838 bytes");
}

// Holds a live game of item record, message window and interpreter, which the tests send through
// capture() and load().
class SavefileGame : public ::testing::Test {
 protected:
  void SetUp() override {
    items_.init();
    vm_ = std::make_unique<orvek::EventVm>(fixtures::event_room({}), &items_, &window_);
  }
  // The arguments are distinct so that a mix-up shows: 11 is the player model, 1, 2, 3 the
  // position, 0x1234 the facing, 5 the floor level, 6 the spawn, 7 the camera and 9 the room sound
  // case.
  orvek::Snapshot capture(bool keep_status = false) {
    return orvek::savefile_capture(items_, *vm_, 11, "RM_0100.RDX", orvek::SaveSpawn{1, 2, 3, 0x1234, 5, 6, 7}, 9,
                                   keep_status);
  }
  // The record loaded into a fresh interpreter and item record.
  void load(const orvek::Snapshot& s) {
    orvek::ItemWork fresh;
    // Assigned in place, so the address given to the interpreter stays the same.
    items_ = fresh;
    orvek::snapshot_player_record(s, items_);
    // The new interpreter has to exist before the flags are restored; flags written earlier would
    // go into the old one and be lost with it.
    vm_ = std::make_unique<orvek::EventVm>(fixtures::event_room({}), &items_, &window_);
    orvek::savefile_to_event_flags(s, *vm_);
  }
  // Refers into the current interpreter, so a reference kept across load() or SetUp() would
  // dangle.
  orvek::EventFlags& flags() { return vm_->flags; }

  orvek::ItemWork items_;
  orvek::MessageWindow window_;
  // Declared last and so destroyed first, before the item record and window whose addresses it was
  // given.
  std::unique_ptr<orvek::EventVm> vm_;
};

TEST_F(SavefileGame, PartialBanksComeBackWithTheirOtherWordsCleared) {
  struct Bank {
    std::uint32_t bank, kept;
  };
  const Bank banks[] = {{1, 32}, {2, 16}, {3, 32}, {7, 16}, {8, 8}, {9, 16}, {11, 32}, {12, 32}, {15, 32}, {16, 32}};
  // The + 1 keeps each written word nonzero, so a cleared word cannot pass for a kept one. Bank 8
  // keeps words 0 to 7: word 7 returns as 0x808, word 8 as 0.
  for (const Bank b : banks)
    for (std::uint32_t w = 0; w < 32; ++w) flags().word(b.bank, w) = 0x100u * b.bank + w + 1;
  flags().word(4, 0) = 0x44;  // a bank no save keeps
  const orvek::Snapshot s = capture();
  load(s);
  for (const Bank b : banks)
    for (std::uint32_t w = 1; w < 32; ++w)
      EXPECT_EQ(flags().word(b.bank, w), w < b.kept ? 0x100u * b.bank + w + 1 : 0u) << b.bank << ":" << w;
  // Word 0 is left out of the loop above because it can be altered on the way; in bank 11 a mask
  // reduces 0xB01 to 1.
  EXPECT_EQ(flags().word0(11), (0x100u * 11 + 1) & 0x9B8C00CBu);
  EXPECT_EQ(flags().word(4, 0), 0u);
}

TEST_F(SavefileGame, TheCurrentPlayersStatusIsMaskedUnlessKept) {
  struct Case {
    std::uint32_t status;
    bool keep;
    std::uint32_t saved, loaded;
  };
  // Saving masks the status with 0x78280000 unless it is kept, and loading sets bit 0x40000000. So
  // 0x1 is saved as 0 and loads as 0x40000000, but when kept it loads as 0x40000001.
  for (const Case c : {Case{0xFFFFFFFF, false, 0x78280000, 0x78280000}, Case{0x1, false, 0, 0x40000000},
                       Case{0x1, true, 0x1, 0x40000001}, Case{0x80000, false, 0x80000, 0x40080000}}) {
    SetUp();
    items_.player = 1;
    items_.player_status = {0xF0, 0xF1, 0xFFFFFFFF, 0xF3};
    // The current player's live status is word 0 of bank 14, and it replaces the stale 0xF1 in the
    // saved array.
    flags().word0(14) = c.status;
    const orvek::Snapshot s = capture(c.keep);
    EXPECT_EQ(s.savefile.status, (std::array<std::uint32_t, 4>{0xF0, c.saved, 0xFFFFFFFF, 0xF3})) << c.status;
    load(s);
    EXPECT_EQ(flags().word0(14), c.loaded) << c.status;
    EXPECT_EQ(items_.player_status[2], 0xFFFFFFFFu);  // the other players unmasked
  }
}

TEST_F(SavefileGame, TheItemRecordRoundTripsWithTheLowHalfOfTheHp) {
  items_.player = 2;
  // 40000 does not fit a signed 16-bit field and becomes 40000 - 65536 = -25536. This live value
  // is saved for player 2 in place of the 30 in player_hp.
  items_.hp = 40000;
  items_.player_hp = {10, 20, 30, 40};
  // One byte is kept per weapon, so 0x105 is saved as 5, and it overrides the 3 in ply_wno.
  items_.weapon = 0x105;
  items_.ply_wno = {1, 2, 3, 4};
  items_.save_count = 5;
  items_.play_time = 600;
  items_.game_time = 700;
  items_.item20_uses = 2;
  items_.retry_count = 4;
  items_.hp_initial = 200;
  items_.lasting_status = 1;
  items_.itm[40] = 0x00150001;
  vm_->enemy_position_slots = {1, 2, 3, 4};
  vm_->values[orvek::kEventVariantValue] = 3;
  vm_->values[orvek::kEventStageValue] = 1;
  vm_->values[orvek::kEventRoomValue] = 10;
  const orvek::Snapshot s = capture();
  EXPECT_EQ(s.savefile.hp, (std::array<std::int16_t, 4>{10, 20, -25536, 40}));
  EXPECT_EQ(s.savefile.weapons, (std::array<std::uint8_t, 4>{1, 2, 5, 4}));
  EXPECT_EQ(s.savefile.stage, 1);
  EXPECT_EQ(s.savefile.room, 10);
  EXPECT_EQ(s.savefile.spawn, 6);
  EXPECT_EQ(s.savefile.camera, 7);
  EXPECT_EQ(s.savefile.floor_level, 5);
  EXPECT_EQ(s.room_sound_case, 9);
  EXPECT_EQ(s.player_model, 11u);
  const orvek::SaveSpawn p = orvek::savefile_room_spawn(s);
  EXPECT_EQ(p.x, 1.0f);
  EXPECT_EQ(p.facing, 0x1234u);
  load(s);
  EXPECT_EQ(items_.player, 2u);
  EXPECT_EQ(items_.hp, -25536);
  EXPECT_EQ(items_.player_hp[2], -25536);
  EXPECT_EQ(items_.weapon, 5);
  // Loading the weapon also leaves an equip request pending.
  EXPECT_EQ(items_.equip_request.pending, 1);
  EXPECT_EQ(items_.save_count, 5u);
  EXPECT_EQ(items_.play_time, 600u);
  EXPECT_EQ(items_.game_time, 700u);
  EXPECT_EQ(items_.item20_uses, 2);
  EXPECT_EQ(items_.retry_count, 4);
  EXPECT_EQ(items_.hp_initial, 200u);
  EXPECT_EQ(items_.lasting_status, 1);
  EXPECT_EQ(items_.itm[40], 0x00150001u);
  EXPECT_EQ(vm_->enemy_position_slots, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(vm_->values[orvek::kEventVariantValue], 3u);

  // The record has four entries per player field, so 4 is the first invalid id, both when
  // capturing and when loading.
  items_.player = 4;
  EXPECT_EQ(fixtures::error_of([&] { capture(); }), "player id outside SAVEFILE");
  orvek::Snapshot bad = s;
  bad.savefile.player = 4;
  const orvek::ItemWork before = items_;
  EXPECT_EQ(fixtures::error_of([&] { orvek::snapshot_player_record(bad, items_); }), "snapshot player id invalid");
  // The refused load must leave the item table as it was.
  EXPECT_EQ(items_.itm, before.itm);
}

}  // namespace
