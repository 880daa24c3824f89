// The scene build and its lighting on a World without a room: the clear
// colour, the scene draw flags, the frame's light list (three point lights,
// one directional), the pass lights, rule A with face normals and a light on
// a vertex, and effect triangles left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "bridge/back_color.h"
#include "fixtures/bare_world.h"
#include "fixtures/expect.h"
#include "fixtures/scoped_env.h"
#include "scene_build/scene_build.h"
#include "scene_build/scene_lighting.h"

namespace {

using namespace orvek;

// A room light record of the given type, on and allowed.
RoomLight light(std::uint32_t type, NJS_VECTOR position, NJS_VECTOR direction, float r, float g, float b,
                float inner = 0, float outer = 0) {
  RoomLight l;
  l.flags = 3;
  l.words[0] = type;
  l.values_a[0] = position.x, l.values_a[1] = position.y, l.values_a[2] = position.z;
  l.values_a[6] = direction.x, l.values_a[7] = direction.y, l.values_a[8] = direction.z;
  l.values_b[0] = r, l.values_b[1] = g, l.values_b[2] = b, l.values_b[3] = inner, l.values_b[4] = outer;
  return l;
}

// A floor triangle at y = 0 (room geometry) with the given vertex normal.
SceneTriangle floor_triangle(float nx, float ny, float nz) {
  SceneTriangle t;
  t.v[0] = {.x = 0, .y = 0, .z = 0, .nx = nx, .ny = ny, .nz = nz};
  t.v[1] = {.x = 0, .y = 0, .z = 10, .nx = nx, .ny = ny, .nz = nz};
  t.v[2] = {.x = 10, .y = 0, .z = 0, .nx = nx, .ny = ny, .nz = nz};
  return t;
}

struct Build {
  fixtures::BareWorld bare;
  World& world = bare.world;
  SceneCamera camera;
  Build() {
    for (auto& c : world.ambient_channels.colours) c[0] = 0.1f, c[1] = 0.2f, c[2] = 0.3f;
    camera.fov = 0x2000;
  }
  Scene run(Scene scene, ScenePass pass = {}) {
    build_scene(world, scene, {}, camera, pass);
    return scene;
  }
};

TEST(SceneBuild, ClearColourWidensTheConsoleAlphaAndReportsOnce) {
  Build b;
  set_back_color(0x81102030u);
  Scene scene = b.run(Scene{});
  scene = b.run(scene);
  set_back_color(0);
  EXPECT_EQ(scene.clear_color, 0xFF102030u);
  EXPECT_EQ(b.world.diagnostics.count("njSetBackColor: clear alpha >128 exceeds native destination-alpha domain"), 1u);
  set_back_color(0x40000000u);
  EXPECT_EQ(b.run(Scene{}).clear_color, 0x80000000u);  // (64 * 255 + 64) >> 7
  set_back_color(0);
}

TEST(SceneBuild, WithoutDrawFlagsOnlyThePlayerBodyRemains) {
  Build b;
  Scene scene;
  scene.triangles = {floor_triangle(0, 1, 0), floor_triangle(0, 1, 0)};
  SceneTriangle body = floor_triangle(0, 1, 0);
  body.room = 0;
  body.color = 0xFF00FF00u;
  scene.triangles.push_back(body);
  b.world.ts_flg = 0;
  const Scene out = b.run(scene);
  ASSERT_EQ(out.triangles.size(), 1u);
  EXPECT_EQ(out.triangles[0].color, 0xFF00FF00u);
  EXPECT_EQ(out.triangles[0].layer, 8u);
  b.world.ts_flg = 0xFFFFFFFFu;
  const Scene all = b.run(scene);
  ASSERT_EQ(all.triangles.size(), 3u);
  EXPECT_EQ(all.triangles[0].layer, 0u);
}

// A character whose model names a texture its model lacks stops the frame's
// build; a room object of object type 0 is never drawn.
TEST(SceneBuild, RoomModelsTextureCheckAndObjectTypeZero) {
  Build b;
  b.world.room_bytes.assign(64, 0);  // a plain model of no nodes at offset 0
  RoomActor character;
  character.kind = kEntityCharacter;
  character.index = 0;
  character.scene.triangles.push_back(floor_triangle(0, 1, 0));
  character.scene.triangles[0].textured = 1;
  character.scene.triangles[0].texture = 9;
  character.scene.textures.resize(2);
  b.world.entity(kEntityCharacter, 0);
  b.world.room_actors.push_back(std::move(character));
  EXPECT_EQ(fixtures::error_of([&] { b.run(Scene{}); }), "room entity 1/0 texture 9 of 2");

  b.world.room_actors.clear();
  RoomActor object;
  object.kind = kEntityObject;
  object.index = 4;
  object.scene.triangles.push_back(floor_triangle(0, 1, 0));
  WorldEntity& e = b.world.entity(kEntityObject, 4);
  e.variant = 0;  // object type 0
  b.world.room_actors.push_back(std::move(object));
  EXPECT_EQ(b.run(Scene{}).triangles.size(), 0u);
  e.variant = 1;
  const Scene drawn = b.run(Scene{});
  ASSERT_EQ(drawn.triangles.size(), 1u);
  EXPECT_EQ(drawn.triangles[0].layer, 2u);      // object type 1: class 2
  EXPECT_EQ(drawn.triangles[0].draw_type, 2u);  // light class: its kind
}

// The render-to-texture pass leaves out the effects and the room's special
// objects (object type 3, sub-type 0 in the rooms that have them); ordinary
// objects stay.
TEST(SceneBuild, TheRenderToTexturePassLeavesOutEffectsAndSpecialObjects) {
  Build b;
  b.world.room_bytes.assign(64, 0);
  b.world.ts_flg = 0xFFFFFFFFu;
  b.world.stage = 1;
  b.world.room = 13;
  for (const auto& [index, variant] : {std::pair{4u, 3}, std::pair{5u, 1}}) {
    RoomActor object;
    object.kind = kEntityObject;
    object.index = index;
    object.scene.triangles.push_back(floor_triangle(0, 1, 0));
    object.scene.triangles[0].color = 0xFF000000u | index;
    b.world.entity(kEntityObject, index).variant = variant;
    b.world.room_actors.push_back(std::move(object));
  }
  b.world.effect_textures[40] = std::vector<SceneTexture>(1);
  b.world.eff.resize(1);
  EffectSlot& slot = b.world.eff[0];
  slot.sprite.id = 302;
  slot.sprite.flg = 0x100001;
  slot.sprite.tex_id = 40;
  slot.slot_bytes[kSlotRanThisTick] = 1;
  slot.slot_scale[0] = slot.slot_scale[1] = slot.slot_scale[2] = 1.0f;
  b.world.entity(kEntityEffect, 0);
  const auto colours = [](const Scene& scene) {
    std::vector<std::uint32_t> out;
    for (const SceneTriangle& t : scene.triangles) out.push_back(t.color & 0xFFu);
    return out;
  };
  const Scene frame = b.run(Scene{});
  ASSERT_EQ(frame.triangles.size(), 4u);  // both objects, the effect's quad
  EXPECT_EQ(colours(frame)[0], 4u);
  EXPECT_EQ(frame.triangles[0].layer, 8u);  // the special object's class
  ScenePass picture;
  picture.render_to_texture = 1;
  const Scene texture = b.run(Scene{}, picture);
  EXPECT_EQ(colours(texture), std::vector<std::uint32_t>{5u});
  // Elsewhere the same object is an ordinary type-3 object, in both passes.
  b.world.room = 14;
  EXPECT_EQ(b.run(Scene{}, picture).triangles.size(), 2u);
}

// Under ORVEK_ACTOR_DBG each built frame writes a DBG line per character
// (its triangles and their box), a DBGITEM line per item record (id -1 for
// one without its entity) and a DBGOBJ line per room object; without the
// variable nothing.
TEST(SceneBuild, TheActorTraceDescribesCharactersItemsAndObjects) {
  Build b;
  b.world.room_bytes.assign(64, 0);
  RoomActor character;
  character.kind = kEntityCharacter;
  character.index = 0;
  character.scene.triangles.push_back(floor_triangle(0, 1, 0));
  b.world.entity(kEntityCharacter, 0);
  b.world.room_actors.push_back(std::move(character));
  RoomActor item;
  item.kind = kEntityItem;
  item.index = 3;
  b.world.room_actors.push_back(std::move(item));
  RoomActor object;
  object.kind = kEntityObject;
  object.index = 4;
  b.world.entity(kEntityObject, 4).variant = 1;
  b.world.room_actors.push_back(std::move(object));
  const auto trace = [&](const char* value) {
    std::optional<fixtures::ScopedEnv> env;
    if (value) env.emplace("ORVEK_ACTOR_DBG", value);
    testing::internal::CaptureStderr();
    b.run(Scene{});
    return testing::internal::GetCapturedStderr();
  };
  const std::string err = trace("1");
  EXPECT_NE(err.find("DBG kind=1 idx=0 id=0 linked=0 parent="), std::string::npos) << err;
  EXPECT_NE(err.find(" tris=1 bbox=(0.00,0.00,0.00)-(10.00,0.00,10.00) "), std::string::npos) << err;
  EXPECT_NE(err.find("DBGITEM idx=3 id=-1 nodes=0 actor=-1 hidden=-1 motion=-1 room=-1 frames=0\n"),
            std::string::npos)
      << err;
  const std::size_t obj = err.find("DBGOBJ id=");
  ASSERT_NE(obj, std::string::npos) << err;
  const std::string line = err.substr(obj, err.find('\n', obj) - obj);
  EXPECT_NE(line.find(" idx=4 hidden=0 inactive=0 parent_hidden=0 model=1 type=1"), std::string::npos) << line;
  EXPECT_EQ(trace(nullptr), "");
}

TEST(SceneLighting, TheFrameListTakesThreePointLightsAndOneDirectional) {
  Build b;
  for (int k = 0; k < 4; ++k) b.world.room_lights.push_back(light(4, {float(k), 5, 0}, {}, 1, 1, 1, 1, 100));
  b.world.room_lights.push_back(light(2, {}, {0, -1, 0}, 0.5f, 0.4f, 0.3f));
  b.world.room_lights.push_back(light(2, {}, {1, 0, 0}, 0.9f, 0.9f, 0.9f));
  b.world.room_lights.push_back(light(13, {}, {0, -1, 0}, 1, 1, 1));  // no scene light type
  RoomLight off = light(4, {9, 9, 9}, {}, 1, 1, 1, 1, 100);
  off.flags = 1;  // on, but not allowed
  b.world.room_lights.insert(b.world.room_lights.begin(), off);
  const std::vector<SceneLight> l = frame_light_list(b.world);
  ASSERT_EQ(l.size(), 4u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(l[k].type, 4u);
    EXPECT_EQ(l[k].position[0], float(k));
  }
  EXPECT_EQ(l[3].type, 2u);
  EXPECT_EQ(l[3].direction[1], -1.0f);

  // The pass light of the normal case is that directional light; the weak
  // one half of it; the half list halves every colour.
  SceneBuildState state;
  const FrameLights f = build_frame_lights(b.world, state, b.camera);
  EXPECT_EQ(f.pass.direction[1], -1.0f);
  EXPECT_EQ(f.pass.factor[0], 0.5f);
  EXPECT_EQ(f.pass.intensity, 1.0f);
  EXPECT_EQ(f.weak.factor[0], 0.25f);
  EXPECT_EQ(f.half[3].color[2], 0.15f);
  // Stage 7's render-to-texture pass lights are bluish.
  b.world.stage = 7;
  state.status_flags = 0x20;
  const FrameLights blue = build_frame_lights(b.world, state, b.camera);
  EXPECT_EQ(blue.pass.factor[2], 1.0f);
  EXPECT_EQ(blue.pass.factor[0], 0.3f);
  EXPECT_EQ(blue.pass.intensity, 4.0f);
  EXPECT_EQ(blue.pass.ambient, 0.5f);
  EXPECT_EQ(blue.weak.view_relative, 1);
}

TEST(SceneLighting, RuleAWithFaceNormalsAndALightOnAVertex) {
  Build b;
  b.world.room_lights.push_back(light(2, {}, {0, -1, 0}, 0.5f, 0.25f, 0.125f));
  Scene scene;
  scene.triangles.push_back(floor_triangle(0, 0, 0));  // zero normals: lit by the face normal
  scene.triangles.push_back(floor_triangle(0, 1, 0));
  const Scene out = b.run(scene);
  // The face normal of (0,0,0), (0,0,10), (10,0,0) points up, as the vertex
  // normal of the second triangle does: ambient 0.1 0.2 0.3 plus the light.
  for (const SceneTriangle& t : out.triangles) {
    EXPECT_EQ(t.lit, 1);
    EXPECT_EQ(t.gouraud, 1);
    for (const SceneVertex& v : t.v) {
      EXPECT_FLOAT_EQ(v.light_r, 0.6f);
      EXPECT_FLOAT_EQ(v.light_g, 0.45f);
      EXPECT_FLOAT_EQ(v.light_b, 0.425f);
    }
  }
  // A point light exactly at a vertex adds nothing there, but lights the
  // other corners within its reach.
  Build p;
  p.world.room_lights.push_back(light(4, {0, 0, 0}, {}, 1, 1, 1, 100, 1000));
  Scene lifted;
  lifted.triangles.push_back(floor_triangle(0, 1, 0));
  for (int k = 1; k < 3; ++k) lifted.triangles[0].v[k].y = -5;  // below the light: facing it
  const Scene lit = p.run(lifted);
  EXPECT_FLOAT_EQ(lit.triangles[0].v[0].light_r, 0.1f);
  EXPECT_GT(lit.triangles[0].v[1].light_r, 0.1f);
}

TEST(SceneLighting, EffectTrianglesKeepTheirLightButEffectModelsAreLit) {
  Build b;
  Scene scene;
  scene.triangles.push_back(floor_triangle(0, 1, 0));
  SceneTriangle sprite = floor_triangle(0, 1, 0);
  sprite.room = 0;
  sprite.v[0].light_r = 0.77f;
  SceneTriangle model = sprite;
  model.draw_type = 5;
  scene.triangles.push_back(sprite);
  scene.triangles.push_back(model);
  SceneBuildState state;
  state.effect_start = 1;
  const FrameLights f = build_frame_lights(b.world, state, b.camera);
  light_scene_vertices(b.world, scene, state, f, b.camera);
  EXPECT_EQ(scene.triangles[1].lit, 0);
  EXPECT_EQ(scene.triangles[1].v[0].light_r, 0.77f);
  EXPECT_EQ(scene.triangles[2].lit, 1);
  EXPECT_EQ(scene.triangles[2].draw_type, 4u);
  EXPECT_FLOAT_EQ(scene.triangles[2].v[0].light_r, 0.1f);  // ambient class 1 of a plain room
  EXPECT_EQ(scene.triangles[0].lit, 1);
}

// The two reports of the light lists: a first room light of type 100 or 101
// (a light with an owner this build does not know) when the pass lights fall
// back to the default record, and a request naming a room light past the
// list, for its own set and for a room-light range of the vertex lighting.
TEST(SceneLighting, ReportsOfAnOwnedFirstLightAndARequestPastTheRoomLights) {
  Build b;
  b.world.room_lights.push_back(light(100, {}, {0, -1, 0}, 1, 1, 1));
  SceneBuildState state;
  state.game_flags = 0x80;
  LightRequest own;
  own.light_index = 7;
  state.requests.push_back(own);
  LightRequest room = own;
  room.mode = 2;
  room.end = 1;
  state.requests.push_back(room);
  const FrameLights f = build_frame_lights(b.world, state, b.camera);
  EXPECT_EQ(f.sets.size(), 2u);
  EXPECT_EQ(b.world.diagnostics.count("gkSetEasyDirLight: rom->lgtp[0] Typ 100/101 ohne Besitzer"), 1u);
  EXPECT_EQ(b.world.diagnostics.count("gkDrawSpObject: rom->lgtp[aspd] ausserhalb der Raumlichter"), 1u);
  b.world.diagnostics.clear();
  Scene scene;
  scene.triangles.push_back(floor_triangle(0, 1, 0));
  state.requests = {room};
  light_scene_vertices(b.world, scene, state, build_frame_lights(b.world, state, b.camera), b.camera);
  EXPECT_EQ(b.world.diagnostics.count("gkDrawSpObject: rom->lgtp[aspd] ausserhalb der Raumlichter"), 1u);
  // A type-2 first light is no owned light: no report.
  b.world.diagnostics.clear();
  b.world.room_lights.front().words[0] = 2;
  state.requests.clear();
  (void)build_frame_lights(b.world, state, b.camera);
  EXPECT_TRUE(b.world.diagnostics.empty());
}

}  // namespace
