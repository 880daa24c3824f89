// The effect-slot services of the enemy modules, called as a module calls
// them with the world current. The blood and claw initialisers are
// stand-ins, or a double that succeeds so that the fresh-slot preparation
// shows; the spark and camera shake put their records on the work.
#include <gtest/gtest.h>

#include "effects/effect_claw.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/player_asset.h"
#include "bridge/bind_scope.h"
#include "bridge/effect_sprite_words.h"
#include "bridge/module_effect_services.h"
#include "bridge_support.h"
#include "effects/effect_hooks.h"
#include "effects/effect_native_records.h"
#include "effects/effect_request.h"
#include "effects/native_effects.h"
#include "world/wall_set.h"
#include "fixtures/sample_players.h"

namespace {

using orvek::EffectSlot;

// Keeps one OneShotEntry open for the whole test, so the cases call the services directly without
// making the world current themselves. The entry is built on the world after the base SetUp has
// run.
class ModuleEffectServices : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    serve();
    entry = std::make_unique<orvek::OneShotEntry>(world);
  }
  void TearDown() override {
    // Closed before the base TearDown, because the entry was built on the world that the base
    // class looks after.
    entry.reset();
    EnemyServiceTest::TearDown();
  }
  // Takes a slot and marks it in use with flg 1, since the search for a free slot leaves that to
  // its caller. The reference points into the vector world.eff and does not survive a growth of
  // it, so finish with one slot before asking for the next.
  EffectSlot& live_slot(std::int32_t id) {
    const std::int32_t n = world.alloc_effect_slot(0);
    EffectSlot& s = world.eff[static_cast<std::size_t>(n)];
    s.sprite.id = id;
    s.sprite.flg = 1;
    return s;
  }
  // The first index past the table, signed like the slot numbers; with -1 it gives the two nearest
  // invalid slots.
  std::int32_t size() const { return static_cast<std::int32_t>(world.eff.size()); }
  std::unique_ptr<orvek::OneShotEntry> entry;
};

// Runs each service on the slot just below and just above the table. The two live slots keep the
// table from being empty, so a refusal comes from the range check.
TEST_F(ModuleEffectServices, InvalidSlotsAreRefusedAndNeverRead) {
  live_slot(261);
  live_slot(270);
  std::uint8_t record[80] = {};
  // A marker value: the last check wants it unchanged after the refused calls that were given its
  // address.
  std::int32_t word = 5;
  orvek::NJS_VECTOR v{};
  const std::uint32_t words[9] = {};
  struct Case {
    const char* name;
    std::function<std::int32_t(std::int32_t)> call;  // the answer; reporting services answer -2
    const char* report;                             // "" none
  };
  const Case cases[] = {
      {"scale y", [&](std::int32_t s) { return effect_scale_y_access(s, &word, 1); }, ""},
      {"transform", [&](std::int32_t s) { effect_set_transform(s, 7, words); return -2; },
       "eff[slot] ausserhalb des Pools (en02)"},
      {"position", [&](std::int32_t s) { return effect_pos_access(s, &v, 0); }, ""},
      {"position and last", [&](std::int32_t s) { return effect_pos_and_lo(s + 1, &v, &v); }, ""},
      {"id", [&](std::int32_t s) { effect_set_id(s, 3); return -2; }, "eff[slot].id ausserhalb"},
      {"hidden", [&](std::int32_t s) { effect_hidden_set(s, 1); return -2; }, "eff[slot] ausserhalb des Pools (en29)"},
      {"en26 words", [&](std::int32_t s) { effect_set_en26_words(s, 1.0f, 2); return -2; },
       "eff[slot] ausserhalb des Pools (en26)"},
      {"en29 words", [&](std::int32_t s) { effect_set_words_en29(s, 1, 2, 3.0f); return -2; },
       "eff[slot] ausserhalb des Pools (en29)"},
      {"end 353", [&](std::int32_t s) { effect_end_353(s, nullptr); return -2; },
       "eff[slot] ausserhalb des Pools (en22)"},
      {"claw matrix", [&](std::int32_t s) { return effect_claw_matrix(s, record); }, ""},
      {"en12 get", [&](std::int32_t s) { return effect_get_en12(s, record); }, ""},
      {"en12 set", [&](std::int32_t s) { return effect_set_en12(s, record); }, "en12 eff[slot] ausserhalb"},
      {"search light get", [&](std::int32_t s) { return effect_get_searchlight(s, record); }, ""},
      {"search light set", [&](std::int32_t s) { effect_set_searchlight(s, record); return -2; },
       "EN11 eff[slot] ohne gkEff_E11_SearchLight"},
      {"laser get", [&](std::int32_t s) { return effect_get_laser(s, record); }, ""},
      {"laser mode", [&](std::int32_t s) { effect_set_laser_mode(s, 1); return -2; },
       "EN16 eff[slot] ohne gkEff_E16_LaserSight"},
      {"run native", [&](std::int32_t s) { effect_run_native(s); return -2; }, ""},
  };
  for (const Case& c : cases) {
    for (std::int32_t slot : {-1, size()}) {
      SCOPED_TRACE(std::string(c.name) + " slot " + std::to_string(slot));
      world.diagnostics.clear();
      const std::int32_t answer = c.call(slot);
      if (answer != -2) {
        EXPECT_EQ(answer, 0);
      }
      if (*c.report) {
        EXPECT_TRUE(world.diagnostics.contains(c.report));
      } else {
        // These services refuse silently, and a new message from one of them fails here.
        EXPECT_TRUE(world.diagnostics.empty());
      }
    }
  }
  EXPECT_EQ(effect_pos_and_lo(0, &v, &v), 0) << "0 names no slot";
  EXPECT_EQ(word, 5);
}

