/*
 * Checks enemy family 53 in two parts: a walker that patches one value into a byte list of
 * packets, and the core work with its idle, damage and death sequences. The patch cases need no
 * rig and compare the whole buffer byte by byte. En53Rig serves the core, logging ambient values,
 * material pairs and effect requests through the static pointer current. Tests set mode bytes to
 * enter a sequence, tick gkEne53 and compare the logs.
 */
#include "enemies/en53.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bridge/module_service_tables.h"
#include "enemies/module_bindings.h"
#include "service_double.h"

namespace {

using enemy_test::ServiceDouble;

template <typename F>
void (*en53_as_slot(F* f))() {
  return reinterpret_cast<void (*)()>(f);
}

// ---- The ambient patch on lists written byte by byte ----

struct PatchCase {
  // One list with its expected answer. The offsets in patched must hold the new byte even when the
  // answer is 0, since patches made before the walk stops are not undone.
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::int32_t length;  // -1: the whole buffer
  std::int32_t answer;
  std::vector<std::size_t> patched;  // offsets that must hold the value afterwards
};

TEST(En53Patch, WalksEveryPacketKindAndStopsWhereTheListBreaks) {
  // Types 0 and 5 take two bytes, 8 and 9 four. From 18 on a packet takes 4 + 2 * L bytes, with L
  // a signed 16-bit count, low byte first, in bytes 2 and 3. So type 19 with L 3 takes 10 bytes
  // and moves the walk from 18 to 28. A type 18 with L 0 ends before its byte 5 and a type 23 with
  // L 2 before its byte 9, so both stop the walk.
  const std::vector<PatchCase> cases = {
      {"every kind, then the end word",
       {0, 1, 5, 2, 8, 1, 2, 3, 9, 4, 5, 6,                     // types 0, 5 (two bytes), 8, 9 (four)
        18, 0, 1, 0, 7, 7,                                     // type 18, L 1: byte 5
        19, 0, 3, 0, 7, 7, 7, 7, 7, 7,                         // type 19, L 3: byte 9
        22, 0, 2, 0, 7, 7, 7, 7,                               // type 22, L 2: byte 5
        23, 0, 4, 0, 7, 7, 7, 7, 7, 7, 7, 7,                   // type 23, L 4: byte 9
        40, 0, 1, 0, 7, 7,                                     // another kind: untouched
        255, 0, 99, 99},
       -1, 1, {12 + 5, 18 + 9, 28 + 5, 36 + 9}},
      {"255 with a second byte is a counted packet", {255, 1, 1, 0, 7, 7, 255, 0}, -1, 1, {}},
      {"a negative count stops", {18, 0, 1, 0, 7, 7, 30, 0, 0xFF, 0xFF, 255, 0}, -1, 0, {5}},
      {"a packet past the length", {18, 0, 1, 0, 7, 7, 19, 0, 5, 0, 7, 7, 7, 7, 255, 0}, -1, 0, {5}},
      {"the end word past the length", {0, 0, 255, 0}, 3, 0, {}},
      {"a header past the length", {0, 0, 40, 0}, 3, 0, {}},
      {"a short type 18", {18, 0, 0, 0, 255, 0}, -1, 0, {}},
      {"a short type 23", {18, 0, 1, 0, 7, 7, 23, 0, 2, 0, 7, 7, 7, 7, 255, 0}, -1, 0, {5}},
      {"an empty list", {}, -1, 0, {}},
  };
  for (const PatchCase& c : cases) {
    std::vector<std::uint8_t> buf = c.bytes;
    const std::vector<std::uint8_t> before = buf;
    const auto length = c.length < 0 ? static_cast<std::uint32_t>(buf.size()) : static_cast<std::uint32_t>(c.length);
    // Only the low byte of 0x1A2 is stored, hence the 0xA2 below.
    EXPECT_EQ(orvek_en53_patch_ambient(buf.data(), length, 0x1A2), c.answer) << c.name;
    for (std::size_t i = 0; i < buf.size(); ++i) {
      // Bytes not listed must keep their old value, which also shows that nothing is written past
      // the given length.
      const bool want_patch = std::find(c.patched.begin(), c.patched.end(), i) != c.patched.end();
      EXPECT_EQ(buf[i], want_patch ? 0xA2 : before[i]) << c.name << " byte " << i;
    }
  }
  EXPECT_EQ(orvek_en53_patch_ambient(nullptr, 100, 1), 0);
}

// ---- The core on the doubles ----

struct En53Rig {
  static inline En53Rig* current = nullptr;
  static En53Rig& rig() { return *current; }
  ServiceDouble d;
  ORVEK_EN53_SERVICES table{};
  ORVEK_ENEMY_WORK w{};
  std::vector<std::pair<std::int32_t, std::int32_t>> ambients;  // (part, value)
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  // Slot 2 writes this pair and slot 3 reads it back, so the core sees its own last choice, as it
  // would on a real model.
  std::int32_t pair_a = 0, pair_b = 1;
  std::vector<std::int32_t> ids_at_effects;  // the work's id at each effect request
  int texture = 0;

