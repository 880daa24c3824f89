#pragma once
// The plain records the running game's sound context keeps in the console
// game's layout: the SE slots and sequence handles the 33 voices resolve to,
// the level and pan ramps, the host audio slots the mixer renders, and the
// enemy, object and background bookkeeping.
#include <array>
#include <cstdint>
#include <memory>

#include "sound/mixer_stride.h"
#include "sound/pcm_clip.h"

namespace orvek {

inline constexpr std::uint32_t kSoundVoices = 33;  // voice numbers 0..32, one host audio slot each
inline constexpr std::uint32_t kSeSlots = 20;
inline constexpr std::uint32_t kMidiHandles = 8;
inline constexpr std::uint32_t kStreamChannels = 4;
inline constexpr std::uint32_t kSoundRamps = kSoundVoices + kMidiHandles + kStreamChannels;
inline constexpr std::uint32_t kFirstMidiRamp = kSoundVoices;
inline constexpr std::uint32_t kFirstStreamRamp = kSoundVoices + kMidiHandles;
inline constexpr std::uint32_t kEnemySoundEntries = 128;
inline constexpr std::uint32_t kEnemyVoices = 6;
inline constexpr std::uint32_t kObjectRequests = 16;
inline constexpr std::uint32_t kObjectVoices = 3;
inline constexpr std::uint32_t kBackgroundSlots = 3;

inline constexpr std::uint8_t kSlotIdle = 255;
inline constexpr std::uint8_t kSlotStartRequested = 1;
inline constexpr std::uint8_t kSlotStartSent = 254;

// An SE slot: which sound-effect port slot (driver voice) of which bank it
// holds, and the volume, pan and pitch the flush sends.
struct GsSlotInfoSe {
  std::uint8_t volume = 127;  // level + 128
  std::uint8_t pan = 64;
  std::uint8_t state = kSlotIdle;
  std::uint16_t pitch = 8192;
  std::int32_t bank = 0;
  std::int32_t program = 0;
  std::int32_t driver_voice = -1;  // port slot 0..15, -1 none
};

// A sequence handle: the sequence player it drives and what it plays.
struct MidiHandle {
  std::uint8_t volume = 127;
  std::uint8_t pan = 64;
  std::uint8_t state = kSlotIdle;
  std::uint16_t pitch = 8192;
  std::int32_t driver_voice = 0;  // sequence player
  std::int32_t bank = 0;          // sequence-file id
  std::int32_t sequence = 0;
  std::uint16_t live = 0;         // set by a background start
};

inline constexpr std::int32_t kRampIdle = 0;
inline constexpr std::int32_t kRampRising = 1;
inline constexpr std::int32_t kRampFalling = 2;

// Levels in steps of the driver's volume scale (0 full, -127 silent); ramp
// steps run 60 times a second.
struct LevelRamp {
  float level = 0;
  float level_step = 0;
  float level_target = 0;
  float pan = 0;  // offset around the centre
  float pan_step = 0;
  float pan_target = 0;
  std::int32_t level_ticks = 0;
  std::int32_t level_state = kRampIdle;
  std::int32_t pan_ticks = 0;
  std::int32_t pan_state = kRampIdle;
  std::int32_t pitch = 0;  // the last pitch offset given to the voice
};

// A host voice the mixer renders: a clip at a position, with its volume, a
// fade gain ramp and left and right gains.
struct AudioSlot {
  std::shared_ptr<const PcmClip> clip;  // none: silent
  std::uint32_t stream_rate = 0;        // kept for the stream slots; the mixer leaves it alone
  double position = 0;                  // source frames
  double elapsed = 0;                   // source frames played (a one-shot stops at the clip's length)
  float volume = 1.0f;
  float gain = 1.0f;
  float gain_target = 1.0f;
  std::uint32_t gain_frames = 0;  // frames left in the gain ramp
  std::uint8_t loop = 0;
  float left_gain = 1.0f;
  float right_gain = 1.0f;
  // The mixer's strides of the position and the elapsed count, kept between runs.
  MixerStride position_stride;
  MixerStride elapsed_stride;
};

struct EnemyInfo {
  float x = 0, y = 0, z = 0;
  float distance = 0;
  std::int32_t code_a = 0;
  std::int32_t code_b = 0;
  std::int32_t fade_in = 0;
  std::uint8_t a_pending = 0;
  std::uint8_t b_pending = 0;
  std::int32_t start_a = 0;
  std::int32_t start_b = 0;
  std::uint8_t priority = 0;
  std::int8_t pan = 0;
  std::int8_t volume = 0;
};

struct EnemyVoiceRequest {
  std::uint8_t active = 0;
  std::int32_t enemy = 0;
  std::int32_t code = 0;
  std::int32_t kind = 0;
};

struct DeferredBackgroundStart {
  std::uint8_t pending = 0;
  std::int32_t program = 0;
  std::int32_t fade = 0;
};

struct ObjectRequest {
  float x = 0, y = 0, z = 0;
  float distance = 0;
  std::int32_t code = 0;
  std::int32_t window_slot = -1;
  std::int32_t value = 0;
  std::int32_t kind = 0;
  std::int32_t pan = 0;
  std::int8_t level = 0;
  std::uint8_t fresh = 0;  // the new flag of the per-step pass
  std::int32_t flags_3d = 0;
  std::int32_t level_from = 0, level_to = 0, level_ticks = 0;
  std::int32_t pan_from = 0, pan_to = 0, pan_ticks = 0;
};

struct ObjectVoice {
  std::int32_t code = 0;
  std::uint8_t active = 0;
  std::int32_t request = 0;
};

// Target, steps left, current depth, step per flush.
struct ReverbDepthRamp {
  std::int32_t target = 0;
  std::int32_t steps_left = 0;
  std::int32_t current = 0;
  std::int32_t step = 0;
};

// Where sounds are heard from, written by the host each tick: the eye of the
// scene camera, the player, and the camera's yaw (65536 a turn).
struct SoundListener {
  float eye_x = 0, eye_y = 0, eye_z = 0;
  float player_x = 0, player_y = 0, player_z = 0;
  std::uint32_t camera_angle = 0;
};

}  // namespace orvek
