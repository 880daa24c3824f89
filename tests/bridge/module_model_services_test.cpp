// The model and node services of the enemy modules, called as a module calls
// them with the world current, on a work whose entity holds the sample body
// or a model written by the MDL builder.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "assets/player_asset.h"
#include "bridge/bind_scope.h"
#include "bridge/en01_callbacks.h"
#include "bridge/enemy_model_record.h"
#include "bridge/module_model_services.h"
#include "bridge_support.h"
#include "fixtures/enemy_model_bytes.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/sample_enemy13_room.h"
#include "fixtures/sample_enemy_family.h"
#include "fixtures/sample_players.h"

namespace {

using orvek::WorldEntity;

// The static local is built on the first call and then lives until the program ends. Entities keep
// only its address, and several tests compare that address to prove which model is bound, so each
// call must return the same object.
const orvek::PlayerAsset& model_sample_body() {
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  return asset;
}

// Sets the diagonal to one and puts the translation in elements 12 to 14, so at(2, 0, 0) is an
// unrotated joint two units along x.
orvek::BoneMatrix at(float x, float y, float z) {
  orvek::BoneMatrix m;
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
  m.m[12] = x, m.m[13] = y, m.m[14] = z;
  return m;
}

// Fixture for the tests below. The entity gets its model before serve() runs, and the entry is
// created last because it needs the prepared world. TearDown goes the other way: the entry is
// released before the base class takes down what it was built on.
class ModuleModelServices : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    give_model(e, model_sample_body());
    serve();
    entry = std::make_unique<orvek::OneShotEntry>(world);
  }
  void TearDown() override {
    entry.reset();
    EnemyServiceTest::TearDown();
  }
  // Sets the model fields directly instead of going through a bind service, and sizes the per-node
  // arrays to the asset's rest poses so that a node index is valid in each of them. The matrices
  // are parked at 1000 on every axis, so no joint lies near the origin unless a test puts it
  // there. Only the asset's address is kept, so the asset must outlive its use by the entity. The
  // node window and the private model bytes are not reset here; a test that depends on them sets
  // them itself.
  static void give_model(WorldEntity& entity, const orvek::PlayerAsset& asset) {
    entity.model = &asset;
    entity.model_part_source = nullptr;
    entity.node_poses = asset.rest_poses;
    entity.node_flags.assign(asset.rest_poses.size(), 0);
    entity.node_words.assign(asset.rest_poses.size(), 0);
    entity.node_matrices.assign(asset.rest_poses.size(), at(1000, 1000, 1000));
  }
  std::unique_ptr<orvek::OneShotEntry> entry;
};

TEST_F(ModuleModelServices, WorksSharingAModelRecordShareItsWindow) {
  WorldEntity& owner = world.entity(orvek::kEntityCharacter, 2);
  give_model(owner, model_sample_body());
  WorldEntity& other = world.entity(orvek::kEntityCharacter, 3);
  other.has_enemy_work = 1;
  // The handle carries the entity's address as an integer. This second work is set up by hand, so
  // it has to be filled in before a service is called with it.
  other.enemy_work.handle = reinterpret_cast<std::uint64_t>(&other);
  e.model_owner = &owner;
  other.model_owner = &owner;
  struct Step {
    ORVEK_ENEMY_WORK* by;
    std::int32_t shift, result, window;
    bool reported;
  };
  // Both works move the one window of the shared owner. It goes 0 to 2, stays at 2 because 2 - 3
  // would be negative, returns to 0, and stays there because 0 - 1 would be negative. A refused
  // shift answers 0 and reports; one that lands exactly on 0 is accepted.
  const Step steps[] = {
      {&work, 2, 1, 2, false},
      {&other.enemy_work, -3, 0, 2, true},  // -3 after +2: refused, window kept
      {&other.enemy_work, -2, 1, 0, false},
      {&work, -1, 0, 0, true},
  };
  for (const Step& s : steps) {
    // Cleared for each step, so that a report left by an earlier refusal cannot count for this
    // one.
    world.diagnostics.clear();
    EXPECT_EQ(enemy_node_window_shift(s.by, s.shift), s.result) << s.shift;
    EXPECT_EQ(owner.node_base, s.window);
    EXPECT_EQ(world.diagnostics.contains("objP -= n ohne vorheriges += n (en26)"), s.reported);
  }
  EXPECT_EQ(e.node_base, 0) << "the window is the record's";
}

