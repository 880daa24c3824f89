#pragma once
// The blood sprays' records: effect 309 throws up to six animated splashes
// from a joint of a moving model, effect 311 keeps a stream of droplets
// coming from it while it fades. Both take the joint's matrix every frame
// through the node-matrix hook and draw custom-effect parts.
#include <cstdint>
#include <vector>

#include "assets/vector.h"
#include "effects/effect_native_records.h"
#include "world/effect_slot.h"

namespace orvek {

// What both sprays keep of their setter's call.
struct EffectSprayHead {
  std::int32_t row = 0;               // the parameter row, 0..5
  std::int32_t entity_kind = 0, entity_index = 0, joint = 0;
  NJS_VECTOR origin{}, direction{};   // in the joint's own space after the first step
  std::int32_t state = 0;             // 0 before the first step
  std::int32_t space = 0;             // bit 0: the origin was given in joint space, bit 1: the direction
};

inline constexpr int kSpraySplashes = 6;

struct EffectSpraySplash {
  std::int32_t next = -1;             // free-list or draw-list link
  std::int32_t live = 0;              // 1 while flying
  float scale = 0;
  NJS_VECTOR position{};
  EffectVertex quad[4] = {};
  NJS_VECTOR velocity{};
  EffectRapAnm anim;
};

struct EffectBlood309 {
  EffectSprayHead head;
  std::uint8_t delays[kSpraySplashes] = {};  // frames before each splash lights; 255 never
  std::int32_t draw_head = -1, free_head = -1;
  EffectSpraySplash splashes[kSpraySplashes];
  std::int32_t texture_group = 5;
};

inline constexpr int kSprayBlockDroplets = 28;

struct EffectSprayDroplet {
  std::int16_t life = 0, half_life = 0;
  float speed = 0, vertical_speed = 0;
  std::uint32_t colour = 0;
  float size = 0;
  NJS_VECTOR direction{}, position{};
};

// One reserved effect slot per 28 droplets keeps the table's accounting.
struct EffectSprayBlock {
  std::int32_t slot = -1;             // -1 once given back
  EffectSprayDroplet droplets[kSprayBlockDroplets];
};

struct EffectBlood30b {
  EffectSprayHead head;
  std::int32_t hold = 0;              // frames before the fade starts
  float fade = 1.0f;
  std::vector<EffectSprayBlock> blocks;
  std::int32_t texture_group = 4;
  const void* slot_owner = nullptr;   // the world whose table gave the slots

  EffectBlood30b() = default;
  EffectBlood30b(const EffectBlood30b&) = delete;
  EffectBlood30b& operator=(const EffectBlood30b&) = delete;
  // Whatever way the spray ends (its fade, its owner clearing flg, the work
  // reset or reused), the slots it still holds go back to the world that
  // gave them, while that world's hooks are bound.
  ~EffectBlood30b();
  void give_back_slots();
};

// Appends one part at `position`: the quad's vertices times the scale, blend
// 8/6, four vertices, textured and fogged, with the point filter given.
void push_scaled_effect_part(EffectSprite& w, const NJS_VECTOR& position, const EffectVertex (&quad)[4], float scale,
                             std::int32_t category, std::int32_t frame, bool point_filter);

}  // namespace orvek
