// The map screen's draw list as a Scene: near-depth clamping, the sprite
// table's texture coordinates, marker and object models, the compass, the
// counters of what was skipped, and the caches of decoded map data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "assets/matrix.h"
#include "bridge/back_color.h"
#include "events/map_scene.h"
#include "fixtures/export_sample.h"
#include "fixtures/mdl.h"
#include "render/scene_raster.h"

namespace {

using namespace orvek;

MapDrawItem fill(float depth, std::uint32_t flags = 96) {
  MapDrawItem item;
  item.kind = kMapFill;
  item.points = {100, 100, 200, 100, 200, 150, 100, 150};
  item.depth = depth;
  item.color = 0x80FF0000u;
  item.flags = flags;
  return item;
}

MapDrawItem sprite(std::int32_t row, std::uint8_t set, float depth = -100) {
  MapDrawItem item;
  item.kind = kMapSprite;
  item.points = {300, 200, 0, 0, 0, 0, 0, 0};
  item.depth = depth;
  item.color = 0x40000000u;
  item.flags = 34;
  item.sprite = row;
  item.texture_set = set;
  item.components = {1.0f, 1.0f, 0.5f, 2.5f};
  return item;
}

MapDrawItem model_item(std::uint32_t kind, std::int32_t model) {
  MapDrawItem item;
  item.kind = kind;
  item.model = model;
  item.components = {0.5f, 1.0f, 0.25f, -1.0f};
  item.matrix = kIdentityMatrix16;
  item.matrix[12] = 10;  // move by (10, 20, 30)
  item.matrix[13] = 20;
  item.matrix[14] = 30;
  return item;
}

// A map file: two marker models one after the other and a bundle of two
// textures (4 x 2 and 8 x 8).
MapScreenState sample_map() {
  MapScreenState map;
  const fixtures::MdlLayout marker = fixtures::build_chunk_mdl(
      {fixtures::MdlObject{0, 0}}, {fixtures::strip_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, 0, 64)});
  map.map_data = marker.bytes;
  map.marker_models = {0};
  const std::uint64_t second = map.map_data.size();
  map.map_data.insert(map.map_data.end(), marker.bytes.begin(), marker.bytes.end());
  map.marker_models.push_back(second);
  while (map.map_data.size() % 32) map.map_data.push_back(0);
  map.map_textures = map.map_data.size();
  map.has_map_textures = true;
  const fixtures::Bytes bundle =
      fixtures::stage_bundle({fixtures::pattern_image(4, 2, 1), fixtures::pattern_image(8, 8, 2)});
  map.map_data.insert(map.map_data.end(), bundle.begin(), bundle.end());
  // The stage: three objects, object 1 without geometry; one stage texture.
  const std::vector<fixtures::Vec3> quad{{0, 0, 0}, {2, 0, 0}, {0, 0, 2}, {2, 0, 2}};
  std::vector<fixtures::MdlObject> objects(3);
  objects[0].model = 0;
  objects[0].sibling = 1;
  objects[1].sibling = 2;
  objects[2].model = 1;
  const fixtures::MdlLayout stage =
      fixtures::build_chunk_mdl(objects, {fixtures::strip_model(quad, 0, 65), fixtures::strip_model(quad, 0, 64)});
  map.stage_data = stage.bytes;
  map.has_stage_model = true;
  while (map.stage_data.size() % 32) map.stage_data.push_back(0);
  map.stage_textures = map.stage_data.size();
  map.has_stage_textures = true;
  const fixtures::Bytes stage_bundle = fixtures::stage_bundle({fixtures::pattern_image(16, 4, 3)});
  map.stage_data.insert(map.stage_data.end(), stage_bundle.begin(), stage_bundle.end());
  MapObjectRecord record{};
  record[36] = 2;  // object record 0 shows the stage's object 2
  map.objects = {record};
  record[36] = 9;  // record 1 names geometry the stage does not have
  map.objects.push_back(record);
  map.map_generation = map.object_generation = 1;
  return map;
}

