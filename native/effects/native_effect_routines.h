#pragma once
// The effect routines the native dispatcher calls by id rather than through
// the effect-id table, with the shapes their effects need; the ones that
// answer a bool or take a shown byte say whether the work's quad is drawn
// this frame.
#include <cstdint>

#include "effects/effect_routine.h"

namespace orvek {

bool gkEff369(EffectSprite& op);                                   // 369
bool gkEff308(EffectSprite& op);                                   // 308 spark streaks
void gkEff30a(EffectSprite& op, const PlayerView& view);           // 310 camera shake
void gkEff349(EffectSprite& op);                                   // 349 owner callback
bool gkEff309(EffectSprite& op);                                   // 309 blood spray
bool gkEff30b(EffectSprite& op);                                   // 311 blood spray
bool gkEff307(EffectSprite& op, const PlayerView& view);           // 307 claw plane
bool gkEff30c(EffectSprite& op);                                   // 312 claw
bool gkEff_E00_Blood(EffectSprite& op);                            // 296 blood splash sprite
void gkEff_E00_BloodBurst(EffectSprite& op, const PlayerView& view);       // 297
bool gkEff_E11_SearchLightDraw(EffectSprite& op, const PlayerView& view);  // 261
bool gkEff_E16_LaserSightDraw(EffectSprite& op, const PlayerView& view);   // 270
void gkEff000(EffectSprite& op, const PlayerView& view);           // 0 shell casing
void gkEff002(EffectSprite& op, std::uint8_t& shown);              // 2 smoke puff
void gkEff005(EffectSprite& op, std::uint8_t& shown);              // 5
void gkEff007(EffectSprite& op, const PlayerView& view);           // 7 dropped clip
void gkEff123(EffectSprite& op, std::uint8_t& shown);              // 123 sparkles
void gkEff126(EffectSprite& op, std::uint8_t& shown);              // 126 debris and dust
void gkEff182(EffectSprite& op, std::uint8_t& shown);              // 182 drifting smoke
void gkEff230(EffectSprite& op, std::uint8_t& shown);              // 230 fire sprite
void gkEff199(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff357(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_Sub360(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_Sub361(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff368(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff_Sub398(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);

// Appends to w.parts an untextured world-space triangle a, b, c with a
// colour per corner, blended 8/10 and unfogged.
void push_effect_triangle(EffectSprite& w, const NJS_VECTOR& a, const NJS_VECTOR& b, const NJS_VECTOR& c,
                          std::uint32_t colour_a, std::uint32_t colour_b, std::uint32_t colour_c);

// The casing's vertical decay: slower in water (flg2 0x100000), where its
// forward speed also fades.
void effect_fall_step(EffectSprite& w);
// Queues a puff of effect 2 of `type` and `mdlver` at w, of w's base scale,
// its UV table starting at w's ct0 (lkono).
void queue_effect_002_at(const EffectSprite& w, std::int32_t type, std::int32_t mdlver);

// The short steps the dispatcher carries itself: the muzzle flash (9), the
// moving-wall release (17), the UV scroll (120), the fixed UV frame (122),
// the debris spawner (125), the smoke emitter (181) and the animated fire (218).
void gkEff009(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff017(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff120(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff122(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff125(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff181(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);
void gkEff218(EffectSprite& op, const PlayerView& view, std::uint8_t& shown);

}  // namespace orvek
