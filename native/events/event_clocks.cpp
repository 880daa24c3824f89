// The play-time clocks, the event deadline, the character flag and the
// request to skip an event scene.
#include <algorithm>

#include "events/event_vm.h"

namespace orvek {

namespace {

// ev_flg bits that arm each deadline mode and end it when they clear.
constexpr std::uint32_t kDeadlineBits[4] = {0, 69, 67, 70};

// Saturating add: the inner min keeps the remaining room at 0 when the clock is already at or
// above kClockCap, so the unsigned subtraction cannot wrap.
void advance_clock(std::uint32_t& clock, std::uint32_t n) { clock += std::min(n, kClockCap - std::min(clock, kClockCap)); }

}  // namespace

void EventVm::tick_clocks(std::uint32_t n) {
  const std::uint32_t sp_flg = word0(kSpFlg);
  std::uint32_t& st_flg = word0(kStFlg);
  std::uint32_t& cb_flg = word0(kCbFlg);
  std::uint32_t& gm_flg = word0(kGmFlg);
  std::uint32_t& ts_flg = word0(kTsFlg);

  if (word0(kEvFlg) & 0x10000000) advance_clock(game->play_time, n);
  if (gm_flg & 0x80000000) advance_clock(game->game_time, n);

  if ((sp_flg & 0x200) && deadline_ticks != 0) {
    // Counts down to 0 and stays there: an odd step must not wrap past it.
    deadline_ticks -= std::min(n, deadline_ticks);
    // An armed deadline is dropped once its event bit clears. Mode 0 then also fails the expiry
    // gate below, so a cancelled deadline never expires, even on the tick that reaches 0.
    if (deadline_mode >= 1 && deadline_mode <= 3 && !test_flag(kEvFlg, kDeadlineBits[deadline_mode])) {
      deadline_mode = 0;
      deadline_ticks = 0;
    }
  }

  // deadline_beep_wait is a threshold on the ticks left, not a countdown: the first cue sets it to
  // 600, the next to 540, then 480. Threshold and cue number advance even when the stream is
  // muted, so cues stay in step with the time left.
  if (deadline_ticks != 0 && deadline_mode == 3 && (sp_flg & 0x200) && deadline_beep_wait >= deadline_ticks) {
    deadline_beep_wait = deadline_beep_count == 0 ? 600 : deadline_beep_wait - 60;
    if (!(ts_flg & 0x80) && !(cb_flg & 1) && play_stream) play_stream(deadline_beep_count);
    deadline_beep_count += 1;
  }

  // Expiry waits at 0 ticks until all bits of 0x15E00 are set in ts_flg; expire() clears 0x4000,
  // one of them, which closes this gate again.
  if (deadline_mode == 0 || deadline_ticks != 0 || !(sp_flg & 0x200) || !(gm_flg & 0x20000000) || (ts_flg & 0x80) ||
      (ts_flg & 0x15E00) != 0x15E00 || (cb_flg & 1))
    return;
  const auto expire = [&] {
    word0(kSpFlg) = 0x20;
    ts_flg = (ts_flg & ~0x4000u) | 0x100;
    st_flg &= ~0x200u;
    gm_flg |= 0x400;
    bank13_copy |= 0x10002;
    deadline_expired = 1;
  };
  if (test_flag(kEvFlg, 69)) {
    if (st_flg & 0x200) {
      st_flg |= 0x400000;
      cb_flg = (cb_flg | 0x2000) & ~0x1000u;
    }
    if (start_effect) start_effect(26);
    game->hp = -1;
    apply_flag(kEvFlg, 69, 1);
  }
  if (test_flag(kEvFlg, 67)) {
    expire();
    apply_flag(kEvFlg, 67, 1);
  }
  if (test_flag(kEvFlg, 70)) {
    if (play_stream) play_stream(11);
    expire();
    apply_flag(kEvFlg, 70, 1);
  }
}

bool EventVm::deadline_visible() const {
  return deadline_ticks != 0 && (word0(kSpFlg) & 0x200) && !(flags.word(3, 10) & 0x4);
}

void EventVm::refresh_character_flag() {
  word0(kCbFlg) &= ~0x400u;
  character_flag_from_event_bits(true);
}

// Bit 0x10000000 is the pending request itself, so a repeated call returns false while it stays
// set.
bool EventVm::request_skip() {
  std::uint32_t& cb_flg = word0(kCbFlg);
  if (!(cb_flg & 4) || (word0(kStFlg) & 0x1C040008) || (cb_flg & 0x10000000)) return false;
  cb_flg |= 0x10000000;
  return true;
}

}  // namespace orvek