struct MapScene : ::testing::Test {
  MapRenderer renderer;
  void SetUp() override { set_projection_aspect(false); }
  void TearDown() override {
    set_projection_aspect(false);
    set_back_color(0);
  }
};

TEST_F(MapScene, ItemsNearerThanTwoAreMovedOutAndCountedPerVertex) {
  struct Case {
    MapDrawItem item;
    std::int32_t below;
    std::size_t triangles, lines;
  };
  MapDrawItem line;
  line.kind = kMapLine;
  line.points = {10, 20, 600, 400};
  line.color = 0xFF00FF00u;
  line.depth = -1;
  MapScreenState map = sample_map();
  for (const Case& c : {Case{fill(-1), 4, 2, 0}, Case{fill(-10), 0, 2, 0}, Case{fill(std::nanf("")), 4, 2, 0},
                        Case{sprite(0, 0, -1), 4, 2, 0}, Case{sprite(0, 0, -1.5f), 4, 2, 0}, Case{line, 2, 2, 0}}) {
    map.draw_list = {c.item};
    renderer.convert(map);
    EXPECT_EQ(renderer.counters.draws_below_near, c.below) << c.item.kind;
    ASSERT_EQ(renderer.scene.triangles.size(), c.triangles);
    ASSERT_EQ(renderer.scene.lines.size(), c.lines);
    for (const SceneTriangle& t : renderer.scene.triangles)
      for (const SceneVertex& v : t.v) EXPECT_GE(v.z, 2.0f);
  }
  // The line's strip: the item's colour, opaque at full alpha, placed at
  // depth 2; it starts at its first end's pixel, half a pixel (less 1/1024)
  // above where the line runs half a pixel before it (its steps fall on
  // whole columns, the pixels' left edges).
  const SceneTriangle& t = renderer.scene.triangles[0];
  EXPECT_EQ(t.color, 0xFF00FF00u);
  EXPECT_EQ(t.blend_mode, 0u);
  EXPECT_FLOAT_EQ(t.v[0].z, 2.0f);
  EXPECT_FLOAT_EQ(t.v[0].x, (10.0f - 320.0f) * 2.0f / (1.174f * 500.0f));
  const float slope = 380.0f / 590.0f;
  EXPECT_FLOAT_EQ(t.v[0].y, (20.0f - 0.5f * slope - 0.5f + 1.0f / 1024 - 240.0f) * 2.0f / 500.0f);
  EXPECT_FLOAT_EQ(t.v[1].x, (601.0f - 320.0f) * 2.0f / (1.174f * 500.0f));
}

MapDrawItem map_line(float x0, float y0, float x1, float y1, float depth, std::uint32_t color) {
  MapDrawItem item;
  item.kind = kMapLine;
  item.points = {x0, y0, x1, y1, 0, 0, 0, 0};
  item.depth = depth;
  item.color = color;
  return item;
}

// The pixels of one colour in a frame.
std::vector<std::size_t> map_pixels_of(const SceneRaster& frame, std::uint32_t color) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < frame.color.size(); ++i)
    if (frame.color[i] == color) out.push_back(i);
  return out;
}

