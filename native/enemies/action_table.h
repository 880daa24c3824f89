#pragma once
// The action engine of the families that play their motions as actions: a
// sorted table of records keyed by (from action, to action), a binary search
// over it, the start of a record (motion, start frame, blend, end, play
// direction and the action's per-tick routine change together) and the
// per-tick step that plays the motion and measures its progress. Families 19
// and 29 share it; each adds its own words around it.
//
// Nothing here throws; a failing service is reported through the work's
// slot 0 with the family's text and the step keeps what it had.
#include <cstddef>
#include <cstdint>

#include "enemies/enemy_work.h"

namespace action_table {

// One action record. Key: from × 256 + to (both 8-bit action numbers);
// `from` 255 is an action's default record, 254 the record used after a
// reset.
struct ActionRecord {
  std::int32_t key;
  std::uint8_t motion;
  std::uint8_t start;    // start frame
  std::uint8_t blend;    // × 65535 / 255 into hokan_rate
  std::uint8_t interp;   // interpolation frames into hokan_count
  float end;             // fraction of the motion at which the action counts as done
  std::uint32_t flags;   // low 16 bits: mtn_flg; 0x20000 rate 0, 0x40000 backwards; 0x80000 foot anchor
  std::uint8_t routine;  // action routine index; past the family's routines: none
};

inline constexpr std::uint32_t kHold = 0x20000;
inline constexpr std::uint32_t kBackwards = 0x40000;
inline constexpr std::uint32_t kAnchor = 0x80000;

constexpr std::int32_t action_key(std::int32_t from, std::int32_t to) { return (from & 0xFF) * 256 + (to & 0xFF); }

// An action's per-tick routine: (work, the family's record, call count; 0 on
// the first call).
using ActionRoutine = void (*)(ORVEK_ENEMY_WORK* work, void* exp0, std::uint32_t count);

// The action words of a family's record.
struct ActionWords {
  std::uint32_t act_frame;  // low 16 bits: frame; high 16: wraps since the action started
  std::int32_t act_no;      // -2 after a reset
  std::int32_t act_rate;    // 16.16 progress: frm_no / (frames - 1)
  std::int32_t act_end;     // 16.16 progress at which the action is done
  std::uint32_t act_count;  // routine calls since the action started
};
static_assert(sizeof(ActionWords) == 20);

// The running action: its bits, its routine and its words.
struct ActionBlock {
  std::uint32_t aflags;
  std::uint32_t spare_4;
  ActionRoutine act_func;
  ActionWords act;
};
static_assert(sizeof(ActionBlock) == 40);

// The copies taken when an action starts.
struct ActionSaved {
  std::uint32_t old_flags;
  std::uint32_t old_aflags;
  ActionRoutine old_func;
  ActionWords old_act;
  std::uint32_t old_mtn_flg;
};
static_assert(sizeof(ActionSaved) == 40);

// The result of a search: the record, or none; `past_end` when the search
// ran off the table's end (the key is above every key).
struct Found {
  const ActionRecord* record = nullptr;
  bool past_end = false;
};

// Binary search over `count` sorted records, lo 0 and hi count: the middle
// reaching count ends the search past the end.
Found search(const ActionRecord* table, std::int32_t count, std::int32_t from, std::int32_t to);

// blend × 65535 / 255 as the product with 257.00392156862745, truncated.
std::int32_t blend_rate(std::uint8_t blend);

// Starts `record` as action `action`: saves the old copies, clears aflags,
// installs the routine (null when the index is `routines` or more), resets
// the count, sets the motion words of the work, the end and the action
// number. `flags` is the family's state word saved with the copies.
void start(ORVEK_ENEMY_WORK* work, ActionBlock& block, ActionSaved& saved, std::uint32_t flags,
           const ActionRecord& record, std::int32_t action, const ActionRoutine* routines, std::size_t routine_count);

// The family's texts for the motion step.
struct StepTexts {
  const char* set_motion;     // no gkSetMotion slot
  const char* frame_count;    // no frame-count slot
  const char* missing;        // frame count 0
  const char* single_frame;   // frame count 1
};

// Calls the routine when set (with the count, then counts up).
void run_routine(ORVEK_ENEMY_WORK* work, void* exp0, ActionBlock& block);

// Plays the work's motion one step with (mtn_add, mtn_flg), adds the wraps
// to the high half of act_frame and takes the frame into its low half, then
// act_rate = frm_no / (frames - 1). act_rate is kept when gkSetMotion is
// missing and on the frame-count failures.
void step_motion(ORVEK_ENEMY_WORK* work, ActionBlock& block, const StepTexts& texts);

}  // namespace action_table