  En53Rig() {
    current = this;
    d.serve_family_rig(64);
    d.work_joints = {{0, 0, 0}, {3, 12, -4}};
    table.slot[0] = en53_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t part, std::int32_t v) {
      rig().ambients.emplace_back(part, v);
      return 1;
    });
    table.slot[1] = en53_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t) { return 1; });
    table.slot[2] = en53_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t a, std::int32_t b) {
      rig().pairs.emplace_back(a, b);
      rig().pair_a = a, rig().pair_b = b;
      return 1;
    });
    table.slot[3] = en53_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t* a, std::int32_t* b) {
      *a = rig().pair_a, *b = rig().pair_b;
      return 1;
    });
    // Only the address counts here; it has to be non-null.
    table.slot[4] = en53_as_slot(+[](ORVEK_ENEMY_WORK*) -> const void* { return &rig().texture; });
    orvek_en53_set_services(&table);
    w.flg = 0x1;
    w.id = 53;
    w.px = 10, w.py = 0, w.pz = -20;
    w.svc = &d.work;
    // The empty first place puts the work at index 1, so an index of 0 used by mistake would show
    // up in the sound's bank.
    d.list = {nullptr, &w};
    d.shared.gkSetEffectTb = [](const void*, const orvek::NJS_VECTOR*, ORVEK_ENEMY_REF owner, std::int32_t) {
      // The id is read during the call because the core changes it only for a while; afterwards
      // the work would show 53 again.
      rig().ids_at_effects.push_back(owner.work ? owner.work->id : -1);
      return static_cast<std::int32_t>(rig().ids_at_effects.size());
    };
  }
  ~En53Rig() { orvek_en53_set_services(nullptr); }
};

TEST(En53Core, InitSetsFullAmbientAndTheIdlePulseTakes24Ticks) {
  En53Rig r;
  gkEne53(&r.w);
  ASSERT_EQ(r.w.mode0, 1);
  EXPECT_EQ(r.w.mdflg & 0x6u, 0x6u);
  EXPECT_EQ(r.ambients, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 178}, {1, 178}, {2, 178}}));
  ASSERT_EQ(r.pairs.size(), 1u);
  EXPECT_FLOAT_EQ(r.w.shp_ct, 400.0f) << "the first pulse step runs in the init's tick";
  // With mdflg 0x4 it would not pulse: the core pulses only while bits 0-1 are 2.
  r.w.mdflg &= ~0x4u;
  // Steps last 4, 1, 4, 7 and 8 ticks (the init's tick was step 0's first).
  std::vector<int> lengths(5, 0);
  lengths[0] = 1;
  // With the init's tick these make 48, two rounds of 4 + 1 + 4 + 7 + 8 = 24. Lengths are counted
  // in the first round only, pairs over both.
  for (int t = 1; t < 48; ++t) {
    // Read before the tick, so a tick counts toward the step it began in.
    const int step = r.w.mode1;
    gkEne53(&r.w);
    if (t < 24) ++lengths[step];
  }
  EXPECT_EQ(lengths, (std::vector<int>{4, 1, 4, 7, 8}));
  // One pair from the init and four per round make nine. The repeat shows that the second round
  // starts from the same pair as the first.
  EXPECT_EQ(r.pairs, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                         {0, 1}, {1, 2}, {2, 1}, {1, 0}, {0, 1}, {1, 2}, {2, 1}, {1, 0}, {0, 1}}));
  // Bits 0-1 now read 3, no longer 2, and the pulse stops.
  r.w.mdflg |= 0x1;
  const float level = r.w.shp_ct;
  gkEne53(&r.w);
  EXPECT_EQ(r.w.shp_ct, level) << "a burst core no longer pulses";
}

