// The per-frame face of a character: its expression keys sampled at its face
// frame, with the mouth, jaw and tongue taken from a lip stream while it
// speaks. A lip stream is pairs of (shape, duration in half ticks) ended by
// 255; shape s is key lip_row * 6 + s of the face's keys, and each shape
// blends into the next over the last ten half ticks of its duration.
#include <algorithm>
#include <stdexcept>

#include "assets/face_asset.h"
#include "assets/facial_keys.h"
#include "assets/player_asset.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kFacePlaying = 0x1;
constexpr std::uint32_t kFaceLoops = 0x2;
constexpr std::uint32_t kLipStreamOn = 0x4;
constexpr std::uint32_t kFaceHeld = 0x10;
constexpr std::uint8_t kLipEnd = 255;
constexpr std::int64_t kShapesPerRow = 6;
constexpr std::int32_t kBlendUnits = 10;
constexpr std::int32_t kUnitsPerTick = 2;
constexpr std::uint32_t kLipMuscles = 0x3FFF000;  // muscles 12 to 25
constexpr int kFirstLipMuscle = 12;
constexpr int kLastLipMuscle = 25;

// The mouth, jaw and tongue of `from` into `into`; the gaze and the other
// muscles stay.
void take_lip_channels(FacialKey& into, const FacialKey& from) {
  for (int m = kFirstLipMuscle; m <= kLastLipMuscle; ++m) into.muscle[m] = from.muscle[m];
  into.jaw_angle = from.jaw_angle;
  into.jaw_shift = from.jaw_shift;
  into.tongue_angle_x = from.tongue_angle_x;
  into.tongue_angle_y = from.tongue_angle_y;
  into.tongue_length = from.tongue_length;
}

}  // namespace

void World::step_entity_face(WorldEntity& e, const PlayerAsset& asset) {
  static const std::vector<FacialKey> no_keys;
  const std::vector<FacialKey>& bank = asset.face ? asset.face->keys : no_keys;
  const std::vector<FacialKey>& keys = e.face_keys.empty() ? bank : e.face_keys;
  FacialKey face;
  sample_facial_keys(face, keys, static_cast<std::uint32_t>(e.face_frame));

  if ((e.face_flags & kLipStreamOn) && !e.lip_stream.empty()) {
    if (!e.lip_started) {
      e.lip_work = e.lip_stream;
      e.lip_elapsed = e.lip_duration = e.lip_pos = 0;
      e.lip_started = 1;
    }
    if (e.lip_elapsed >= e.lip_duration) {
      e.lip_elapsed -= e.lip_duration;
      const auto pos = static_cast<std::uint32_t>(e.lip_pos);
      if (pos >= e.lip_work.size()) throw std::runtime_error("unterminated lip stream");
      if (e.lip_work[pos] == kLipEnd) {
        // The end byte: this tick still shows shape 0, without a blend.
        e.face_flags &= ~kLipStreamOn;
        e.lip_shape = 0;
        e.lip_started = 0;
      } else {
        if (std::uint64_t(pos) + 2 >= e.lip_work.size()) throw std::runtime_error("truncated lip timing pair");
        e.lip_shape = e.lip_work[pos];
        e.lip_duration = e.lip_work[pos + 1];
        e.lip_pos = static_cast<std::int32_t>(pos + 2);
        const std::uint8_t next = e.lip_work[pos + 2];
        e.lip_next_shape = next == kLipEnd ? 0 : next;
      }
    }
    const std::int64_t row = std::int64_t(e.lip_row) * kShapesPerRow;
    const std::int64_t highest = row + std::max(e.lip_shape, e.lip_next_shape);
    if (row < 0 || e.lip_shape < 0 || e.lip_next_shape < 0 || highest >= static_cast<std::int64_t>(bank.size()))
      throw std::runtime_error("lip parameter outside MASK bank");
    FacialKey shape = bank[static_cast<std::size_t>(row + e.lip_shape)];
    FacialKey next_shape = bank[static_cast<std::size_t>(row + e.lip_next_shape)];
    FacialKey a, b;
    convert_facial_key_angles(a, shape);
    convert_facial_key_angles(b, next_shape);

    FacialKey mouth = a;
    if (e.lip_started && e.lip_duration - e.lip_elapsed < kBlendUnits) {
      const float elapsed = static_cast<float>(e.lip_elapsed);
      const float duration = static_cast<float>(e.lip_duration);
      float x = 0, scale = 1.0f;
      if (e.lip_duration >= kBlendUnits) {
        x = (elapsed - duration + kBlendUnits) / kBlendUnits;
      } else {
        // A pair of duration 0 shows the next shape outright instead of
        // dividing by zero.
        x = e.lip_duration == 0 ? 1.0f : elapsed / duration;
        scale = duration / kBlendUnits;
      }
      eval_facial_curve(mouth, a, b, x, scale, kLipMuscles);
    }
    take_lip_channels(face, mouth);
    if (e.lip_started) e.lip_elapsed += kUnitsPerTick;
  } else {
    e.lip_started = 0;
  }

  e.face_pose = face;
  e.face_pose_valid = 1;

  if ((e.face_flags & kFacePlaying) && !(e.face_flags & kFaceHeld)) {
    const auto frame = static_cast<std::uint32_t>(e.face_frame) + 1;
    e.face_frame = static_cast<std::int32_t>(frame);
    const std::int32_t last = keys.back().frame;
    if (frame >= static_cast<std::uint32_t>(last)) {
      if (e.face_flags & kFaceLoops) {
        e.face_frame = 0;
      } else {
        e.face_flags &= ~kFacePlaying;
        e.face_frame = last == 0 ? 0 : last - 1;
      }
    }
  }
}

void World::step_entity_face_reported(WorldEntity& e, const PlayerAsset& asset) {
  try {
    step_entity_face(e, asset);
  } catch (const std::runtime_error& error) {
    report(error.what());
  }
}

}  // namespace orvek
