#pragma once
// Per-cut clip ranges and projection values that the console game kept in
// code rather than in the room files: a few cuts and event camera keys of
// particular rooms need a nearer or farther clip, a wider projection or a
// smaller screen extent. Each lookup searches the stage's list (stages 0 to
// 9) for the first record of the room and cut or key.
#include <array>
#include <cstdint>

namespace orvek {

struct ClipRange {
  float near_clip = 0;
  float far_clip = 0;
  friend bool operator==(const ClipRange&, const ClipRange&) = default;
};

// Two projection values and two screen extents.
using CutScreenRect = std::array<float, 4>;

inline constexpr ClipRange kForcedClipRange{1.0f, 20000.0f};
inline constexpr ClipRange kDefaultClipRange{2.0f, 20000.0f};
inline constexpr ClipRange kUnclippedRange{1.0f, 99.0f};
inline constexpr CutScreenRect kDefaultScreenRect{320.0f, 240.0f, 2047.0f, 2047.0f};

// Bank 12 bit 0x200: the per-cut clip values apply.
inline constexpr std::uint32_t kCutClipFlag = 0x200;

// The clip range of a room cut; forced gives (1, 20000), an unlisted cut or
// a stage of 10 or more (2, 20000).
ClipRange cut_depth_range_for_row(std::int32_t stage, std::int32_t room, std::int32_t cut, bool forced);
// The projection record of a room cut.
CutScreenRect cut_screen_rect2(std::int32_t stage, std::int32_t room, std::int32_t cut);
// The clip range of the per-frame camera pass: (1, 99) while the cut-clip
// flag is clear, (1, 20000) while bank 11 has 0x40 (the eye camera), else
// the saved pair.
ClipRange cut_depth_range(const ClipRange& saved, std::uint32_t bank12, std::uint32_t bank11);
// The clip range of an event camera key; unlisted keys get (2, 20000) with
// the cut-clip flag and (1, 99) without.
ClipRange event_camera_depth_range(std::int32_t stage, std::int32_t room, std::int32_t third_key, std::int32_t key,
                                   std::uint32_t bank12);
// The projection record of an event camera key.
CutScreenRect cut_screen_rect(std::int32_t stage, std::int32_t room, std::int32_t third_key, std::int32_t key);

}  // namespace orvek
