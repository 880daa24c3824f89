/*
 * Picks, starts and advances the actions of an enemy. A family finds a record with search, hands
 * it to start, and then each tick uses run_routine and step_motion on the same ActionBlock. start
 * sets the motion words that step_motion plays, and step_motion turns the frame reached into
 * act_rate, on the same scale as act_end.
 */
#include "enemies/action_table.h"

#include "bridge/enemy_services.h"
#include "enemies/family_work.h"
#include "enemies/zonzon_report.h"

namespace action_table {

Found search(const ActionRecord* table, std::int32_t count, std::int32_t from, std::int32_t to) {
  Found found;
  if (!table || count <= 0) return found;
  // The key keeps the low 8 bits of each number, so from -2, the action number after a reset,
  // finds the 254 records.
  const std::int32_t key = action_key(from, to);
  std::int32_t lo = 0, hi = count;
  while (hi >= lo) {
    const std::int32_t mid = (lo + hi) / 2;
    // hi starts at count, not count - 1, so mid can reach count, and does so only for a key above
    // the last one. With one record and a larger key, lo becomes 1 and mid is 1.
    if (mid >= count) {
      found.past_end = true;
      return found;
    }
    const std::int32_t k = table[mid].key;
    if (k == key) {
      found.record = &table[mid];
      return found;
    }
    if (key < k)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return found;
}

std::int32_t blend_rate(std::uint8_t blend) {
  // The factor equals 65536 / 255: a blend of 255 gives 65536, and 128 gives 32896 with the
  // fraction dropped.
  return static_cast<std::int32_t>(static_cast<double>(blend) * 257.00392156862745);
}

void start(ORVEK_ENEMY_WORK* w, ActionBlock& block, ActionSaved& saved, std::uint32_t flags,
           const ActionRecord& r, std::int32_t action, const ActionRoutine* routines, std::size_t routine_count) {
  // The copies come first because the lines below overwrite every word they save except flags.
  saved.old_flags = flags;
  saved.old_aflags = block.aflags;
  saved.old_func = block.act_func;
  saved.old_act = block.act;
  saved.old_mtn_flg = family_work::mtn_flg(*w);
  block.aflags = 0;
  block.act_func = r.routine < routine_count ? routines[r.routine] : nullptr;
  block.act.act_count = 0;
  block.act.act_frame = r.start;
  w->mtn_no = r.motion;
  w->frm_no = static_cast<std::int32_t>(r.start) * 65536;
  w->hokan_rate = blend_rate(r.blend);
  w->hokan_count = r.interp;
  // Hold wins when both bits are set. Neither bit reaches mtn_flg, which takes the low 16 bits
  // only.
  w->mtn_add = (r.flags & kHold) ? 0 : (r.flags & kBackwards) ? -65536 : 65536;
  family_work::mtn_flg(*w) = r.flags & 0xFFFFu;
  block.act.act_end = static_cast<std::int32_t>(r.end * 65536.0f);
  block.act.act_no = action;
}

void run_routine(ORVEK_ENEMY_WORK* w, void* exp0, ActionBlock& block) {
  if (!block.act_func) return;
  block.act_func(w, exp0, block.act.act_count);
  ++block.act.act_count;
}

void step_motion(ORVEK_ENEMY_WORK* w, ActionBlock& block, const StepTexts& texts) {
  const auto set_motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!set_motion) {
    orvek_enemy_report_own(w, texts.set_motion);
    return;
  }
  // The motion service answers a nonzero word when the clip wrapped in this
  // step; each such step counts one wrap.
  const std::int32_t wrapped = set_motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w))) != 0;
  // With act_frame 0x0002001D, a wrap and frm_no now at 0x10000, the result is 0x00030001.
  const std::uint32_t wraps = ((block.act.act_frame >> 16) + static_cast<std::uint32_t>(wrapped)) & 0xFFFFu;
  block.act.act_frame = (wraps << 16) + (static_cast<std::uint32_t>(w->frm_no / 65536) & 0xFFFFu);
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) {
    orvek_enemy_report_own(w, texts.frame_count);
    return;
  }
  const std::int32_t n = frames(w, w->mtn_no);
  if (n == 0) {
    orvek_enemy_report_own(w, texts.missing);
    return;
  }
  // A single frame would make the divisor below zero. With 21 frames and frm_no at frame 10, the
  // rate is 655360 / 20 = 32768, halfway.
  if (n == 1) {
    orvek_enemy_report_own(w, texts.single_frame);
    return;
  }
  block.act.act_rate = static_cast<std::int32_t>(static_cast<std::int64_t>(w->frm_no) / (std::int64_t{n} - 1));
}

}  // namespace action_table
