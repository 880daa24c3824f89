// The effect, particle and blood services as an enemy family reaches them:
// the stub family calls the slots by position. What reaches the world's
// particle pool is read back from its slots and pools; effect ids get test
// routines of their own. Requests are written byte by byte from their layout.
#include <gtest/gtest.h>

#include "bridge/effect_sprite_words.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "bridge/en01_callbacks.h"
#include "bridge_support.h"
#include "effects/effect_work_update.h"

namespace {

using orvek::EffectSlot;
using orvek::World;
using orvek::WorldEntity;

// Copies the value's own bytes in the host's order, at any offset, aligned or not. The buffer is
// not grown, so at plus the value's size must stay within it: a four-byte word at 60 just fits a
// 64-byte request.
template <typename T>
void put(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

constexpr std::int32_t kServicesTestEffect = 77;  // an effect id the tests give a routine

class EffectServices : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    serve();
  }
  void TearDown() override {
    EnemyServiceTest::TearDown();
  }
  // A slot counts as live when either of its two lowest flag bits is set: flags 1, 2 and 3 each
  // add one, while 0 or a word with only higher bits adds nothing.
  std::size_t live_slots() const {
    std::size_t n = 0;
    for (const EffectSlot& s : world.eff) n += (s.sprite.flg & 3) != 0;
    return n;
  }
  // The newest blood pool: each is set at the lowest free indices.
  const orvek::BloodPool& newest_pool() const {
    // The test comes before the decrement, so the body sees the last index first and 0 last, and
    // the unsigned index never wraps inside it. The highest live pool is the newest only while no
    // lower one has been freed and taken again.
    for (std::uint32_t i = orvek::kParticleIndices; i-- > 0;)
      if (world.particles->blood_pool(i).live) return world.particles->blood_pool(i);
    // With no pool live this still returns a valid reference, but to a pool that is not live, so
    // callers check the count or a field that only a new pool would have.
    return world.particles->blood_pool(0);
  }
};

TEST_F(EffectServices, ParticleSetsCheckTheirLinkAndType) {
  ORVEK_ENEMY_WORK stranger{};
  // Selector 2 in a case's link picks this input as the work to link to, while selector 1 picks
  // the room figure and 0 none.
  stub_family_set_input(&stranger);
  world.enemy_table.ene[3] = &stranger;  // listed past the live count: not an enemy
  world.enemy_table.ene_n = 1;
  struct Case {
    const char* name;
    std::int32_t slot, type, link;  // link: low byte the work selector, second byte the link word
    bool reaches_pool;
    const char* report;
    std::int32_t kind;
    bool valid;
  };
  // The link reads by bytes: 0x101 has selector 1 and link word 1, so the figure is found yet the
  // emitter's link kind is 0, while plain 1 gives kind 1. Types 18 and 19 sit on either side of
  // the table's end, for both forms.
  const Case cases[] = {
      {"type 18 runs", 6, 18, 0, true, "", 0, false},
      {"type 19 reports", 6, 19, 0, false, "gkSetEffParticle: typ_no ausserhalb PtclTbl", 0, false},
      {"the room figure", 6, 0, 1, true, "", 1, true},
      {"the link word links to nothing", 6, 0, 0x101, true, "", 0, true},
      {"a stranger", 6, 0, 2, false, "gkSetEffParticle: Linkwork ohne ene[]-Platz", 0, false},
      {"second form, type 18", 7, 18, 1, true, "", 1, true},
      {"second form, type 19", 7, 19, 0, false, "gkSetEffParticleMk2: typ_no ausserhalb PtclTbl", 0, false},
      {"second form, a stranger", 7, 3, 2, false, "gkSetEffParticleMk2: Linkwork ohne ene[]-Platz", 0, false},
  };
  // The first emitter of types 0, 3 and 18 runs programs 0, 4 and 19.
  const auto program_of = [](std::int32_t type) { return type == 18 ? 19u : type == 3 ? 4u : 0u; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so that a report left by an earlier one cannot satisfy the check
    // below.
    world.diagnostics.clear();
    // A count of starts shows whether this call reached the pool even when emitters of earlier
    // cases are still live there.
    const std::uint64_t calls = world.particles->started();
    const auto a = run({{STUB_ZONZON, c.slot, c.type, c.link, 9.0f, 0, {1, 2, 3}}});
    EXPECT_EQ(world.particles->started() > calls, c.reaches_pool);
    if (*c.report) {
      EXPECT_TRUE(world.diagnostics.contains(c.report));
    }
    // A refused call answers -1, which is no index, so the emitter checks below must be skipped.
    if (!c.reaches_pool) {
      EXPECT_EQ(a[0].result, -1);
      continue;
    }
    ASSERT_GE(a[0].result, 0) << "the first index the emitters took";
    const orvek::ParticleSlot& emitter = world.particles->particle(static_cast<std::uint32_t>(a[0].result));
    ASSERT_TRUE(emitter.live);
    EXPECT_EQ(emitter.ptcl_no, program_of(c.type));
    EXPECT_EQ(emitter.linked != 0, c.valid);
    EXPECT_EQ(emitter.link[0], c.kind);
    if (c.valid) {
      EXPECT_EQ(emitter.link[2], 9);
    }
    if (c.kind == 1) {
      EXPECT_EQ(emitter.link[1], 1);
    }
    // The second form takes both colours as given, the first one colour at
    // the emitter's brightness with an opaque start.
    if (c.slot == 6) {
      // The shift leaves the top byte, the alpha, alone: 0xff means opaque whatever the other
      // three bytes hold.
      EXPECT_EQ(emitter.colour_start >> 24, 0xffu);
    }
  }
}

