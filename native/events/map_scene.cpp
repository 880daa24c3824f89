// The map screen's draw list converted into a Scene: screen points placed
// back into view space, the map's sprite table, marker and object models and
// the compass, and the caches of decoded map data.
#include "events/map_scene.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/mdl_decode.h"
#include "assets/texture_bundle.h"
#include "bridge/back_color.h"
#include "render/scene_raster.h"

namespace orvek {

const std::array<MapSprite, kMapSprites> kMapSpriteTable = {{
    {40, 56, 20, 26, 0, 0, 80, 112, 0},
    {32, 16, 16, 8, 192, 0, 256, 32, 0},
    {32, 16, 15, 8, 256, 32, 192, 0, 0},
    {16, 32, 8, 15, 160, 0, 192, 64, 0},
    {16, 32, 8, 16, 192, 64, 160, 0, 0},
    {24, 24, 12, 12, 208, 80, 256, 128, 0},
    {24, 24, 12, 12, 208, 128, 256, 176, 0},
    {24, 24, 12, 12, 208, 32, 256, 80, 0},
    {88, 32, 41, 16, 0, 128, 176, 192, 0},
    {88, 16, 0, 8, 0, 192, 176, 224, 0},
    {40, 16, 0, 8, 96, 64, 176, 96, 0},
    {40, 16, 0, 8, 96, 96, 176, 128, 0},
    {104, 16, 0, 8, 0, 224, 208, 256, 0},
    {16, 16, 7, 7, 224, 224, 256, 256, 0},
    {24, 16, 0, 16, 96, 0, 144, 32, 0},
    {24, 16, 0, 16, 96, 0, 144, 32, 0},
    {24, 16, 24, 0, 96, 32, 144, 64, 0},
    {128, 128, 0, 0, 0, 0, 256, 256, 0},
}};

namespace {

constexpr float kViewDistance = 500.0f;
constexpr float kNear = 2.0f;
constexpr float kFar = 20000.0f;
constexpr std::uint32_t kCompassColor = 0x6000C000u;

// The map's horizontal projection scale for the current aspect.
float horizontal_scale() { return projection_aspect * projection_scale_x * kViewDistance; }

// The view-space point that the map's projection puts at screen (x, y).
NJS_VECTOR map_place(float x, float y, float z) {
  return {(x - 320.0f) * z / horizontal_scale(), (y - 240.0f) * z / kViewDistance, z};
}

std::uint32_t channel(float value) {
  const float scaled = std::trunc(value);
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255u : static_cast<std::uint32_t>(scaled);
}

// The flat look of map geometry: no room rules, no light, no fog. `lit`
// marks the colour as final: the raster shades a triangle without it by
// the way it faces, which would darken the map's colours.
SceneTriangle flat_triangle(std::uint32_t blend) {
  SceneTriangle t;
  t.room = 0;
  t.lit = 1;
  t.fogged = 0;
  t.blend_mode = blend;
  t.textured = 0;
  return t;
}

// A blended fill (flags bit 0x40) of full alpha draws the pixels an opaque
// one does, so it takes the opaque path and its cheaper pixels: the
// background quad under the whole screen is such a fill.
std::uint32_t map_fill_blend(const MapDrawItem& item) {
  if (!(item.flags & 0x40u)) return 0;
  return (item.color >> 24) == 0xFFu ? 0u : 2u;
}

void set_corner(SceneVertex& v, const NJS_VECTOR& p, float u = 0, float w = 0) {
  v.x = p.x;
  v.y = p.y;
  v.z = p.z;
  v.u = u;
  v.v = w;
}

}  // namespace

NJS_VECTOR MapRenderer::unproject(float x, float y, float depth, bool sprite) {
  float z = -depth;
  if (sprite && !(z >= 1.0f)) z = 1.0f;
  if (!(z >= kNear)) {
    z = kNear;
    ++counters.draws_below_near;
  }
  return map_place(x, y, z);
}

void MapRenderer::refresh_caches(const MapScreenState& map) {
  if (map.map_generation != map_generation_seen) {
    map_generation_seen = map.map_generation;
    ++decodes;
    textures_stale_ = true;
    marker_models.clear();
    map_textures.clear();
    for (std::uint64_t offset : map.marker_models) {
      marker_models.push_back(decode_model_scene(map.map_data, offset, 0, nullptr).triangles);
    }
    if (map.has_map_textures) map_textures = decode_texture_bundle(map.map_data, map.map_textures);
  }
  if (map.object_generation != object_generation_seen) {
    object_generation_seen = map.object_generation;
    ++decodes;
    textures_stale_ = true;
    object_geometry.clear();
    stage_textures.clear();
    if (map.has_stage_model) {
      const AssetView view(map.stage_data);
      const std::uint32_t count = view.u16(map.stage_model + 6);
      ModelInstance instance;
      instance.work_matrices.resize(count);
      for (BoneMatrix& m : instance.work_matrices) std::copy(kIdentityMatrix16.begin(), kIdentityMatrix16.end(), m.m);
      Scene stage = decode_model_scene(map.stage_data, map.stage_model, 0, &instance);
      object_geometry.resize(count);
      for (const SceneTriangle& t : stage.triangles) {
        if (t.object >= count) throw std::runtime_error("map floor strip outside the object array");
        object_geometry[t.object].push_back(t);
      }
    }
    if (map.has_stage_textures) stage_textures = decode_texture_bundle(map.stage_data, map.stage_textures);
  }
}

void MapRenderer::add_fill(const std::array<float, 8>& p, std::uint32_t color, float depth, std::uint32_t blend) {
  NJS_VECTOR corners[4];
  for (int k = 0; k < 4; ++k) corners[k] = unproject(p[2 * k], p[2 * k + 1], depth, false);
  for (const auto& [a, b, c] : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
    SceneTriangle t = flat_triangle(blend);
    t.color = color;
    set_corner(t.v[0], corners[a]);
    set_corner(t.v[1], corners[b]);
    set_corner(t.v[2], corners[c]);
    scene.triangles.push_back(t);
  }
  counters.triangles += 2;
}

void MapRenderer::add_model(const std::vector<SceneTriangle>& triangles, const std::array<float, 16>& matrix,
                            const std::array<float, 4>& components) {
  const float alpha = std::round(components[0] * 255.0f);
  const std::uint32_t a = !(alpha > 0.0f) ? 0u : alpha >= 255.0f ? 255u : static_cast<std::uint32_t>(alpha);
  const std::uint32_t color = a << 24 | channel(components[1] * 128.0f) << 16 | channel(components[2] * 128.0f) << 8 |
                              channel(components[3] * 128.0f);
  for (const SceneTriangle& source : triangles) {
    SceneTriangle t = source;
    for (SceneVertex& v : t.v) {
      NJS_VECTOR p{v.x, v.y, v.z}, n{v.nx, v.ny, v.nz}, out;
      njCalcPoint(matrix.data(), p, out);
      v.x = out.x;
      v.y = out.y;
      v.z = out.z;
      transform_vector(matrix.data(), n, out);
      v.nx = out.x;
      v.ny = out.y;
      v.nz = out.z;
    }
    t.color = color;
    t.room = 0;
    t.lit = 1;  // flat: the colour as given
    t.fogged = 0;
    t.blend_mode = 3;
    t.divisor = 128;
    scene.triangles.push_back(t);
    ++counters.triangles;
  }
}

// A map line is drawn as a strip of pixels made of two triangles, so that it
// takes its place among the map's other items by depth as the console's
// drawing order gives it: the grid far behind the frame shows through the
// frame's half-black quads, and the frame lines lie over them. (A scene line
// is drawn after every triangle, tested against their depth: the grid would
// be hidden under the quads.) The strip covers the pixels the line's own
// steps would: a row or column of whole pixels for a level or upright line,
// else one pixel across the major axis, with the pixel's floor as the rule,
// from the first end's pixel to the last one's.
void MapRenderer::add_line(const MapDrawItem& item) {
  const float x0 = item.points[0], y0 = item.points[1], x1 = item.points[2], y1 = item.points[3];
  const float z0 = unproject(x0, y0, item.depth, false).z, z1 = unproject(x1, y1, item.depth, false).z;
  const float dx = x1 - x0, dy = y1 - y0;
  // Corners in screen space, the first two at the first end.
  std::array<float, 8> strip;
  if (dx == 0.0f || dy == 0.0f) {
    const float left = std::floor(std::min(x0, x1)), right = std::floor(std::max(x0, x1)) + 1.0f;
    const float top = std::floor(std::min(y0, y1)), bottom = std::floor(std::max(y0, y1)) + 1.0f;
    strip = {left, top, right, top, right, bottom, left, bottom};
  } else {
    // The line's steps fall a pixel apart along the major axis, each as far
    // into its pixel as the first end lies into its own; the pixel across
    // is the floor of the line there. So the band runs along the line moved
    // back by the pixel centre's offset from that step, one pixel wide, its
    // centre on the floor's pixel centre, lifted a little off the pixel
    // centres so that the fill rule is never asked at an edge.
    constexpr float kBandLift = 1.0f / 1024.0f;
    const bool along_x = std::fabs(dx) >= std::fabs(dy);
    const float a0 = along_x ? x0 : y0, a1 = along_x ? x1 : y1, b0 = along_x ? y0 : x0;
    const float slope = along_x ? dy / dx : dx / dy;
    const float first = a0 <= a1 ? std::floor(a0) : std::floor(a0) + 1.0f;
    const float last = a0 <= a1 ? std::floor(a1) + 1.0f : std::floor(a1);
    const float step_at = std::floor(a0) + 0.5f;  // a pixel centre is sampled at the step this far back
    const float m0 = b0 + (first - step_at) * slope, m1 = b0 + (last - step_at) * slope;
    const float lo = -0.5f + kBandLift, hi = 0.5f + kBandLift;
    const float band[8] = {first, m0 + lo, last, m1 + lo, last, m1 + hi, first, m0 + hi};
    for (int k = 0; k < 4; ++k) {
      strip[2 * k] = along_x ? band[2 * k] : band[2 * k + 1];
      strip[2 * k + 1] = along_x ? band[2 * k + 1] : band[2 * k];
    }
  }
  // The strip's corners at the depths its two ends were placed at.
  const float z[4] = {z0, z1, z1, z0};
  NJS_VECTOR corners[4];
  for (int k = 0; k < 4; ++k) corners[k] = map_place(strip[2 * k], strip[2 * k + 1], z[k]);
  // The line's GS ALPHA 0x44 blend at its alpha; a full alpha draws as opaque.
  const std::uint32_t blend = (item.color >> 24) == 0xFFu ? 0u : 2u;
  for (const auto& [a, b, c] : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
    SceneTriangle t = flat_triangle(blend);
    t.color = item.color;
    set_corner(t.v[0], corners[a]);
    set_corner(t.v[1], corners[b]);
    set_corner(t.v[2], corners[c]);
    scene.triangles.push_back(t);
  }
  ++counters.lines;
}

void MapRenderer::add_sprite(const MapDrawItem& item, std::uint32_t map_texture_count) {
  const std::vector<SceneTexture>& set = item.texture_set ? stage_textures : map_textures;
  if (item.sprite < 0 || item.sprite >= static_cast<std::int32_t>(kMapSprites)) {
    ++counters.sprites_without_texture;
    return;
  }
  const MapSprite& row = kMapSpriteTable[static_cast<std::size_t>(item.sprite)];
  if (row.texture < 0 || static_cast<std::size_t>(row.texture) >= set.size()) {
    ++counters.sprites_without_texture;
    return;
  }
  const SceneTexture& texture = set[static_cast<std::size_t>(row.texture)];
  const float w = static_cast<float>(texture.width), h = static_cast<float>(texture.height);
  const float x = item.points[0] - row.anchor_x, y = item.points[1] - row.anchor_y;
  const NJS_VECTOR p[4] = {unproject(x, y, item.depth, true), unproject(x + row.width, y, item.depth, true),
                           unproject(x + row.width, y + row.height, item.depth, true),
                           unproject(x, y + row.height, item.depth, true)};
  const float u0 = row.u0 / 256.0f + 0.5f / w, u1 = row.u1 / 256.0f + 0.5f / w;
  const float v0 = (row.v0 * w / 256.0f + 0.5f) / h, v1 = (row.v1 * w / 256.0f + 0.5f) / h;
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  const std::uint32_t color = (item.color & 0xFF000000u) | channel(item.components[1] * 128.0f) << 16 |
                              channel(item.components[2] * 128.0f) << 8 | channel(item.components[3] * 128.0f);
  const std::uint32_t index = static_cast<std::uint32_t>(row.texture) + (item.texture_set ? map_texture_count : 0);
  for (const auto& [a, b, c] : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
    SceneTriangle t = flat_triangle(3);
    t.color = color;
    t.textured = 1;
    t.texture = static_cast<std::uint16_t>(index);
    t.divisor = 128;
    set_corner(t.v[0], p[a], us[a], vs[a]);
    set_corner(t.v[1], p[b], us[b], vs[b]);
    set_corner(t.v[2], p[c], us[c], vs[c]);
    scene.triangles.push_back(t);
  }
  ++counters.sprites;
  counters.triangles += 2;
}

void MapRenderer::add_compass(const MapDrawItem& item) {
  static constexpr NJS_VECTOR kArrow[4] = {{0, 0, -30}, {-12, 0, -22}, {12, 0, -22}, {0, 0, 30}};
  NJS_VECTOR p[4];
  for (int k = 0; k < 4; ++k) njCalcPoint(item.matrix.data(), kArrow[k], p[k]);
  for (const auto& [a, b, c] : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{1, 2, 3}}) {
    SceneTriangle t = flat_triangle(2);
    t.color = kCompassColor;
    set_corner(t.v[0], p[a]);
    set_corner(t.v[1], p[b]);
    set_corner(t.v[2], p[c]);
    scene.triangles.push_back(t);
  }
  ++counters.compass;
  counters.triangles += 2;
}

