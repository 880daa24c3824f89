#pragma once
// One game tick: 1/30 s of the whole game. The interactive loop calls
// game_tick whenever its accumulator holds a full step; the headless run calls
// headless_tick for each of its ticks. What each step does is the step's own
// business (host_steps.h); the tick fixes which steps run, in what order and
// under which conditions.
#include <cstdint>

namespace orvek {

struct Host;

// One tick of the interactive run.
void game_tick(Host& host);

// Tick t of the headless run; `last` is the run's last tick (whose frame alone
// is fully drawn). Returns false when the title menu asked to quit.
bool headless_tick(Host& host, std::uint32_t t, bool last);

// Draws the current frame whole, as the last tick of a headless run does:
// for a run that stops before its last tick.
void headless_last_frame(Host& host);

// Mixes 1/30 s of audio (1600 stereo frames at 48 kHz); queues it when an
// audio device is open and holds less than 0.25 s, else drops it.
void mix_audio(Host& host);

// Hides what both players hold until released (input changes owner).
void reset_player_inputs(Host& host);

}  // namespace orvek
