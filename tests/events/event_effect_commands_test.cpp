// The effect commands of event scripts on a World: effects placed from the
// command, the shared request block and the owner's work, burning enemies,
// the two blood-pool parameter tables word by word, the camera shake and the
// texture rectangles of an effect's quad.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "effects/effect_particles.h"
#include "effects/effect_request.h"
#include "events/event_records.h"
#include "world/world.h"

namespace orvek {
namespace {

// The newest live blood pool of a pool: each is set at the lowest free
// indices, so the newest stands highest.
const BloodPool* commands_newest_pool(const EffectParticles& pool) {
  for (std::uint32_t i = kParticleIndices; i-- > 0;)
    if (pool.blood_pool(i).live) return &pool.blood_pool(i);
  return nullptr;
}
NJS_VECTOR commands_unit(float x, float y, float z) {
  const float n = std::sqrt(x * x + y * y + z * z);
  return {x / n, y / n, z / n};
}

class EffectCommands : public ::testing::Test {
 protected:
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  World world{&pose, &motion, &clock, nullptr, "", "", 0};

  void SetUp() override { init_sine_table(); }

  bool run(std::vector<std::uint8_t> bytes, std::uint32_t task = 0) {
    EventCommand c;
    c.code = bytes[0];
    c.task = task;
    c.bytes = std::move(bytes);
    return world.execute_event_command(c);
  }
  std::size_t busy_slots() const {
    std::size_t n = 0;
    for (const EffectSlot& s : world.eff)
      if (s.sprite.flg & kEffectInUse) ++n;
    return n;
  }
};

TEST_F(EffectCommands, EffectsFromTheCommandAndFromTheSharedBlock) {
  // 44 and 110 keep their slot even while the effect has no routine yet.
  ASSERT_TRUE(run({44, 0, 0xFF, 0xFF}));
  EXPECT_EQ(world.diagnostics.count("gkEff65535"), 1u);
  EXPECT_EQ(busy_slots(), 1u);
  // 110: type 3, place (1.5, -2, 0.25) with y negated, angles 90 and -45.
  ASSERT_TRUE(run({110, 0, 3, 2, 150, 0, 200, 0, 25, 0, 2, 90, 45, 0, 10, 0, 0, 0, 0, 0, 0xFE, 0xFF}));
  const EffectSlot& placed = world.eff[1];
  EXPECT_EQ(placed.sprite.id, 0xFFFE);
  EXPECT_EQ(placed.sprite.type, 3);
  EXPECT_FLOAT_EQ(placed.sprite.px, 1.5f);
  EXPECT_FLOAT_EQ(placed.sprite.py, -2.0f);
  EXPECT_EQ(placed.sprite.ax, 16384);  // 90 x 182.04445 in single precision
  EXPECT_EQ(placed.sprite.ay, -8192);
  EXPECT_EQ(world.entity(4, 1).identity, 0xFFFE);
  EXPECT_EQ(world.entity(4, 1).variant, 3);

  // 176: the shared block keeps type, place, 16-bit angles, scale and id;
  // the copy added takes b1 as its node word and default link words.
  EF& block = global_ef();
  init_ef(block);
  block.lkono = 99;
  block.lo_set = 1;
  block.lox = 5;
  block.link_slot = 3;
  block.exp1 = 8;
  block.flr_no = 4;
  ASSERT_TRUE(run({176, 6, 2, 1, 100, 0, 0, 0, 0, 0, 3, 200, 250, 4, 50, 0, 100, 0, 200, 0, 0xFD, 0xFF}));
  EXPECT_EQ(block.type, 2);
  EXPECT_FLOAT_EQ(block.px, -1.0f);
  EXPECT_EQ(block.ax, static_cast<std::int16_t>(-36408));  // -(200 degrees), as a 16-bit angle
  EXPECT_EQ(block.ay, static_cast<std::int16_t>(-45511));
  EXPECT_FLOAT_EQ(block.sz, -2.0f);
  EXPECT_FLOAT_EQ(block.sx, 0.5f);
  EXPECT_EQ(block.id, 0xFFFD);
  EXPECT_EQ(block.flr_no, 0);
  EXPECT_EQ(block.lkono, 99);  // the block's own link words stay
  EXPECT_EQ(block.lo_set, 1);
  EXPECT_EQ(block.link_slot, 3);
  const EffectSlot& table = world.eff[2];
  EXPECT_EQ(table.sprite.id, 0xFFFD);
  EXPECT_EQ(table.sprite.lkono, 6);
  EXPECT_FLOAT_EQ(table.slot_scale[2], -2.0f);
  init_ef(block);

  // 150 needs a bound npc owner with a work; the slot is kept in the task.
  EXPECT_FALSE(run({150}));
  WorldEntity& npc = world.entity(1, 4);
  npc.has_enemy_work = 1;
  world.task_worlds[0] = {};
  world.task_worlds[0].owner_kind = 1;
  world.task_worlds[0].owner_index = 4;
  world.task_worlds[0].owner_bound = 1;
  ASSERT_TRUE(run({150}));
  EXPECT_EQ(world.task_worlds[0].sensya_slot, 3);
  EXPECT_EQ(world.eff[3].sprite.lkwkp, &npc.enemy_work);
  EXPECT_EQ(world.eff[3].sprite.link_kind, 1);
  EXPECT_EQ(world.eff[3].sprite.link_index, 4);

  // 151: smoke beside another task's owner, only when that task has one.
  EXPECT_TRUE(run({151, 5, 100, 0, 200, 0, 50, 0}));
  EXPECT_EQ(world.diagnostics.count("gkEffectKokuenSet: Eventtask ohne Work"), 1u);
  EXPECT_THROW(run({151, 16, 0, 0, 0, 0, 0, 0}), std::out_of_range);
  world.task_worlds[5].owner_bound = 1;
  world.task_worlds[5].owner_kind = 2;
  world.task_worlds[5].owner_index = 9;
  EXPECT_TRUE(run({151, 5, 100, 0, 200, 0, 50, 0}));
  EXPECT_EQ(world.diagnostics.count("gkEffectKokuenSet: gkEtask[v0].work ohne objP"), 1u);
  EXPECT_EQ(busy_slots(), 4u);
}

// The room's events start the world's programs and the screen switches
// with 44's b1, their first command; other effects (the screen warp, which
// takes its commands after its set-up, among them) keep mode1 0.
TEST_F(EffectCommands, SetEffectGivesTheCommandedEffectsTheirFirstCommand) {
  struct Case {
    std::uint16_t id;
    std::uint8_t b1;
    std::int32_t mode1;
  };
  std::size_t slot = 0;
  for (const Case c : {Case{21, 1, 1}, Case{110, 2, 0}, Case{134, 0, 0}, Case{137, 3, 3}, Case{125, 1, 0}}) {
    ASSERT_TRUE(run({44, c.b1, std::uint8_t(c.id), std::uint8_t(c.id >> 8)}));
    const EffectSlot& added = world.eff[slot++];
    EXPECT_EQ(added.sprite.id, c.id);
    EXPECT_EQ(added.sprite.mode1, c.mode1) << c.id;
  }
}

TEST_F(EffectCommands, BurningEnemiesStartOneEffect) {
  EXPECT_FALSE(run({47, 3, 0}));  // not in the map
  WorldEntity& small = world.entity(1, 3);
  small.has_enemy_work = 1;
  ASSERT_TRUE(run({47, 3, 2}));
  ASSERT_TRUE(run({47, 3, 4}));
  EXPECT_EQ(busy_slots(), 1u);
  EXPECT_EQ(small.enemy_work.flg & 0x800u, 0x800u);
  EXPECT_EQ(world.eff[0].sprite.lkwkp, &small.enemy_work);
  WorldEntity& large = world.entity(1, 5);
  large.has_enemy_work = 1;
  ASSERT_TRUE(run({47, 5, 5}));  // beyond the sizes: only the flag
  EXPECT_EQ(large.enemy_work.flg, 0x800u);
  EXPECT_EQ(busy_slots(), 1u);
}

TEST_F(EffectCommands, BloodPoolsTakeTheirTableWordByWord) {
  // The two parameter tables as the pools read them.
  const auto bits = [](float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  };
  const std::uint32_t table_a[16] = {0, bits(0.1f), 0, 0, 0, bits(0.07f), bits(1.0f), bits(0.2f),
                                     bits(0.5f), bits(0.8f), 0, 1, 4, 12, 15, 0};
  const std::uint32_t table_b[16] = {0, bits(0.1f), 0, 0, 0, bits(0.08f), bits(1.0f), bits(0.8f),
                                     bits(1.0f), bits(0.8f), 0, 0, 4, 8, 12, 0};
  // 88 at (2, -1, 3) (y negated), 90 degrees, by flags: 0 turns half round
  // on table A, 2 negates on table B, 1 keeps table A.
  const struct {
    std::uint8_t flags;
    std::int32_t angle;
    const std::uint32_t* table;
  } rows[] = {{0, 0xC000, table_a}, {2, -16384, table_b}, {1, 16384, table_a}, {3, -16384, table_a}};
  for (const auto& r : rows) {
    ASSERT_TRUE(run({88, 2, 200, 0, 100, 0, 44, 1, 0, r.flags, 90, 0, 7, 0}));
    const BloodPool* pool = commands_newest_pool(*world.particles);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->angle, r.angle) << int(r.flags);
    EXPECT_EQ(pool->texture, 7);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(pool->drift_scale), r.table[4]) << int(r.flags);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(pool->radius), r.table[5]) << int(r.flags);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(pool->spd[1]), r.table[7]) << int(r.flags);
    EXPECT_EQ(pool->srt_dir[2], static_cast<std::int32_t>(r.table[13])) << int(r.flags);
    // The centre lies at the point plus the table's offset, lifted a little.
    EXPECT_NEAR(pool->centre.x, 2.0f - std::sin(r.angle * M_PI / 32768.0), 1e-4) << int(r.flags);
    EXPECT_GT(pool->centre.y, -1.0f + 0.1f);
    EXPECT_LT(pool->centre.y, -1.0f + 0.7f);
    EXPECT_NEAR(pool->centre.z, 3.0f - std::cos(r.angle * M_PI / 32768.0), 1e-4) << int(r.flags);
  }
  // 86 needs an npc with a work, a root matrix and two node records.
  EXPECT_FALSE(run({86, 1, 0, 0, 5, 0}));
  WorldEntity& npc = world.entity(1, 1);
  npc.has_enemy_work = 1;
  npc.position = {10, 0, 20};
  EXPECT_FALSE(run({86, 1, 0, 0, 5, 0}));
  npc.node_poses.resize(2);
  npc.node_poses[1].angle[1] = 0x1000;
  npc.enemy_work.ay = 0x3000;
  ASSERT_TRUE(run({86, 1, 2, 0, 5, 0}));
  EXPECT_EQ(npc.blood_word, 2);
  EXPECT_EQ(commands_newest_pool(*world.particles)->angle, 0x4000);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(commands_newest_pool(*world.particles)->spd[1]), table_b[7]);
  EXPECT_EQ(commands_newest_pool(*world.particles)->owner.kind, 0u);  // the pool hangs on no work
  ASSERT_TRUE(run({86, 1, 0, 0, 5, 0}));
  EXPECT_EQ(commands_newest_pool(*world.particles)->angle, 0xC000);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(commands_newest_pool(*world.particles)->spd[1]), table_a[7]);
}

