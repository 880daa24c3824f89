// The scene render: the frame Scene is the room base plus the posed player
// body (counts from the fixtures' inputs), every appended triangle carries its
// actor byte and its texture index lands on the body's textures; the base is
// restored each frame; the game-over view appends a rebased world scene.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/player_asset.h"
#include "assets/room_decode.h"
#include "assets/model_part.h"
#include "assets/texture_overrides.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/sample_players.h"
#include "fixtures/tga.h"
#include "host_support.h"
#include "runtime/scene_render.h"

namespace {

using namespace orvek;

// Triangles of the body as the record's builder lays them out: one strip over
// the vertices of every meshed node.
std::size_t body_triangles() {
  std::size_t n = 0;
  for (const fixtures::MeshNode& node : fixtures::sample_player_model(0).nodes)
    if (node.mesh && node.vertices.size() >= 3) n += node.vertices.size() - 2;
  return n;
}

// A host in sample room 0 without a world, the body loaded, as a room load
// leaves the scene records: room textures, then the body's.
std::unique_ptr<Host> preview_host() {
  auto host = hosttest::records_host();
  host->room_scene = decode_room_scene(fixtures::textured_room(0, {fixtures::pattern_image(8, 8, 1)}));
  host->player_asset = std::make_shared<PlayerAsset>(fixtures::sample_player_record(0), false);
  host->room_texture_count = host->room_scene.textures.size();
  auto& textures = host->room_scene.textures;
  textures.insert(textures.end(), host->player_asset->textures.begin(), host->player_asset->textures.end());
  host->scene_texture_count = textures.size();
  host->base_triangles = host->room_scene.triangles;
  host->player_spawn = host->room_scene.spawns.at(0);
  host->room_loads = 1;
  return host;
}

TEST(SceneRender, FrameIsRoomBasePlusBody) {
  auto host = preview_host();
  const std::size_t room = host->base_triangles.size();
  ASSERT_GT(room, 0u);
  render_world_scene(*host);
  const Scene& frame = host->scene_render.frame;
  ASSERT_EQ(frame.triangles.size(), room + body_triangles());
  EXPECT_EQ(frame.textures.size(), host->scene_texture_count);
  for (std::size_t i = 0; i < frame.triangles.size(); ++i) {
    const SceneTriangle& t = frame.triangles[i];
    EXPECT_EQ(t.actor, i >= room ? 1 : 0) << i;
    if (i >= room && t.textured) {
      EXPECT_GE(t.texture, host->room_texture_count) << i;
      EXPECT_LT(t.texture, host->scene_texture_count) << i;
    }
  }
  EXPECT_EQ(host->scene_render.node_matrices.size(), fixtures::kSampleNodes);

  // The next frame starts again from the base.
  render_world_scene(*host);
  EXPECT_EQ(frame.triangles.size(), room + body_triangles());
  EXPECT_GT(host->timings.compose, 0.0);
  // Without a world no scene build is asked for.
  EXPECT_FALSE(host->not_built.names().contains("build_scene"));
}

// The same with the room's World, which poses the body.
std::unique_ptr<Host> world_host() {
  auto host = preview_host();
  host->world = std::make_unique<World>(&host->player_spawn, &host->motion_index, &host->animation_frame,
                                        host->game_sound.get(), "", "", 0);
  host->world->bind_player_asset(host->player_asset.get());
  return host;
}

std::uint64_t textures_read() {
  const TextureModStats s = texture_mod_stats();
  return s.mod_files + s.hd_files + s.data_files + s.decoded;
}

TEST(SceneRender, TheWorldPosesTheBody) {
  auto host = world_host();
  render_world_scene(*host);
  const Scene& frame = host->scene_render.frame;
  EXPECT_EQ(frame.triangles.size(), host->base_triangles.size() + body_triangles());
  EXPECT_EQ(frame.textures.size(), host->scene_texture_count);
  // The world builds its own scene: no stand-in, and the body is lit per
  // vertex.
  EXPECT_FALSE(host->not_built.names().contains("build_scene"));
  for (std::size_t i = host->base_triangles.size(); i < frame.triangles.size(); ++i) {
    EXPECT_EQ(frame.triangles[i].lit, 1) << i;
    EXPECT_EQ(frame.triangles[i].gouraud, 1) << i;
  }
}

// A weapon flash of the world is drawn after the body with the flash
// textures appended to the frame's; the next frame starts from the base again.
TEST(SceneRender, TheWorldsWeaponFlashFollowsTheBody) {
  auto host = world_host();
  host->world->effect_textures[3].resize(2);
  EffectSlot& slot = host->world->eff.emplace_back();
  slot.weapon_flash_slot = 1;
  slot.weapon_flash.flags = 0x1;
  slot.weapon_flash.state = 1;
  slot.weapon_flash.frame = 1;
  slot.weapon_flash.drawn = 1;
  for (int frame = 0; frame < 2; ++frame) {
    render_world_scene(*host);
    const Scene& scene = host->scene_render.frame;
    ASSERT_EQ(scene.triangles.size(), host->base_triangles.size() + body_triangles() + 6);
    EXPECT_EQ(scene.textures.size(), host->scene_texture_count + 2);
    EXPECT_EQ(scene.triangles.back().texture, host->scene_texture_count);
    EXPECT_EQ(scene.triangles.back().actor, 0);
  }
}

TEST(SceneRender, AHiddenPlayerShowsOnItsRemainingVisibleFrames) {
  auto host = world_host();
  host->world->player_hidden = 1;
  host->world->player_visible_frames = 3;
  const std::size_t room = host->base_triangles.size();
  for (int frame = 1; frame <= 4; ++frame) {
    render_world_scene(*host);
    EXPECT_EQ(host->scene_render.frame.triangles.size() > room, frame <= 3) << frame;
  }
  EXPECT_EQ(host->world->player_visible_frames, 0);
}

TEST(SceneRender, AFurtherBodyBringsItsTextureSetReadOnce) {
  auto host = world_host();
  const PlayerAsset* part = model_part(*host->player_asset, 1);
  ASSERT_NE(part, nullptr);
  const std::size_t n = part->textures.size();
  ASSERT_GT(n, 0u);
  host->world->player_model.body.variant = 1;
  const std::uint64_t before = textures_read();
  render_world_scene(*host);
  EXPECT_EQ(textures_read() - before, n);
  const Scene& frame = host->scene_render.frame;
  ASSERT_EQ(frame.textures.size(), host->scene_texture_count + n);
  for (std::size_t i = host->base_triangles.size(); i < frame.triangles.size(); ++i) {
    if (frame.triangles[i].textured) {
      EXPECT_GE(frame.triangles[i].texture, host->scene_texture_count) << i;
    }
  }
  render_world_scene(*host);
  EXPECT_EQ(textures_read() - before, n);  // the second frame reads nothing
  EXPECT_EQ(frame.textures.size(), host->scene_texture_count + n);
  // Variant 0 is the body's own set.
  host->world->player_model.body.variant = 0;
  render_world_scene(*host);
  EXPECT_EQ(frame.textures.size(), host->scene_texture_count);
}

// Body 10 with two further bodies: the second one's texture set passes
// through the override set players/0010-2, whose file in the data tree is
// read on the first frame that shows it and never again.
TEST(SceneRender, VariantTwoReadsItsOverrideSetOnce) {
  fixtures::PlayerRecordLayout layout = fixtures::sample_player_layout(0);
  layout.blocks.push_back(layout.blocks[0]);
  layout.blocks.push_back(fixtures::mdl_block(fixtures::sample_player_model(0)));
  layout.textures.push_back({fixtures::texture_bundle(0x80306090u), false});
  auto host = world_host();
  host->player_asset = std::make_shared<PlayerAsset>(fixtures::player_record(layout), false);
  host->world->bind_player_asset(host->player_asset.get());
  const PlayerAsset* second = model_part(*host->player_asset, 2);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->textures.size(), 1u);

