#pragma once
// The sound requests that the game's screens and scripted scenes make: system
// sounds, player voices, ADV music and fading the music out. The sound system
// implements them; callers hold only this interface.
//
// The runtime binds its GameSound. UnbuiltSound plays nothing and remembers
// which requests were made ("<request>: not built yet" once each), for a
// caller without a sound context, such as the door probe and its benchmark;
// other tests bind recorders of their own.
#include <cstdint>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "assets/not_built_set.h"

namespace orvek {

class SoundRequests {
 public:
  virtual ~SoundRequests() = default;

  // System sound effect n (2 cursor move, 3 confirm, 0 cancel, 10 door shake).
  virtual void sound_play_system_se(std::int32_t n) = 0;
  // Player voice line n (534 for each blast of the explosion ending).
  virtual void sound_play_player_voice(std::int32_t n) = 0;
  // ADV music n + 8 on the music stream, remembered as the BGM.
  virtual void sound_play_adv_music(std::int32_t n) = 0;
  // With music, both music streams fade out over `steps` ramp steps (0: at
  // once); with all, every sound effect and sequence handle too, and the
  // object requests and background programs are forgotten.
  virtual void sound_fade_out_all(bool music, bool all, std::int32_t steps) = 0;
  // The system sound word 0x80000000 | bank << 8 | program: program word &
  // 0xFF of bank (word >> 8) & 0xF.
  virtual void sound_play_system_midi(std::uint32_t word) = 0;
};

// A sound context in which nothing sounds.
class UnbuiltSound final : public SoundRequests {
 public:
  void sound_play_system_se(std::int32_t) override { asked("sound_play_system_se"); }
  void sound_play_player_voice(std::int32_t) override { asked("sound_play_player_voice"); }
  void sound_play_adv_music(std::int32_t) override { asked("sound_play_adv_music"); }
  void sound_fade_out_all(bool, bool, std::int32_t) override { asked("sound_fade_out_all"); }
  void sound_play_system_midi(std::uint32_t) override { asked("sound_play_system_midi"); }

  // Names of the requests made so far, in name order.
  const std::set<std::string, std::less<>>& not_built() const { return asked_.names(); }
  // "<request>: not built yet", one line each.
  void report_not_built(std::ostream& out) const { asked_.report(out); }

 private:
  void asked(std::string_view request) { asked_.note(request); }
  NotBuiltSet asked_;
};

}  // namespace orvek