void MapRenderer::convert(const MapScreenState& map) {
  refresh_caches(map);
  // The lists keep their room from frame to frame; the texture list is
  // rebuilt only when the caches were.
  scene.triangles.clear();
  scene.lines.clear();
  scene.clear_color = back_color_argb();
  counters = MapCounters{};
  if (textures_stale_) {
    scene.textures = map_textures;
    scene.textures.insert(scene.textures.end(), stage_textures.begin(), stage_textures.end());
    textures_stale_ = false;
  }
  const std::uint32_t map_texture_count = static_cast<std::uint32_t>(map_textures.size());
  for (const MapDrawItem& item : map.draw_list) {
    switch (item.kind) {
      case kMapFill:
        add_fill(item.points, item.color, item.depth, map_fill_blend(item));
        ++counters.fills;
        break;
      case kMapLine:
        add_line(item);
        break;
      case kMapSprite:
        add_sprite(item, map_texture_count);
        break;
      case kMapMarker:
        if (item.model >= 0 && static_cast<std::size_t>(item.model) < marker_models.size()) {
          add_model(marker_models[static_cast<std::size_t>(item.model)], item.matrix, item.components);
          ++counters.markers;
        } else {
          ++counters.markers_without_model;
        }
        break;
      case kMapObject: {
        const bool known = item.model >= 0 && static_cast<std::size_t>(item.model) < map.objects.size();
        const std::uint32_t geometry =
            known ? map_object_geometry(map.objects[static_cast<std::size_t>(item.model)]) : 0u;
        if (!known || geometry >= object_geometry.size()) {
          ++counters.objects_without_model;
          break;
        }
        const std::size_t first = scene.triangles.size();
        add_model(object_geometry[geometry], item.matrix, item.components);
        for (std::size_t i = first; i < scene.triangles.size(); ++i) {
          if (scene.triangles[i].textured) {
            scene.triangles[i].texture = static_cast<std::uint16_t>(scene.triangles[i].texture + map_texture_count);
          }
        }
        ++counters.objects;
        break;
      }
      case kMapCompass:
        add_compass(item);
        break;
      default:
        break;
    }
  }
}

void build_overlay_scene(MapRenderer& renderer, SceneRaster& frame, const MapScreenState& map) {
  renderer.convert(map);
  frame.render_view(renderer.scene, kIdentityMatrix16, horizontal_scale(), kViewDistance, false, {}, kNear, kFar,
                    320.0f, 240.0f);
}

}  // namespace orvek
