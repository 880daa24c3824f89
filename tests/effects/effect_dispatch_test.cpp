// The native dispatcher over a table of effect ids: what it accepts, what
// each kind of id does to the work and what it answers as shown; the shown
// rule of the table's routines; the compact record of effects 396 and 399.
#include <gtest/gtest.h>

#include <string>

#include "effects/effect_compact_work.h"
#include "effects/effect_id_table.h"
#include "effects/effect_request.h"
#include "effects/native_effects.h"

namespace {

using namespace orvek;

struct DispatchCase {
  const char* name;
  std::int32_t id;
  bool handled;
  std::uint32_t flg_after;  // the work starts with flg 0x81
  const char* report;       // nullptr: nothing reported
};

TEST(EffectDispatch, EachKindOfIdByTheTable) {
  const DispatchCase cases[] = {
      {"shared no-op: stays alive, undrawn", 4, true, 0x81, nullptr},
      {"second member of the no-op", 197, true, 0x81, nullptr},
      {"reserved room effect: ends in its first frame", 50, true, 0, nullptr},
      {"reserved range edge", 395, true, 0, nullptr},
      {"world program: known, run by the world", 110, false, 0x81, nullptr},
      {"placement of an actor's mark: the update runs it", 1, false, 0x81, nullptr},
      {"enemy shadow: the update runs it", 258, false, 0x81, nullptr},
      {"above the numbered effects", 400, false, 0x81, nullptr},
      {"far outside", 65535, false, 0x81, nullptr},
      {"shared routine of 90 to 92: hidden while no picture is asked", 91, true, 0x1000081, nullptr},
      {"a claw trail without its record ends", 307, true, 0, "gkEff307 ohne R07_WORK"},
      {"a spray without its record ends", 309, true, 0, "gkEff309 ohne R09_WORK"},
      {"native sprite that does nothing: stays alive, never shown", 357, true, 0x81, nullptr},
      {"dispatcher's own step: the spawner hides and waits for its mode1", 125, true, 0x1000081, nullptr},
  };
  for (const DispatchCase& c : cases) {
    take_effect_outbox();
    EffectSprite w;
    w.id = c.id;
    w.flg = 0x81;
    w.std_blend = 1;  // a mark left from the last frame
    PlayerView view;
    std::uint8_t shown = 7;
    EXPECT_EQ(dispatch_native_effect(w, view, &shown), c.handled) << c.name;
    EXPECT_EQ(shown, 0) << c.name;
    EXPECT_EQ(w.flg, c.flg_after) << c.name;
    const EffectOutbox& box = effect_outbox();
    if (c.report) EXPECT_EQ(box.diagnostics, (std::set<std::string, std::less<>>{c.report})) << c.name;
    else EXPECT_TRUE(box.diagnostics.empty()) << c.name;
  }
  take_effect_outbox();
  // Without a shown byte the dispatcher still runs the work.
  EffectSprite w;
  w.id = 50;
  w.flg = 1;
  PlayerView view;
  EXPECT_TRUE(dispatch_native_effect(w, view, nullptr));
  EXPECT_EQ(w.flg, 0u);
}

TEST(EffectDispatch, ATableRoutineIsShownByItsByteOrByAnyDrawMark) {
  struct Case {
    const char* name;
    EffectRoutine routine;
    bool shown;
  };
  const Case cases[] = {
      {"sets nothing: ran, not shown", [](EffectSprite&, const PlayerView&, std::uint8_t&) {}, false},
      {"its shown byte", [](EffectSprite&, const PlayerView&, std::uint8_t& s) { s = 1; }, true},
      {"only special_draw", [](EffectSprite& w, const PlayerView&, std::uint8_t&) { w.special_draw = 1; }, true},
      {"only std_blend", [](EffectSprite& w, const PlayerView&, std::uint8_t&) { w.std_blend = 1; }, true},
      {"only opaque", [](EffectSprite& w, const PlayerView&, std::uint8_t&) { w.opaque = 1; }, true},
      {"only draw2d_tex", [](EffectSprite& w, const PlayerView&, std::uint8_t&) { w.draw2d_tex = 1; }, true},
      {"afterimage index 0", [](EffectSprite& w, const PlayerView&, std::uint8_t&) { w.afterimage_draw = 0; }, true},
  };
  for (const Case& c : cases) {
    EffectSprite w;
    // What the last frame left is cleared before the routine runs.
    w.std_blend = w.opaque = w.special_draw = w.draw2d_tex = 1;
    w.afterimage_draw = 3;
    w.parts.resize(2);
    w.lines.resize(1);
    PlayerView view;
    EXPECT_EQ(run_effect_table_entry(w, view, EffectIdEntry{1, c.routine}), c.shown) << c.name;
    EXPECT_TRUE(w.parts.empty() && w.lines.empty()) << c.name;
  }
}

TEST(EffectDispatch, TheCompactStepsLeaveTypeAndAngleAlone) {
  take_effect_outbox();
  EffectSprite w;
  w.id = 396;
  w.flg = 0x81;
  w.type = 0x12345;  // wider than the compact record's 16 bits
  w.ay = 4096;
  w.ct1 = 9;
  w.vtx[2].colour = 0x80112233;
  PlayerView view;
  std::uint8_t shown = 0;
  EXPECT_TRUE(dispatch_native_effect(w, view, &shown));
  EXPECT_EQ(shown, 1) << "the mark's first step draws its first cell";
  EXPECT_EQ(w.flg, 0x80081u);
  EXPECT_EQ(w.type, 0x12345);
  EXPECT_EQ(w.ay, 4096);
  EXPECT_EQ(w.ct0, 32);
  EXPECT_EQ(w.ct1, 0);
  EXPECT_EQ(w.vtx[2].colour, 0x40808080u);
  EXPECT_TRUE(effect_outbox().diagnostics.empty());
  // A spark of a kind above 3 is neither drawn nor changed.
  w.id = 399;
  w.ct1 = 9;
  shown = 1;
  EXPECT_TRUE(dispatch_native_effect(w, view, &shown));
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(w.flg, 0x80081u);
  EXPECT_EQ(w.ct1, 9);
  take_effect_outbox();

  // What a step writes comes back, all but type and ay.
  EffectCompactWork r = compact_effect_work(w);
  EXPECT_EQ(r.type, 0x2345);
  EXPECT_NE(r.rand_state, nullptr);
  r.flg = 3, r.flg2 = 4, r.mode0 = 5, r.blend_src = 2, r.blend_dst = 10, r.ct0 = 1, r.ct1 = 2, r.ct2 = 3;
  r.px = 1.5f, r.py = 2.5f, r.pz = 3.5f, r.sx = 4, r.sy = 5, r.bsx = 6, r.bsy = 7, r.vy = -1;
  r.type = 77;
  r.ay = 99;
  r.vtx[3] = {0x11223344, 0.25f, 0.75f};
  apply_compact_effect_work(w, r);
  EXPECT_EQ(w.flg, 3u);
  EXPECT_EQ(w.flg2, 4u);
  EXPECT_EQ(w.mode0, 5);
  EXPECT_EQ(w.blend_src, 2);
  EXPECT_EQ(w.blend_dst, 10);
  EXPECT_EQ(w.ct0 + w.ct1 + w.ct2, 6);
  EXPECT_EQ(w.pz, 3.5f);
  EXPECT_EQ(w.bsy, 7.0f);
  EXPECT_EQ(w.vy, -1.0f);
  EXPECT_EQ(w.vtx[3].colour, 0x11223344u);
  EXPECT_EQ(w.vtx[3].v, 0.75f);
  EXPECT_EQ(w.type, 0x12345);
  EXPECT_EQ(w.ay, 4096);
}

TEST(EffectDispatch, ReservedRangesComeBeforeTheTable) {
  // Every reserved id gets the one shared ending entry, id 0.
  for (std::uint32_t id : {30u, 84u, 86u, 89u, 106u, 139u, 142u, 277u, 295u, 313u, 348u, 358u, 359u, 374u, 395u}) {
    const EffectIdEntry* e = find_effect_routine(id);
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(e->id, 0u) << id;
    EXPECT_TRUE(effect_id_known(id)) << id;
  }
  for (std::uint32_t id : {29u, 85u, 105u, 107u, 143u, 276u, 298u, 350u, 397u}) {
    const EffectIdEntry* e = find_effect_routine(id);
    ASSERT_NE(e, nullptr) << id;
    EXPECT_EQ(e->id, id);
  }
  // Each entry of the table is the one its id finds.
  for (const EffectIdEntry& entry : effect_id_table())
    EXPECT_EQ(find_effect_routine(static_cast<std::uint32_t>(entry.id)), &entry) << entry.id;
  for (std::uint32_t id : {1u, 3u, 258u, 300u, 302u, 304u, 400u, 511u, 512u, 0xFFFFFFFFu}) {
    EXPECT_EQ(find_effect_routine(id), nullptr) << id;
    EXPECT_FALSE(effect_id_known(id)) << id;
  }
  // The no-op group ends the table: 197 is its last entry.
  ASSERT_EQ(effect_id_table().size(), kEffectIdTableEntries);
  EXPECT_EQ(effect_id_table().back().id, 197u);
}

}  // namespace
