#pragma once
// A loop platform for the interactive loop's tests: a clock that moves only
// when the loop waits (or the test moves it), queued events, and counts of
// the presentations.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runtime/interactive_run.h"

namespace hosttest {

constexpr std::uint64_t kMs = 1000000;

class ClockPlatform final : public orvek::LoopPlatform {
 public:
  std::uint64_t now = 1000 * kMs;
  std::deque<SDL_Event> events;
  std::vector<int> waits;  // timeouts asked for, in ms
  int refresh = 60;
  int presents = 0, repeats = 0;

  std::uint64_t now_ns() override { return now; }
  bool poll_event(SDL_Event& event) override {
    if (events.empty()) return false;
    event = events.front();
    events.pop_front();
    return true;
  }
  bool wait_event(SDL_Event&, int timeout_ms) override {
    waits.push_back(timeout_ms);
    now += static_cast<std::uint64_t>(timeout_ms) * kMs;
    return false;
  }
  int refresh_rate() override { return refresh; }
  void present_frame(const std::uint32_t*) override { ++presents; }
  void present_again() override { ++repeats; }
  void set_title(const std::string&) override {}
  void pause_audio(bool) override {}
  bool gui_w_held() override { return false; }
};

}  // namespace hosttest