// Reads a slot into the 80-byte record, changes the id and the mode word there, and writes it
// back. Fields left alone in the record, such as py, must come back unchanged.
TEST_F(ModuleEffectServices, TheEn12RecordRoundTripsKeepingTheId) {
  EffectSlot& s = live_slot(42);
  // live_slot hands out a reference, so the slot number is recovered as the distance from the
  // start of the table.
  const std::int32_t n = static_cast<std::int32_t>(&s - world.eff.data());
  // Both mode bytes are set so that a read of the whole word would show: it would give 0x0903
  // instead of 3.
  s.sprite.mode0 = 3;
  s.sprite.mode1 = 9;
  s.sprite.py = 6.5f;
  s.sprite.ax = 0x100;
  std::uint8_t record[80];
  ASSERT_EQ(effect_get_en12(n, record), 1);
  std::uint32_t mode;
  std::memcpy(&mode, record + 12, 4);
  EXPECT_EQ(mode, 3u) << "only mode0 is read";
  const std::int32_t other_id = 99;
  std::memcpy(record, &other_id, 4);
  // Four different bytes, so that storing just the lowest one or changing their order shows.
  const std::uint32_t whole = 0x04030201;
  std::memcpy(record + 12, &whole, 4);
  ASSERT_EQ(effect_set_en12(n, record), 1);
  EXPECT_EQ(s.sprite.id, 42) << "the id stays";
  EXPECT_EQ(orvek::effect_mode_word(s.sprite), whole) << "the record's whole word";
  EXPECT_EQ(s.sprite.py, 6.5f);
  // Writing the record also moves the world entity of the same number, so position and angle have
  // to agree in both places.
  const orvek::WorldEntity& entity = world.entity(orvek::kEntityEffect, static_cast<std::uint32_t>(n));
  EXPECT_EQ(entity.position.y, 6.5f);
  EXPECT_EQ(entity.angle[0], 0x100);
}

