#pragma once
// The map screen as a Scene. The map screen describes each frame as a draw
// list laid out in the 640 x 480 screen with a depth; build_overlay_scene
// turns it into triangles in view space, a line into a strip of pixels
// (every screen point placed back at its depth so that the raster's
// projection puts it exactly where the list says), with the marker and room
// object models moved by their matrices, and renders that Scene with an
// identity view. The host calls it instead of the world scene while the map
// is shown. MapRenderer keeps the converted Scene and the models and
// textures decoded from the map data, decoding them again only when the map
// state's generation counters change.
#include <array>
#include <cstdint>
#include <vector>

#include "assets/scene.h"
#include "assets/vector.h"
#include "menus/map_screen.h"

namespace orvek {

class SceneRaster;

// One row of the map's sprite table: size, anchor, texture rectangle in
// 1/256 of the texture, texture within the chosen set.
struct MapSprite {
  float width, height, anchor_x, anchor_y, u0, v0, u1, v1;
  std::int32_t texture;
};
inline constexpr std::uint32_t kMapSprites = 18;
extern const std::array<MapSprite, kMapSprites> kMapSpriteTable;

class MapRenderer {
 public:
  // Decodes the marker models and map textures again when the map generation
  // changed, the stage's object geometry and textures when the object
  // generation changed. Throws "map floor strip outside the object array" for
  // a stage triangle of an object past the stage model's object count, and
  // the decoders' errors.
  void refresh_caches(const MapScreenState& map);
  // Refreshes the caches and builds `scene` from the draw list; no raster.
  void convert(const MapScreenState& map);

  // Two triangles (p0, p1, p2) and (p0, p2, p3), every corner placed at depth.
  void add_fill(const std::array<float, 8>& points, std::uint32_t color, float depth, std::uint32_t blend);
  // The triangles moved by the matrix (directions without translation),
  // coloured by the four components (alpha at full scale, colours at half
  // scale: 128 is full).
  void add_model(const std::vector<SceneTriangle>& triangles, const std::array<float, 16>& matrix,
                 const std::array<float, 4>& components);

  std::int32_t map_generation_seen = -1;
  std::int32_t object_generation_seen = -1;
  std::vector<std::vector<SceneTriangle>> marker_models;
  std::vector<std::vector<SceneTriangle>> object_geometry;  // by object number of the stage model
  std::vector<SceneTexture> map_textures;
  std::vector<SceneTexture> stage_textures;
  Scene scene;
  MapCounters counters;
  std::int32_t decodes = 0;  // cache rebuilds (map and object halves counted apart)

 private:
  // The view-space point of screen point (x, y) at the item depth.
  NJS_VECTOR unproject(float x, float y, float depth, bool sprite);
  void add_line(const MapDrawItem& item);
  void add_sprite(const MapDrawItem& item, std::uint32_t map_texture_count);
  void add_compass(const MapDrawItem& item);

  bool textures_stale_ = true;  // scene.textures lags the texture caches
};

// One frame of the map: MapRenderer::convert, then the scene rendered into
// the frame with an identity view.
void build_overlay_scene(MapRenderer& renderer, SceneRaster& frame, const MapScreenState& map);

}  // namespace orvek