TEST_F(EffectServices, BloodPoolsTakeTheBloodTypeOfTheId) {
  // The pool's measures are read from this table, so its zero bytes come back as a radius of 0.0f
  // below.
  const std::uint8_t table[64] = {};
  stub_family_set_input(table);
  struct Case {
    std::uint16_t id;
    bool set;
    std::uint32_t type;
  };
  // Ids 30 and 31 are the last one inside the blood type table and the first one past it. An id
  // inside gives its table entry, not itself: 12 gives texture 3 and 13 gives 2.
  const Case cases[] = {{12, true, 3}, {13, true, 2}, {0, true, 0}, {30, true, 2}, {31, false, 0}};
  // Listed in the enemy table, the work owns its pools by its slot there.
  world.enemy_table.ene[2] = &work;
  world.enemy_table.ene_n = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    world.diagnostics.clear();
    work.id = c.id;
    // Pools of earlier cases stay live, so each case is judged by the difference: one more for an
    // id in the table, none for 31.
    const std::uint32_t before = world.particles->live_blood_pools();
    run({{STUB_ENEMY, 46, 0x4000, 0, 0, 0, {4, 5, 6}}});
    EXPECT_EQ(world.particles->live_blood_pools(), before + (c.set ? 1u : 0u));
    EXPECT_EQ(world.diagnostics.contains("gkEne_BloodPool: BloodType[id] ausserhalb"), !c.set);
    if (!c.set) continue;
    const orvek::BloodPool& pool = newest_pool();
    EXPECT_EQ(pool.texture, static_cast<std::int32_t>(c.type));
    EXPECT_EQ(pool.radius, 0.0f);  // the table's words
    EXPECT_EQ(pool.angle, 0x4000);
    EXPECT_EQ(pool.owner.kind, orvek::kBloodPoolOwnerEnemy);
    EXPECT_EQ(pool.owner.index, 2u);
    EXPECT_GT(pool.centre.y, 5.0f);  // lifted a little above the point
    EXPECT_LT(pool.centre.y, 5.6f);
  }
  // The table forms pass their own type; a missing table is reported.
  work.id = 40;
  // Id 40 lies past the blood type table, where 31 was already refused, so success here shows that
  // these forms do not look the id up. They run in order, so the newest pool is the second call's,
  // type 8.
  run({{STUB_EN01, 19, 0, 7, 0, 0, {}}, {STUB_EN04, 18, 0, 8, 0, 0, {}}});
  EXPECT_EQ(newest_pool().texture, 8);
  // The same call as before, now with no table to read, so the report can only come from the
  // missing input.
  stub_family_set_input(nullptr);
  run({{STUB_EN01, 19, 0, 7, 0, 0, {}}});
  EXPECT_TRUE(world.diagnostics.contains("blood pool without BP_WORK table"));
}