  fixtures::TempDir data;
  constexpr std::uint32_t kOverride = 0xFF123456u;
  fixtures::write_file(data / "textures/players/0010-2/0000.tga",
                       fixtures::tga_exported(4, 4, std::vector<std::uint32_t>(16, kOverride)));
  // The first further body's set has no file and stays as decoded.
  host->options.data = data.path();
  host->options.player = 10;

  host->world->player_model.body.variant = 2;
  const TextureModStats before = texture_mod_stats();
  render_world_scene(*host);
  const Scene& frame = host->scene_render.frame;
  ASSERT_EQ(frame.textures.size(), host->scene_texture_count + 1);
  EXPECT_EQ(texture_pixels(frame.textures.back()), std::vector<std::uint32_t>(16, kOverride));
  EXPECT_EQ(texture_mod_stats().data_files - before.data_files, 1u);
  for (int k = 0; k < 2; ++k) render_world_scene(*host);
  EXPECT_EQ(texture_mod_stats().data_files - before.data_files, 1u);
  EXPECT_EQ(texture_pixels(frame.textures.back()), std::vector<std::uint32_t>(16, kOverride));

  host->world->player_model.body.variant = 1;
  render_world_scene(*host);
  EXPECT_NE(texture_pixels(frame.textures.back()), std::vector<std::uint32_t>(16, kOverride));
  EXPECT_EQ(texture_mod_stats().data_files - before.data_files, 1u);
}

