// The combat controller on the 22-node sample body: when it takes the
// player, what it reports, what it keeps across weapon changes, its pose
// overrides, its mirrors and its move assignment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "assets/player_asset.h"
#include "enemies/enemy_table.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_body22.h"
#include "fixtures/weapon_member.h"
#include "menus/item_work.h"
#include "player/combat_controller.h"
#include "player/combat_original.h"
#include "player/weapon_tables.h"

namespace {

namespace fs = std::filesystem;
using orvek::CombatController;
using orvek::CombatInput;

class CombatControllerTicks : public testing::Test {
 protected:
  void SetUp() override {
    asset = std::make_shared<orvek::PlayerAsset>(fixtures::body22_player_record(), false);
    items.init();
    items.player = 0;
    items.weapon = 3;
    position = {0, 0, 0, 0, 0};
    motion = 42;
    orvek::reset_weapon_run_state();
  }
  void TearDown() override {
    orvek::reset_weapon_run_state();
    if (!root.empty()) fs::remove_all(root);
  }
  bool tick(CombatController& c, bool aim, bool fire = false, bool blocked = false, orvek::World* world = nullptr) {
    CombatInput input;
    input.aim = aim;
    input.fire = fire;
    return c.tick(input, blocked, items, *asset, position, motion, frame, world, nullptr, nullptr, nullptr);
  }
  // A data root whose SYSTEM archive holds sample weapons for character 0.
  fs::path data_root(std::initializer_list<std::uint32_t> weapons) {
    root = fs::temp_directory_path() /
           ("orvek_combat_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root / "archives" / "SYSTEM");
    for (const std::uint32_t w : weapons) {
      char name[16];
      std::snprintf(name, sizeof name, "%04u.bin", 20 + w);
      const orvek::Bytes bytes = fixtures::weapon_member(fixtures::sample_weapon_layout(w));
      std::ofstream(root / "archives" / "SYSTEM" / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return root;
  }
  std::shared_ptr<orvek::PlayerAsset> asset;
  orvek::ItemWork items;
  orvek::SceneSpawn position;
  std::uint64_t motion = 42;
  std::int64_t frame = 0;
  fs::path root;
};

TEST_F(CombatControllerTicks, ABlockedTickWithFireHeldWaitsForBothToBeReleased) {
  CombatController c("", "");
  EXPECT_FALSE(tick(c, false, true, true));  // blocked, fire held
  EXPECT_EQ(c.release_latch, 1);
  EXPECT_FALSE(tick(c, true));               // aim while the latch holds: nothing
  EXPECT_EQ(c.combat_state, nullptr);
  EXPECT_FALSE(tick(c, false));              // both released: the latch goes
  EXPECT_EQ(c.release_latch, 0);
  EXPECT_TRUE(tick(c, true));                // now the weapon is raised
  EXPECT_NE(c.combat_state, nullptr);
  EXPECT_TRUE(c.is_active());
}

TEST_F(CombatControllerTicks, WeaponsWithoutANativePathReportOnlyWhenTheyHaveFlags) {
  CombatController c("", "");
  for (const std::int32_t weapon : {0, 1}) {
    items.weapon = weapon;
    EXPECT_FALSE(tick(c, true, true)) << weapon;
  }
  EXPECT_TRUE(c.collect_reports().empty());
  items.weapon = 21;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(tick(c, true));
  EXPECT_EQ(c.collect_reports(),
            (std::set<std::string>{"CombatController: Waffe 21 (WpnTab[21].flg 0x10000040) ohne nativen Kampfweg "
                                   "(weapon/player)"}));
  EXPECT_EQ(c.combat_state, nullptr);
}

TEST_F(CombatControllerTicks, AWeaponSwitchWithoutTheChangedByteKeepsTheAsset) {
  CombatController c(data_root({3, 4}), "");
  items.equip_request.pending = 1;
  EXPECT_TRUE(tick(c, true));
  EXPECT_EQ(items.equip_request.pending, 0);  // taken and cleared
  ASSERT_TRUE(c.weapon_asset.has_value());
  const auto first = c.weapon_asset->right.triangles.at(0).v[1].x;
  // Held here, the old state cannot lend its address to the new one.
  const std::shared_ptr<orvek::CombatOriginal> state = c.combat_state;
  items.weapon = 4;  // no changed byte
  tick(c, true);
  EXPECT_NE(c.combat_state, state);  // a new weapon code state for weapon 4
  EXPECT_EQ(c.weapon, 4);
  ASSERT_TRUE(c.weapon_asset.has_value());
  EXPECT_EQ(c.weapon_asset->right.triangles.at(0).v[1].x, first);  // still weapon 3's model
  items.equip_request.pending = 1;  // with the byte the asset follows
  tick(c, true);
  EXPECT_NE(c.weapon_asset->right.triangles.at(0).v[1].x, first);
}

TEST_F(CombatControllerTicks, LoweringEndsInTheIdleMotion) {
  CombatController c("", "");
  ASSERT_TRUE(tick(c, true));
  motion = 0;
  frame = 5 << 16;
  // Aim released: the lower motion ends at once (the body has no weapon
  // clips), the tick after it weapon control is over.
  bool took = true;
  for (int i = 0; i < 6 && took; ++i) took = tick(c, false);
  EXPECT_FALSE(took);
  EXPECT_EQ(motion, 42u);
  EXPECT_EQ(frame, 0);
  EXPECT_EQ(c.combat_state, nullptr);
  EXPECT_EQ(c.target_right, -1);
}

TEST_F(CombatControllerTicks, OnlyThreeBlockedTargetsAreKept) {
  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
  // A wall between the player and four enemies ahead, above the sample
  // body's head (node 5 stands 130 high).
  world.room_walls.resize(1);
  orvek::CollisionWall& wall = world.room_walls[0];
  wall.flags = 0x401;
  wall.shape = orvek::kWallBox;
  wall.x = -50, wall.y = -10, wall.z = -12, wall.width = 100, wall.height = 400, wall.depth = 2;
  std::vector<ORVEK_ENEMY_WORK> enemies(4);
  for (std::size_t i = 0; i < enemies.size(); ++i) {
    ORVEK_ENEMY_WORK& e = enemies[i];
    e.flg = 0x21;
    e.cap_p0[0] = e.cap_p1[0] = -6.0f + 4.0f * static_cast<float>(i);
    e.cap_p0[1] = 2, e.cap_p1[1] = 14;
    e.cap_p0[2] = e.cap_p1[2] = -30;
    e.cap_r = 2;
    world.enemy_table.ene[i] = &e;
  }
  world.enemy_table.ene_n = 4;
  CombatController c("", "");
  ASSERT_TRUE(tick(c, true, false, false, &world));
  EXPECT_EQ(c.aim_counters[0], 1);  // one search on raising
  EXPECT_EQ(c.aim_counters[4], 4);  // all four blocked
  EXPECT_EQ(c.wall_probe_count, 3u);
  EXPECT_FLOAT_EQ(c.wall_probes[2][1], 8.0f);  // the third enemy's capsule middle
  world.enemy_table = {};
}

TEST_F(CombatControllerTicks, TheOverridesAreKeyedByControlNodeWithBothHalves) {
  // Weapon clips 100 to 119 for the body (without them the raise leaves the
  // body unposed): copies of its idle clip.
  asset->motions.resize(120);
  for (std::size_t m = 100; m < 120; ++m) asset->motions[m] = asset->motions[42];
  CombatController c("", "");
  items.weapon = 8;  // two-handed: the arm aim sets the arms, chest and head
  ASSERT_TRUE(tick(c, true));
  const orvek::ModelNodeOverrides overrides = c.node_overrides();
  ASSERT_FALSE(overrides.empty());
  const ORVEK_COMBAT_PLAYER& p = c.combat_state->player();
  for (const auto& [node, o] : overrides) {
    EXPECT_TRUE(o.use_position && o.use_angle) << node;
    // The key is the skeleton node of a control index whose override bit is set.
    bool found = false;
    for (std::size_t i = 0; i < c.combat_state->control_nodes.size(); ++i)
      if (c.combat_state->control_nodes[i] == static_cast<std::int32_t>(node) &&
          (p.override_mask[i / 32] & (1u << (i % 32))))
        found = true;
    EXPECT_TRUE(found) << node;
  }
  EXPECT_TRUE(overrides.contains(static_cast<std::uint32_t>(c.combat_state->control_nodes[7])));
}

TEST_F(CombatControllerTicks, MoveAssignmentSwapsTheThreeSets) {
  CombatController a("a", ""), b("b", "");
  a.gaps = {"a gap"};
  a.gaps_union = {"a union"};
  a.attack_overrides[1] = {};
  b.gaps = {"b gap"};
  b.gaps_union = {"b union"};
  b.attack_overrides[2] = {};
  b.shots = 7;
  a = std::move(b);
  EXPECT_EQ(a.gaps, (std::set<std::string>{"b gap"}));
  EXPECT_EQ(b.gaps, (std::set<std::string>{"a gap"}));
  EXPECT_EQ(a.gaps_union, (std::set<std::string>{"b union"}));
  EXPECT_EQ(b.gaps_union, (std::set<std::string>{"a union"}));
  EXPECT_TRUE(a.attack_overrides.contains(2));
  EXPECT_TRUE(b.attack_overrides.contains(1));
  EXPECT_EQ(a.shots, 7);
  EXPECT_EQ(a.data_root, "b");
}

TEST_F(CombatControllerTicks, ALiveTargetIsOnlyReadThroughTheTable) {
  CombatController c("", "");
  ASSERT_TRUE(tick(c, true));
  ORVEK_ENEMY_TABLE table{};
  auto work = std::make_unique<ORVEK_ENEMY_WORK>();
  work->flg = 0x21 | 0x20;  // live and hittable
  work->hp = 10;
  table.ene[0] = work.get();
  table.ene_n = 1;
  ORVEK_COMBAT_PLAYER& p = c.combat_state->player();
  p.tgt_no = -1;
  p.tgt_n = 1;
  p.tgt_list[0] = work.get();
  EXPECT_TRUE(c.has_live_target(table));
  // The world releases the work: the table no longer lists it, and the
  // locked pointer must not be read.
  table.ene[0] = nullptr;
  table.ene_n = 0;
  work.reset();
  EXPECT_FALSE(c.has_live_target(table));
  // A dead target (hp below 0) is not live either.
  ORVEK_ENEMY_WORK dead{};
  dead.flg = 0x21 | 0x20;
  dead.hp = -1;
  table.ene[0] = &dead;
  table.ene_n = 1;
  p.tgt_list[0] = &dead;
  EXPECT_FALSE(c.has_live_target(table));
}

}  // namespace