TEST_F(ModuleModelServices, HeadFramesClampToTheRowAndReportOnce) {
  world.room_motions.resize(8);
  orvek::DecodedMotion& clip = world.room_motions[3];
  clip.frames = 10;
  clip.positions.resize(2);
  // Only row 1 gets frames. Row 0 exists but stays empty, and row 2 is past the end of the two
  // rows; these are the two ways a lookup can find nothing. Frame f holds x = f, so the x that
  // comes back names the frame that was read.
  for (int f = 0; f < 10; ++f) clip.positions[1].push_back({float(f), float(10 * f), 0});
  e.motion_source = 1;
  struct Case {
    std::int32_t row, frame, result;
    float x;
  };
  // Frame 9 is the last of ten and is read as it stands. Frames 10 and 99 are both clamped to 9,
  // so x is 9 again. The rows without frames answer 0.
  const Case cases[] = {{1, 4, 1, 4}, {1, 9, 1, 9}, {1, 99, 1, 9}, {1, 10, 1, 9}, {0, 0, 0, 0}, {2, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.frame);
    // The -1 values are a marker: if the call answers 0, x must still be -1, which shows that the
    // output was left alone.
    orvek::NJS_VECTOR out{-1, -1, -1};
    EXPECT_EQ(en12_head_angle_frame(&work, 3, c.row, c.frame, &out), c.result);
    if (c.result) {
      EXPECT_EQ(out.x, c.x);
    } else {
      EXPECT_EQ(out.x, -1.0f);
    }
  }
  EXPECT_TRUE(world.diagnostics.contains("en12 Kopfwinkel: frm_no hinter frm_num"));
  // Two cases were clamped and the diagnostics were not cleared between them, so a size of one
  // proves that the repeated text is stored once.
  EXPECT_EQ(world.diagnostics.size(), 1u) << "one text however often";
}

TEST_F(ModuleModelServices, HidingALeafChangesOnlyIt) {
  const orvek::PlayerAsset& asset = model_sample_body();
  std::int32_t leaf = -1, parent = -1;
  for (std::size_t i = 0; i < asset.child.size(); ++i) {
    // A negative child index means that the node has no child. The first such node serves as the
    // leaf and the first node with a child as the parent.
    if (asset.child[i] < 0 && leaf < 0) leaf = static_cast<std::int32_t>(i);
    if (asset.child[i] >= 0 && parent < 0) parent = static_cast<std::int32_t>(i);
  }
  ASSERT_GE(leaf, 0);
  ASSERT_GE(parent, 0);
  // The whole flag array is compared, not just the leaf's entry, so a flag set on any other node
  // would fail the test.
  std::vector<std::uint32_t> expected(e.node_flags.size(), 0);
  expected[static_cast<std::size_t>(leaf)] = 8;
  EXPECT_EQ(enemy_hide_node_tree(&work, leaf, 1), 1);
  EXPECT_EQ(e.node_flags, expected);
  EXPECT_EQ(enemy_hide_node_tree(&work, leaf, 0), 1);
  EXPECT_EQ(e.node_flags, std::vector<std::uint32_t>(e.node_flags.size(), 0));
  // A parent takes its subtree along, and never its own siblings.
  EXPECT_EQ(enemy_hide_node_tree(&work, parent, 1), 1);
  EXPECT_EQ(e.node_flags[static_cast<std::size_t>(parent)], 8u);
  EXPECT_EQ(e.node_flags[static_cast<std::size_t>(asset.child[static_cast<std::size_t>(parent)])], 8u);
  // The size of the array is the first index past the last node, so this checks the upper bound
  // exactly.
  EXPECT_EQ(enemy_hide_node_tree(&work, static_cast<std::int32_t>(e.node_flags.size()), 1), 0);
}

