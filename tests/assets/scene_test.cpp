/*
 * Checks the records that make up a decoded scene: their byte layout and default values, the
 * removal of triangles with its effect on ambient runs, and what copies and moves share.
 * tagged_scene builds the small scenes for the removal and value tests, storing each triangle's
 * index in object so that survivors can be recognised afterwards. The texture tests read through
 * texture_pixels and write through texture_pixels_mut, because copies of a texture hold the same
 * pixel vector until one of them is written.
 */
#include "assets/scene.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <utility>

namespace {

using namespace orvek;

TEST(SceneRecords, SizesAndFieldOffsets) {
  // Sizes and offsets share the offset column, so one loop checks both. Within each record the
  // offset rows rise, so when a member grows or is inserted, the first offset row that fails lies
  // closest to the change.
  struct Case { const char* field; std::size_t offset; std::size_t expected; };
  const Case cases[] = {
      {"sizeof SceneVertex", sizeof(SceneVertex), 48},
      {"sizeof SceneTriangle", sizeof(SceneTriangle), 256},
      {"sizeof SceneCamera", sizeof(SceneCamera), 236},
      {"SceneTriangle::color", offsetof(SceneTriangle, color), 144},
      {"SceneTriangle::blend_mode", offsetof(SceneTriangle, blend_mode), 160},
      {"SceneTriangle::fog_color", offsetof(SceneTriangle, fog_color), 172},
      {"SceneTriangle::fog_value", offsetof(SceneTriangle, fog_value), 180},
      {"SceneTriangle::gs_alpha", offsetof(SceneTriangle, gs_alpha), 192},
      {"SceneTriangle::ambient", offsetof(SceneTriangle, ambient), 212},
      {"SceneTriangle::layer", offsetof(SceneTriangle, layer), 228},
      {"SceneTriangle::strip_id", offsetof(SceneTriangle, strip_id), 240},
      {"SceneTriangle::strip_flags", offsetof(SceneTriangle, strip_flags), 248},
      {"SceneTriangle::object_bank", offsetof(SceneTriangle, object_bank), 254},
      {"SceneCamera::object_mask", offsetof(SceneCamera, object_mask), 48},
      {"SceneCamera::flags", offsetof(SceneCamera, flags), 112},
      {"SceneCamera::fog_color", offsetof(SceneCamera, fog_color), 116},
      {"SceneCamera::blend_frames", offsetof(SceneCamera, blend_frames), 132},
      {"SceneCamera::track_y", offsetof(SceneCamera, track_y), 180},
      {"SceneCamera::limit_x", offsetof(SceneCamera, limit_x), 196},
      {"SceneCamera::fov_track", offsetof(SceneCamera, fov_track), 220},
  };
  for (const Case& c : cases) EXPECT_EQ(c.offset, c.expected) << c.field;
}

// A const object without an initialiser compiles only if its class has a default constructor of
// its own or a default for each member. The declaration of t therefore guards against
// uninitialised fields too, as long as SceneTriangle has no such constructor.
TEST(SceneRecords, TriangleDefaults) {
  const SceneTriangle t;
  for (const SceneVertex& v : t.v) {
    EXPECT_EQ(v.u, 0.0f);
    EXPECT_EQ(v.v, 0.0f);
    EXPECT_EQ(v.nx, 0.0f);
    EXPECT_EQ(v.ny, 0.0f);
    EXPECT_EQ(v.nz, 0.0f);
    EXPECT_EQ(v.light_r, 1.0f);
    EXPECT_EQ(v.light_g, 1.0f);
    EXPECT_EQ(v.light_b, 1.0f);
    EXPECT_EQ(v.alpha, 1.0f);
  }
  // Braces refuse narrowing conversions, so this table can only take fields whose type fits an
  // unsigned 64-bit value. The signed strip_flags, with its default of -1, and the float fields
  // are compared separately below.
  struct Case { const char* field; std::uint64_t value; std::uint64_t expected; };
  const Case cases[] = {
      {"color", t.color, 0xffb2b2b2},       {"texture", t.texture, 0},
      {"object", t.object, 0},              {"textured", t.textured, 0},
      {"room", t.room, 1},                  {"lit", t.lit, 0},
      {"color_mode", t.color_mode, 0},      {"gouraud", t.gouraud, 0},
      {"vertex_alpha", t.vertex_alpha, 0},  {"blend_mode", t.blend_mode, 0},
      {"depth_write", t.depth_write, 1},    {"depth_only", t.depth_only, 0},
      {"punch", t.punch, 0},                {"fogged", t.fogged, 1},
      {"fog_color_set", t.fog_color_set, 0}, {"fog_color", t.fog_color, 0},
      {"fog_fixed", t.fog_fixed, 0},        {"draw_type", t.draw_type, 1},
      {"gs_alpha", t.gs_alpha, 0x44},       {"filter_mode", t.filter_mode, 0},
      {"divisor", t.divisor, 255},          {"material_color", t.material_color, 0},
      {"lighting", t.lighting, 0},          {"layer", t.layer, 0},
      {"blend_src", t.blend_src, 0xff},     {"blend_dst", t.blend_dst, 0xff},
      {"chunk", t.chunk, 0},                {"strip_id", t.strip_id, 0},
      {"clamp_uv", t.clamp_uv, 0},          {"normal_cull", t.normal_cull, 0},
      {"general_water", t.general_water, 0}, {"view", t.view, 0},
      {"object_bank", t.object_bank, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.field;
  EXPECT_EQ(t.strip_flags, -1);
  EXPECT_EQ(t.fog_value, 255.0f);
  EXPECT_EQ(t.ambient[0], 1.0f);
  EXPECT_EQ(t.ambient[1], 1.0f);
  EXPECT_EQ(t.ambient[2], 1.0f);
}

TEST(SceneRecords, DefaultScene) {
  const Scene s;
  EXPECT_EQ(s.clear_color, 0xff101010u);
  EXPECT_EQ(s.mirror, 0);
  // The extra parentheses keep the commas of the initialiser from being read as macro arguments.
  // The expected value is the identity matrix, so a scene without a mirror still holds a usable
  // transform.
  EXPECT_EQ(s.mirror_matrix, (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
  EXPECT_EQ(s.fog_enabled, 0);
  EXPECT_EQ(s.fog_scale, 0.0f);
  EXPECT_EQ(s.fog_color, 0u);
  for (float f : s.fog_table) EXPECT_EQ(f, 0.0f);
  EXPECT_EQ(s.object_count, 0u);
  EXPECT_TRUE(s.shadow_casters.empty() && s.ambient_runs.empty() && s.triangles.empty() && s.lines.empty() &&
              s.cameras.empty() && s.textures.empty() && s.spawns.empty() && s.camera_areas.empty() &&
              s.camera_enabled.empty() && s.camera_has_areas.empty());
}

// Triangles 0..n-1 tagged by `object`, with ambient runs at the given starts.
Scene tagged_scene(int n, std::initializer_list<std::uint64_t> run_starts) {
  Scene s;
  for (int i = 0; i < n; ++i) {
    SceneTriangle t;
    // The tag travels with the triangle while its index changes on removal, so object tells which
    // triangles are left. It has 16 bits here, so n must stay at or below 65536 for the tags to be
    // unique.
    t.object = static_cast<std::uint16_t>(i);
    s.triangles.push_back(t);
  }
  // Starts are stored as given, neither sorted nor checked against n, because the tests below need
  // runs out of order and a start past the end.
  for (std::uint64_t start : run_starts) {
    SceneAmbientRun run;
    run.first_triangle = start;
    s.ambient_runs.push_back(run);
  }
  return s;
}

// A run start s becomes the number of kept triangles that stood before s. With the odd objects
// removed from six, start 3 has triangles 0 and 2 kept before it and becomes 2, while start 5 has
// 0, 2 and 4 and becomes 3.
TEST(SceneErase, RemovesTrianglesAndRemapsAmbientRuns) {
  using Pred = std::function<bool(const SceneTriangle&)>;
  const Pred all = [](const SceneTriangle&) { return true; };
  const Pred none = [](const SceneTriangle&) { return false; };
  const Pred odd = [](const SceneTriangle& t) { return t.object % 2 == 1; };
  const Pred first_two = [](const SceneTriangle& t) { return t.object < 2; };
  struct Case {
    const char* name;
    Pred predicate;
    std::initializer_list<std::uint64_t> runs;
    std::vector<std::uint16_t> kept;
    std::vector<std::uint64_t> runs_after;
  };
  // A start equal to the triangle count, 6 here, is valid and maps to the new count. Runs left
  // without triangles are not dropped: removing everything still leaves four runs, each starting
  // at 0. The last row shows that each start is mapped by itself, whatever the order of the runs.
  const Case cases[] = {
      {"always true", all, {0, 2, 5, 6}, {}, {0, 0, 0, 0}},
      {"always false", none, {0, 2, 5, 6}, {0, 1, 2, 3, 4, 5}, {0, 2, 5, 6}},
      {"odd objects", odd, {0, 1, 2, 3, 5, 6}, {0, 2, 4}, {0, 1, 1, 2, 3, 3}},
      {"leading pair", first_two, {0, 1, 2, 6}, {2, 3, 4, 5}, {0, 0, 0, 4}},
      {"runs out of order", odd, {6, 3, 0, 5, 2}, {0, 2, 4}, {3, 2, 0, 3, 1}},
  };
  for (const Case& c : cases) {
    Scene s = tagged_scene(6, c.runs);
    s.erase_triangles_if(c.predicate);
    std::vector<std::uint16_t> kept;
    for (const SceneTriangle& t : s.triangles) kept.push_back(t.object);
    std::vector<std::uint64_t> runs;
    for (const SceneAmbientRun& r : s.ambient_runs) runs.push_back(r.first_triangle);
    EXPECT_EQ(kept, c.kept) << c.name;
    EXPECT_EQ(runs, c.runs_after) << c.name;
  }
}

TEST(SceneErase, RefusesBadArguments) {
  // Start 4 lies beyond the three triangles, whereas 3 would still be the permitted end position.
  // The predicate would remove everything, so the unchanged count afterwards shows that the starts
  // are checked before anything is erased.
  Scene s = tagged_scene(3, {0, 4});
  EXPECT_THROW(s.erase_triangles_if([](const SceneTriangle&) { return true; }), std::out_of_range);
  EXPECT_EQ(s.triangles.size(), 3u);  // untouched
  EXPECT_EQ(s.ambient_runs[1].first_triangle, 4u);

  // With no triangles there is nothing to call the predicate on, yet an empty std::function must
  // still throw. A bad predicate is thus reported whatever the scene holds.
  Scene empty;
  EXPECT_THROW(empty.erase_triangles_if(std::function<bool(const SceneTriangle&)>{}), std::bad_function_call);
}

TEST(SceneValueSemantics, CopySharesPixelsAndCasterGeometryOnly) {
  Scene a = tagged_scene(2, {0});
  SceneTexture tex;
  tex.width = 2;
  tex.height = 1;
  tex.pixels = make_texture_pixels({0xff000000, 0xffffffff});
  a.textures.push_back(tex);
  ShadowCaster caster;
  caster.geometry = std::make_shared<ShadowGeometry>();
  a.shadow_casters.push_back(caster);
  a.camera_enabled = {true, false};

  Scene b = a;
  EXPECT_EQ(b.textures[0].pixels.get(), a.textures[0].pixels.get());
  // tex was never given a cache explicitly; a new SceneTexture makes its own, so this compares a
  // real pointer and not two nulls.
  EXPECT_EQ(b.textures[0].filter_cache.get(), a.textures[0].filter_cache.get());
  EXPECT_EQ(b.shadow_casters[0].geometry.get(), a.shadow_casters[0].geometry.get());
  EXPECT_NE(b.triangles.data(), a.triangles.data());
  // Writing through b and reading a shows that the triangles are separate storage, unlike the
  // pixels and caster geometry, where a change made through the pointer would show in both scenes.
  b.triangles[0].color = 1;
  EXPECT_EQ(a.triangles[0].color, 0xffb2b2b2u);
}

TEST(SceneValueSemantics, MoveEmptiesSourceVectorsAndSelfMoveKeepsAll) {
  Scene a = tagged_scene(4, {0, 2});
  a.camera_enabled = {true, false, true};
  a.camera_has_areas = {true};
  a.clear_color = 0xff0000ff;
  a.mirror = 1;

  Scene b = std::move(a);
  EXPECT_EQ(b.triangles.size(), 4u);
  EXPECT_EQ(b.camera_enabled.size(), 3u);
  EXPECT_EQ(b.clear_color, 0xff0000ffu);
  EXPECT_EQ(b.mirror, 1);
  EXPECT_TRUE(a.triangles.empty());           // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(a.camera_enabled.size(), 0u);     // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(a.camera_has_areas.size(), 0u);   // NOLINT(bugprone-use-after-move)

  Scene c;
  c = std::move(b);
  EXPECT_EQ(c.triangles.size(), 4u);
  EXPECT_EQ(b.camera_enabled.size(), 0u);  // NOLINT(bugprone-use-after-move)

  Scene& alias = c;
  // alias names c itself, so this is a self-move. The standard library does not promise that a
  // container keeps its contents in that case, so the scene's assignment has to preserve them.
  c = std::move(alias);
  EXPECT_EQ(c.triangles.size(), 4u);
  EXPECT_EQ(c.ambient_runs.size(), 2u);
  EXPECT_EQ(c.camera_enabled, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(c.camera_has_areas.size(), 1u);
}

TEST(SceneTextureSharing, WritingACopyLeavesTheSourceAlone) {
  SceneTexture source;
  source.width = 2;
  source.height = 2;
  source.pixels = make_texture_pixels({1, 2, 3, 4});
  source.revision = 5;
  source.clamp_u = 1;
  source.palette_banks[7] = TexturePaletteBank{make_texture_pixels({9, 9, 9, 9}), 3};

  SceneTexture copy = source;
  EXPECT_EQ(copy.clamp_u, 1);
  EXPECT_EQ(copy.revision, 5u);
  EXPECT_EQ(copy.palette_banks.at(7).pixels.get(), source.palette_banks.at(7).pixels.get());

  // Both textures hold the same vector at this point, so asking for writable pixels first gives
  // copy a vector of its own. Only the written texture's revision rises, from 5 to 6. The filter
  // cache stays shared even after the pixels part.
  TexturePixels& written = texture_pixels_mut(copy);
  written[0] = 100;
  EXPECT_EQ(texture_pixels(source), (TexturePixels{1, 2, 3, 4}));
  EXPECT_EQ(texture_pixels(copy), (TexturePixels{100, 2, 3, 4}));
  EXPECT_EQ(source.revision, 5u);
  EXPECT_EQ(copy.revision, 6u);
  EXPECT_NE(copy.pixels.get(), source.pixels.get());
  EXPECT_EQ(copy.filter_cache.get(), source.filter_cache.get());

  // Holding its pixels alone, a texture writes them in place.
  const TexturePixels* before = copy.pixels.get();
  // The revision rises on this access too, from 6 to 7, although no new vector is made. Code that
  // watches for changes must therefore compare revisions, since the pixel pointer alone can stay
  // the same.
  texture_pixels_mut(copy)[1] = 200;
  EXPECT_EQ(copy.pixels.get(), before);
  EXPECT_EQ(copy.revision, 7u);
  EXPECT_EQ(texture_pixels(source)[1], 2u);
}

TEST(SceneTextureSharing, TextureWithoutPixels) {
  SceneTexture a;
  SceneTexture b;
  EXPECT_EQ(a.width, 0u);
  EXPECT_EQ(a.height, 0u);
  EXPECT_EQ(a.revision, 0u);
  EXPECT_EQ(a.pixels, nullptr);
  ASSERT_NE(a.filter_cache, nullptr);
  EXPECT_NE(a.filter_cache.get(), b.filter_cache.get());  // each new texture gets its own cache
  EXPECT_TRUE(texture_pixels_empty(a));
  EXPECT_EQ(&texture_pixels(a), &texture_pixels(b));  // one shared empty vector

  // Asking for writable pixels gives a its own empty vector and raises the revision even though
  // nothing has been written yet. Handing out the shared empty vector instead would let one
  // texture's write appear in other textures without pixels.
  TexturePixels& own = texture_pixels_mut(a);
  EXPECT_TRUE(own.empty());
  EXPECT_NE(a.pixels, nullptr);
  EXPECT_NE(&own, &texture_pixels(b));
  EXPECT_EQ(a.revision, 1u);
}

TEST(SceneTextureSharing, MoveTakesThePixels) {
  SceneTexture a;
  a.pixels = make_texture_pixels({5});
  const TexturePixels* p = a.pixels.get();
  SceneTexture b = std::move(a);
  EXPECT_EQ(b.pixels.get(), p);
  EXPECT_EQ(a.pixels, nullptr);  // NOLINT(bugprone-use-after-move)
  SceneTexture c;
  c = std::move(b);
  EXPECT_EQ(c.pixels.get(), p);
  // A count of 1 shows that neither move left an owner behind, so a later write through c can
  // happen in place.
  EXPECT_EQ(c.pixels.use_count(), 1);
}

}  // namespace