TEST_F(EffectServices, EffectsLinkToFiguresEnemiesOrNothing) {
  ORVEK_ENEMY_WORK enemy{}, stranger{};
  world.enemy_table.ene[0] = &enemy;
  world.enemy_table.ene_n = 1;
  struct Case {
    const char* name;
    ORVEK_ENEMY_WORK* input;
    std::int32_t selector;
    bool started;
    std::uint32_t kind;
  };
  // The expected kinds are the slot's link flag: 0 for nothing, 2 for a figure and 6 for an enemy.
  // The stranger uses the same selector as the enemy and differs only in not being listed in the
  // table.
  const Case cases[] = {
      {"no link", nullptr, 0, true, 0},
      {"the room figure", nullptr, 1, true, 2},
      {"an enemy of the table", &enemy, 2, true, 6},
      {"a stranger starts nothing", &stranger, 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stub_family_set_input(c.input);
    // Both are taken before the call, since a refused start must neither claim a free slot nor
    // lengthen the table.
    const std::size_t live = live_slots(), size = world.eff.size();
    const auto a = run({{STUB_ENEMY, 38, kServicesTestEffect, c.selector, 0, 0, {1, 2, 3}}});
    if (!c.started) {
      EXPECT_EQ(a[0].result, -1);
      EXPECT_EQ(live_slots(), live);
      EXPECT_EQ(world.eff.size(), size);
      EXPECT_TRUE(world.diagnostics.contains("gkSetEffect: Linkwork ohne ene[]-Platz"));
      continue;
    }
    // The answer is turned into an unsigned index next, so a -1 has to stop the test here.
    ASSERT_GE(a[0].result, 0);
    const EffectSlot& s = world.eff[static_cast<std::size_t>(a[0].result)];
    EXPECT_EQ(s.sprite.id, kServicesTestEffect);
    EXPECT_EQ(s.lkflg, c.kind);
  }
}

TEST_F(EffectServices, NodeLinkedEffectsCopyTheirChain) {
  const std::uint8_t long_chain[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
  const std::uint8_t short_chain[3] = {2, 5, 0xFF};
  struct Case {
    const char* name;
    const std::uint8_t* chain;
    std::int32_t data;
    std::vector<std::uint8_t> bytes;  // the 15 chain bytes afterwards
  };
  // The copy stops after 15 bytes or after the end byte 0xFF, which is itself copied: {2, 5, 0xFF}
  // fills three places and leaves twelve at zero. The first chain has no end byte, so only the
  // limit stops it and 16 to 20 are dropped.
  const Case cases[] = {
      {"20 bytes without an end copy 15", long_chain, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"the end byte ends the copy", short_chain, 1, {2, 5, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"no chain writes the end alone", nullptr, 0, {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stub_family_set_input(c.chain);
    const auto a = run({{STUB_ENEMY, 39, 6, c.data, 0, 0, {1.5f, 2.5f, 3.5f}}});
    ASSERT_GE(a[0].result, 0);
    const EffectSlot& s = world.eff[static_cast<std::size_t>(a[0].result)];
    EXPECT_EQ(std::vector<std::uint8_t>(s.sprite.gauge, s.sprite.gauge + 15), c.bytes);
    EXPECT_EQ(s.sprite.id, 1);
    EXPECT_EQ(s.sprite.type, c.chain ? 0 : 1);
    // A data value other than zero adds 0x80 to the flags and ties the effect to the calling work.
    // With zero both are left out, and the work pointer stays null.
    EXPECT_EQ(s.sprite.flg, c.data ? 0x240081u : 0x240001u);
    EXPECT_EQ(s.sprite.lkwkp, c.data ? static_cast<void*>(&work) : nullptr);
    EXPECT_EQ(s.sprite.lkono, 6);
    EXPECT_EQ(s.sprite.tex_id, -1);
    EXPECT_EQ(s.sprite.sy, 2.5f);
    EXPECT_EQ(s.sprite.bsz, 3.5f);
    EXPECT_EQ(s.slot_bytes[orvek::kSlotRanThisTick], 0);
  }
}

TEST_F(EffectServices, SlotWritesTouchOnlyTheirFields) {
  const std::int32_t n = world.alloc_effect_slot(0);
  ASSERT_GE(n, 0);
  EffectSlot& s = world.eff[static_cast<std::size_t>(n)];
  s.sprite.id = 300;
  const std::vector<orvek::SceneTexture> textures(2);
  // Sixteen words of four bytes. The pointer put at 8 may take two of them, up to 15, so the next
  // field starts at 16.
  std::vector<std::uint8_t> request(64, 0);
  put<std::uint32_t>(request, 0, 0x2);  // bit 1 alone
  put<const void*>(request, 8, &textures);
  // Filled in although its bit is clear, so that a write which ignored the bits would show up as
  // texture 99.
  put<std::uint32_t>(request, 16, 99);
  // The service is handed the buffer's address, and the later puts never resize it, so the second
  // run reads the new words without setting the input again.
  stub_family_set_input(request.data());
  // A copy rather than a reference, as it must keep the values from before the run for the
  // comparisons below.
  const EffectSlot before = s;
  run({{STUB_ZONZON, 4, n, 0, 0, 0, {}}});
  EXPECT_EQ(s.slot_word.get(), &textures);
  EXPECT_EQ(s.sprite.tex_id, before.sprite.tex_id) << "bit 2 is not set";
  EXPECT_EQ(std::memcmp(&s.sprite.flg, &before.sprite.flg, 4), 0);

  // Bits 0, 3, 8 (word 3 for ids other than 300 and 302) and 10 from word 0.
  s.sprite.id = 5;
  // 0x509 is 0x400 + 0x100 + 0x8 + 0x1, which is bits 10, 8, 3 and 0. Bits 1 and 2 are now clear,
  // though their fields still hold the pointer and 99.
  put<std::uint32_t>(request, 0, 0x509);
  put<std::uint32_t>(request, 4, 0x20);
  put<float>(request, 20, 1.0f);
  put<float>(request, 24, 2.0f);
  put<float>(request, 28, 3.0f);
  put<std::uint32_t>(request, 52, 0x3333);
  put<std::uint32_t>(request, 60, 0x6060);
  run({{STUB_ZONZON, 4, n, 0, 0, 0, {}}});
  EXPECT_EQ(s.sprite.flg2 & 0x20, 0x20u);
  EXPECT_EQ(s.sprite.vx, 1.0f);
  EXPECT_EQ(s.sprite.vy, 2.0f);
  EXPECT_EQ(s.sprite.vz, 3.0f);
  EXPECT_EQ(s.sprite.ay, 0x6060);
  EXPECT_EQ(s.slot_word.get(), &textures) << "bit 1 is not set";
  EXPECT_EQ(orvek::effect_word(s, 3), 0x3333u);

  // Slots -1 and the table size are never touched.
  const std::size_t size = world.eff.size();
  // The size is the first index past the end and -1 the last before the start, so both edges are
  // tried, through services that each take a slot number.
  run({{STUB_ZONZON, 4, -1, 0, 0, 0, {}}, {STUB_ZONZON, 4, static_cast<std::int32_t>(size), 0, 0, 0, {}},
       {STUB_EN01, 21, -1, 0x3FF, 0, 0, {}}, {STUB_ENEMY, 37, static_cast<std::int32_t>(size), 4, 0, 0, {}}});
  EXPECT_EQ(world.eff.size(), size);
  EXPECT_TRUE(world.diagnostics.contains("eff[slot].mdlver ausserhalb des Pools"));
  run({{STUB_ENEMY, 37, n, 4, 0, 0, {}}});
  EXPECT_EQ(s.sprite.mdlver, 4) << "the model version";
}

TEST_F(EffectServices, ArrowsOfOtherFiguresAndNumbersStay) {
  // Arrows (id 13) hanging from figures 1 and 2 with arrow numbers 0 and 1.
  struct Arrow {
    std::uint32_t figure, number;
    bool erased;
  };
  // Only the first arrow matches in both figure and number. The second differs in number alone and
  // the third in figure alone, so a check that dropped either one would erase an arrow too many.
  const Arrow arrows[] = {{1, 0, true}, {1, 1, false}, {2, 0, false}};
  std::vector<std::int32_t> slots;
  for (const Arrow& a : arrows) {
    const std::int32_t n = world.alloc_effect_slot(0);
    EffectSlot& s = world.eff[static_cast<std::size_t>(n)];
    s.sprite.id = 13;
    s.sprite.flg = 1;
    s.lkflg = 2;
    s.lkno = a.figure;
    s.lkono_link = a.number;
    // Set to 1 beforehand so that erasing can be seen to clear this byte as well as the flags.
    s.slot_bytes[orvek::kSlotRanThisTick] = 1;
    slots.push_back(n);
  }
  // Erases arrow number 0 of the work chosen by selector 1, the room figure. The later call passes
  // selector 0, which gives no figure and is reported.
  run({{STUB_ZONZON, 5, 0, 1, 0, 0, {}}});
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const EffectSlot& s = world.eff[static_cast<std::size_t>(slots[i])];
    EXPECT_EQ(s.sprite.flg, arrows[i].erased ? 0u : 1u) << i;
    EXPECT_EQ(s.slot_bytes[orvek::kSlotRanThisTick], arrows[i].erased ? 0 : 1) << i;
  }
  run({{STUB_ZONZON, 5, 0, 0, 0, 0, {}}});
  EXPECT_TRUE(world.diagnostics.contains("gkEne_EraseArrow: epw ohne Raumfigur"));
}

TEST_F(EffectServices, TheShortTableFormCarriesTheLastColour) {
  // Twelve words: flg, id, type, then two float triples, the colour, the
  // type word and the flag word whose bit 0 takes the last colour.
  auto request = [](std::uint32_t colour, std::uint32_t flags) {
    std::vector<std::uint8_t> r(48, 0);
    put<std::uint32_t>(r, 0, 1);
    put<std::int32_t>(r, 4, kServicesTestEffect);
    put<float>(r, 12, 7.0f);
    put<std::uint32_t>(r, 36, colour);
    put<std::uint32_t>(r, 40, 0x102);
    put<std::uint32_t>(r, 44, flags);
    return r;
  };
  struct Case {
    std::uint32_t colour, flags, expected;
  };
  // The order matters, as each case starts from the colour the one before left. The first stores
  // 0xFF112233, the second has bit 0 set and so ignores its own 0xFF445566 for the stored one, and
  // the third stores its own again.
  const Case cases[] = {{0xFF112233u, 0, 0xFF112233u}, {0xFF445566u, 1, 0xFF112233u}, {0xFF778899u, 0, 0xFF778899u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour << " " << c.flags);
    const std::vector<std::uint8_t> r = request(c.colour, c.flags);
    stub_family_set_input(r.data());
    const auto a = run({{STUB_EN01, 20, 0, 0, 0, 0, {}}});
    ASSERT_GE(a[0].result, 0);
    EXPECT_EQ(world.last_effect_colour, c.expected);
    const WorldEntity& effect = world.entity(orvek::kEntityEffect, static_cast<std::uint32_t>(a[0].result));
    // The angle is a signed word and these colours have the top bit set, so it holds a negative
    // number. The cast back gives the same 32 bits to compare.
    EXPECT_EQ(static_cast<std::uint32_t>(effect.angle[1]), c.expected) << "the colour is the y angle";
    EXPECT_EQ(effect.angle[0], 0);
  }
}

}  // namespace

namespace {

// A water box one unit below the empty room's floor level, so the ground
// under any point lies inside it.
orvek::CollisionWall water_under_floor(float x, float z) {
  // The top lies at y plus height, -1004 + 5 = -999, which is the height the splashes are expected
  // at.
  orvek::CollisionWall r;
  r.flags = 1;
  r.shape = 3;
  r.x = x;
  r.y = -1004.0f;
  r.z = z;
  r.width = 10;
  r.height = 5;
  r.depth = 10;
  r.tags[0] = 1;
  return r;
}

TEST_F(EffectServices, WaterSplashesUnderTheWorkTurnThreeWays) {
  constexpr std::int32_t kSplash = 11;  // the water splash's effect number
  world.wall_set = std::make_unique<orvek::CollisionWallSet>();
  world.sound_floors = {water_under_floor(0, 0)};
  work.py = 3.0f;
  work.ay = 0x1000;
  struct Case {
    const char* what;
    float x;
    std::size_t splashes;
  };
  // The box stands around x 0 with a width of 10, so x 5 still counts as inside and 25 is clear of
  // it.
  const Case cases[] = {{"in the water", 5, 3}, {"beside the water", 25, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Frees the slots of the case before, so that the splashes counted below all belong to this
    // call.
    for (EffectSlot& s : world.eff) s.sprite.flg = 0;
    // The 4 is the splash's type, and 1.5, 2 and 3 become its x, y and z sizes, the y size being
    // passed as a whole number.
    const auto answers = run({{STUB_EN01, 18, 4, 2, 1.5f, 3.0f, {c.x, 0, 5}}});
    ASSERT_EQ(answers.size(), 1u);
    std::vector<const EffectSlot*> splashes;
    for (const EffectSlot& s : world.eff)
      if ((s.sprite.flg & 3) != 0 && s.sprite.id == kSplash) splashes.push_back(&s);
    ASSERT_EQ(splashes.size(), c.splashes);
    if (c.splashes == 0) {
      EXPECT_EQ(answers[0].result, 0);
      continue;
    }
    // The work's heading 0x1000 plus 0x4000, minus 0x4000 and plus 0x8000: a quarter turn each way
    // and a half turn, with 0x10000 as the full circle. The second stays negative and is not
    // wrapped to 0xD000, and the order is that of the slots.
    const std::int32_t turns[3] = {0x5000, -0x3000, 0x9000};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(splashes[i]->sprite.type, 4);
      EXPECT_EQ(splashes[i]->sprite.ay, turns[i]);
      EXPECT_EQ(splashes[i]->sprite.px, 5.0f);
      EXPECT_EQ(splashes[i]->sprite.py, -999.0f);  // the water's top
      EXPECT_EQ(splashes[i]->sprite.sx, 1.5f);
      EXPECT_EQ(splashes[i]->sprite.sy, 2.0f);
      EXPECT_EQ(splashes[i]->sprite.sz, 3.0f);
    }
  }
  // Without a work there is no height or heading to place it by.
  for (EffectSlot& s : world.eff) s.sprite.flg = 0;
  // The same point as the wet case, so that the answer 0 comes from the missing work and not from
  // a lack of water.
  const orvek::NJS_VECTOR in_water{5, 0, 5};
  {
    // The service is called directly here, as the work passed must be null. The entry has to live
    // across the call, and the block ends it before the slots are counted.
    orvek::OneShotEntry entry(world);
    EXPECT_EQ(orvek_en01_callbacks.ground_effect(nullptr, &in_water, 4, 1, 1, 1), 0);
  }
  EXPECT_EQ(live_slots(), 0u);
}

}  // namespace
