// The game clear: scores and ranks of the clear tables, best times and clear
// bits, the unlock notices, the system-file save per path tick by tick, and
// the results display up to the end of the sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "session/system_save.h"

namespace {

namespace fs = std::filesystem;
using orvek::ClearInfo;
using orvek::CONFIGFILE;
using orvek::SystemSaveState;

// A clear with the given flags of bank 1 and bank 8 set.
ClearInfo clear_with(std::int32_t mode, std::int32_t time, std::set<std::uint32_t> bank1 = {},
                     std::set<std::uint32_t> bank8 = {}) {
  ClearInfo info;
  info.game_mode = mode;
  info.clear_time = time;
  // The set is captured by value because the test functions stored in info are called after this
  // function has returned and its arguments are gone.
  info.flag_1 = [bank1](std::uint32_t n) { return bank1.contains(n); };
  info.flag_8 = [bank8](std::uint32_t n) { return bank8.contains(n); };
  return info;
}

// Runs the compute step (nine ticks) and returns the state after it.
SystemSaveState computed(const ClearInfo& info, CONFIGFILE& live) {
  SystemSaveState s;
  s.start();
  // The compute step takes nine calls, and the check below fails if it ends sooner or later. The
  // flags and times it earns go straight into live, so a test that calls this twice with one
  // record builds on the earlier clear.
  for (int i = 0; i < 9; ++i) s.compute_results(info, live);
  EXPECT_EQ(s.step, orvek::kClearPause);
  return s;
}

TEST(GameClear, ScoresAndRanksOfTheClearTables) {
  // An empty table of best times, so that no slot can influence the ranks.
  const std::array<std::uint32_t, 8> none{};
  // The rows sit on both sides of the time limits: in mode 0 one more unit after 972059 drops the
  // score from 8250 to 7550, and one more after 4320059 drops it from 2500 to 2000. A negative
  // time scores 0 in modes 0 and 3. In mode 3 the limits also depend on character and variant.
  const struct {
    std::int32_t time, mode, character;
    std::uint32_t variant;
    std::int32_t score;
  } scores[] = {
      {972059, 0, 0, 0, 8250}, {972060, 0, 0, 0, 7550}, {4320059, 0, 0, 0, 2500}, {4320060, 0, 0, 0, 2000},
      {-1, 0, 0, 0, 0},        {35000, 3, 1, 0, 4000},  {22199, 3, 0, 0, 10000}, {24000, 3, 0, 0, 0},
      {218339, 3, 3, 0, 10000}, {43139, 3, 2, 1, 0},    {39000, 3, 0, 1, 4000},  {-5, 3, 0, 0, 0},
  };
  for (const auto& c : scores)
    EXPECT_EQ(orvek::GameClearScore(c.time, c.mode, c.character, c.variant), c.score) << c.time << " " << c.mode;
  // Modes 1 and 2 have no score at all: the call fails with this exact message instead of
  // returning a number.
  for (const std::int32_t mode : {1, 2})
    EXPECT_EQ(fixtures::error_of([mode = mode] { orvek::GameClearScore(0, mode, 0, 0); }),
              "GameClearScore: ply_id uninitialised for gm_mode 1/2 (ranking.c:1022-1036)");

  // With equal scores flag 75 decides the rank: 8800 gives 2 without it and 4 with it, but 2 again
  // once display is set. In mode 3 a score of 4000 falls from rank 8 to 32 when the flag is set
  // and no time is stored.
  const struct {
    std::int32_t score;
    bool display, flag75;
    std::int32_t mode;
    std::int32_t rank;
  } ranks[] = {
      {10800, false, false, 0, 1}, {8800, false, false, 0, 2}, {8800, false, true, 0, 4}, {8800, true, true, 0, 2},
      {1000, false, true, 0, 16},  {1001, false, false, 0, 8}, {4000, false, false, 3, 8}, {4000, false, true, 3, 32},
  };
  for (const auto& c : ranks)
    EXPECT_EQ(orvek::game_clear_rank(c.score, c.display, c.mode, 0, 0, c.flag75, none), c.rank) << c.score;
  std::array<std::uint32_t, 8> timed{};
  // Slot 4 is the one used for the arguments 2 and 1 in the call below. With a time stored there,
  // flag 75 no longer pushes 4000 down to rank 32.
  timed[4] = 30000;
  EXPECT_EQ(orvek::game_clear_rank(4000, false, 3, 2, 1, true, timed), 8) << "the variant's slot has a time";
}

TEST(GameClear, MainGameScoreAddsItsBonusesAndCostsAndQueuesTheNotices) {
  const std::set<std::uint32_t> all_five{6, 7, 93, 94, 143};
  CONFIGFILE live;
  ClearInfo info = clear_with(0, 972059, {96, 155}, all_five);
  SystemSaveState s = computed(info, live);
  // The time alone is worth 8250, as in the score table; the flags set here add the other 2550.
  EXPECT_EQ(s.score, 10800);
  EXPECT_EQ(s.rank, 1);
  // Rank 1 and no bit 0x2 queue 273 first; no bit 0x1 then 276.
  EXPECT_EQ(live.clear_flags, 0x1u | 0x2 | 0x4 | 0x8);
  EXPECT_EQ(s.notices_left, 2);
  // The list is filled in this order but shown from its end: the display test sees 276 before 273.
  EXPECT_EQ(s.notice_list[0].message, 273);
  EXPECT_EQ(s.notice_list[1].message, 276);

  // One save and one retry together cost 2000 points, 10800 - 8800, which lowers the rank from 1
  // to 2.
  info.save_count = info.retry_count = 1;
  CONFIGFILE cleared;
  // The four bits this clear would earn are set beforehand, so no notice is queued.
  cleared.clear_flags = 0xF;
  SystemSaveState again = computed(info, cleared);
  EXPECT_EQ(again.score, 8800);
  EXPECT_EQ(again.rank, 2);
  EXPECT_EQ(again.notices_left, 0);
  // Flag 75 joins the same two flags. The score stays 8800 and the rank moves from 2 to 4.
  info.flag_1 = [](std::uint32_t n) { return n == 96 || n == 155 || n == 75; };
  EXPECT_EQ(computed(info, cleared).rank, 4);

  // Missing flag tests are clear flags: -1000 for flag 96, no item-20 bonus.
  ClearInfo bare;
  // flag_1 and flag_8 are left empty here, so the compute step has to test for a missing function
  // before calling it.
  bare.clear_time = 972059;
  bare.item20_count = 3;
  bare.flag_7 = [](std::uint32_t n) { return n == 326; };
  CONFIGFILE fresh;
  EXPECT_EQ(computed(bare, fresh).score, 8250 - 1000);
  EXPECT_TRUE(fresh.clear_flags & 0x10);
}

TEST(GameClear, TimedClearsKeepTheBestTimeAndSetTheSlotBits) {
  CONFIGFILE live;
  ClearInfo first = clear_with(3, 22000);
  SystemSaveState s = computed(first, live);
  EXPECT_EQ(s.score, 10000);
  // The kind tells how the time compares with the stored one: 2 fills an empty slot, 1 beats the
  // old time and 0 does not improve it.
  EXPECT_EQ(s.record_kind, 2);
  EXPECT_EQ(s.shown_time, 22000);
  EXPECT_EQ(live.best_times[0], 22000u);
  // The bits are new in an empty record, which is why a notice is queued; the next clear finds
  // them set and queues none.
  EXPECT_EQ(live.clear_flags, 0x1u | 0x80 | 0x20);
  ASSERT_EQ(s.notices_left, 1);
  EXPECT_EQ(s.notice_list[0].message, 277);
  EXPECT_EQ(s.notice_list[0].x, 80.0f);

  SystemSaveState slower = computed(clear_with(3, 23000), live);
  EXPECT_EQ(slower.record_kind, 0);
  // The time shown is the stored best, not the 23000 just played.
  EXPECT_EQ(slower.shown_time, 22000);
  EXPECT_EQ(live.best_times[0], 22000u);
  EXPECT_EQ(slower.notices_left, 0);
  SystemSaveState faster = computed(clear_with(3, 21000), live);
  EXPECT_EQ(faster.record_kind, 1);
  EXPECT_EQ(live.best_times[0], 21000u);

  // Flag 75 keeps the best and shows it (or 218340 without one).
  SystemSaveState flagged = computed(clear_with(3, 20000, {75}), live);
  // 20000 would beat the stored 21000, yet with flag 75 it is neither stored nor shown.
  EXPECT_EQ(flagged.shown_time, 21000);
  EXPECT_EQ(live.best_times[0], 21000u);
  ClearInfo other = clear_with(3, 20000, {75});
  // Another character has its own slot. That one is still empty, so the fallback 218340 is shown.
  other.character = 2;
  EXPECT_EQ(computed(other, live).shown_time, 218340);

  // The last of the five rank bits opens 279.
  live.clear_flags = 0x80 | 0x100 | 0x200 | 0x800 | 0x20 | 0x40;
  // Of the five bits 0x80 to 0x800 the record lacks just 0x400, which this variant 1 clear
  // supplies. 0x20 and 0x40 are already set, so the notice for the full set stands alone.
  ClearInfo variant = clear_with(3, 28000);
  variant.variant = 1;
  SystemSaveState all = computed(variant, live);
  EXPECT_EQ(all.ending_message, 281);
  EXPECT_TRUE(live.clear_flags & 0x80000000u);
  ASSERT_EQ(all.notices_left, 1);
  EXPECT_EQ(all.notice_list[0].message, 279);
}

// Runs the sequence's save step from its first call, each tick's message
// type and the step after it.
struct SaveTrace {
  // One entry for each tick that ran, so its size is also the number of ticks spent in the save
  // step.
  std::vector<std::int32_t> types;
  SystemSaveState state;
};

SaveTrace run_save(const fs::path& saves, CONFIGFILE& live, int ticks, int start_at = -1) {
  SaveTrace t;
  t.state.start();
  // The jump to the save step must follow start(), which resets the state; it leaves out the
  // compute step and the pause.
  t.state.step = orvek::kClearSave;
  // The loop stops as soon as the step changes, so the last type recorded belongs to the tick that
  // left the save step.
  for (int i = 0; i < ticks && t.state.step == orvek::kClearSave; ++i) {
    // START is pressed in the one tick whose index is start_at. The default of -1 matches no tick,
    // so the state is left waiting.
    t.state.tick(i == start_at ? orvek::kClearPadStart : 0, ClearInfo{}, live, saves);
    t.types.push_back(t.state.system_message_type);
  }
  return t;
}

TEST(GameClear, SaveStepWritesTheMergedRecordOrWaitsForStart) {
  fixtures::TempDir dir;
  const fs::path file = dir / "system.orvksys";
  {
    SCOPED_TRACE("no file: the default record is merged and the live record written");
    CONFIGFILE live;
    live.clear_flags = 0x9;
    const SaveTrace t = run_save(dir.path(), live, 20);
    // The whole save lasts eight ticks, five with the saving message and three with type 11, and
    // needs no button.
    EXPECT_EQ(t.types, (std::vector<std::int32_t>{0, 0, 0, 0, 0, 11, 11, 11}));
    // A result of 2 means the file was written; both paths that need START end with 1.
    EXPECT_EQ(t.state.save_result, 2);
    EXPECT_EQ(t.state.step, orvek::kClearDisplay);
    CONFIGFILE back;
    ASSERT_EQ(orvek::load_system_file(dir.path(), back), orvek::kSystemFileLoaded);
    EXPECT_EQ(back, live);
    EXPECT_EQ(back.option_bytes[3], 0) << "the default only fills the scratch record";
  }
  {
    SCOPED_TRACE("a damaged file: type 14 until START, never written");
    // This block alters the file written by the block above, so their order matters.
    Bytes damaged = fixtures::read_file(file);
    // One flipped bit moves the byte sum by one, while the stored check word stays the same.
    damaged[0] ^= 1;
    fixtures::write_file(file, damaged);
    CONFIGFILE live;
    live.clear_flags = 0xFF;
    const SaveTrace waiting = run_save(dir.path(), live, 40);
    EXPECT_EQ(waiting.state.step, orvek::kClearSave);
    EXPECT_EQ(waiting.types.back(), 14);
    const SaveTrace pressed = run_save(dir.path(), live, 40, 12);
    // The press comes at index 12, the thirteenth tick, and the step ends within that same tick.
    EXPECT_EQ(pressed.types.size(), 13u);
    EXPECT_EQ(pressed.state.save_result, 1);
    EXPECT_EQ(pressed.state.step, orvek::kClearDisplay);
    EXPECT_EQ(fixtures::read_file(file), damaged);
  }
  {
    SCOPED_TRACE("a failed write: type 13 until START, the old file kept");
    // The damaged file has to be replaced by a readable one, or the run would stop at type 14
    // before it tried to write.
    fs::remove(file);
    orvek::write_system_file(dir.path(), CONFIGFILE{});
    const Bytes old = fixtures::read_file(file);
    // A directory with something in it occupies the name of the temporary, so opening that file
    // for writing fails.
    fs::create_directories(dir / "system.orvksys.tmp" / "x");
    CONFIGFILE live;
    live.clear_flags = 0x3;
    const SaveTrace t = run_save(dir.path(), live, 40, 30);
    // The failure becomes visible at the ninth tick, just after the point where a successful save
    // would have moved on.
    EXPECT_EQ(t.types[7], 11);
    EXPECT_EQ(t.types[8], 13);
    EXPECT_EQ(t.state.save_result, 1);
    EXPECT_EQ(fixtures::read_file(file), old);
    EXPECT_EQ(live.clear_flags, 0x3u) << "the merged record stays in memory";
  }
}

TEST(GameClear, TheDisplayFadesInCountsUpShowsTheNoticesAndEnds) {
  fixtures::TempDir dir;
  CONFIGFILE live;
  // The same clear as in the score test, worth 10800 points and two notices.
  ClearInfo info = clear_with(0, 972059, {96, 155}, {6, 7, 93, 94, 143});
  SystemSaveState s;
  s.start();
  std::vector<std::int32_t> notices;
  std::int32_t result = 0, ticks = 0, bgm = -1, music_fade = -1, longest_alpha = 0;
  float darkest_after_fade_in = 255;
  bool counted_before_press = false;
  // Presses: one at the first count-up tick, one when the count is done,
  // then one while each notice is held.
  for (; ticks < 2000 && result == 0; ++ticks) {
    // Buttons depend on the state before the tick: 0x1000 starts the count-up and leaves the
    // finished results, and 0x800 dismisses a notice that is fully visible and no longer fading.
    std::uint32_t press = 0;
    if (s.step == orvek::kClearDisplay && s.display_phase == 1 && s.wait_ticks == 0) {
      if (s.count_up_steps == 21 || s.count_up_steps == 0) press = 0x1000;
      // A count between 1 and 20 with no skip request would mean that counting had begun without
      // the first press.
      if (s.count_up_steps < 21 && s.count_up_steps > 0 && !s.skip_request) counted_before_press = true;
    }
    if (s.display_phase == 2 && s.notice_alpha_value == 255 && s.notice_alpha_step == 0) press = 0x800;
    result = s.tick(press, info, live, dir.path());
    // The test plays the host: it takes the request and puts back -1, so one request is not
    // handled twice.
    if (s.bgm_request >= 0) bgm = std::exchange(s.bgm_request, -1);
    if (s.fade_request >= 0) {
      music_fade = std::exchange(s.fade_request, -1);
      // The alpha is read in the tick that asks for the music fade, after the count-up has
      // finished.
      longest_alpha = s.results_alpha_copy;
    }
    // A notice stays up for many ticks, so it is recorded when the number changes and not once per
    // tick.
    if (s.notice_message() >= 0 && (notices.empty() || notices.back() != s.notice_message()))
      notices.push_back(s.notice_message());
    if (s.step == orvek::kClearDisplay && s.display_phase == 1)
      darkest_after_fade_in = std::min(darkest_after_fade_in, s.previous_fade_value);
  }
  // A result of 1 shows that the sequence ended by itself and did not run into the limit of 2000
  // ticks.
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(s.active);
  EXPECT_FALSE(counted_before_press);
  EXPECT_EQ(bgm, 22) << "rank 1";
  EXPECT_EQ(music_fade, 200);
  EXPECT_EQ(notices, (std::vector<std::int32_t>{276, 273}));
  EXPECT_EQ(darkest_after_fade_in, 1.0f);
  EXPECT_EQ(longest_alpha, 252) << "21 steps of 12 before the last press";
  // 9 compute, 1 pause, 9 save, 23 fade-in ticks, 45 waits, 21 count-up
  // steps and the press, 22 fade-out ticks, two notices in, held and out,
  // then the end.
  EXPECT_GT(ticks, 9 + 1 + 9 + 22 + 45 + 21 + 22);
  // The bounds are loose on purpose of the notices, whose fade and hold times are not counted
  // exactly here.
  EXPECT_LT(ticks, 400);
}

TEST(GameClear, OtherModesFailToScoreOrSkipToTheNotices) {
  fixtures::TempDir dir;
  CONFIGFILE live;
  ClearInfo info = clear_with(1, 0);
  SystemSaveState s;
  s.start();
  // The compute step of mode 1 scores and fails; the host reports it.
  std::string error;
  try {
    // Scoring happens within the nine compute ticks, so 20 ticks are enough to reach the
    // exception.
    for (int i = 0; i < 20; ++i) s.tick(0, info, live, dir.path());
  } catch (const std::exception& e) {
    error = e.what();
  }
  EXPECT_EQ(error, "GameClearScore: ply_id uninitialised for gm_mode 1/2 (ranking.c:1022-1036)");
  // A state that reached the display in another mode goes to the notices at
  // once; it ends with 1 below mode 3 and with 2 above it.
  for (const auto& [mode, expected] : {std::pair{2, 1}, std::pair{4, 2}}) {
    // start() clears what the failed run left behind, so each row begins from a new state.
    s.start();
    // info still says mode 1 in both rows, so the different results come from the mode held in the
    // state.
    s.game_mode = mode;
    s.step = orvek::kClearSave;
    std::int32_t result = 0;
    for (int i = 0; i < 100 && result == 0; ++i) {
      result = s.tick(0, info, live, dir.path());
      // Phase 1 is the counted results screen, which these modes must pass over.
      if (s.step == orvek::kClearDisplay) EXPECT_NE(s.display_phase, 1);
    }
    EXPECT_EQ(result, expected) << mode;
    EXPECT_EQ(s.bgm_request, -1);
  }
}

}  // namespace
