#pragma once
// The working values of one scene build, derived at its start and shared by
// its steps (the characters and objects, the lights, the stand-ins of the
// later steps).
#include <cstdint>
#include <optional>
#include <vector>

#include "assets/scene.h"
#include "scene_build/scene_build.h"

namespace orvek {

struct WorldEntity;

struct SceneBuildState {
  std::uint32_t game_flags = 0;       // G: gm_flg, with 0x80 in the render-to-texture pass
  std::uint32_t status_flags = 0;     // S: st_flg, with 0x20 in the render-to-texture pass
  std::uint32_t status_word = 0;      // S0: st_flg as it is
  bool character_light = false;       // (G & 0x1000040) and S without 0x20
  std::optional<std::uint32_t> cut_override;  // the pass's cut in the render-to-texture pass
  bool render_to_texture = false;
  std::uint32_t draw_flags = 0;       // the world's scene draw flags (ts_flg)
  std::int32_t pass_light_index = -1; // the last light carrier's light number
  std::vector<std::pair<std::uint32_t, std::int32_t>> carrier_lights;  // object index -> light index before it
  const WorldEntity* lit_item = nullptr;
  bool mirror = false;                // the mirror is on for this build
  bool character_drawn = false;       // a character other than a bit-31 enemy was added
  std::vector<LightRequest> requests;
  std::uint64_t effect_start = 0;     // triangles before the effect passes
  const SceneCamera* camera = nullptr;
};

// Room object types whose objects are drawn specially or carry lights.
inline constexpr std::uint32_t kLightCarrierType = 3;

// Scene draw flags (the world's ts_flg).
inline constexpr std::uint32_t kDrawPartner = 0x01;
inline constexpr std::uint32_t kDrawCharacters = 0x02;
inline constexpr std::uint32_t kDrawObjects = 0x04;
inline constexpr std::uint32_t kDrawItems = 0x08;
inline constexpr std::uint32_t kDrawEffects = 0x10;
inline constexpr std::uint32_t kDrawRoom = 0x20;

}  // namespace orvek
