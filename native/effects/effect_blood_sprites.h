#pragma once
// The blood sprites' shared pieces: the animation tables of {frame, hold}
// entries over UV rows in texels of a 256-texel sheet, the animation step,
// the drop a moving blob leaves behind and the pixel UV frame.
#include <cstdint>
#include <span>
#include <string_view>

#include "effects/effect_request.h"
#include "world/effect_slot.h"

namespace orvek {

// One entry of a blood-sprite animation: a UV row (100 or more shows
// nothing), or kBloodAnimEnd (the effect ends), or kBloodAnimJump (go on at
// the entry whose index is hold).
struct BloodAnimEntry {
  std::int16_t frame = 0;
  std::int16_t hold = 0;
};
inline constexpr std::int16_t kBloodAnimEnd = -1;   // 0xFFFF
inline constexpr std::int16_t kBloodAnimJump = -2;  // 0xFFFE
inline constexpr std::int16_t kBloodAnimHidden = 100;

inline constexpr std::string_view kBloodCursorText = "gkEff blood sprite: animation cursor outside table";
inline constexpr std::string_view kBloodUvText = "gkEff blood sprite: UV cursor outside table";

// The size and UVs of a texel row: sx = bsx x w / 100, sy = bsy x h / 100;
// u from u / 255 to (u + w - 1) / 255 (vertices 0, 2 low, 1, 3 high), v from
// v / 255 to (v + h - 1) / 255 (vertices 0, 1 low, 2, 3 high); shown while
// flg is not 0.
void set_pixel_uv_frame(EffectSprite& w, const EffectUvRow& row, std::uint8_t& shown);

// One frame of a blood sprite's animation: the cursor ct1 must be at most
// cursor_bound and the UV row at most uv_bound, else the text is reported
// and the effect ends (a routine may name its own texts). Runs only while
// mode2 is set.
void blood_sprite_step(EffectSprite& w, std::span<const BloodAnimEntry> anim, std::int32_t cursor_bound,
                       std::span<const EffectUvRow> uv, std::int32_t uv_bound, std::uint8_t& shown,
                       std::string_view cursor_text = kBloodCursorText, std::string_view uv_text = kBloodUvText);

// The step with bounds 6 and 28 over tables the caller gives.
void step_blood_sprite_uv(EffectSprite& w, std::span<const BloodAnimEntry> anim, std::span<const EffectUvRow> uv,
                          std::uint8_t& shown);

// Queues a drop (effect 372) at the work's place that flies back along its
// horizontal speed, and answers the queued request.
EF& spawn_blood_drop(const EffectSprite& w);

// The spurts' 3D sprite: the work's quad scaled and turned about Z, drawn
// as a camera-facing part of the enemy texture list txp at the work's place
// (its node's, moved by the link offset, when linked).
void gkEff_3DSpriteDraw(EffectSprite& w);

// Writes the colour into all four corners.
void set_blood_colour(EffectSprite& w, std::uint32_t colour);

}  // namespace orvek