TEST(En53Core, DamagePulseSlowsWithEachHitAndRestsAfterFive) {
  En53Rig r;
  gkEne53(&r.w);
  r.w.mode0 = 3, r.w.mode2 = 1, r.w.mode3 = 0, r.w.mode1 = 0, r.w.shp_ct = 0;
  gkEne53(&r.w);
  EXPECT_FLOAT_EQ(r.w.shp_ct, 200.0f) << "400 / (0 + 2)";
  int ticks = 1;
  while (r.w.mode1 != 5 && ticks < 2000) {
    // Taken before the tick, since the tick itself may raise the counter.
    const std::int32_t hits = r.w.ct1;
    const float before = r.w.shp_ct;
    const int step = r.w.mode1;
    gkEne53(&r.w);
    ++ticks;
    // Ticks that enter or leave step 4 are skipped, as their change isn't a plain step. The rise
    // shrinks from 150 / 2 = 75 at a count of 0 to 150 / 6 = 25 at 4.
    if (step == 4 && r.w.mode1 == 4) EXPECT_NEAR(r.w.shp_ct - before, 150.0f / (hits + 2), 1e-3);
  }
  // The counter climbs to 5 although no further hit is given, so it is the pulse itself that
  // counts its rounds and then rests.
  EXPECT_EQ(r.w.ct1, 5);
  EXPECT_EQ(r.w.mode1, 5);
  const float level = r.w.shp_ct;
  for (int t = 0; t < 10; ++t) gkEne53(&r.w);
  EXPECT_EQ(r.w.shp_ct, level);
  EXPECT_EQ(r.w.mode1, 5);
}

TEST(En53Core, DeathFadesBurstsOnceWithId15OnlyDuringTheBlood) {
  En53Rig r;
  gkEne53(&r.w);
  r.w.mode0 = 3, r.w.mode2 = 2, r.w.mode3 = 0;
  // Drops the three values of 178 from the init, so that index 0 is the first fade tick.
  r.ambients.clear();
  int ticks = 0;
  while (!(r.w.mdflg & 0x1) && ticks < 200) {
    gkEne53(&r.w);
    ++ticks;
  }
  ASSERT_TRUE(r.w.mdflg & 0x1);
  // 178, 174, ... down to 2 for both parts, then 0 on the burst tick.
  ASSERT_GE(r.ambients.size(), 90u);
  // Two entries belong to one tick. Entry 88 gives 178 - 4 * 44 = 2, and entry 90 would give -2
  // and is held at 0.
  for (std::size_t i = 0; i + 1 < r.ambients.size(); i += 2) {
    const std::int32_t want = std::max<std::int32_t>(178 - 4 * static_cast<std::int32_t>(i / 2), 0);
    EXPECT_EQ(r.ambients[i].second, want);
    EXPECT_EQ(r.ambients[i + 1].second, want);
  }
  // The id must be back at 53 once the burst is over, although the requests below all saw 15.
  EXPECT_EQ(r.w.id, 53);
  EXPECT_EQ(r.w.mode1, 6);
  ASSERT_GE(r.ids_at_effects.size(), 32u);
  for (std::int32_t id : r.ids_at_effects) EXPECT_EQ(id, 15);
  EXPECT_EQ(r.d.effect_fields.size(), 32u) << "each chunk gets its texture record";
  ASSERT_EQ(r.d.sounds.size(), 1u);
  // The value has its top bit set, so the cast compares it as the same bit pattern in a signed
  // word.
  EXPECT_EQ(r.d.sounds[0].sound, static_cast<std::int32_t>(0x8000020au));
  EXPECT_EQ(r.d.sounds[0].bank, 1) << "the core's own index";
  EXPECT_FLOAT_EQ(r.w.dpx, r.w.dpx);
  const std::size_t effects = r.ids_at_effects.size();
  for (int t = 0; t < 20; ++t) gkEne53(&r.w);
  EXPECT_EQ(r.ids_at_effects.size(), effects) << "the burst happens once";
  EXPECT_EQ(r.d.sounds.size(), 1u);
}