TEST_F(EffectCommands, CameraShakeAndTextureRectangles) {
  EXPECT_FALSE(run({90, 0, 100, 0}));  // no camera shake offset
  NJS_VECTOR shake{1, 1, 1};
  world.camera_offset = &shake;
  ASSERT_TRUE(run({90, 0, 0xE8, 0x03}));  // amplitude 10
  for (float v : {shake.x, shake.y, shake.z}) EXPECT_LE(std::fabs(v), 10.0f);
  EXPECT_NE(shake.x, 1.0f);
  ASSERT_TRUE(run({90, 1, 0, 0}));
  EXPECT_EQ(shake.x, 0.0f);
  EXPECT_EQ(shake.z, 0.0f);
  world.camera_offset = nullptr;

  world.eff.resize(3);
  world.eff[1].sprite.id = 114;
  world.eff[2].sprite.id = 5;
  // 136 in 1/256 and 170 with operands twice as large agree on id 114.
  ASSERT_TRUE(run({136, 1, 64, 0, 128, 0, 192, 0, 0, 1}));
  const EffectSprite first = world.eff[1].sprite;
  ASSERT_TRUE(run({170, 1, 128, 0, 0, 1, 128, 1, 0, 2}));
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(world.eff[1].sprite.vtx[k].u, first.vtx[k].u) << k;
    EXPECT_FLOAT_EQ(world.eff[1].sprite.vtx[k].v, first.vtx[k].v) << k;
  }
  const float expected[4][2] = {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 1.0f}, {0.75f, 1.0f}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(first.vtx[k].u, expected[k][0]) << k;
    EXPECT_FLOAT_EQ(first.vtx[k].v, expected[k][1]) << k;
  }
  // Other effects take the rectangle upside down.
  ASSERT_TRUE(run({170, 2, 128, 0, 0, 1, 128, 1, 0, 2}));
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(world.eff[2].sprite.vtx[k].u, expected[k ^ 2][0]) << k;
    EXPECT_FLOAT_EQ(world.eff[2].sprite.vtx[k].v, expected[k ^ 2][1]) << k;
  }
  for (std::uint8_t code : {67, 136, 170})
    EXPECT_THROW(run({code, 3, 0, 0, 0, 0, 0, 0, 0, 0}), std::runtime_error) << int(code);
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

