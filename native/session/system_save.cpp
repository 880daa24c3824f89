/*
 * Scores and ranks a finished game, then runs the closing sequence one tick at a time: compute,
 * pause, save, display, end. tick dispatches on step, and the step functions advance it. The live
 * system record is shared: computing sets its clear bits and best times, saving merges the file on
 * disk into it and writes it out, and the display reads it. Notices queued while computing are
 * shown after the results. start must run before each sequence.
 */
#include "session/system_save.h"

#include <exception>
#include <stdexcept>

namespace orvek {

namespace {

// Seven time brackets [low, high) per group and the time from which a clear
// beyond them still scores.
struct ClearTimeGroup {
  std::array<std::int32_t, 7> low;
  std::array<std::int32_t, 7> high;
  std::int32_t beyond;
};

// Index 0 is the main game, 1 to 4 are characters 0 to 3 and 5 is the variant. Entries whose low
// equals high match no time and pad the shorter groups to seven.
constexpr std::array<ClearTimeGroup, 6> kClearTimeGroups{{
    // The main game.
    {{0, 972060, 1080060, 1188060, 1317660, 1620060, 3240060},
     {972060, 1080060, 1188060, 1317660, 1620060, 3240060, 4320060},
     4320060},
    // The timed mode, characters 0 to 3.
    {{0, 22200, 22800, 23400, 24000, 24000, 24000}, {22200, 22800, 23400, 24000, 24000, 24000, 24000}, 24000},
    {{0, 23400, 30600, 23400, 37800, 37800, 37800}, {23400, 30600, 34200, 37800, 37800, 37800, 37800}, 37800},
    {{0, 36000, 45000, 48600, 52200, 52200, 52200}, {36000, 45000, 48600, 52200, 52200, 52200, 52200}, 52200},
    {{0, 218340, 218340, 218340, 218340, 218340, 218340},
     {218340, 218340, 218340, 218340, 218340, 218340, 218340},
     218340},
    // The timed mode's variant.
    {{0, 28740, 32340, 35940, 39540, 43140, 43140}, {28740, 32340, 35940, 39540, 43140, 43140, 43140}, 43140},
}};

constexpr std::array<std::int32_t, 7> kMainGameScores{8250, 7550, 7000, 6450, 5500, 5000, 2500};
constexpr std::array<std::int32_t, 7> kTimedScores{10000, 8000, 6000, 4000, 0, 0, 0};
constexpr std::int32_t kMainGameBeyondScore = 2000;

// The best-time slot of a timed clear, and the clear bit its first rank
// earns.
std::size_t clear_time_slot(std::int32_t character, std::uint32_t variant) {
  // The variant has one slot for all characters; otherwise the low two bits of the character
  // choose it.
  return variant != 0 ? 4 : static_cast<std::size_t>(character & 3);
}
// Indexed by slot, and not in rising order: slot 3 has 0x800 and slot 4 has 0x400. Together the
// five make 0xF80, the mask compute_results tests for a complete set.
constexpr std::array<std::uint32_t, 5> kSlotRankBits{0x80, 0x100, 0x200, 0x800, 0x400};

// An empty std::function would throw when called; here it counts as a clear flag.
bool clear_flag(const std::function<bool(std::uint32_t)>& test, std::uint32_t n) { return test && test(n); }

}  // namespace

std::int32_t GameClearScore(std::int32_t clear_time, std::int32_t game_mode, std::int32_t character,
                            std::uint32_t variant) {
  std::size_t group = 0;
  if (game_mode == 3)
    group = variant != 0 ? 5 : 1 + static_cast<std::size_t>(character & 3);
  else if (game_mode != 0)
    throw std::runtime_error("GameClearScore: ply_id uninitialised for gm_mode 1/2 (ranking.c:1022-1036)");
  const ClearTimeGroup& brackets = kClearTimeGroups[group];
  const std::array<std::int32_t, 7>& scores = game_mode == 3 ? kTimedScores : kMainGameScores;
  // A main-game time of 1000000 lies in [972060, 1080060), bracket 1, and scores 7550. The upper
  // bound is exclusive, so 1080060 itself scores 7000.
  for (std::size_t k = 0; k < 7; ++k)
    if (brackets.low[k] <= clear_time && clear_time < brackets.high[k]) return scores[k];
  if (clear_time >= brackets.beyond) return game_mode == 3 ? 0 : kMainGameBeyondScore;
  // Every group's brackets start at 0 and leave no gap below beyond, so only a negative time gets
  // here.
  return 0;
}

std::int32_t game_clear_rank(std::int32_t score, bool display, std::int32_t game_mode, std::int32_t character,
                             std::uint32_t variant, bool flag75, const std::array<std::uint32_t, 8>& best_times) {
  // Smaller is better: 7550 gives 2, 5000 gives 4, and exactly 1000 gives 16 because the last test
  // is strict.
  const std::int32_t grade = score >= 10000 ? 1 : score >= 7000 ? 2 : score >= 5000 ? 4 : score > 1000 ? 8 : 16;
  if (!flag75) return grade;
  // With flag75 set, a main-game clear drops one grade, so 2 becomes 4. 16 is the lowest and is
  // not doubled.
  if (game_mode == 0) return display || grade == 16 ? grade : grade * 2;
  return best_times[clear_time_slot(character, variant)] == 0 ? kNoRank : grade;
}

// Replaces the whole state first, so ticks, notices and the save result of an earlier sequence
// cannot leak into this one.
void SystemSaveState::start() {
  *this = SystemSaveState{};
  active = true;
}

void SystemSaveState::queue_notice(std::int32_t message, float x, float y) {
  // Works as a stack: the count is also the next free index, and the display takes from the end,
  // so the last notice queued is shown first. One clear queues at most two.
  notice_list[static_cast<std::size_t>(notices_left++)] = {message, x, y};
}

void SystemSaveState::compute_results(const ClearInfo& info, CONFIGFILE& live) {
  // The first eight calls only count; the results are worked out on the ninth. The ending message
  // is chosen earlier, on the sixth: 277 for the second half, 281 for the variant, otherwise 277
  // plus the character.
  if (compute_ticks < 8) {
    if (compute_ticks == 5) {
      ending_message = 277 + (info.second_half ? 0 : info.variant != 0 ? 4 : (info.character & 3));
      second_half = info.second_half;
    }
    ++compute_ticks;
    return;
  }
  initialised = true;
  game_mode = info.game_mode;
  clear_time = info.clear_time;
  save_count = info.save_count;
  retry_count = info.retry_count;
  flag75 = clear_flag(info.flag_1, 75);
  fade_value = 255.0f;
  fade_step = -12.0f;
  fade_flags = 0;
  notices_left = 0;
  std::uint32_t& flags = live.clear_flags;

  if (game_mode == 3) {
    flags |= 0x1;
    score = GameClearScore(clear_time, 3, info.character, info.variant);
    rank = game_clear_rank(score, false, 3, info.character, info.variant, flag75, live.best_times);
    const std::size_t slot = clear_time_slot(info.character, info.variant);
    std::uint32_t& best = live.best_times[slot];
    // A clear with flag75 set never changes the best time. It shows the existing one, or 218340
    // when the slot is empty.
    if (flag75) {
      record_kind = 0;
      shown_time = best == 0 ? 218340 : static_cast<std::int32_t>(best);
    } else {
      shown_time = clear_time;
      // With a best of 30000, a clear of 28000 is stored and shown as kind 1, while 31000 shows
      // 30000 as kind 0. The first time in an empty slot is kind 2.
      if (best == 0) {
        best = static_cast<std::uint32_t>(clear_time);
        record_kind = 2;
      } else if (clear_time < static_cast<std::int32_t>(best)) {
        best = static_cast<std::uint32_t>(clear_time);
        record_kind = 1;
      } else {
        record_kind = 0;
        shown_time = static_cast<std::int32_t>(best);
      }
    }
    if (rank == kBestRank) flags |= kSlotRankBits[slot];
    // Needs the best rank in all five slots. The top bit remembers that the notice was given, so
    // it is queued once per system record; the 0x20 and 0x40 bits below do the same.
    if ((flags & 0xF80) == 0xF80 && !(flags & 0x80000000u)) {
      flags |= 0x80000000u;
      queue_notice(279, 128, 368);
    }
    if (slot == 0 && !(flags & 0x20)) {
      flags |= 0x20;
      queue_notice(277, 80, 368);
    } else if (slot == 1 && !(flags & 0x40)) {
      flags |= 0x40;
      queue_notice(278, 208, 368);
    }
  } else {
    const bool all_five = clear_flag(info.flag_8, 6) && clear_flag(info.flag_8, 7) && clear_flag(info.flag_8, 93) &&
                          clear_flag(info.flag_8, 94) && clear_flag(info.flag_8, 143);
    // The first save costs 1000 points and each further one 50, and retries cost the same. A
    // bracket score of 7550 with flag 96 set, 155 and 156 clear, all five flags, no item20 use,
    // two saves and no retry gives 7550 + 250 + 100 + 1800 - 1050 = 8650, grade 2.
    score = GameClearScore(clear_time, game_mode, info.character, info.variant) +
            (clear_flag(info.flag_1, 96) ? 250 : -1000) +
            (clear_flag(info.flag_1, 155) ? 400 : clear_flag(info.flag_1, 156) ? -1000 : 0) + (all_five ? 100 : 0) +
            (info.item20_count == 0 ? 1800 : 0) - (save_count > 0 ? 950 + 50 * save_count : 0) -
            (retry_count > 0 ? 950 + 50 * retry_count : 0);
    rank = game_clear_rank(score, false, game_mode, info.character, info.variant, flag75, live.best_times);
    if (game_mode == 0 && rank == kBestRank && !(flags & 0x2)) {
      flags |= 0x2;
      queue_notice(273, 112, 368);
    }
    if (!(flags & 0x1)) {
      flags |= 0x1 | 0x4 | 0x8;
      queue_notice(276, 112, 368);
    }
    if (clear_flag(info.flag_7, 326)) flags |= 0x10;
  }
  notice_alpha_step = 12;
  step = kClearPause;
}

void SystemSaveState::save_step(std::uint32_t pressed, CONFIGFILE& live, const std::filesystem::path& saves) {
  // The first call only sets up the state and the message. The later sub-steps spread the work
  // over ticks, so the load runs on the sixth call and a successful write on the eighth, each
  // after its message has been set on an earlier tick.
  if (!save_running) {
    save_running = true;
    save_state = 0;
    save_sub_step = 0;
    save_message_type = kSystemMessageChecking;
    save_result = 0;
    system_message_type = save_message_type;
    return;
  }
  switch (save_state) {
    case 0:
      save_state = 10;
      break;
    case 10:
      if (save_sub_step == 0) {
        save_sub_step = 1;
      } else {
        save_state = 20;
        save_sub_step = 0;
      }
      break;
    case 20:
      if (save_sub_step == 0) {
        save_sub_step = 1;
      } else if (save_sub_step == 1) {
        const int found = load_system_file(saves, save_scratch);
        if (found == kSystemFileDamaged) {
          save_sub_step = 2;
        } else {
          // The default record has no clear flags, so merging it changes nothing and the live
          // record is written as the first file.
          if (found == kSystemFileMissing) save_scratch = system_record_default();
          // Merging before the write keeps clear bits and better times that exist only on disk.
          merge_system_record(live, save_scratch);
          save_state = 30;
          save_sub_step = 0;
          save_message_type = kSystemMessageSaving;
        }
      } else {
        // A damaged file is never written over: only START leaves it.
        save_state = 17;
        save_message_type = kSystemMessageCorrupted;
      }
      break;
    case 30:
      if (save_sub_step == 0) {
        save_sub_step = 1;
      } else if (save_sub_step == 1) {
        try {
          write_system_file(saves, live);
          save_result = 2;
          save_state = 50;
        } catch (const std::exception&) {
          // Any failure to write ends here. The live record keeps its new values in memory.
          save_sub_step = 2;
        }
      } else {
        save_state = 31;
        save_message_type = kSystemMessageSaveFailed;
      }
      break;
    case 17:
    case 31:
      // Result 1 means the save was given up and 2 means it was written; both lead on to the
      // display.
      if (pressed & kClearPadStart) {
        save_result = 1;
        save_state = 50;
      }
      break;
    default:
      break;
  }
  system_message_type = save_message_type;
  // tick needs both this flag cleared and a nonzero result. It leaves the save step on the same
  // tick, since another call would start the save over.
  if (save_result == 1 || save_result == 2) save_running = false;
}

void SystemSaveState::enter_display() {
  step = kClearDisplay;
  fade_flags |= 0x1;
  display_phase = 0;
  // Such modes have no results page, so the fade is switched off and the display starts at the
  // notices.
  if (game_mode != 0 && game_mode != 3) {
    fade_flags &= ~0x1u;
    display_phase = 2;
    notice_alpha_value = 1;
    notice_alpha_step = 12;
  } else {
    bgm_request = rank == 1 || rank == 2 ? 22 : 32;
  }
}

void SystemSaveState::display_step(std::uint32_t pressed, const ClearInfo& info, const CONFIGFILE& live) {
  const bool press = (pressed & kClearPadConfirmOrCancel) != 0;
  results_shown = true;
  // Copied before the phase below changes the alpha, so it trails by one tick.
  results_alpha_copy = results_alpha;
  if (game_mode == 3) {
    best_time_rank = game_clear_rank(GameClearScore(shown_time, 3, info.character, info.variant), true, 3,
                                     info.character, info.variant, flag75, live.best_times);
  }

  previous_fade_value = fade_value;
  // Fading in runs 255, 243, down to 3, then would reach -9 and stops at 1. Ending at 1 instead of
  // 0 matters: the range test excludes 0, and the later fade with step 12 could never start from
  // it.
  if ((fade_flags & 0x1) && fade_value > 0.0f && fade_value < 256.0f) {
    fade_value += fade_step;
    if (fade_value < 0.0f || fade_value > 255.0f) {
      fade_value = fade_value < 0.0f ? 1.0f : 255.0f;
      fade_flags &= ~0x1u;
    }
  }
  const bool fading = (fade_flags & 0x1) != 0;

  switch (display_phase) {
    case 0:
      if (!fading) {
        display_phase = 1;
        // Presses are ignored for 45 ticks. The 21 steps of 12 then raise the alpha to 252, and
        // the press that leaves the page sets it to 255.
        wait_ticks = 45;
        count_up_steps = 21;
        results_alpha = 0;
        skip_request = false;
      }
      break;
    case 1:
      if (wait_ticks > 0) {
        --wait_ticks;
        break;
      }
      // Tested before the press is recorded, so the first press starts the ramp and only one made
      // after all 21 steps leaves the page. Once started, the ramp continues without further
      // presses.
      if (press && count_up_steps == 0) {
        results_alpha = 255;
        fade_flags |= 0x1;
        fade_step = 12.0f;
        fade_request = 200;
        notice_alpha_value = 1;
        notice_alpha_step = 12;
        display_phase = 2;
        break;
      }
      if (press) skip_request = true;
      if (skip_request && count_up_steps > 0) {
        results_alpha += 12;
        --count_up_steps;
      }
      break;
    case 2:
      if (fading) break;
      if (notices_left == 0) {
        display_phase = 3;
        break;
      }
      {
        // Reads the last entry, which stays queued until it has faded out.
        const ClearNotice& notice = notice_list[static_cast<std::size_t>(notices_left - 1)];
        shown_notice_message = notice.message;
        shown_notice_x = notice.x;
        shown_notice_y = notice.y;
        shown_notice_alpha = notice_alpha_value;
        // A press counts only at full opacity. The alpha climbs from 1 in steps of 12 to 253, is
        // clamped to 255 and holds there until the press sends it back down.
        if (notice_alpha_step == 0 && notice_alpha_value == 255 && press) notice_alpha_step = -12;
        notice_alpha_value += notice_alpha_step;
        if (notice_alpha_value >= 256) {
          notice_alpha_value = 255;
          notice_alpha_step = 0;
        } else if (notice_alpha_value < 0) {
          notice_alpha_value = 0;
          --notices_left;
          notice_alpha_step = 12;
        }
      }
      break;
    default:
      if (!fading) step = kClearEnd;
      break;
  }
}

std::int32_t SystemSaveState::tick(std::uint32_t pressed, const ClearInfo& info, CONFIGFILE& live,
                                   const std::filesystem::path& saves) {
  // These outputs describe one tick only; each is cleared here and set again by the step that
  // wants it shown.
  shown_notice_message = -1;
  system_message_type = -1;
  results_shown = false;
  switch (step) {
    case kClearCompute:
      compute_results(info, live);
      break;
    case kClearPause:
      step = kClearSave;
      break;
    case kClearSave:
      save_step(pressed, live, saves);
      // The display is entered on the tick the save finishes, but its first step runs on the next.
      if (!save_running && save_result != 0) enter_display();
      break;
    case kClearDisplay:
      display_step(pressed, info, live);
      break;
    default: {
      // A nonzero result is returned once, 2 for the timed mode and 1 for modes below 3.
      // compute_ticks is not cleared here, so start is needed before the state is used again.
      const std::int32_t result = game_mode < 3 ? 1 : 2;
      active = false;
      step = kClearCompute;
      return result;
    }
  }
  return 0;
}

}  // namespace orvek