TEST(En53Core, BurstWithoutItsTableEntryCommitsNothingAndRetries) {
  En53Rig r;
  gkEne53(&r.w);
  // Places the core directly before the burst, with the fade already done.
  r.w.mode0 = 3, r.w.mode2 = 2, r.w.mode3 = 1, r.w.mode1 = 5, r.w.ct2 = 0;
  // The work is no longer in the list, so its own index can't be found.
  r.d.list = {nullptr};
  gkEne53(&r.w);
  // The lookup has to come before the first lasting change. A burst flag set here would keep the
  // next tick from trying again.
  EXPECT_EQ(r.w.mdflg & 0x1u, 0u);
  EXPECT_EQ(r.w.mode1, 5);
  EXPECT_EQ(r.w.id, 53);
  EXPECT_TRUE(r.ids_at_effects.empty());
  EXPECT_TRUE(r.d.sounds.empty());
  EXPECT_EQ(enemy_test::reported(r.d).count("GetLocalEneNo: EN53 absent from ene[]"), 1u);
  // With the entry back, one more tick is enough, which shows that the failed try left the state
  // as it was.
  r.d.list = {nullptr, &r.w};
  gkEne53(&r.w);
  EXPECT_TRUE(r.w.mdflg & 0x1u);
  EXPECT_EQ(r.d.sounds.size(), 1u);
}

TEST(En53Core, MissingServicesReportTheirTextsAndKeepTheState) {
  struct Case {
    const char* text;
    void (*take)(En53Rig&);
    std::uint8_t mode0, mode1;
  };
  // A service can fail by being null or by answering 0, and both must be reported. Mode 0 rows
  // test the init, mode 3 rows the burst and the mode 5 row the event call.
  const Case cases[] = {
      {"EN53 CoreInit: model/material services", [](En53Rig& r) { r.table.slot[2] = nullptr; }, 0, 0},
      {"EN53 ChangeAmbient(mbp[].child.model.plist)",
       [](En53Rig& r) { r.table.slot[0] = en53_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) { return 0; }); },
       0, 0},
      {"EN53 mlwP->objP = mbp[0]",
       [](En53Rig& r) { r.table.slot[1] = en53_as_slot(+[](ORVEK_ENEMY_WORK*, std::int32_t) { return 0; }); }, 0, 0},
      {"EN53 obj_a/obj_b indices", [](En53Rig& r) { r.table.slot[3] = nullptr; }, 3, 5},
      {"EN53 CoreDie debris/blood/texture/SE services", [](En53Rig& r) { r.d.shared.gkSetEffParticleMk2 = nullptr; },
       3, 5},
      {"EN53 CoreDie debris/blood/texture/SE services", [](En53Rig& r) { r.table.slot[4] = nullptr; }, 3, 5},
      {"EN53 owP[1].mtx", [](En53Rig& r) { r.d.work_joints.resize(1); }, 3, 5},
      {"gkEne_Event (EN53)", [](En53Rig& r) { r.d.work.gkEne_Event = nullptr; }, 5, 0},
  };
  for (const Case& c : cases) {
    En53Rig r;
    // Runs before the first tick, so the init rows meet the gap as well.
    c.take(r);
    r.w.mode0 = c.mode0, r.w.mode1 = c.mode1, r.w.mode2 = 2, r.w.mode3 = 1, r.w.ct2 = 0;
    // The init is skipped in these rows, so the flags it would have set are written by hand.
    if (c.mode0 == 3) r.w.mdflg = 0x6;
    gkEne53(&r.w);
    EXPECT_EQ(enemy_test::reported(r.d).count(c.text), 1u) << c.text;
    // Staying in the same mode lets the step be tried again on a later tick.
    EXPECT_EQ(r.w.mode0, c.mode0) << c.text;
    EXPECT_EQ(r.w.mdflg & 0x1u, 0u) << c.text;
    // Even when just the particle or texture service is gone, no effect may be requested: the
    // burst happens whole or not at all.
    EXPECT_TRUE(r.ids_at_effects.empty()) << c.text;
  }
}

}  // namespace