TEST_F(ModuleEffectServices, Effect353EndsOnlyForItsOwner) {
  // The two ints serve as addresses; ownership is decided by comparing the pointer with lkwkp.
  int owner = 0, stranger = 0;
  EffectSlot& s = live_slot(353);
  s.sprite.lkwkp = &owner;
  s.sprite.mode0 = 1;
  s.sprite.mode2 = 7;
  const std::int32_t n = static_cast<std::int32_t>(&s - world.eff.data());
  effect_end_353(n, &stranger);
  // mode0 is the lowest byte and mode2 the third, so 1 and 7 read as 0x070001: the stranger's call
  // changed nothing. The owner's call replaces the whole word with 4, which also clears mode2.
  EXPECT_EQ(orvek::effect_mode_word(s.sprite), 0x070001u);
  effect_end_353(n, &owner);
  EXPECT_EQ(orvek::effect_mode_word(s.sprite), 4u);
}

// Covers both blood routines with the last row of their tables, the row after it, and a work that
// has no place in the world.
TEST_F(ModuleEffectServices, CreationPreparesAFreshSlotOrFails) {
  // The outbox is shared between tests, so it is emptied first; otherwise an older report could
  // satisfy the checks at the end.
  orvek::take_effect_outbox();
  ORVEK_ENEMY_WORK stranger{};
  // The adapters take the address of a work pointer, hence the two named pointers.
  const ORVEK_ENEMY_WORK* link = &work;
  const ORVEK_ENEMY_WORK* bad = &stranger;
  const orvek::NJS_VECTOR p{1, 2, 3};
  struct Case {
    const char* routine;
    std::int32_t id;
    std::function<std::int32_t(std::int32_t typ_no)> call;
  };
  const Case cases[] = {
      {"wnSetEffBlood", 309, [&](std::int32_t t) { return wnSetEffBlood_adapter(&link, 4, &p, &p, t); }},
      {"wnSetEffBlood2", 311, [&](std::int32_t t) { return wnSetEffBlood2_adapter(&link, 4, &p, &p, t); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    // The tables have six rows, 0 to 5, so 5 is the last valid one and the 6 further down the
    // first refused.
    const std::int32_t n = c.call(5);
    ASSERT_GE(n, 0);
    const EffectSlot& s = world.eff[static_cast<std::size_t>(n)];
    EXPECT_EQ(s.sprite.id, c.id);
    EXPECT_EQ(s.sprite.flg, 1u);
    EXPECT_EQ(s.sprite.own_slot, n) << "word 72 is the slot";
    EXPECT_EQ(s.slot_bytes[orvek::kSlotRanThisTick], 0);
    EXPECT_EQ(s.slot_bytes[orvek::kSlotHoldB], 1);
    EXPECT_EQ(s.slot_scale[1], 1.0f);
    EXPECT_EQ(world.entity(orvek::kEntityEffect, static_cast<std::uint32_t>(n)).hidden, 0);
    // A row outside the table is refused, reported, and its slot is free again.
    const std::int32_t refused = c.call(6);
    EXPECT_EQ(refused, -1);
    // The refused call had taken the slot after n before it looked at the row, so that is where a
    // forgotten release would show.
    EXPECT_EQ(world.eff[static_cast<std::size_t>(n) + 1].sprite.flg, 0u) << "the refused slot is free again";
  }
  EXPECT_TRUE(orvek::effect_outbox().diagnostics.contains("wnSetEffBlood: typ_no ausserhalb Eff309Prm[6]"));
  EXPECT_TRUE(orvek::effect_outbox().diagnostics.contains("wnSetEffBlood2: typ_no ausserhalb Eff30bPrm[6]"));
  // A bad row is reported in the effect outbox, but a work without a place is reported in the
  // world's own diagnostics.
  EXPECT_EQ(wnSetEffBlood_adapter(&bad, 4, &p, &p, 5), -1);
  EXPECT_TRUE(world.diagnostics.contains("wnSetEffBlood: Linkwork ohne ene[]-Platz"));
}

// The camera shake, the callback and the spark burst put their records on a
// fresh slot; a spark row outside the table is refused and reported.
TEST_F(ModuleEffectServices, NativeRecordsLandOnTheirSlots) {
  orvek::take_effect_outbox();
  // Filled by byte offset as a module would pass it. The words at 20 and 24 stay 0, and the same
  // 0.9 goes to 16 and 28.
  std::uint8_t record[32] = {};
  const std::int32_t kind = 2, phase = 0x1000, step = 0x800;
  const float amplitude = 0.5f, decay = 0.9f;
  std::memcpy(record + 0, &kind, 4);
  std::memcpy(record + 4, &phase, 4);
  std::memcpy(record + 8, &step, 4);
  std::memcpy(record + 12, &amplitude, 4);
  std::memcpy(record + 16, &decay, 4);
  std::memcpy(record + 28, &decay, 4);
  const std::int32_t shake = effect_spawn_310(record);
  ASSERT_GE(shake, 0);
  const EffectSlot& s = world.eff[static_cast<std::size_t>(shake)];
  EXPECT_EQ(s.sprite.id, 310);
  ASSERT_TRUE(s.sprite.camera_shake30a);
  EXPECT_EQ(s.sprite.camera_shake30a->kind, 2);
  EXPECT_EQ(s.sprite.camera_shake30a->start_phase, 0x1000);
  EXPECT_EQ(s.sprite.camera_shake30a->step1, 0x800);
  EXPECT_EQ(s.sprite.camera_shake30a->amplitude1, 0.5f);
  EXPECT_EQ(s.sprite.camera_shake30a->decay2, 0.9f);
  EXPECT_EQ(s.slot_bytes[orvek::kSlotHoldB], 1);

  // Answers 1 for success and 0 for a full table instead of a slot number, so the test looks for
  // the callback in the slot after the shake's.
  EXPECT_EQ(effect_spawn_349(nullptr), 1);
  EXPECT_TRUE(world.eff[static_cast<std::size_t>(shake) + 1].sprite.callback349);

  // An empty wall set gives the spark no ground to find, which is why its floor comes out as
  // -1000.
  orvek::CollisionWallSet ground;
  orvek::bind_effect_ground_provider(&ground, {}, {}, &world);
  const orvek::NJS_VECTOR p{1, 2, 3}, d{0, 0, -2};
  const std::int32_t spark = gkSetEffSpark_adapter(&p, &d, 0x7f102030, 0x20405060, 1);
  ASSERT_GE(spark, 0);
  const orvek::EffectSprite& sp = world.eff[static_cast<std::size_t>(spark)].sprite;
  ASSERT_TRUE(sp.spark308);
  EXPECT_EQ(sp.id, 308);
  EXPECT_EQ(sp.spark308->params.spread, 180.0f);  // row 1
  EXPECT_EQ(sp.spark308->floor, -1000.0f);        // nothing below the origin
  EXPECT_EQ(sp.spark308->direction.z, -2.0f);     // normalised on its first step
  // The missing light is reported but does not stop the spark, which was created above.
  EXPECT_TRUE(orvek::effect_outbox().diagnostics.contains("rom->lgtp[2] ohne Lichtbesitzer (gkSetEffSpark)"));

  EXPECT_EQ(gkSetEffSpark_adapter(&p, &d, 0, 0, 2), -1);
  EXPECT_TRUE(orvek::effect_outbox().diagnostics.contains("gkSetEffSpark: typ_no ausserhalb Eff308Prm[2]"));
  EXPECT_EQ(world.eff[static_cast<std::size_t>(spark) + 1].sprite.flg, 0u) << "the refused slot is free again";
  // The provider was given the address of the local ground, so it is unbound before that goes out
  // of scope.
  orvek::unbind_effect_hooks_of(&world);
  orvek::take_effect_outbox();
}

// With no slot free the creations must fail before they report anything, even though the blood
// calls pass a null work. Row 0 is valid in each table, so the lack of a slot is the one reason to
// refuse.
TEST_F(ModuleEffectServices, AFullTableRefusesEveryCreationWithoutAReport) {
  while (world.alloc_effect_slot(0) >= 0) world.eff.back().sprite.flg = 1;
  // The loop above marks just the last element after each allocation. This pass marks the rest, so
  // that no slot with flg 0 is left for the creations to take.
  for (EffectSlot& s : world.eff) s.sprite.flg = 1;
  world.diagnostics.clear();
  const std::uint8_t record[32] = {};
  const ORVEK_ENEMY_WORK* none = nullptr;
  const orvek::NJS_VECTOR p{};
  EXPECT_EQ(effect_spawn_349(nullptr), 0);
  EXPECT_EQ(effect_spawn_310(record), -1);
  EXPECT_EQ(gkSetEffSpark_adapter(&p, &p, 0, 0, 0), -1);
  EXPECT_EQ(wnSetEffBlood_adapter(&none, 0, &p, &p, 0), -1);
  EXPECT_EQ(wnSetEffBlood2_adapter(&none, 0, &p, &p, 0), -1);
  EXPECT_EQ(effect_spawn_304(nullptr, 1, 2, 3, 4.0f, 5.0f), -1);
  EXPECT_TRUE(world.diagnostics.empty());
}

TEST_F(ModuleEffectServices, Effect304AndTheSearch) {
  int data = 0;
  const std::int32_t n = effect_spawn_304(&data, 1, 2, 3, 4.0f, 5.0f);
  ASSERT_GE(n, 0);
  const EffectSlot& s = world.eff[static_cast<std::size_t>(n)];
  EXPECT_EQ(s.sprite.id, 304);
  // The flag word is set whole, not just to 1 as for the blood effects.
  EXPECT_EQ(s.sprite.flg, 0x8240001u);
  EXPECT_EQ(s.sprite.lkwkp, &data);
  EXPECT_EQ(s.sprite.vx, 4.0f);
  EXPECT_EQ(s.sprite.ct2, 3);
  EXPECT_EQ(s.sprite.own_slot, -1) << "no slot number";

  // The marker -5 shows that a search without a match still writes its result: it answers 1 and
  // stores 0.
  std::int32_t found = -5;
  EXPECT_EQ(effect_find_130_4(&found), 1);
  EXPECT_EQ(found, 0);
  EffectSlot& hidden = live_slot(130);
  hidden.sprite.type = 4;
  // This flg2 bit makes the search pass over an effect whose id and type both match.
  hidden.sprite.flg2 = 0x1000000;
  EffectSlot& shown = live_slot(130);
  shown.sprite.type = 4;
  EXPECT_EQ(effect_find_130_4(&found), 1);
  // The result is the slot number plus 1, which leaves 0 free to mean that nothing was found.
  EXPECT_EQ(found, static_cast<std::int32_t>(&shown - world.eff.data()) + 1);
}

// A claw needs a work that belongs to a figure in the world, and a left claw also an object number
// within its model. The claw plane goes on the figure with -1 and on an effect slot otherwise, but
// a stranger is refused either way.
TEST_F(ModuleEffectServices, ClawsNeedARoomFigure) {
  std::vector<std::int32_t> ids;
  ORVEK_ENEMY_WORK stranger{};
  e.node_poses.resize(4);
  // With four poses and a base of 1, object 2 lands on pose 3, the last one, and object 3 on pose
  // 4, which is outside. The first two cases sit on this border.
  e.node_base = 1;
  struct Case {
    const char* name;
    std::function<std::int32_t()> call;
    bool created;
    const char* report;  // "" none
  };
  const Case cases[] = {
      {"left claw", [&] { return gkEne19_SetLeftClaw(&work, 5, 2); }, true, ""},
      {"left claw past the model", [&] { return gkEne19_SetLeftClaw(&work, 5, 3); }, false,
       "gkEne19_SetLeftClaw: objP[obj] ausserhalb des Modells"},
      {"left claw of a stranger", [&] { return gkEne19_SetLeftClaw(&stranger, 5, 0); }, false,
       "gkEne19_SetLeftClaw: Work ohne Raumfigur"},
      {"claw plane on the figure", [&] { return gkEne19_SetClawPlane(&work, -1, 0, 1, 2, 3, 4); }, true, ""},
      {"claw plane of a stranger", [&] { return gkEne19_SetClawPlane(&stranger, -1, 0, 1, 2, 3, 4); }, false,
       "gkEne19_SetClawPlane: Work ohne Raumfigur"},
      {"claw plane on a slot for a stranger", [&] { return gkEne19_SetClawPlane(&stranger, 0, 0, 1, 2, 3, 4); },
       false, "gkEne19_SetClawPlane: Work ohne Raumfigur"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.diagnostics.clear();
    std::size_t live = 0;
    // Counting the slots in use before and after shows whether a refused claw gave its slot back,
    // without knowing which slot it had.
    for (const EffectSlot& s : world.eff) live += s.sprite.flg != 0;
    const std::int32_t n = c.call();
    std::size_t after = 0;
    for (const EffectSlot& s : world.eff) after += s.sprite.flg != 0;
    EXPECT_EQ(n >= 0, c.created);
    EXPECT_EQ(after, live + (c.created ? 1 : 0)) << "a refused claw leaves no effect";
    if (n >= 0) {
      const orvek::EffectSprite& made = world.eff[static_cast<std::size_t>(n)].sprite;
      ids.push_back(made.id);
      // The trail keeps its owner's link code and link mode 4.
      if (made.id == 307) {
        ASSERT_TRUE(made.claw_plane307 != nullptr);
        EXPECT_EQ(made.claw_plane307->link_code & 0x80000000u, 0x80000000u);
        EXPECT_EQ(made.claw_plane307->link_mode, 4);
      }
    }
    if (*c.report) {
      EXPECT_TRUE(world.diagnostics.contains(c.report));
    }
  }
  EXPECT_EQ(ids, (std::vector<std::int32_t>{312, 307}));
}

// Covers the direct link and the edit by record, which changes just the fields whose bits are set
// in the record's first word.
TEST_F(ModuleEffectServices, LinkingToAWorkSetsTheLinkCode) {
  EffectSlot& s = live_slot(50);
  const std::int32_t n = static_cast<std::int32_t>(&s - world.eff.data());
  effect_link_to_work(n, &work, 2, 7);
  EXPECT_EQ(s.sprite.flg2 & 0x20, 0x20u);
  EXPECT_EQ(s.sprite.tex_id, 7);
  EXPECT_EQ(orvek::effect_word(s, 202), 0xC0000000u);
  EXPECT_EQ(s.slot_word, nullptr) << "the model row's lists come with the model binding";
  effect_link_to_work(-1, &work, 2, 7);
  EXPECT_TRUE(world.diagnostics.contains("eff[slot] ausserhalb des Pools (en06)"));

  std::uint8_t record[56] = {};
  // Three bits for the three fields filled below: the texture at byte 4, a float at 16 and a word
  // at 28 + 8 * 3 = 52, the last four bytes of the record.
  const std::uint32_t bits = 0x4 | 0x20 | 0x40;
  std::memcpy(record, &bits, 4);
  const std::int32_t texture = 11;
  std::memcpy(record + 4, &texture, 4);
  const float rotation = 2.5f;
  std::memcpy(record + 16, &rotation, 4);
  const std::uint32_t pair = 0x77;
  std::memcpy(record + 28 + 8 * 3, &pair, 4);
  effect_set_fields(n, &work, record);
  EXPECT_EQ(s.sprite.tex_id, 11);
  EXPECT_EQ(s.sprite.vy, 2.5f) << "word 12";
  EXPECT_EQ(orvek::effect_word(s, 87 + 18), 0x77u);
}

TEST_F(ModuleEffectServices, En22FieldsAndTheLoadedModelsTextures) {
  EffectSlot& s = live_slot(22);
  const std::int32_t n = static_cast<std::int32_t>(&s - world.eff.data());
  // The record in its natural layout: pointers at 8 and 48.
  struct Record {
    std::uint32_t flg2;
    ORVEK_ENEMY_WORK* work;
    std::uint32_t texture, word26, word46, rotation[3], word35;
    ORVEK_ENEMY_WORK* node_work;
    std::uint32_t node;
  };
  // With 8-byte pointers there are 4 bytes of padding after flg2, after word35 and after node,
  // which makes 64. The service reads by layout, so moving a member changes what it sees.
  static_assert(sizeof(Record) == 64);
  ORVEK_ENEMY_WORK stranger{};
  Record r{0x40, nullptr, 9, 26, 46, {1, 2, 3}, 35, &work, 4};
  // 0x7D is 0111 1101 in binary. Bit 1, which asks for the texture list of work, stays clear
  // because work is still null.
  effect_set_fields_en22(n, 0x7D, &r);  // every bit but 1
  EXPECT_EQ(s.sprite.flg2 & 0x40, 0x40u);
  EXPECT_EQ(orvek::effect_word(s, 26), 26u);
  EXPECT_EQ(orvek::effect_word(s, 46), 46u);
  EXPECT_EQ(orvek::effect_word(s, 21), 3u);
  EXPECT_EQ(orvek::effect_word(s, 35), 35u);
  EXPECT_EQ(orvek::effect_word(s, 203), 1u) << "the figure of the node link";
  EXPECT_EQ(orvek::effect_word(s, 204), 4u);
  EXPECT_TRUE(world.diagnostics.contains("mdl[k].texP: Modell fehlt")) << "the model row is asked for its list";

  // 0x6 sets bits 1 and 2. The stranger has no figure to take textures from, so the call stops and
  // word 26 keeps 26 although the record now holds 99.
  r.work = &stranger;
  r.word26 = 99;
  effect_set_fields_en22(n, 0x6, &r);
  EXPECT_TRUE(world.diagnostics.contains("txp[0] = epw->mlwP->texP: Work ohne Raumfigur (en22)"));
  EXPECT_EQ(orvek::effect_word(s, 26), 26u) << "the refusal stops the edit";
  r.node_work = &stranger;
  effect_set_fields_en22(n, 0x40, &r);
  EXPECT_TRUE(world.diagnostics.contains("mlwP = &epw->mdl[n]: Work ohne Raumfigur (en22)"));
  // A null record gets the same text as a slot outside the table, though n is a live slot.
  effect_set_fields_en22(n, 0x1, nullptr);
  EXPECT_TRUE(world.diagnostics.contains("eff[slot] ausserhalb des Pools (en22)"));

  effect_link_model_texture(n, &work, 0);
  EXPECT_TRUE(world.diagnostics.contains("en12 mdl[model].texP nicht geladen"));
  orvek::RoomActor actor;
  actor.kind = orvek::kEntityCharacter;
  actor.index = 1;
  actor.asset = std::make_unique<orvek::PlayerAsset>(fixtures::sample_player_record(0), false);
  // Taken before the move. Moving the actor hands over ownership of the asset but leaves the asset
  // at its address, so the pointer stays good for the comparisons below.
  const orvek::PlayerAsset* model = actor.asset.get();
  world.room_actors.push_back(std::move(actor));
  effect_link_model_texture(n, &work, 0);
  // Compares addresses: the slot refers to the model's own texture list, not to a copy.
  EXPECT_EQ(s.slot_word.get(), &model->textures);

  // Object n > 0 is the model's object model n - 1, the entity's part n;
  // past the last one the report.
  ASSERT_FALSE(model->variant_assets.empty());
  e.model = model;
  effect_link_model_texture(n, &work, 1);
  EXPECT_EQ(s.slot_word.get(), &model->variant_assets[0]->textures);
  world.diagnostics.clear();
  // With k object models the valid numbers above 0 run from 1 to k, so k + 1 is the first one
  // refused.
  effect_link_model_texture(n, &work, static_cast<std::int32_t>(model->variant_assets.size()) + 1);
  EXPECT_TRUE(world.diagnostics.contains("en12 mdl[model].texP nicht geladen"));
  EXPECT_EQ(s.slot_word.get(), &model->variant_assets[0]->textures) << "the refusal leaves the slot's list";
}

// The call fills the slot's words in all cases with a valid slot; what varies is the texture list,
// which is looked for from model 2 downwards.
TEST_F(ModuleEffectServices, AcidTakesModelTwosTexturesOrReports) {
  EffectSlot& s = live_slot(14);
  const std::int32_t n = static_cast<std::int32_t>(&s - world.eff.data());
  const orvek::NJS_VECTOR position{1, 2, 3};
  const std::int32_t rotation[3] = {0x100, 0x200, 0x300};
  orvek::PlayerAsset row(fixtures::sample_player_record(0), false);
  // Leaves one texture list in the whole asset. variant_textures[1] belongs to model 2 and is
  // empty, variant_textures[0] belongs to model 1 and holds one texture, and the model's own list
  // is cleared.
  row.variant_assets.clear();
  row.textures.clear();
  row.variant_textures.assign(2, {});
  row.variant_textures[0].assign(1, orvek::SceneTexture{});

  // Without a model: the words are set, the list stays null.
  orvek::set_effect_word(s, 27, 9);
  gkEne14_Acid(&work, n, &position, rotation, 44);
  EXPECT_EQ(s.sprite.flg2 & 0x20, 0x20u);
  EXPECT_EQ(orvek::effect_word(s, 27), 0u);
  // The three angles do not go to neighbouring words: x is in word 45, y in 12 and z in 46.
  EXPECT_EQ(orvek::effect_word(s, 45), 0x100u);
  EXPECT_EQ(orvek::effect_word(s, 12), 0x200u);
  EXPECT_EQ(orvek::effect_word(s, 46), 0x300u);
  EXPECT_EQ(s.sprite.pz, 3.0f);
  EXPECT_EQ(orvek::effect_word(s, 34), 44u);
  EXPECT_EQ(s.slot_word.get(), nullptr);
  EXPECT_TRUE(world.diagnostics.contains("gkEne14_Acid: epw->mdl[2].texP ohne Modell"));

  // Model 2 has none, model 1 has: the walk stops there.
  e.model = &row;
  gkEne14_Acid(&work, n, &position, rotation, 44);
  EXPECT_EQ(s.slot_word.get(), &row.variant_textures[0]);

  // No entry has a list and the row is not loaded.
  row.variant_textures[0].clear();
  gkEne14_Acid(&work, n, &position, rotation, 44);
  // The call before left model 1's list here, so null shows that a search without a result clears
  // the old list.
  EXPECT_EQ(s.slot_word.get(), nullptr);
  EXPECT_TRUE(world.diagnostics.contains("gkEne14_Acid: epw->mdl[2].texP ohne Texturliste"));

  // Slots outside the table change nothing and report nothing.
  world.diagnostics.clear();
  const std::vector<EffectSlot>::size_type before = world.eff.size();
  for (const std::int32_t bad : {-1, size()}) gkEne14_Acid(&work, bad, &position, rotation, 1);
  EXPECT_EQ(world.eff.size(), before);
  EXPECT_TRUE(world.diagnostics.empty());
  // row is a local of this test while e belongs to the fixture, so the pointer is cleared before
  // row is destroyed.
  e.model = nullptr;
}

}  // namespace