TEST(SceneRender, NoBodyWithoutAPlayerAsset) {
  auto host = preview_host();
  host->player_asset.reset();
  render_world_scene(*host);
  EXPECT_EQ(host->scene_render.frame.triangles.size(), host->base_triangles.size());
}

TEST(SceneRender, PosingErrorsPropagateAndStillCountTheTime) {
  auto host = preview_host();
  host->motion_index = 1;  // absent from the sample body
  EXPECT_THROW(render_world_scene(*host), std::runtime_error);
  EXPECT_GT(host->timings.compose, 0.0);
}

TEST(SceneRender, TheWorldPlacesTheCarriedObject) {
  struct Case {
    const char* name;
    bool active;
    std::uint32_t follow_flags;
    bool linked;
    bool drawn;
  };
  const Case cases[] = {
      {"linked to the body, shown", true, 0x5, true, true},
      {"at the object link's point", true, 0x4, false, true},
      {"not shown", true, 0x1, true, false},
      {"link inactive", false, 0x5, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto host = world_host();
    const auto carried = std::make_shared<PlayerAsset>(fixtures::sample_player_record(0), false);
    host->scene_render.object_link_model = [carried] { return carried.get(); };
    host->scene_render.object_link_active = c.active;
    host->scene_render.object_link_position = {100.0f, 0.0f, 0.0f};
    host->world->camera_follow_flags = c.follow_flags;
    WorldEntity& object = host->world->entity(kEntityObject, 2);
    object.linked = c.linked ? 1 : 0;
    object.parent_node = 5;
    render_world_scene(*host);
    EXPECT_EQ(host->scene_render.object_link_drawn, c.drawn);
    const Scene& frame = host->scene_render.frame;
    const std::size_t extra = c.drawn ? body_triangles() : 0;
    EXPECT_EQ(frame.triangles.size(), host->base_triangles.size() + body_triangles() + extra);
    if (c.drawn && !c.linked) {
      float max_x = -1e9f;
      for (std::size_t i = frame.triangles.size() - extra; i < frame.triangles.size(); ++i)
        for (const auto& v : frame.triangles[i].v) max_x = std::max(max_x, v.x);
      EXPECT_GT(max_x, 50.0f);  // moved out to the object link's point
    }
  }
}

TEST(SceneRender, BodyOffsetOfTheCarriedObject) {
  const struct {
    std::int32_t body;
    float y, z;
  } cases[] = {{10, 1.5869f, 0.7747f}, {11, 0, 0}, {12, 0, 0}, {13, 0.85f, -1.03f}, {14, 1.5869f, 0.7747f}};
  for (const auto& c : cases) {
    const NJS_VECTOR v = object_link_body_offset(c.body);
    EXPECT_EQ(v.x, 0.0f) << c.body;
    EXPECT_EQ(v.y, c.y) << c.body;
    EXPECT_EQ(v.z, c.z) << c.body;
  }
}

TEST(SceneRender, WorldSceneAppendsRebasedTextures) {
  auto host = preview_host();
  Scene target;
  target.textures.resize(3);
  target.triangles.resize(2);
  Scene source;
  source.textures.resize(2);
  SceneTriangle plain, textured;
  textured.textured = 1;
  textured.texture = 1;
  source.triangles = {plain, textured};
  // Only textures, triangles and lines join: no ambient groups, no casters.
  source.ambient_runs.push_back(SceneAmbientRun{});
  source.shadow_casters.push_back(ShadowCaster{});
  append_world_scene(*host, target, SceneCamera{}, source);
  ASSERT_EQ(target.textures.size(), 5u);
  ASSERT_EQ(target.triangles.size(), 4u);
  EXPECT_EQ(target.triangles[2].texture, 0);
  EXPECT_EQ(target.triangles[3].texture, 4);
  EXPECT_TRUE(target.ambient_runs.empty());
  EXPECT_TRUE(target.shadow_casters.empty());
}

TEST(SceneRender, NodeOverridesOfThePlayerModelStepWin) {
  auto host = preview_host();
  ModelNodeOverride o;
  o.angle[0] = 7;
  host->head_overrides[5] = o;
  const ModelNodeOverrides overrides = frame_node_overrides(*host);
  ASSERT_EQ(overrides.size(), 1u);
  EXPECT_EQ(overrides.at(5).angle[0], 7);
}

}  // namespace