TEST_F(ModuleModelServices, TheAttackHitKeepsTheFirstOfEqualDistances) {
  const orvek::PlayerAsset& asset = model_sample_body();
  // The body capsule runs along y from -10 to 10 with radius 5, so a point at the origin passes
  // the body test and the outcome depends on the joints.
  work.cap_p0[1] = -10.0f;
  work.cap_p1[1] = 10.0f;
  work.cap_r = 5.0f;
  const orvek::NJS_VECTOR point{0, 0, 0};
  // Joints are named by control number, but the matrices are indexed by node, so each control has
  // to be translated before its matrix is placed.
  auto joint_of = [&](std::uint32_t control) { return asset.control_node(control); };
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, float>> joints;  // control and distance along x
    std::int32_t hit;
  };
  // The query radius is 3. At distances 2 and 2 the first joint stays, because a later one must be
  // strictly nearer to replace it; 1.5 beats 2; 3.5 lies outside.
  const Case cases[] = {
      {"equal distances keep the first", {{1, 2.0f}, {2, 2.0f}}, 1},
      {"a later strictly nearer joint wins", {{1, 2.0f}, {2, 1.5f}}, 2},
      {"outside the radius misses", {{1, 3.5f}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.node_matrices.assign(asset.rest_poses.size(), at(1000, 1000, 1000));
    for (const auto& [control, distance] : c.joints) e.node_matrices[joint_of(control)] = at(distance, 0, 0);
    // A marker that no case expects as a hit. After a miss it must still be there, since the check
    // writes the joint number only when it hits.
    work.djnt_no = -7;
    EXPECT_EQ(gkEne_AttackHitCheck(&work, &point, 3.0f), c.hit >= 0 ? 1 : 0);
    EXPECT_EQ(work.djnt_no, c.hit >= 0 ? c.hit : -7);
    if (c.hit >= 0) {
      // The joints are listed in control order starting at 1, so hit - 1 finds the winner's entry:
      // hit 2 reads the second joint, at distance 1.5.
      EXPECT_EQ(work.dvx, c.joints[static_cast<std::size_t>(c.hit - 1)].second);
    }
  }
  // A z of 100 is far beyond the capsule radius plus the query radius, 5 + 3, so the call answers
  // 0 whatever the joints of the last case were.
  const orvek::NJS_VECTOR far{0, 0, 100};
  EXPECT_EQ(gkEne_AttackHitCheck(&work, &far, 3.0f), 0) << "the body capsule misses";
}

TEST_F(ModuleModelServices, ModelBytesAreEditedInAPrivateCopy) {
  // Object 0 has two vertices and a polygon list closed by 0xFF. Object 1 has one vertex and a
  // list without an end word, which the patch call further down depends on.
  const fixtures::MdlLayout mdl =
      fixtures::enemy_model_mdl({{{{1, 2, 3}, {4, 5, 6}}, {7, 7, 1, 7, 0xFF}}, {{{9, 9, 9}}, {3, 3, 3, 9}}});
  const std::unique_ptr<orvek::PlayerAsset> asset = fixtures::asset_with_model_bytes(mdl.bytes);
  give_model(e, *asset);
  e.node_poses[0].position[0] = 2.0f;

  // Model 1 of a part: refused without the part services.
  e.current_part = 1;
  // The two factors act on different data: the first scales the node's pose, 2 * 2 = 4, and the
  // second scales the vertices in the private bytes.
  const orvek::NJS_VECTOR twice{2, 2, 2}, half{0.5f, 0.5f, 0.5f};
  EXPECT_EQ(gkEne13_ScaleModel(&work, 0, &twice, &half), 0);
  EXPECT_TRUE(world.diagnostics.contains("gkEne13_ScaleModel: mlwP->objP ist nicht mdl[0]"));
  EXPECT_EQ(e.node_poses[0].position[0], 2.0f);
  EXPECT_TRUE(e.model_bytes_copy.empty()) << "nothing copied";
  e.current_part = 0;

  EXPECT_EQ(gkEne13_ScaleModel(&work, 0, &twice, &half), 1);
  EXPECT_EQ(e.node_poses[0].position[0], 4.0f);
  EXPECT_EQ(asset->model_bytes, mdl.bytes) << "the model itself is untouched";
  float v[3];
  // Reads the second vertex of object 0, which was 4, 5, 6. Halved, its x is 2 and its z is 3.
  // memcpy is used because the byte buffer promises no alignment for floats.
  std::memcpy(v, e.model_bytes_copy.data() + mdl.vertex_lists[0] + 64 + 32, sizeof v);
  EXPECT_EQ(v[0], 2.0f);
  EXPECT_EQ(v[2], 3.0f);

  void* block = nullptr;
  std::int32_t size = 0;
  EXPECT_EQ(enemy_model_block(&work, 0, 0, &block, &size), 1);
  EXPECT_EQ(block, e.model_bytes_copy.data() + mdl.polygon_lists[0]);
  // The size reaches to the end of the whole copy, not to the end of this polygon list, so a
  // reader has to stop at the end word by itself.
  EXPECT_EQ(static_cast<std::size_t>(size), e.model_bytes_copy.size() - mdl.polygon_lists[0]);
  EXPECT_EQ(enemy_model_block(&work, 0, 2, &block, &size), 0) << "object 2 does not exist";
  EXPECT_EQ(enemy_model_block(&work, -1, 0, &block, &size), 0);
  // Node 0's first child is object 1, whose block holds 3, 3, 3, 9 and then
  // runs out of bytes before an end word: the patch answers 0.
  EXPECT_EQ(en53_patch_model_ambient(&work, 0, 3), 0);

  // Restoring empties the copy into the world's retired list: the pointer
  // handed out stays readable until the world goes.
  const std::uint8_t first = *static_cast<std::uint8_t*>(block);
  EXPECT_EQ(gkEne13_RestoreObject(&work), 1);
  EXPECT_TRUE(e.model_bytes_copy.empty());
  EXPECT_EQ(e.node_poses[0].position[0], asset->rest_poses[0].position[0]);
  EXPECT_EQ(*static_cast<std::uint8_t*>(block), first);
  EXPECT_EQ(world.retired_model_bytes.size(), 1u);
  void* fresh = nullptr;
  EXPECT_EQ(enemy_model_block(&work, 0, 0, &fresh, &size), 1);
  // The retired bytes are still allocated at this point, so the new copy cannot land on the old
  // address and the comparison is reliable.
  EXPECT_NE(fresh, block) << "the next use makes a fresh copy";
}

// The sample core's three models: the ambient patch walks the heart's list
// (node 0's first child) to its end word and sets the ambient green of its
// four materials, types 18, 22, 23 and 19, and of nothing else.
TEST_F(ModuleModelServices, TheSampleCoresModelsCarryTheMaterialsItsFadePatches) {
  const fixtures::SampleEnemyFamily& core = fixtures::sample_enemy53_family();
  ASSERT_EQ(core.parts.size(), 2u);
  const std::vector<fixtures::Bytes> models{fixtures::mdl_block(fixtures::sample_family_model(core)),
                                            fixtures::mdl_block(core.parts[0]), fixtures::mdl_block(core.parts[1])};
  for (std::size_t k = 0; k < models.size(); ++k) {
    const std::unique_ptr<orvek::PlayerAsset> asset = fixtures::asset_with_model_bytes(models[k]);
    give_model(e, *asset);
    // Setting a new model leaves the private bytes in place. Without this clear, the next round
    // would work on the copy made from the previous model.
    e.model_bytes_copy.clear();
    EXPECT_EQ(en53_patch_model_ambient(&work, 0, 0x21), 1) << "model " << k;
    // Fatal on purpose, because the loop below indexes both buffers with the same position.
    ASSERT_EQ(e.model_bytes_copy.size(), asset->model_bytes.size());
    // Collects the former value of each byte that changed. Comparing it with four times 178 checks
    // both how many bytes were patched and that they were the right ones.
    std::vector<std::uint8_t> was;
    for (std::size_t i = 0; i < asset->model_bytes.size(); ++i)
      if (e.model_bytes_copy[i] != asset->model_bytes[i]) {
        EXPECT_EQ(e.model_bytes_copy[i], 0x21) << "model " << k << " byte " << i;
        was.push_back(asset->model_bytes[i]);
      }
    // Each packet's ambient green held the glow the core starts from.
    EXPECT_EQ(was, std::vector<std::uint8_t>(4, 178)) << "model " << k;
  }
}

TEST_F(ModuleModelServices, ABoundOrLinkedModelRetiresThePrivateBytes) {
  const fixtures::MdlLayout mdl = fixtures::enemy_model_mdl({{{{1, 2, 3}}, {4, 4, 4, 4}}, {{{5, 5, 5}}, {6}}});
  const std::unique_ptr<orvek::PlayerAsset> asset = fixtures::asset_with_model_bytes(mdl.bytes);
  give_model(e, *asset);
  world.player_asset = &model_sample_body();
  struct Case {
    const char* name;
    std::function<std::int32_t()> change;
  };
  WorldEntity& other = world.entity(orvek::kEntityCharacter, 4);
  other.enemy_work.handle = reinterpret_cast<std::uint64_t>(&other);
  give_model(other, model_sample_body());
  // The order matters to the checks after the loop: linking comes last, so the window of 3 set in
  // that round is still there to be tested.
  const Case cases[] = {
      {"the player's model", [&] { return enemy_bind_player_model(&work, 0); }},
      {"another work's model", [&] { return enemy_link_model(&work, &other.enemy_work, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case replaced the model, so the one with its own bytes has to be set again
    // before a new private copy can be made and retired.
    give_model(e, *asset);
    e.node_base = 3;
    void* block = nullptr;
    std::int32_t size = 0;
    ASSERT_EQ(enemy_model_block(&work, 0, 0, &block, &size), 1);
    // The retired list keeps growing from case to case, so each one is measured against the count
    // just before its change.
    const std::size_t retired = world.retired_model_bytes.size();
    EXPECT_EQ(c.change(), 1);
    EXPECT_EQ(e.model, &model_sample_body());
    EXPECT_TRUE(e.model_bytes_copy.empty());
    EXPECT_EQ(world.retired_model_bytes.size(), retired + 1);
    // Carried-over code may still read through the old pointer.
    EXPECT_EQ(*static_cast<const std::uint8_t*>(block), 4);
    EXPECT_EQ(e.node_poses.size(), model_sample_body().rest_poses.size());
    EXPECT_EQ(e.model_part_source, &model_sample_body());
  }
  EXPECT_EQ(e.node_base, 3) << "linking keeps the window; binding the player's model resets it";
  EXPECT_EQ(enemy_bind_player_model(&work, 0), 1);
  EXPECT_EQ(e.node_base, 0);
  world.player_asset = nullptr;
  EXPECT_EQ(enemy_bind_player_model(&work, 0), 0);
}

TEST_F(ModuleModelServices, ForwardsAndTheLoadedModelsTextures) {
  EXPECT_EQ(enemy_model_texture_list(&work), nullptr) << "no loaded model";
  orvek::RoomActor actor;
  actor.kind = orvek::kEntityCharacter;
  actor.index = 1;
  actor.asset = std::make_unique<orvek::PlayerAsset>(fixtures::sample_player_record(0), false);
  give_model(e, *actor.asset);
  // The address is taken before the actor is moved into the world. The move hands over only the
  // owning pointer, so the asset and its texture list stay where they are.
  const std::vector<orvek::SceneTexture>* textures = &actor.asset->textures;
  world.room_actors.push_back(std::move(actor));
  EXPECT_EQ(enemy_model_texture_list(&work), textures);

  e.current_part = 3;
  e.second_part = 3;
  EXPECT_EQ(enemy_reset_model_grey(&work), 1);
  EXPECT_EQ(e.current_part, 0u);
  EXPECT_EQ(e.second_part, 1u);
  EXPECT_EQ(e.tint, 0xFFB2B2B2u);

  orvek::NJS_VECTOR out{};
  const std::uint8_t chain[] = {1, 0xFF};
  EXPECT_EQ(gkCalcFixOffset_adapter(&work, chain, &out), 1);
  std::int32_t direct = 0, bearing = 0;
  const orvek::NJS_VECTOR position{work.px, work.py, work.pz};
  // The expected angle comes from calling the view cone callback directly with the work's own
  // position and heading. The service must give the same return value and the same bearing, which
  // shows that it only forwards.
  const std::int32_t want = orvek_en01_callbacks.view_cone_angle(&work, &position, work.ay, 0x2000, &direct);
  EXPECT_EQ(enemy_player_bearing(&work, 0x2000, &bearing), want);
  EXPECT_EQ(bearing, direct);
}

TEST_F(ModuleModelServices, TextureRefWalksDownTheRowToAListOrTheLoadedOne) {
  // A row whose own model and variant 2 have textures; variants 1 and 3 none.
  orvek::RoomActor actor;
  actor.kind = orvek::kEntityCharacter;
  actor.index = 1;
  actor.asset = std::make_unique<orvek::PlayerAsset>(fixtures::sample_player_record(0), false);
  orvek::PlayerAsset& row = *actor.asset;
  row.variant_assets.clear();
  row.textures.assign(1, orvek::SceneTexture{});
  // Entry k of this list belongs to variant k + 1, so filling entry 1 gives textures to variant 2.
  row.variant_textures.assign(3, {});
  row.variant_textures[1].assign(2, orvek::SceneTexture{});
  const void* own = &row.textures;
  const void* second = &row.variant_textures[1];
  e.model = &row;
  struct Case {
    std::int32_t n;
    const void* want;
  };
  // The search starts at n and steps down to the nearest model with textures: 3 falls to 2, 1
  // falls to the row's own list, and 9, past the end, also ends at 2. With -1 there is nothing to
  // step down to and no loaded actor yet, so the answer is null.
  const Case cases[] = {{0, own}, {1, own}, {2, second}, {3, second}, {9, second}, {-1, nullptr}};
  for (const Case& c : cases) EXPECT_EQ(enemy_model_texture_ref(&work, c.n), c.want) << c.n;

  // Bound to slot 1 of the row, model n is the row's entry n + 1.
  e.model = nullptr;
  e.model_part_source = &row;
  e.model_part = 1;
  // Here n = 1 means entry 2, which has textures. In the next check n = 0 means entry 1, which has
  // none and falls to the row's own list.
  EXPECT_EQ(enemy_model_texture_ref(&work, 1), second);
  EXPECT_EQ(enemy_model_texture_ref(&work, 0), own);
  // Below entry 0 only the loaded model's list is left.
  EXPECT_EQ(enemy_model_texture_ref(&work, -2), nullptr);
  // The same call that just answered null now finds a list, because the actor has joined the room
  // and its asset counts as loaded.
  world.room_actors.push_back(std::move(actor));
  EXPECT_EQ(enemy_model_texture_ref(&work, -2), own);

  e.model_part_source = nullptr;
  EXPECT_EQ(enemy_model_texture_ref(&work, 0), nullptr) << "no model";
  EXPECT_EQ(enemy_model_texture_ref(nullptr, 0), nullptr);
  EXPECT_TRUE(world.diagnostics.empty());
}

TEST_F(ModuleModelServices, AssetTypeAndReloadRequests) {
  WorldEntity& other = world.entity(orvek::kEntityCharacter, 2);
  other.enemy_work.handle = reinterpret_cast<std::uint64_t>(&other);
  other.identity = 17;
  struct Case {
    std::int32_t source_type;
    std::int32_t want;
  };
  // A source type of 0 or more is copied as it is, and 0 counts as a real type. With -1 the
  // source's identity, 17, is taken instead.
  for (const Case c : {Case{4, 4}, Case{0, 0}, Case{-1, 17}}) {
    other.model_source_type = c.source_type;
    // The group differs in each round, 5, then 1, then 18, so a value left from the round before
    // cannot pass. The 18 stays in place for the checks below.
    other.enemy_work.mtn_grp = static_cast<std::uint8_t>(c.want + 1);
    enemy_copy_asset_type(&work, &other.enemy_work);
    EXPECT_EQ(e.model_source_type, c.want);
    EXPECT_EQ(work.mtn_grp, c.want + 1);
    EXPECT_EQ(e.library_identity, 17) << "the child plays the source's motions";
  }
  // A source that plays another library hands that one on.
  other.library_identity = 13;
  enemy_copy_asset_type(&work, &other.enemy_work);
  EXPECT_EQ(e.library_identity, 13);
  // With either work missing the call must return without writing, so the group is still 18
  // afterwards.
  enemy_copy_asset_type(nullptr, &work);
  enemy_copy_asset_type(&work, nullptr);
  EXPECT_EQ(work.mtn_grp, 18);

  world.player_asset = nullptr;
  EXPECT_EQ(enemy_request_mdl_reload(&work), 0);
  EXPECT_EQ(e.model_reload, 0);
  EXPECT_EQ(work.mtn_grp, 18) << "nothing changes without a player asset";
  world.player_asset = &model_sample_body();
  EXPECT_EQ(enemy_request_mdl_reload(&work), 1);
  EXPECT_EQ(e.model_reload, 1);
  EXPECT_EQ(work.mtn_grp, 0);
  EXPECT_EQ(enemy_request_mdl_reload(nullptr), 0);
}

TEST_F(ModuleModelServices, ChildWorksJoinTheTableOrLeaveNothing) {
  // The id and the type differ, so the identity check below shows which of the two words the child
  // takes.
  ORVEK_ENEMY_SPAWN spawn{};
  spawn.flg = 1;
  spawn.id = 40;
  spawn.type = 7;
  ORVEK_ENEMY_WORK* plain = enemy_spawn_child(&work, &spawn);
  ASSERT_NE(plain, nullptr);
  const WorldEntity* child = orvek::entity_of(plain);
  EXPECT_EQ(child->identity, 7) << "the type word";
  EXPECT_EQ(child->no_model, 1);
  EXPECT_EQ(child->has_enemy_work, 1);
  EXPECT_EQ(child->enemy_driven, 1);
  EXPECT_EQ(world.enemy_table.ene[plain->slot], plain);

  ORVEK_ENEMY_WORK* modelled = enemy_spawn_child_model(&work, &spawn, 0);
  ASSERT_NE(modelled, nullptr);
  EXPECT_EQ(orvek::entity_of(modelled)->model, &model_sample_body());
  ORVEK_ENEMY_WORK* linked = enemy_spawn_child_model_linked(&work, &spawn, 0, plain);
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(orvek::entity_of(linked)->model_owner, child);

  // With a source type of -1 the part has to fall back on the parent's identity, so 14 is expected
  // in its own source type.
  e.model_source_type = -1;
  e.identity = 14;
  work.mtn_grp = 3;
  ORVEK_ENEMY_WORK* en17 = enemy_spawn_child_en17(&work, 55, -1, 2);
  ASSERT_NE(en17, nullptr);
  const WorldEntity* part = orvek::entity_of(en17);
  EXPECT_EQ(part->owner_work, &work);
  EXPECT_EQ(part->owner_value, 55);
  EXPECT_EQ(en17->type, 2);
  // The mask makes this a test that these bits are set; other flags may be set as well.
  EXPECT_EQ(en17->flg & 0x80A1u, 0x80A1u);
  // The child runs as its child routine and hangs on the parent's link joint.
  EXPECT_EQ(en17->id, 2);
  EXPECT_EQ(en17->lkwkp, &work);
  EXPECT_EQ(en17->lkono, 55);
  EXPECT_EQ(part->model_source_type, 14);
  EXPECT_EQ(en17->mtn_grp, 3);

  // Without a parent or a record nothing is made.
  const std::size_t children = world.enemy_children.size();
  EXPECT_EQ(enemy_spawn_child(nullptr, &spawn), nullptr);
  EXPECT_EQ(enemy_spawn_child(&work, nullptr), nullptr);
  EXPECT_EQ(enemy_spawn_child_model(nullptr, &spawn, 0), nullptr);
  EXPECT_EQ(enemy_spawn_child_en17(nullptr, 1, -1, 2), nullptr);
  EXPECT_EQ(world.enemy_children.size(), children);
}

}  // namespace