TEST_F(MapScene, LinesTakeTheirPlaceAmongTheItemsByDepth) {
  // The map's background and grid behind a half-black frame quad and a
  // frame line over the quad: the grid shows through the quad, halved, and
  // the frame line is not.
  MapScreenState map = sample_map();
  MapDrawItem background = fill(-1600);
  background.points = {0, 0, 640, 0, 640, 480, 0, 480};
  background.color = 0xFF000800u;
  MapDrawItem shade = fill(-8);
  shade.points = {0, 0, 640, 0, 640, 64, 0, 64};
  shade.color = 0x80000000u;
  map.draw_list = {background, map_line(-15.5f, 32.5f, 639.5f, 32.5f, -1580, 0xFF003000u),
                   map_line(16.5f, 0.5f, 16.5f, 479.5f, -1580, 0xFF003000u), shade,
                   map_line(56, 40, 553, 40, -7, 0xFF006000u)};
  for (std::int32_t scale : {1, 2}) {
    SceneRaster frame(640, 480);
    frame.supersampling = scale;
    build_overlay_scene(renderer, frame, map);
    EXPECT_EQ(renderer.counters.lines, 3) << scale;
    EXPECT_TRUE(renderer.scene.lines.empty()) << scale;
    // The colour without its alpha, which a blend leaves at the source's.
    auto at = [&frame](std::size_t x, std::size_t y) { return frame.color[y * 640 + x] | 0xFF000000u; };
    for (std::size_t x = 0; x < 640; ++x) {
      const bool under_frame_line = x >= 56 && x <= 553;
      if (x != 16) EXPECT_EQ(at(x, 32), 0xFF001800u) << x << " at scale " << scale;  // grid, halved
      EXPECT_EQ(at(x, 100), x == 16 ? 0xFF003000u : 0xFF000800u) << x << " at scale " << scale;
      EXPECT_EQ(at(x, 40), under_frame_line ? 0xFF006000u : x == 16 ? 0xFF001800u : 0xFF000400u) << x;
    }
    for (std::size_t y = 0; y < 480; ++y)
      if (y != 40) EXPECT_EQ(at(16, y), y < 64 ? 0xFF001800u : 0xFF003000u) << y << " at scale " << scale;
  }
}

TEST_F(MapScene, LineStripsCoverThePixelsOfTheLineRule) {
  // Each map line against the same line drawn by the raster's own line
  // steps: level and upright lines pixel for pixel, slanted ones but for a
  // pixel where a step falls within 1/1024 of a pixel edge, with one pixel
  // across the major axis everywhere.
  struct Case {
    float x0, y0, x1, y1;
    bool exact;
  };
  const Case cases[] = {{56, 64, 553, 64, true},        {585, 417, 56, 417, true},    {56, 64, 56, 417, true},
                        {320.5f, 0.5f, 320.5f, 64.5f, true}, {617, 64, 585, 417, false}, {10, 20, 600, 400, false},
                        {600, 30, 40, 70, false},      {300, 400, 310, 20, false}};
  MapScreenState map = sample_map();
  for (const Case& c : cases) {
    map.draw_list = {map_line(c.x0, c.y0, c.x1, c.y1, -7, 0xFF006000u)};
    SceneRaster strip_frame(640, 480), line_frame(640, 480);
    strip_frame.supersampling = line_frame.supersampling = 1;
    build_overlay_scene(renderer, strip_frame, map);
    Scene scene;
    scene.clear_color = renderer.scene.clear_color;
    SceneLine line;
    const float z = 7.0f, sx = 1.174f * 500.0f;
    line.x0 = (c.x0 - 320) * z / sx, line.y0 = (c.y0 - 240) * z / 500, line.z0 = z;
    line.x1 = (c.x1 - 320) * z / sx, line.y1 = (c.y1 - 240) * z / 500, line.z1 = z;
    line.start_color = line.end_color = 0xFF006000u;
    scene.lines.push_back(line);
    line_frame.render_view(scene, kIdentityMatrix16, sx, 500, false, {}, 2.0f, 20000.0f, 320.0f, 240.0f);
    const std::vector<std::size_t> strip = map_pixels_of(strip_frame, 0xFF006000u);
    const std::vector<std::size_t> rule = map_pixels_of(line_frame, 0xFF006000u);
    std::vector<std::size_t> differ;
    std::set_symmetric_difference(strip.begin(), strip.end(), rule.begin(), rule.end(), std::back_inserter(differ));
    const std::size_t major = std::size_t(std::max(std::fabs(c.x1 - c.x0), std::fabs(c.y1 - c.y0))) + 1;
    if (c.exact) {
      EXPECT_TRUE(differ.empty()) << c.x0 << "," << c.y0 << " " << differ.size();
    } else {
      EXPECT_LE(differ.size(), 2u) << c.x0 << "," << c.y0;
    }
    // One pixel across the major axis, from end to end.
    EXPECT_EQ(strip.size(), major) << c.x0 << "," << c.y0;
  }
}