TEST_F(EffectCommands, WeaponFireAtTheFiringNode) {
  EXPECT_THROW(run({73, 4, 0, 0, 0, 0, 0, 0, 0}), std::runtime_error);
  // An npc without that node is reported; the command still applies.
  EXPECT_TRUE(run({73, 1, 6, 3, 0, 2, 0, 0, 0}));
  EXPECT_EQ(world.diagnostics.count("gkWeaponSeCall owP[3]"), 1u);
  // The player fires from node 13 (no grip: the left hand) or 9, with the
  // player's weapon; weapon 4 lights the muzzle, which lands in room light 0
  // hung on the firing node.
  world.current_weapon = 4;
  const auto light_word = [&](int n) {
    std::uint32_t words[44];
    std::memcpy(words, &world.room_lights.at(0), sizeof words);
    return words[n];
  };
  const struct {
    std::uint8_t mode, grip;
    std::uint32_t joint;
    float muzzle_x;
  } rows[] = {{0, 0, 13, -2.95f}, {2, 1, 9, 2.95f}};
  for (const auto& r : rows) {
    world.room_lights.clear();
    ASSERT_TRUE(run({73, r.mode, 0, 0, r.grip, 0, 0, 90, 0}));
    EXPECT_EQ(light_word(3), 1u);  // the pad-driven player owns it
    EXPECT_EQ(light_word(5), r.joint);
    EXPECT_EQ(std::bit_cast<float>(light_word(11)), r.muzzle_x);
  }
  // An npc that exists fires its own weapon from its own node.
  world.entity(1, 6);
  world.room_lights.clear();
  ASSERT_TRUE(run({73, 3, 6, 3, 1, 5, 0, 0, 0}));
  EXPECT_EQ(light_word(3), 2u);  // owned by a character: its light slot
  EXPECT_EQ(light_word(4), 6u);
  EXPECT_EQ(light_word(5), 3u);
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

TEST_F(EffectCommands, ObjectFlameLightsRoomLightOne) {
  EXPECT_FALSE(run({162, 5, 0}));  // no such object
  world.entity(2, 5).position = {1, 2, 3};
  ASSERT_TRUE(run({162, 5, 0}));
  ASSERT_EQ(world.room_lights.size(), 2u);
  EXPECT_EQ(world.room_lights[1].flags & 0x2u, 0x2u);
  EXPECT_EQ(world.room_lights[1].words[2], 3u);
  EXPECT_EQ(world.room_lights[1].words[3], 5u);
  EXPECT_EQ(world.flag_substitutes.bank5, 0x20000000u);
  ASSERT_TRUE(run({162, 5, 1}));
  EXPECT_EQ(world.room_lights[1].flags & 0x2u, 0u);
  EXPECT_EQ(world.flag_substitutes.bank5, 0u);
}

}  // namespace
}  // namespace orvek

