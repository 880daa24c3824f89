#pragma once
// The polygons that effect works hand to the scene build: the corner record
// of an effect quad and the small extra polygons (custom-effect parts) that
// the special geometry of some effects (trails, wind, sprays) produces. Each
// part names its own texture group and frame in the scene's effect atlas.
#include <cstdint>

namespace orvek {

// One corner of an effect polygon: position, texture coordinates and a
// colour 0xAARRGGBB (alpha on the console's scale 0..128).
struct EffectVertex {
  float x = 0, y = 0, z = 0;
  float u = 0, v = 0;
  std::uint32_t colour = 0;
};

struct CustomEffectPart {
  float pos[3] = {};                  // where a camera-facing part stands
  EffectVertex vtx[4] = {};           // screen pixels when screen_size is set
  std::int32_t category = 0;          // effect texture group
  std::int32_t blend_src = 8, blend_dst = 6;
  std::int32_t frame = 0;             // image within the texture group
  std::int32_t vtx_n = 4;             // 3 or 4
  std::uint8_t textured = 0;
  std::uint8_t world_space = 0;       // vertices are world positions, no billboard
  std::uint8_t point_filter = 0;
  std::uint8_t fogged = 0;            // the scene fog applies
  std::uint8_t vtx_color = 0;         // each corner lights with its own colour
  std::uint8_t own_fog = 0;
  std::uint32_t fog_rgb = 0;          // the own fog colour, 24-bit RGB
  std::uint8_t screen_size = 0;       // vertex x and y are pixel offsets scaled with depth
  std::uint8_t inherit_blend = 0;     // take the running blend pair instead of blend_src/blend_dst
  std::uint8_t face_dir = 0;          // turn about Z towards dir as the camera sees it
  float dir[3] = {};
  std::int32_t spin = 0;              // a further turn about Y after face_dir, 0 none
  std::uint8_t mirror_flip = 0;       // the mirror pass applies the mirror record's flips
};

}  // namespace orvek