TEST_F(MapScene, FillsBlendBySelectorAndKeepTheirColour) {
  MapScreenState map = sample_map();
  map.draw_list = {fill(-10, 96), fill(-10, 32)};
  renderer.convert(map);
  ASSERT_EQ(renderer.scene.triangles.size(), 4u);
  EXPECT_EQ(renderer.scene.triangles[0].blend_mode, 2u);
  EXPECT_EQ(renderer.scene.triangles[2].blend_mode, 0u);
  for (const SceneTriangle& t : renderer.scene.triangles) {
    EXPECT_EQ(t.color, 0x80FF0000u);
    EXPECT_EQ(t.textured, 0);
    EXPECT_EQ(t.fogged, 0);
    EXPECT_EQ(t.room, 0);
  }
  // (p0, p1, p2) and (p0, p2, p3).
  EXPECT_EQ(renderer.scene.triangles[1].v[0].x, renderer.scene.triangles[0].v[0].x);
  EXPECT_EQ(renderer.scene.triangles[1].v[1].y, renderer.scene.triangles[0].v[2].y);
  EXPECT_EQ(renderer.counters.fills, 2);
  EXPECT_EQ(renderer.counters.triangles, 4);
}

TEST_F(MapScene, SpritesTakeTheirRowsTextureCoordinatesAndColour) {
  MapScreenState map = sample_map();
  map.draw_list = {sprite(1, 0), sprite(2, 0), sprite(0, 1)};
  renderer.convert(map);
  ASSERT_EQ(renderer.scene.triangles.size(), 6u);
  ASSERT_EQ(renderer.scene.textures.size(), 3u);  // two map textures, then the stage's
  const SceneTriangle& a = renderer.scene.triangles[0];
  // Row 1 on the 4 x 2 map texture: u = raw / 256 + 0.5 / 4, v = (raw * 4 / 256 + 0.5) / 2.
  EXPECT_FLOAT_EQ(a.v[0].u, 192.0f / 256 + 0.125f);
  EXPECT_FLOAT_EQ(a.v[1].u, 256.0f / 256 + 0.125f);
  EXPECT_FLOAT_EQ(a.v[0].v, (0.0f * 4 / 256 + 0.5f) / 2);
  EXPECT_FLOAT_EQ(a.v[2].v, (32.0f * 4 / 256 + 0.5f) / 2);
  EXPECT_EQ(a.texture, 0);
  EXPECT_EQ(a.textured, 1);
  // Alpha from the item, colours at half scale, clamped.
  EXPECT_EQ(a.color, 0x40000000u | 128u << 16 | 64u << 8 | 255u);
  EXPECT_EQ(a.divisor, 128u);
  // Row 2 is mirrored by its coordinates.
  const SceneTriangle& mirrored = renderer.scene.triangles[2];
  EXPECT_GT(mirrored.v[0].u, mirrored.v[1].u);
  // A stage sprite names the stage texture after the map's.
  EXPECT_EQ(renderer.scene.triangles[4].texture, 2);
  EXPECT_FLOAT_EQ(renderer.scene.triangles[4].v[0].u, 0.5f / 16);
  EXPECT_FLOAT_EQ(renderer.scene.triangles[4].v[2].v, (112.0f * 16 / 256 + 0.5f) / 4);
  EXPECT_EQ(renderer.counters.sprites, 3);
}

TEST_F(MapScene, SpritesAndModelsWithoutDataAreOnlyCounted) {
  MapScreenState map = sample_map();
  map.draw_list = {sprite(18, 0),         sprite(-1, 0),          sprite(1, 1),  // row 1 names stage texture 0: fine
                   model_item(kMapMarker, 2), model_item(kMapMarker, -1), model_item(kMapObject, 1),
                   model_item(kMapObject, 5)};
  map.has_stage_textures = false;
  map.object_generation = 2;
  renderer.convert(map);
  EXPECT_EQ(renderer.counters.sprites_without_texture, 3);
  EXPECT_EQ(renderer.counters.markers_without_model, 2);
  EXPECT_EQ(renderer.counters.objects_without_model, 2);
  EXPECT_EQ(renderer.counters.sprites + renderer.counters.markers + renderer.counters.objects, 0);
  EXPECT_TRUE(renderer.scene.triangles.empty());
}

