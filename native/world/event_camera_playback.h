#pragma once
// Where the playing event camera is: its key, the frames played within it,
// and the switches of its playback.
#include <cstdint>

namespace orvek {

struct EventCameraPlayback {
  std::uint32_t keyframe = 0;
  std::uint32_t keyframe_tick = 0;    // frames played within the key
  std::uint32_t mask_keyframe = 0;    // key whose object mask and light mask apply
  bool finished = false;              // the last key is reached and held
  bool restart = false;               // (re)started; its first frame is still to be handled
  bool paused = false;
  std::uint32_t loop_frames = 0;      // the loop length event scripts give the playing camera
};

}  // namespace orvek