namespace orvek {
namespace {

// An instruction of `length` bytes: the code, then `set` (offset, value)
// bytes over zeros.
std::vector<std::uint8_t> instruction(std::uint8_t code, std::size_t length,
                                      std::initializer_list<std::pair<std::size_t, std::uint8_t>> set) {
  std::vector<std::uint8_t> bytes(length, 0);
  bytes[0] = code;
  for (const auto& [at, value] : set) bytes[at] = value;
  return bytes;
}

TEST_F(EffectCommands, BulletImpactsTakeTheWeaponParticleType) {
  const std::uint64_t calls = world.particles->started();
  // Too short: refused before any operand is read, even an outside weapon.
  EXPECT_FALSE(run(instruction(109, 21, {{12, 200}})));
  EXPECT_FALSE(run(instruction(192, 27, {{16, 200}})));
  EXPECT_EQ(world.particles->started(), calls);
  try {
    run(instruction(109, 22, {{12, 23}}));
    ADD_FAILURE() << "weapon 23 accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gkCyodanSet: WpnTab index outside table");
  }
  try {
    run(instruction(192, 28, {{16, 23}}));
    ADD_FAILURE() << "weapon 23 accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "gkCyodanSetEx: WpnTab index outside table");
  }

  // 109: colour b1..b4, place at 6 (signs b5), second vector at 14 (signs
  // b13); weapon 6's particle type is 6, weapon 8's 5 and weapon 0's 0, whose
  // first emitters run programs 7, 6 and 0 at full brightness.
  const struct {
    std::uint8_t weapon;
    std::uint32_t program;
  } weapons[] = {{6, 7}, {8, 6}, {0, 0}, {22, 6}};
  const NJS_VECTOR along = commands_unit(-0.25f, 0.01f, -0.01f);
  for (const auto& r : weapons) {
    world.particles->reset();
    for (EffectSlot& slot : world.eff) slot.sprite.flg = 0;
    ASSERT_TRUE(run(instruction(109, 22, {{1, 0x11}, {2, 0x22}, {3, 0x33}, {4, 0x44}, {5, 2}, {6, 100}, {8, 200},
                                          {10, 50}, {12, r.weapon}, {13, 5}, {14, 25}, {16, 1}, {18, 1}})));
    const ParticleSlot& first = world.particles->particle(0);
    ASSERT_TRUE(first.live) << int(r.weapon);
    EXPECT_EQ(first.ptcl_no, r.program) << int(r.weapon);
    EXPECT_FALSE(first.linked);
    EXPECT_EQ(first.colour_start, 0xff223344u);
    EXPECT_EQ(first.colour_end, 0x20223344u);
    EXPECT_FLOAT_EQ(first.position.x, 1.0f);
    EXPECT_FLOAT_EQ(first.position.y, -2.0f);
    EXPECT_FLOAT_EQ(first.position.z, 0.5f);
    EXPECT_FLOAT_EQ(first.direction.x, along.x);
    EXPECT_FLOAT_EQ(first.direction.y, along.y);
    EXPECT_FLOAT_EQ(first.direction.z, along.z);
  }

