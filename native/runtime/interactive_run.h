#pragma once
// The interactive run: SDL, the controllers, the window, the SDL presentation
// path and the audio device; then the main loop, which is the only place
// where wall-clock time enters the game (it runs fixed 1/30 s ticks from a
// time accumulator, renders, presents and sleeps); then the shutdown with
// the run statistics.
//
// The loop reaches the clock, SDL's event queue, the display and the screen
// through a LoopPlatform, so that tests drive it with a clock of their own.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>

namespace orvek {

struct Host;

// Unless SDL_VIDEODRIVER names a driver, SDL may fall back to a driver that
// opens no window anywhere (offscreen, dummy) when no display can be reached,
// and the game would run unseen for ever. This offers SDL only the drivers
// that show a window, so that start-up fails with SDL's reason instead; a
// windowed run sets it before anything (the OpenGL backend's context
// included) starts SDL's video.
void offer_only_window_drivers();

class LoopPlatform {
 public:
  virtual ~LoopPlatform() = default;
  // Monotonic nanoseconds.
  virtual std::uint64_t now_ns() = 0;
  // SDL_PollEvent.
  virtual bool poll_event(SDL_Event& event) = 0;
  // SDL_WaitEventTimeout.
  virtual bool wait_event(SDL_Event& event, int timeout_ms) = 0;
  // The refresh rate of the window's display mode; 0 when unknown.
  virtual int refresh_rate() = 0;
  // Uploads the frame and presents it; presents the texture as it is again.
  virtual void present_frame(const std::uint32_t* pixels) = 0;
  virtual void present_again() = 0;
  virtual void set_title(const std::string& title) = 0;
  virtual void pause_audio(bool pause) = 0;
  // A GUI modifier and the W key are both held (a quit then is ignored).
  virtual bool gui_w_held() = 0;
};

// The platform of a real run: SDL and the steady clock.
class SdlLoopPlatform final : public LoopPlatform {
 public:
  explicit SdlLoopPlatform(Host& host) : host_(host) {}
  std::uint64_t now_ns() override;
  bool poll_event(SDL_Event& event) override;
  bool wait_event(SDL_Event& event, int timeout_ms) override;
  int refresh_rate() override;
  void present_frame(const std::uint32_t* pixels) override;
  void present_again() override;
  void set_title(const std::string& title) override;
  void pause_audio(bool pause) override;
  bool gui_w_held() override;

 private:
  Host& host_;
};

// What a pass runs for a tick and for a render; tests put counters here.
struct LoopSteps {
  std::function<void(Host&)> tick;
  std::function<void(Host&)> render;
};

// The steps of the game: game_tick and run_frame.
LoopSteps game_loop_steps();

// Runs passes until the loop ends (quit, Escape in preview, a tick's quit
// request, --frames).
void run_main_loop(Host& host, LoopPlatform& platform, const LoopSteps& steps);

// One pass of the loop; false when the loop has ended.
bool loop_pass(Host& host, LoopPlatform& platform, const LoopSteps& steps);

// Presentations per tick of the video settings on a display of that refresh
// rate: 0 means unlimited.
std::int32_t presentations_per_tick(std::int32_t frame_rate, bool frame_generation, int refresh_rate);

// The window title of the running state.
std::string window_title(const Host& host);

// The window (1280 x 960, centred), the SDL renderer with its logical size
// and the 640 x 480 streaming texture; prints the presentation line. SDL's
// video must be initialised; failures throw SDL's error.
void open_window(Host& host);

// The 48 kHz stereo output device, unpaused; without one the run goes on
// silently ("Audio output unavailable: " and SDL's error).
void open_audio(Host& host);

// Start-up of the interactive run (SDL, inputs, window, presentation, audio),
// the loop and the shutdown. Returns 0.
int interactive_run(Host& host);

// The run statistics and the release order after the loop. Returns 0.
int shut_down(Host& host, LoopPlatform& platform);

}  // namespace orvek