TEST_F(MapScene, ModelsAreMovedByTheirMatrixAndObjectsNameStageTextures) {
  MapScreenState map = sample_map();
  map.draw_list = {model_item(kMapMarker, 1), model_item(kMapObject, 0)};
  renderer.convert(map);
  EXPECT_EQ(renderer.counters.markers, 1);
  EXPECT_EQ(renderer.counters.objects, 1);
  ASSERT_EQ(renderer.marker_models.size(), 2u);
  ASSERT_EQ(renderer.object_geometry.size(), 3u);
  EXPECT_TRUE(renderer.object_geometry[1].empty());
  const std::size_t marker = renderer.marker_models[1].size();
  ASSERT_EQ(renderer.scene.triangles.size(), marker + renderer.object_geometry[2].size());
  const SceneTriangle& m = renderer.scene.triangles[0];
  EXPECT_EQ(m.v[0].x, renderer.marker_models[1][0].v[0].x + 10);
  EXPECT_EQ(m.v[0].y, renderer.marker_models[1][0].v[0].y + 20);
  EXPECT_EQ(m.v[0].z, renderer.marker_models[1][0].v[0].z + 30);
  EXPECT_EQ(m.v[0].nx, renderer.marker_models[1][0].v[0].nx);  // directions without the move
  // alpha round(0.5 * 255) = 128, red 128, green 32, blue clamped to 0
  EXPECT_EQ(m.color, 0x80802000u);
  const SceneTriangle& o = renderer.scene.triangles[marker];
  ASSERT_EQ(o.textured, 0);  // object 2 is untextured
  EXPECT_EQ(renderer.counters.triangles, static_cast<std::int32_t>(renderer.scene.triangles.size()));
}

TEST_F(MapScene, ObjectTexturesAreShiftedPastTheMapTextures) {
  MapScreenState map = sample_map();
  MapObjectRecord record{};  // geometry 0: the textured stage object
  map.objects = {record};
  map.draw_list = {model_item(kMapObject, 0)};
  renderer.convert(map);
  ASSERT_FALSE(renderer.scene.triangles.empty());
  for (const SceneTriangle& t : renderer.scene.triangles) {
    EXPECT_EQ(t.textured, 1);
    EXPECT_EQ(t.texture, 2);  // stage texture 0 after the two map textures
  }
}

TEST_F(MapScene, TheCompassIsTwoTrianglesMovedByItsMatrix) {
  MapScreenState map = sample_map();
  MapDrawItem compass;
  compass.kind = kMapCompass;
  compass.matrix = kIdentityMatrix16;
  matrix_rotate_y(compass.matrix.data(), 16384);
  compass.matrix[12] = 5;
  map.draw_list = {compass};
  renderer.convert(map);
  ASSERT_EQ(renderer.scene.triangles.size(), 2u);
  for (const SceneTriangle& t : renderer.scene.triangles) EXPECT_EQ(t.color, 0x6000C000u);
  const NJS_VECTOR tip{0, 0, -30};
  NJS_VECTOR expect;
  njCalcPoint(compass.matrix.data(), tip, expect);
  EXPECT_EQ(renderer.scene.triangles[0].v[0].x, expect.x);
  EXPECT_EQ(renderer.scene.triangles[0].v[0].z, expect.z);
  // (p1, p2, p3): the second triangle starts at (-12, 0, -22).
  njCalcPoint(compass.matrix.data(), {-12, 0, -22}, expect);
  EXPECT_EQ(renderer.scene.triangles[1].v[0].x, expect.x);
  EXPECT_EQ(renderer.counters.compass, 1);
}