  // 192: two colours; b24 1 or 2 adds the translation of node b26 of npc
  // or object b25, and a missing node is reported without a call.
  const auto from_node = [](std::uint8_t holder, std::uint8_t index, std::uint8_t node) {
    return instruction(192, 28, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 1},
                                 {10, 100}, {12, 200}, {14, 44}, {15, 1}, {16, 3}, {18, 50}, {24, holder},
                                 {25, index}, {26, node}});
  };
  world.particles->reset();
  for (EffectSlot& slot : world.eff) slot.sprite.flg = 0;
  ASSERT_TRUE(run(from_node(0, 0, 0)));
  const ParticleSlot* mk2 = &world.particles->particle(0);
  ASSERT_TRUE(mk2->live);
  EXPECT_EQ(mk2->ptcl_no, 5u);  // type 4's first emitter
  EXPECT_EQ(mk2->colour_start, 0x01020304u);
  EXPECT_EQ(mk2->colour_end, 0x05060708u);
  EXPECT_FLOAT_EQ(mk2->position.x, -1.0f);
  EXPECT_FLOAT_EQ(mk2->position.y, 2.0f);
  EXPECT_FLOAT_EQ(mk2->position.z, 3.0f);
  EXPECT_GT(mk2->direction.x, 0.0f);

  const std::uint64_t before = world.particles->started();
  ASSERT_TRUE(run(from_node(1, 9, 7)));
  EXPECT_TRUE(world.diagnostics.contains("gkCyodanSetEx owP[7]"));
  EXPECT_EQ(world.particles->started(), before);
  for (const std::uint8_t holder : {1, 2}) {
    world.entity(holder, 4).position = {10.0f * holder, 5, -20};
    const EntityMatrix node = world.entity_matrix(holder, 4, 0, 0);
    ASSERT_TRUE(node.valid);
    world.particles->reset();
    for (EffectSlot& slot : world.eff) slot.sprite.flg = 0;
    ASSERT_TRUE(run(from_node(holder, 4, 0)));
    const ParticleSlot& placed = world.particles->particle(0);
    EXPECT_FLOAT_EQ(placed.position.x, -1.0f + node.matrix.m[12]) << int(holder);
    EXPECT_FLOAT_EQ(placed.position.y, 2.0f + node.matrix.m[13]) << int(holder);
    EXPECT_FLOAT_EQ(placed.position.z, 3.0f + node.matrix.m[14]) << int(holder);
  }
}

