// The typewriter in the host: when its screens open, what a save writes and
// takes (the ribbon and the count only once the slot is written), the special
// save of the part change, the whole save flow through the typing to the
// checkpoint and the player given back, and a load from the title that fails
// or is left.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/sample_save_room.h"
#include "host_support.h"
#include "runtime/typewriter_host.h"

namespace {

using namespace orvek;

constexpr std::uint32_t kTypewriterRibbonWord = 31u << 16;
constexpr std::uint32_t kTypewriterInfiniteBit = 0x08000000u;

struct TypewriterHost : ::testing::Test {
  fixtures::TempDir dir;
  std::unique_ptr<Host> host = hosttest::records_host();
  Host& h = *host;
  void SetUp() override { h.paths.saves = dir / "saves"; }
  // A game in RM_5000 with the ribbon word in bag cell 3.
  void enter_save_room(std::uint32_t ribbon) {
    hosttest::enter_sample_room(h, fixtures::kSampleSaveRoom);
    h.event_vm->values[kEventStageValue] = 5;  // as the room load writes them
    h.event_vm->values[kEventRoomValue] = 0;
    h.item_work.current_bank()[3] = ribbon;
  }
  void set_special(bool on) {
    std::uint32_t& word = h.event_vm->flags.word(1, event_flag_word(56));
    word = on ? word | event_flag_mask(56) : word & ~event_flag_mask(56);
  }
  // One host tick of the screen with these pad bits pressed (and held).
  void tick(std::uint32_t pad) {
    typewriter_tick(h.typewriter, pad, pad, false);
    typewriter_step(h);
  }
};

TEST_F(TypewriterHost, TheSaveScreenOpensOnTheTickAfterTheSaveBitWasCleared) {
  const struct {
    bool game_running, bit_now, bit_before, opens;
  } cases[] = {
      {true, false, true, true},    // just cleared
      {true, true, true, false},    // still set
      {true, true, false, false},   // just set
      {true, false, false, false},  // no request
      {false, false, true, false},  // no game runs
  };
  for (const auto& c : cases) {
    enter_save_room(0);
    if (!c.game_running) h.main_menu->screen = kTitleScreen;
    std::uint32_t& word = h.event_vm->flags.word0(kTsFlg);
    word = c.bit_now ? word | 0x8000u : word & ~0x8000u;
    h.tick_state.kept_save_bit = c.bit_before;
    typewriter_reset(h.typewriter);
    testing::internal::CaptureStdout();
    typewriter_open_pending(h);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(h.typewriter.active, c.opens) << c.game_running << c.bit_now << c.bit_before;
    EXPECT_EQ(out, c.opens ? "Typewriter: save screen\n" : "");
    if (c.opens) {
      EXPECT_EQ(h.typewriter.mode, kTypewriterSaveMode);
    }
  }
}

TEST_F(TypewriterHost, TheTitlesLoadRequestOpensTheLoadScreenWithoutAGame) {
  h.typewriter_load_request = true;
  testing::internal::CaptureStdout();
  typewriter_open_pending(h);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Typewriter: load screen\n");
  EXPECT_TRUE(h.typewriter.active);
  EXPECT_EQ(h.typewriter.mode, kTypewriterLoadMode);
  EXPECT_FALSE(h.typewriter_load_request);
  // Open, it is not opened again.
  h.typewriter.cursor = 6;
  h.typewriter_load_request = true;
  typewriter_open_pending(h);
  EXPECT_EQ(h.typewriter.cursor, 6);
}

TEST_F(TypewriterHost, ASaveTakesOneRibbonAndCountsTheSave) {
  const struct {
    const char* row;
    std::uint32_t ribbon, count;
    std::uint32_t ribbon_after, count_after;
  } rows[] = {
      {"two ribbons", kTypewriterRibbonWord | 2, 0, kTypewriterRibbonWord | 1, 1},
      {"the last ribbon empties its cell", kTypewriterRibbonWord | 1, 5, 0, 6},
      {"an infinite ribbon stays", kTypewriterRibbonWord | kTypewriterInfiniteBit | 1, 5, kTypewriterRibbonWord | kTypewriterInfiniteBit | 1, 6},
      {"the count stops at 99", kTypewriterRibbonWord | 3, 99, kTypewriterRibbonWord | 2, 99},
      {"no ribbon at all", 0, 7, 0, 8},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    enter_save_room(r.ribbon);
    h.item_work.save_count = r.count;
    testing::internal::CaptureStdout();
    typewriter_save(h, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Typewriter: game saved in slot 4 (RM_5000.RDX)\n");
    EXPECT_EQ(h.item_work.current_bank()[3], r.ribbon_after);
    EXPECT_EQ(h.item_work.save_count, r.count_after);
    const Snapshot saved = load_save_slot(h.paths.saves, 4);
    EXPECT_EQ(saved.room_name, "RM_5000.RDX");
    EXPECT_EQ(saved.savefile.save_count, r.count_after);
    EXPECT_EQ(saved.savefile.items[3], r.ribbon_after);
    EXPECT_EQ(save_room_index(saved.savefile), fixtures::kSampleSaveRoomNumber);
  }
}

// A slot that cannot be written keeps the ribbon, the count and the special
// flag as they were.
TEST_F(TypewriterHost, AFailedWriteTakesNothing) {
  fixtures::write_text_file(h.paths.saves, "a file where the saves directory should be");
  for (const bool special : {false, true}) {
    enter_save_room(kTypewriterRibbonWord | 2);
    h.item_work.save_count = 3;
    set_special(special);
    const std::string error = fixtures::error_of([&] { typewriter_save(h, 1); });
    EXPECT_NE(error, "(no error)");
    EXPECT_EQ(h.item_work.current_bank()[3], kTypewriterRibbonWord | 2);
    EXPECT_EQ(h.item_work.save_count, 3u);
    EXPECT_EQ(h.event_vm->test_flag(1, 56), special);
  }
}

TEST_F(TypewriterHost, TheSpecialSaveWritesStageSixRoomZero) {
  enter_save_room(kTypewriterRibbonWord | 2);
  h.item_work.save_count = 3;
  set_special(true);
  testing::internal::CaptureStdout();
  typewriter_save(h, 2);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Typewriter: game saved in slot 2 (RM_6000.RDX)\n");
  EXPECT_FALSE(h.event_vm->test_flag(1, 56));
  EXPECT_EQ(h.item_work.current_bank()[3], kTypewriterRibbonWord | 2);
  EXPECT_EQ(h.item_work.save_count, 3u);
  const Snapshot saved = load_save_slot(h.paths.saves, 2);
  EXPECT_EQ(saved.room_name, "RM_6000.RDX");
  EXPECT_EQ(saved.savefile.stage, 6);
  EXPECT_EQ(saved.savefile.room, 0);
  EXPECT_EQ(saved.savefile.spawn, 0);
}

TEST_F(TypewriterHost, SavingNeedsARunningGame) {
  EXPECT_EQ(fixtures::error_of([&] { typewriter_save(h, 1); }), "Typewriter without a running game");
}

// Open, choose slot 1, confirm: the line types out, the checkpoint takes the
// counted save, and the closing screen gives the player back.
TEST_F(TypewriterHost, ASaveRunsFromTheListToThePlayerGivenBack) {
  enter_save_room(kTypewriterRibbonWord | 2);
  EventFlags& f = h.event_vm->flags;
  f.word0(kStFlg) |= 0x08000000u;
  f.word0(kCbFlg) |= 0x200000u;
  f.word0(kTsFlg) &= ~0x8000u;
  typewriter_open(h.typewriter, kTypewriterSaveMode, h.paths.saves);
  tick(kTypewriterConfirm);
  tick(0);
  tick(kTypewriterConfirm);
  EXPECT_EQ(h.typewriter.phase, kTypewriterIo);
  testing::internal::CaptureStdout();
  tick(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Typewriter: game saved in slot 1 (RM_5000.RDX)\n");
  EXPECT_EQ(h.typewriter.phase, kTypewriterTyping);
  EXPECT_EQ(h.typewriter.target, 28);  // save room 4, player 0
  EXPECT_TRUE(h.typewriter.slots[0].present);
  EXPECT_FALSE(h.checkpoint_snapshot);
  int ticks = 0;
  while (h.typewriter.phase == kTypewriterTyping && ticks++ < 400) tick(0);
  ASSERT_EQ(h.typewriter.phase, kTypewriterSuccess);
  ASSERT_TRUE(h.checkpoint_snapshot);
  EXPECT_EQ(h.checkpoint_snapshot->savefile.save_count, 1u);
  while (h.typewriter.active && ticks++ < 500) tick(0);
  EXPECT_FALSE(h.typewriter.active);
  EXPECT_NE(f.word0(kTsFlg) & 0x8000u, 0u);
  EXPECT_EQ(f.word0(kStFlg) & 0x08000000u, 0u);
  EXPECT_EQ(f.word0(kCbFlg) & 0x200000u, 0u);
  EXPECT_NE(f.word0(kCbFlg) & 0x2u, 0u);  // fading back in
  EXPECT_EQ(f.word0(kSpFlg), 0xFFFFFFFFu);
  EXPECT_NE(f.word0(kGmFlg) & 0x8000u, 0u);
  EXPECT_FALSE(h.title_request);
}

// From the title: a slot whose room the table lacks shows the error note and
// the list again; leaving without a load goes back to the title.
TEST_F(TypewriterHost, ALoadFromTheTitleThatFailsOrIsLeftReturnsToTheTitle) {
  Snapshot lost;
  lost.room_name = "RM_7777.RDX";
  write_save_slot(h.paths.saves, 1, lost);
  h.main_menu->screen = kGameStateRunning;  // the title has closed for the load
  typewriter_open(h.typewriter, kTypewriterLoadMode, h.paths.saves);
  tick(kTypewriterConfirm);
  tick(0);
  tick(kTypewriterConfirm);
  testing::internal::CaptureStderr();
  tick(0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Typewriter I/O: Save room missing: RM_7777.RDX\n");
  EXPECT_EQ(h.typewriter.phase, kTypewriterError);
  EXPECT_EQ(typewriter_message_no(h.typewriter), 461u);
  EXPECT_FALSE(h.event_vm);
  tick(kTypewriterConfirm);
  EXPECT_EQ(h.typewriter.phase, kTypewriterFiles);
  tick(0);
  tick(kTypewriterCancel);
  testing::internal::CaptureStdout();
  for (int i = 0; i < 3; ++i) tick(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Typewriter: back to the main menu\n");
  EXPECT_FALSE(h.typewriter.active);
  EXPECT_TRUE(h.title_request);
  EXPECT_EQ(h.game_mode, 0u);
}

TEST_F(TypewriterHost, AFailureClosesTheScreenAndGivesThePlayerBack) {
  enter_save_room(0);
  h.event_vm->flags.word0(kTsFlg) &= ~0x8000u;
  typewriter_open(h.typewriter, kTypewriterSaveMode, h.paths.saves);
  testing::internal::CaptureStderr();
  typewriter_fail(h, "broken");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Typewriter: broken\n");
  EXPECT_FALSE(h.typewriter.active);
  EXPECT_NE(h.event_vm->flags.word0(kTsFlg) & 0x8000u, 0u);
  EXPECT_EQ(h.event_vm->flags.word0(kSpFlg), 0xFFFFFFFFu);
}

}  // namespace
