// The effect request and the effect outbox.
#include "effects/effect_request.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <stdexcept>
#include <vector>

#include "effects/effect_hooks.h"
#include "fixtures/allocation_count.h"

namespace {

using orvek::EF;

// The three fields written before init_ef make the request dirty, so the test shows that init_ef
// overwrites old values and not merely that a new EF starts out right.
TEST(EffectRequest, DefaultsAreThoseOfAFreshRequest) {
  EF r;
  r.id = 9;
  r.tex_id = 4;
  r.jno_index = 3;
  orvek::init_ef(r);
  // Integer and float fields share one table by widening to double. The small whole numbers used
  // here convert exactly, so the plain EXPECT_EQ needs no tolerance.
  struct Case {
    const char* field;
    double value, expected;
  };
  const Case cases[] = {
      {"flg", double(r.flg), 1},           {"id", double(r.id), 0},
      {"sx", r.sx, 1.0},                   {"sy", r.sy, 1.0},
      {"sz", r.sz, 1.0},                   {"tex_id", double(r.tex_id), -1},
      {"parent_slot", double(r.parent_slot), -1}, {"link_slot", double(r.link_slot), -1},
      {"exp1", double(r.exp1), -1},        {"jno_parent", double(r.jno_parent), -1},
      {"jno_index", double(r.jno_index), -1}, {"link_from", double(r.link_from), -1},
      {"link_node", double(r.link_node), 0}, {"bsx", r.bsx, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.field;
  // The two pointers do not fit the table of doubles and are checked on their own.
  EXPECT_EQ(r.lkwkp, nullptr);
  EXPECT_EQ(r.exp0, nullptr);
}

TEST(EffectRequest, TakingTheOutboxLeavesAnEmptyOne) {
  // The outbox outlives a single test, so whatever an earlier one queued is dropped first.
  // Otherwise the size checks below could count foreign entries.
  orvek::take_effect_outbox();
  EF r;
  r.id = 270;
  orvek::queue_effect_request(r);
  // This must stay a reference: the writes below have to land in the very outbox that
  // take_effect_outbox hands over and empties.
  orvek::EffectOutbox& global = orvek::effect_outbox();
  global.sounds = {534};
  global.weapon_sounds.push_back({1, 2, 3, 262});
  global.blasts.push_back({0, 0, 0, 5, 10, 2});
  global.background_sounds.push_back({1, 2});
  global.missing_routines.insert(12);
  global.diagnostics.insert("text");
  global.cb_set = 1;
  global.st_clear = 2;
  global.system_flags = 4;
  global.flash_set = 1;
  global.flash.ramp[0] = 4.5f;
  global.kill_player = 1;
  global.signal = 1;

  const orvek::EffectOutbox taken = orvek::take_effect_outbox();
  ASSERT_EQ(taken.requests.size(), 1u);
  EXPECT_EQ(taken.requests[0].id, 270);
  EXPECT_EQ(taken.sounds, std::vector<std::uint32_t>{534});
  EXPECT_EQ(taken.weapon_sounds.size(), 1u);
  EXPECT_EQ(taken.blasts.size(), 1u);
  EXPECT_EQ(taken.background_sounds.size(), 1u);
  EXPECT_EQ(taken.missing_routines.size(), 1u);
  EXPECT_EQ(taken.diagnostics.size(), 1u);
  EXPECT_EQ(taken.cb_set, 1u);
  EXPECT_EQ(taken.st_clear, 2u);
  EXPECT_EQ(taken.system_flags, 4u);
  EXPECT_EQ(taken.flash_set, 1);
  EXPECT_EQ(taken.flash.ramp[0], 4.5f);
  EXPECT_EQ(taken.kill_player, 1);
  EXPECT_EQ(taken.signal, 1);

  // Looks at the live outbox again after the take, while `taken` keeps its own contents.
  const orvek::EffectOutbox& left = orvek::effect_outbox();
  EXPECT_TRUE(left.requests.empty() && left.sounds.empty() && left.weapon_sounds.empty() && left.blasts.empty() &&
              left.background_sounds.empty() && left.missing_routines.empty() && left.diagnostics.empty());
  // An OR is 0 only when each operand is 0, so one check covers all five words, including cb_clear
  // and st_set, which this test leaves untouched.
  EXPECT_EQ(left.cb_set | left.cb_clear | left.st_set | left.st_clear | left.system_flags, 0u);
  EXPECT_EQ(left.flash_set | left.kill_player | left.signal, 0);
  // The 4.5 written to the ramp must go as well; clearing flash_set alone would not be enough.
  EXPECT_EQ(left.flash.ramp[0], 0.0f);
}

// The request edge cases of the effect code, one row each: what a queued or
// applied request holds afterwards.
TEST(EffectRequest, QueueingAndApplyingEdgeCases) {
  orvek::take_effect_outbox();
  // init_ef returns the block it was given, so `g` is the global block itself and the rows below
  // change shared state.
  EF& g = orvek::init_ef(orvek::global_ef());
  struct Case {
    const char* name;
    std::function<void()> act;
    std::function<bool()> holds;
  };
  // One work serves all the rows and is not renewed between them. Each apply therefore meets what
  // the rows before it left, and the order of the rows matters to anyone adding one.
  orvek::EffectSprite w;
  const Case cases[] = {
      {"only the leading fields of the global block travel",
       [&] {
         // The fields on this line must reach the queued request. Those on the next line must not:
         // tex_id 7 arrives as -1, and vx 2 as 0. The 5 passed to queue_global_ef arrives as
         // lkono.
         g.id = 12, g.type = 3, g.px = 1.5f, g.ay = 700, g.ax = 9;
         g.tex_id = 7, g.mode1 = 4, g.v_set = 1, g.vx = 2, g.lkwkp = &g;
         orvek::queue_global_ef(5);
       },
       [&] {
         const EF& r = orvek::last_effect_request();
         return r.id == 12 && r.type == 3 && r.px == 1.5f && r.ay == 700 && r.ax == 9 && r.lkono == 5 &&
                r.tex_id == -1 && r.mode1 == 0 && r.v_set == 0 && r.vx == 0 && r.lkwkp == nullptr && r.lo_set == 0 &&
                r.lox == 0;
       }},
      {"a point gives lo_set and the offset",
       [&] {
         // The row before, which passes no point, expects lo_set 0 and lox 0; here the pointer
         // alone turns the offset on.
         const float lo[3] = {1, 2, 3};
         orvek::queue_global_ef(0, lo);
       },
       [&] {
         const EF& r = orvek::last_effect_request();
         return r.lo_set == 1 && r.lox == 1 && r.loy == 2 && r.loz == 3;
       }},
      {"tex_id -1 keeps the work's -1",
       [&] {
         EF r;
         r.tex_id = -1;
         // With 5 in the work beforehand, the -1 found afterwards shows that an old texture id
         // does not survive a request that carries -1.
         w.tex_id = 5;
         orvek::apply_effect_request(w, r);
       },
       [&] { return w.tex_id == -1; }},
      {"bs_set makes the base scale differ from the drawn scale",
       [&] {
         EF r;
         r.sx = 2, r.sy = 3, r.sz = 4;
         r.bs_set = 1, r.bsx = 0.5f, r.bsy = 0.25f, r.bsz = 0.125f;
         orvek::apply_effect_request(w, r);
       },
       [&] { return w.sx == 2 && w.sz == 4 && w.bsx == 0.5f && w.bsy == 0.25f && w.bsz == 0.125f; }},
      {"without bs_set both scales are the request's",
       [&] {
         EF r;
         // The bsx of 9 is bait: with bs_set at 0 it is ignored, and the base scale becomes 2, 3,
         // 4 from sx, sy and sz.
         r.sx = 2, r.sy = 3, r.sz = 4, r.bsx = 9;
         orvek::apply_effect_request(w, r);
       },
       [&] { return w.bsx == 2 && w.bsy == 3 && w.bsz == 4; }},
      {"switched fields travel only with their switch",
       [&] {
         EF r;
         r.lox = 1, r.vx = 2, r.col = 0x80112233, r.wx = 3, r.exp1 = 4, r.goal = 5;
         // The stale 7 tells a reset from a skipped copy. The result must be 0, neither the old 7
         // nor the request's 1. Note that exp1 falls back to -1 where the other fields fall back
         // to 0.
         w.lox = 7;
         orvek::apply_effect_request(w, r);
       },
       [&] { return w.lox == 0 && w.vx == 0 && w.vtx[0].colour == 0 && w.wx == 0 && w.exp1 == -1 && w.goal == 0; }},
      {"switched fields with their switch",
       [&] {
         EF r;
         r.lo_set = r.v_set = r.col_set = r.w_set = r.exp1_set = r.goal_set = 1;
         r.lox = 1, r.vy = 2, r.col = 0x80112233, r.wz = 3, r.exp1 = 4, r.goal = 5;
         orvek::apply_effect_request(w, r);
       },
       [&] {
         // The request's colour goes to the first vertex only; vtx[1] stays 0.
         return w.lox == 1 && w.vy == 2 && w.vtx[0].colour == 0x80112233u && w.vtx[1].colour == 0 && w.wz == 3 &&
                w.exp1 == 4 && w.goal == 5;
       }},
      {"the work is reset first: records and lists go",
       [&] {
         // Gives the work leftovers of each kind: an extra record, a parts list of three, and a
         // running mode0 and ct1. The request sets none of these, so they must be gone afterwards,
         // while flg2 changes from 0x10 to 0x20 and is not merged to 0x30.
         w.exp0_work = std::make_shared<orvek::EffectExtraWork>();
         w.parts.resize(3);
         w.mode0 = 2, w.ct1 = 9, w.flg2 = 0x10;
         EF r;
         r.flg2 = 0x20, r.az = 77, r.parent_slot = 3, r.mode1 = 2, r.ct3 = 6, r.exp0 = &g, r.lkwkp = &w;
         r.flg = 0x81, r.id = 250, r.type = 1, r.flr_no = 2, r.mdlver = 4, r.lkono = 11;
         orvek::apply_effect_request(w, r);
       },
       [&] {
         return !w.exp0_work && w.parts.empty() && w.mode0 == 0 && w.ct1 == 0 && w.flg2 == 0x20 && w.az == 77 &&
                w.parent_slot == 3 && w.mode1 == 2 && w.ct3 == 6 && w.exp0 == &g && w.lkwkp == &w && w.flg == 0x81 &&
                w.id == 250 && w.type == 1 && w.flr_no == 2 && w.mdlver == 4 && w.lkono == 11;
       }},
  };
  // Each row is checked right after it acts, because the next one overwrites the shared work and
  // the last queued request.
  for (const Case& c : cases) {
    c.act();
    EXPECT_TRUE(c.holds()) << c.name;
  }
  orvek::take_effect_outbox();
  // The global block still holds the first row's values, among them a pointer to itself, and would
  // carry them into later tests.
  orvek::init_ef(g);
}

TEST(EffectRequest, PatchingWithNothingQueuedThrowsEachTime) {
  orvek::take_effect_outbox();
  const orvek::EffectSprite parent;
  // The second pass shows that a failed patch leaves nothing behind that would let the next one
  // through.
  for (int k = 0; k < 2; ++k) {
    for (const auto& patch : std::vector<std::function<void()>>{[] { orvek::last_effect_request(); },
                                                                [&] { orvek::link_last_request_as_child(parent, 1); }}) {
      try {
        patch();
        // Records the failure without leaving the test, so the remaining patch still gets its
        // turn.
        ADD_FAILURE() << "no throw";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "effect procedure patches a request before gkSetEffectTb");
      }
    }
  }
}

TEST(EffectRequest, TheOutboxOperations) {
  orvek::take_effect_outbox();
  orvek::EffectSprite w;
  w.own_slot = 14;
  // Each field has a different value, so a mix-up would show. flr_no 9 and mdlver 10 are set only
  // to prove that the follow effect does not take them over; both are expected as 0 below.
  w.px = 1, w.py = 2, w.pz = 3, w.sx = 4, w.sy = 5, w.sz = 6, w.ax = 7, w.ay = 8, w.flr_no = 9, w.mdlver = 10;
  orvek::queue_effect_at(19, {4, 5, 6}, 3);
  orvek::queue_follow_effect(254, 2, w);
  // Has to come straight after the follow effect, since it patches whichever request was queued
  // last. It writes the parent's own_slot 14 to jno_parent and the 5 to jno_index.
  orvek::link_last_request_as_child(w, 5);
  orvek::append_effect_request(orvek::effect_outbox().requests, EF{});
  orvek::queue_blast({1, 2, 3}, 8.0f, 40, 10);
  orvek::queue_background_sound(1, 770);
  // Two calls accumulate: the set masks 0x1 and 0x4 join to 0x5, and the clear masks 0x2 and 0x0
  // to 0x2.
  orvek::set_event_cb_flags(0x1, 0x2);
  orvek::set_event_cb_flags(0x4, 0x0);
  orvek::set_event_st_flags(0x10, 0x20);
  orvek::raise_effect_signal();

  const orvek::EffectOutbox box = orvek::take_effect_outbox();
  ASSERT_EQ(box.requests.size(), 3u);
  const EF& at = box.requests[0];
  EXPECT_EQ(at.id, 19);
  EXPECT_EQ(at.pz, 6.0f);
  EXPECT_EQ(at.lkono, 3);
  EXPECT_EQ(at.flg, 1u);
  EXPECT_EQ(at.sx, 1.0f);
  const EF& follow = box.requests[1];
  EXPECT_EQ(follow.flg, 0x4100001u);
  EXPECT_EQ(follow.id, 254);
  EXPECT_EQ(follow.type, 2);
  EXPECT_EQ(follow.flr_no, 0);
  EXPECT_EQ(follow.mdlver, 0);
  EXPECT_EQ(follow.py, 2.0f);
  EXPECT_EQ(follow.sz, 6.0f);
  EXPECT_EQ(follow.ax, 7);
  EXPECT_EQ(follow.ay, 8);
  EXPECT_EQ(follow.lkono, 0);
  EXPECT_EQ(follow.jno_parent, 14);
  EXPECT_EQ(follow.jno_index, 5);
  ASSERT_EQ(box.blasts.size(), 1u);
  EXPECT_EQ(box.blasts[0].radius, 8.0f);
  EXPECT_EQ(box.blasts[0].near_damage, 40);
  EXPECT_EQ(box.blasts[0].far_damage, 10);
  ASSERT_EQ(box.background_sounds.size(), 1u);
  EXPECT_EQ(box.background_sounds[0].value, 770u);
  EXPECT_EQ(box.cb_set, 0x5u);
  EXPECT_EQ(box.cb_clear, 0x2u);
  EXPECT_EQ(box.st_set, 0x10u);
  EXPECT_EQ(box.st_clear, 0x20u);
  EXPECT_EQ(box.signal, 1);
}

TEST(EffectRequest, ThePoolHasRoomForFewerRequestsThanFreeWorks) {
  orvek::take_effect_outbox();
  EXPECT_TRUE(orvek::effect_pool_has_room()) << "without a work lookup";
  std::vector<orvek::EffectSprite> works(orvek::kEffectSlots);
  // Slots 0 to 508 are in use and 509 is reserved by flag 2. A flg of 0x80 is not zero, yet still
  // counts as free, because neither of the low two bits is set.
  for (std::size_t i = 0; i < works.size(); ++i) works[i].flg = i < 509 ? 1 : (i == 509 ? 2 : 0x80);
  const int owner = 0;
  // The lookup holds `works` by reference, so it must be unbound through `owner` before this test
  // returns.
  orvek::bind_effect_work_lookup_hook(
      [&](std::int32_t i) { return i >= 0 && i < 511 ? &works[static_cast<std::size_t>(i)] : nullptr; }, &owner);
  // Free: index 510 (flg 0x80) and 511 (absent); 509 is reserved.
  EXPECT_TRUE(orvek::effect_pool_has_room());
  orvek::queue_effect_request(EF{});
  EXPECT_TRUE(orvek::effect_pool_has_room());
  orvek::queue_effect_request(EF{});
  // Queued requests hold no slot yet but are counted against the free ones: with two free, none or
  // one queued leaves room, and two do not.
  EXPECT_FALSE(orvek::effect_pool_has_room());
  orvek::unbind_effect_hooks_of(&owner);
  orvek::take_effect_outbox();
}

}  // namespace

namespace {

// The world empties the outbox's reports after every effect index: the texts
// it empties keep their storage, so that the same reports tick after tick
// allocate nothing, and each text is still held once.
TEST(EffectRequest, EmptiedReportsKeepTheirStorageForTheNextOnes) {
  orvek::EffectOutbox box;
  // 200 characters exceed the buffer inside a std::string, so the text needs heap storage and
  // losing it would show in the allocation count.
  const std::string long_text(200, 'r');
  const auto round = [&] {
    box.report(long_text);
    box.report("gkEff_E15_Poison: plp");
    box.report(long_text);
  };
  // The first round may allocate. It fills the storage that the counted rounds must then reuse.
  round();
  EXPECT_EQ(box.diagnostics, (std::set<std::string, std::less<>>{long_text, "gkEff_E15_Poison: plp"}));
  box.clear_diagnostics();
  EXPECT_TRUE(box.diagnostics.empty() && box.empty());
  const std::uint64_t before = fixtures::allocation_count();
  std::size_t held = 0;
  for (int k = 0; k < 3; ++k) {
    round();
    // The sizes are summed and checked only after the count is compared, which keeps the test's
    // own checks from allocating inside the measured loop. Three rounds with two distinct texts
    // each give 6.
    held += box.diagnostics.size();
    box.clear_diagnostics();
  }
  EXPECT_EQ(fixtures::allocation_count(), before);
  EXPECT_EQ(held, 6u);
  // A new text takes a spare one's place.
  box.report("another");
  // Comparing the whole set also shows that nothing of the longer, emptied texts remains visible.
  EXPECT_EQ(box.diagnostics, (std::set<std::string, std::less<>>{"another"}));
}

}  // namespace