TEST_F(MapScene, UnchangedGenerationsDecodeNothing) {
  MapScreenState map = sample_map();
  renderer.convert(map);
  EXPECT_EQ(renderer.decodes, 2);
  renderer.convert(map);
  renderer.convert(map);
  EXPECT_EQ(renderer.decodes, 2);
  map.object_generation = 5;
  renderer.convert(map);
  EXPECT_EQ(renderer.decodes, 3);
  map.map_generation = 5;
  map.marker_models = {0};
  renderer.convert(map);
  EXPECT_EQ(renderer.decodes, 4);
  EXPECT_EQ(renderer.marker_models.size(), 1u);
  // A bad map propagates the decoder's error.
  map.map_generation = 6;
  map.marker_models = {map.map_data.size() + 4};
  EXPECT_THROW(renderer.convert(map), std::runtime_error);
}

TEST_F(MapScene, StageTrianglesOfObjectsPastTheCountThrow) {
  MapScreenState map = sample_map();
  map.stage_data[map.stage_model + 6] = 2;  // claims two objects; the tree walk still reaches object 2
  EXPECT_THROW(renderer.convert(map), std::runtime_error);
}

// A blended fill of full alpha is drawn as an opaque one, and its pixels are
// the ones the blend would give: over a half-alpha fill, with edges that cut
// pixels, at both supersampling factors.
TEST_F(MapScene, AFullAlphaBlendedFillDrawsTheBlendsPixelsOpaque) {
  MapScreenState map = sample_map();
  MapDrawItem under = fill(-20);
  under.points = {100.25f, 50.5f, 300.75f, 90.0f, 270.0f, 240.5f, 120.0f, 237.25f};
  MapDrawItem over = fill(-10);
  over.color = 0xFF20A040u;
  over.points = {200.5f, 150.25f, 400.0f, 120.75f, 380.5f, 340.0f, 180.25f, 346.5f};
  map.draw_list = {under, over};
  for (const std::int32_t ss : {1, 2}) {
    SceneRaster opaque(640, 480), blended(640, 480);
    opaque.supersampling = blended.supersampling = ss;
    build_overlay_scene(renderer, opaque, map);
    ASSERT_EQ(renderer.scene.triangles.size(), 4u);
    EXPECT_EQ(renderer.scene.triangles[0].blend_mode, 2u);
    EXPECT_EQ(renderer.scene.triangles[2].blend_mode, 0u);
    Scene scene = renderer.scene;
    for (SceneTriangle& t : scene.triangles) t.blend_mode = 2;
    blended.render_view(scene, kIdentityMatrix16, opaque.last_scale_x, opaque.last_scale_y, false, {},
                        opaque.last_near, opaque.last_far, 320.0f, 240.0f);
    EXPECT_EQ(opaque.color, blended.color) << "supersampling " << ss;
    EXPECT_GT(std::count(opaque.color.begin(), opaque.color.end(), 0xFF20A040u), 30000) << "the fill is drawn";
  }
}

TEST_F(MapScene, TheClearColourIsTheBackColourWidened) {
  MapScreenState map = sample_map();
  for (const auto& [back, clear] : {std::pair<std::uint32_t, std::uint32_t>{0x80102030u, 0xFF102030u},
                                    {0x40102030u, 0x80102030u}, {0x00ABCDEFu, 0x00ABCDEFu}}) {
    set_back_color(back);
    SceneRaster frame(64, 48);
    build_overlay_scene(renderer, frame, map);
    EXPECT_EQ(renderer.scene.clear_color, clear);
    EXPECT_EQ(frame.last_scale_x, 1.174f * 500.0f);
    EXPECT_EQ(frame.last_scale_y, 500.0f);
    EXPECT_EQ(frame.last_near, 2.0f);
    EXPECT_EQ(frame.last_far, 20000.0f);
  }
  set_projection_aspect(true);
  SceneRaster frame(64, 48);
  build_overlay_scene(renderer, frame, map);
  EXPECT_EQ(frame.last_scale_x, 0.75f * 1.174f * 500.0f);
}

}  // namespace