TEST_F(EffectCommands, ShellCasingNeedsTheNodeAndTheRoot) {
  EXPECT_TRUE(run({74, 2, 0, 0, 0, 0, 0, 0}));  // above 1: nothing
  EXPECT_TRUE(world.diagnostics.empty());
  // An npc without matrices is reported by its node; the casing service is
  // not reached.
  ASSERT_TRUE(run({74, 1, 6, 3, 0, 2, 0, 0}));
  EXPECT_TRUE(world.diagnostics.contains("gkYakkyouSet owP[3]"));
  EXPECT_FALSE(world.diagnostics.contains("gkEff0"));
  // The player's node 13 and root exist: weapon 3's case (effect 0) is
  // placed in the world.
  world.current_weapon = 3;
  const auto cases = [&] {
    std::size_t n = 0;
    for (const EffectSlot& slot : world.eff) n += (slot.sprite.flg & 1) && slot.sprite.id == 0;
    return n;
  };
  EXPECT_EQ(cases(), 0u);
  ASSERT_TRUE(run({74, 0, 0, 0, 0, 0, 2, 90}));
  EXPECT_EQ(cases(), 1u);
  EXPECT_FALSE(world.diagnostics.contains("gkEff0"));
}

TEST_F(EffectCommands, SnapshotRestoreKeepsTexturesAndFreesOrphanedSlots) {
  EXPECT_TRUE(run({113}));  // nothing kept yet: nothing changes
  EXPECT_TRUE(world.diagnostics.empty());

  WorldEntity& npc = world.entity(1, 2);
  npc.has_enemy_work = 1;
  world.entity(2, 7);
  const auto take = [this](std::int32_t id) -> EffectSlot& {
    const std::int32_t n = world.alloc_effect_slot(0);
    EXPECT_GE(n, 0);
    EffectSlot& slot = world.eff[static_cast<std::size_t>(n)];
    slot.sprite.flg = 1;
    slot.sprite.id = id;
    return slot;
  };
  auto textures = std::make_shared<const std::vector<SceneTexture>>(2);
  std::weak_ptr<const std::vector<SceneTexture>> kept_textures = textures;
  take(44).slot_word = std::move(textures);
  EffectSlot& on_npc = take(45);
  on_npc.lkflg = 2;
  on_npc.lkno = 2;
  on_npc.sprite.lkwkp = &npc.enemy_work;
  EffectSlot& on_object = take(46);
  on_object.lkflg = 3;
  on_object.lkno = 7;
  ASSERT_TRUE(run({112}));
  ASSERT_TRUE(world.effect_snapshot.has_value());
  EXPECT_NE(world.effect_snapshot->particles, nullptr);

  // The live table moves on: its slots are freed and the object goes.
  for (EffectSlot& slot : world.eff) slot = EffectSlot{};
  world.entities.erase(EntityKey{2, 7});
  EXPECT_FALSE(kept_textures.expired());  // the snapshot keeps the list

  ASSERT_TRUE(run({113}));
  ASSERT_EQ(world.eff.size(), kEffectSlots);
  EXPECT_EQ(world.eff[0].sprite.id, 44);
  EXPECT_EQ(world.eff[0].slot_word, kept_textures.lock());
  EXPECT_EQ(world.eff[1].sprite.id, 45);
  EXPECT_EQ(world.eff[1].sprite.lkwkp, &npc.enemy_work);
  // The object's slot comes back free.
  EXPECT_EQ(world.eff[2].sprite.flg, 0u);
  EXPECT_EQ(world.eff[2].slot_flag, 1);
  const std::string orphan = "effect restore: a kept effect's owner is gone, its slot comes back free";
  EXPECT_TRUE(world.diagnostics.contains(orphan));

  // Once the npc's work is gone too, its slot comes back free as well.
  world.entities.erase(EntityKey{1, 2});
  ASSERT_TRUE(run({113}));
  EXPECT_EQ(world.eff[1].sprite.flg, 0u);
  EXPECT_EQ(world.eff[0].sprite.id, 44);
  EXPECT_EQ(world.diagnostics.count(orphan), 1u);
}

}  // namespace
}  // namespace orvek
