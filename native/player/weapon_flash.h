#pragma once
// The weapon flash of an effect slot: the muzzle flash the gun fire asks for,
// stepped once per tick by the effect update and drawn by the frame's scene
// build as textured quads. Types 0 and 5 are a crossed flash, type 3 eight
// spark trails cut at the room walls, types 1, 2 and 4 a star of blades. Every
// quad takes its texture rectangle from a fixed table by variant and frame.
// Main thread only (the blend state it sets is process-wide).
#include <cstdint>
#include <functional>

#include "assets/scene.h"
#include "assets/vector.h"
#include "world/effect_slot.h"

namespace orvek {

class World;

// A texture rectangle in fractions of the texture: corner u, v and the size.
struct FlashUv {
  float u, v, width, height;
};

// The crossed flash's rectangles (row = variant * 4 + k) and those of the
// blade flash and the trails (rows 0 to 17 the blades, 18 to 25 the trails).
extern const FlashUv kCrossedFlashUv[8];
extern const FlashUv kBladeFlashUv[26];

// The wall probe of the trails: sweeps from `start` along `vector` against
// walls of `mask`; on a hit it writes the distance from `start` and answers
// true.
using FlashWallProbe =
    std::function<bool(const NJS_VECTOR& start, const NJS_VECTOR& vector, std::uint32_t mask, float& distance)>;

struct WeaponFlashContext {
  FlashWallProbe wall_probe;
};

// Pass bit of the caller: leave out flashes whose pass_flags have 0x40.
inline constexpr std::uint32_t kFlashPassExcludes = 0x4000;
// Wall mask the trails probe with.
inline constexpr std::uint32_t kFlashWallMask = 0x400;

// One tick of the flash: starts it, counts its frames and ends it (flags 0).
// Throws "weapon flash type outside original table" for a type above 5.
void init_weapon_flash(EffectWeaponFlash& flash);

// Appends this frame's triangles of the flash to the scene. `texture_base` is
// the scene's texture count when the flash textures were appended; `node` the
// linked node's matrix (null: the work's own). A flash not drawn this frame
// adds nothing; a bad work throws (texts in the drawing code).
void draw_weapon_flash(EffectWeaponFlash& flash, Scene& scene, std::uint32_t texture_base, std::uint32_t pass_flags,
                       const WeaponFlashContext* context, const float* node);

// Two triangles (corners 0, 1, 2 and 1, 3, 2), each corner through `matrix`;
// corner k takes u + width when bit 0 of k differs from `flip`, and v + height
// for corners 2 and 3. The blend pair is set as the console's blend modes and
// the resulting ALPHA value stored.
void draw_flash_quad(Scene& scene, const float* matrix, const NJS_VECTOR (&corners)[4], const FlashUv& uv,
                     std::uint32_t texture, std::uint32_t colour, std::int32_t blend_src, std::int32_t blend_dst,
                     bool flip);

// The frame build's flash pass: for every slot carrying a live flash that
// advanced this tick, the flash texture group appended once, then the flash
// drawn with the room's walls as the trails' probe and the linked node's
// matrix. A flash that fails is ended and its text kept once in the world's
// render warnings; the other flashes are still drawn.
void draw_world_weapon_flashes(World& world, Scene& scene, std::uint32_t pass_flags);

// The effect update's flash step of slot `slot`: steps the flash, copies its
// flag word into the effect's and its drawn byte into the slot's ran-this-tick
// byte. A flash that fails is ended and its text kept once in the world's
// render warnings.
void step_slot_weapon_flash(World& world, EffectSlot& slot);

}  // namespace orvek
