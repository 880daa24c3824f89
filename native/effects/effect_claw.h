#pragma once
// The records of an enemy's claw attack. Effect 312, the claw: where one
// part of an enemy's model is drawn this frame (the claw routine keeps its
// matrix; the scene build draws the enemy's model part there). Effect 307,
// the claw's trail: pairs of points sampled along the claw for some frames,
// drifting apart, blown by the wind and fading, drawn as a smooth ribbon.
#include <cstdint>

#include "assets/vector.h"

namespace orvek {

struct EffectClaw30c {
  std::int32_t source_kind = 0;       // 0 a node matrix of an entity, 1 the matrix of another 312
  std::int32_t entity_kind = 1, entity_index = 0, node = 0;
  std::int32_t source_effect = -1;    // the 312 followed in source kind 1
  std::int32_t enemy_index = 0;       // the enemy whose model part is drawn
  std::int32_t model_part = 0;
  NJS_VECTOR offset{};                // after the node matrix
  std::int32_t angles[3] = {};        // after the offset, 65536 per turn
  std::int32_t state = 0;             // 0 before the first step
  std::int32_t shown = 0;             // -1 once the first step has run
  float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

inline constexpr int kClawSamples = 18;

struct EffectClawPlane307 {
  std::int32_t source_kind = 0;       // 0 a node matrix of an entity, 1 the matrix of a running 312
  std::int32_t entity_kind = 0, entity_index = 0, node = 0;
  std::int32_t source_effect = -1;
  NJS_VECTOR inner{}, outer{};        // in the node's space
  float step = 0.125f;                // the ribbon's parameter step
  std::uint32_t colour = 0;           // its alpha is each sample's start alpha
  std::int32_t samples_left = 0;
  std::uint8_t smooth = 1;
  std::int32_t link_mode = 4;
  std::uint32_t link_code = 0;        // the owning figure | 0x80000000, when the owner gives one
  std::int32_t texture_group = 4, frame = 0;
  std::int32_t state = 0;             // 0 before the first step, 1 sampling, 2 after
  std::int32_t first_drifting = 0, count = 0;
  std::int32_t alpha[kClawSamples] = {};
  std::uint32_t sample_colour[kClawSamples] = {};
  NJS_VECTOR drift[kClawSamples] = {}, inner_at[kClawSamples] = {}, outer_at[kClawSamples] = {};
  float wind[kClawSamples] = {};
  float wind_step = 0;
};

}  // namespace orvek
