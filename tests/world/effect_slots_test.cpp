// Handing out effect slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pre_room_world.h"

namespace {

using orvek::EffectSlot;
using orvek::kEffectSlots;
using world_test::PreRoomWorld;

// The flag word of busy slot n: bit 0 and bit 1 each mark a slot in use.
std::uint32_t busy_flags(std::size_t n) { return n % 2 == 0 ? 0x81u : 0x2u; }

// A table of `size` slots whose slots in `busy` are in use.
void fill_table(orvek::World& world, std::size_t size, const std::vector<std::size_t>& busy) {
  // New slots are default-constructed and therefore free, so only the listed ones need a flag
  // word.
  world.eff.resize(size);
  for (std::size_t n : busy) world.eff[n].sprite.flg = busy_flags(n);
}

// The numbers from first up to but not including end, leaving out skip. The default skip lies past
// the last slot number and so removes nothing here; range(0, 10, 4) gives the nine numbers 0 to 3
// and 5 to 9.
std::vector<std::size_t> range(std::size_t first, std::size_t end, std::size_t skip = kEffectSlots) {
  std::vector<std::size_t> out;
  for (std::size_t n = first; n < end; ++n)
    if (n != skip) out.push_back(n);
  return out;
}

// The search begins at start and takes the lowest free slot from there. If there is none in the
// table, the table grows just far enough, up to kEffectSlots; beyond that the answer is -1 and the
// size stays as it was.
TEST(EffectSlots, AllocationTakesTheFirstFreeSlotAndGrowsOnlyWhenAllAreBusy) {
  struct Case {
    const char* name;
    std::size_t size;
    std::vector<std::size_t> busy;
    std::uint32_t start;
    std::int32_t slot;
    std::size_t size_after;
  };
  // Two cases show that start is a hard lower bound. With slot 4 free and start 5, slots 5 to 9
  // are busy, so the table grows and gives 10. With three free slots and start 20, slots 0 to 2
  // are passed over and the table grows to 21 entries.
  const Case cases[] = {
      {"ten busy: the table grows to eleven", 10, range(0, 10), 0, 10, 11},
      {"a freed hole is reused first", 10, range(0, 10, 4), 0, 4, 10},
      {"a hole below start is not taken", 10, range(0, 10, 4), 5, 10, 11},
      {"an empty table grows to one", 0, {}, 0, 0, 1},
      {"a start beyond the table grows up to it", 3, {}, 20, 20, 21},
      {"start 511 of a short table", 10, range(0, 10), 511, 511, 512},
      {"start 512", 10, {}, 512, -1, 10},
      {"start 600", 10, range(0, 10), 600, -1, 10},
      {"all 512 busy", kEffectSlots, range(0, kEffectSlots), 0, -1, kEffectSlots},
      {"only 511 free", kEffectSlots, range(0, kEffectSlots, 511), 0, 511, kEffectSlots},
      {"busy from start to the end", kEffectSlots, range(100, kEffectSlots), 100, -1, kEffectSlots},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreRoomWorld world;
    fill_table(*world, c.size, c.busy);
    EXPECT_EQ(world->alloc_effect_slot(c.start), c.slot);
    EXPECT_EQ(world->eff.size(), c.size_after);
    // The busy slots must keep their exact flag words, both the even 0x81 and the odd 0x2 ones,
    // even when the table grew.
    for (std::size_t n : c.busy) EXPECT_EQ(world->eff[n].sprite.flg, busy_flags(n)) << n;
    if (c.slot >= 0) {
      EXPECT_EQ(world->eff[std::size_t(c.slot)].sprite.flg, 2u);
    }
  }
}

TEST(EffectSlots, AllocationResetsTheSlotAndItsEntity) {
  PreRoomWorld world;
  // Only slot 2 is free, so the allocation must land there without growing the table, and the
  // reference taken next stays good.
  fill_table(*world, 4, {0, 1, 3});
  EffectSlot& used = world->eff[2];  // a freed slot that still holds its last effect's state
  used.sprite.id = 77;
  used.sprite.jno[3] = 9;
  used.sprite.exp0_work = std::make_shared<orvek::EffectExtraWork>();
  used.sprite.parts.resize(40);  // more than the room a slot is handed out with
  used.sprite.lines.resize(3);
  used.lists[0].parts.resize(5), used.lists[0].frame = 9;
  used.lists[1].lines.resize(2);
  // The addresses are taken before the allocation. A list that is cleared keeps its buffer and its
  // address, while one replaced by a new vector would not.
  const void* storage[4] = {used.sprite.parts.data(), used.sprite.lines.data(), used.lists[0].parts.data(),
                            used.lists[1].lines.data()};
  used.lkflg = 3;
  used.slot_word = std::make_shared<const std::vector<orvek::SceneTexture>>(1);
  orvek::WorldEntity& entity = world->entity(orvek::kEntityEffect, 2);
  entity.hidden = 1;
  entity.position = {1, 2, 3};
  entity.node_overrides[4] = {};

  // Asserted rather than expected, since the checks below all read slot 2.
  ASSERT_EQ(world->alloc_effect_slot(0), 2);
  const EffectSlot& slot = world->eff[2];
  EXPECT_EQ(slot.sprite.flg, 2u);              // reserved, not yet running
  // A default slot holds 1 in this byte, so handing a slot out takes more than resetting it to
  // EffectSlot{}.
  EXPECT_EQ(slot.slot_bytes[1], 0);            // not live for drawing
  EXPECT_EQ(slot.slot_bytes[0], 0);
  EXPECT_EQ(slot.sprite.id, 0);
  EXPECT_EQ(slot.sprite.jno[3], 0);
  EXPECT_EQ(slot.sprite.exp0_work, nullptr);
  // The part and line lists come back empty with their storage.
  EXPECT_TRUE(slot.sprite.parts.empty() && slot.sprite.lines.empty());
  EXPECT_TRUE(slot.lists[0].parts.empty() && slot.lists[1].lines.empty());
  EXPECT_EQ(slot.lists[0].frame, 0);
  const void* kept[4] = {slot.sprite.parts.data(), slot.sprite.lines.data(), slot.lists[0].parts.data(),
                         slot.lists[1].lines.data()};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(kept[k], storage[k]) << k;
  EXPECT_EQ(slot.sprite.tex_id, -1);
  EXPECT_EQ(slot.lkflg, 0u);
  EXPECT_EQ(slot.slot_word, nullptr);
  const orvek::WorldEntity* reset = world->find_entity(orvek::kEntityEffect, 2);
  ASSERT_EQ(reset, &entity);                   // the same entity, reset in place
  EXPECT_EQ(reset->hidden, 0);
  EXPECT_EQ(reset->position.x, 0.0f);
  EXPECT_TRUE(reset->node_overrides.empty());
  EXPECT_EQ(reset->shown, 1);
}

// However a freed slot's entity was written, the next work of the slot gets
// it as a made one: whether it was only placed, published and latched (the
// words a fresh entity's reuse puts back) or taken through entity() or
// find_entity() by code that may write anything.
TEST(EffectSlots, AReusedEffectEntityIsAsMadeHoweverItWasWritten) {
  using orvek::WorldEntity;
  // Each write receives the world and the slot number and changes the entity through one
  // particular access path; that path decides whether the fresh mark survives.
  struct Case {
    const char* name;
    void (*write)(orvek::World&, std::uint32_t);
    bool fresh;  // still counted fresh before the slot is handed out again
  };
  const Case cases[] = {
      {"placed, published, hidden and latched",
       [](orvek::World& w, std::uint32_t n) {
         // This path keeps the mark although several fields are written, so putting the entity
         // back must cover these fields and what the motion pass latches.
         WorldEntity& e = w.effect_placement_entity(n);
         e.position = {4, 5, 6};
         e.angle[1] = 900;
         e.variant = 3;
         e.hidden = 1;
         w.advance_entity_motions(false);
       },
       true},
      {"an event starts its motion",
       [](orvek::World& w, std::uint32_t n) {
         // entity() hands out a reference through which anything may change, so the mark is
         // dropped and the next handout cannot rely on the short list of placement fields.
         WorldEntity& e = w.entity(orvek::kEntityEffect, n);
         e.motion_on = 1, e.motion = 3, e.hp = 5;
         e.node_overrides[2] = {};
         w.advance_entity_motions(false);
       },
       false},
      {"found and hung from an object",
       [](orvek::World& w, std::uint32_t n) {
         // A lookup through find_entity() drops the mark as well; the bytes written here lie deep
         // in the entity, where a partial reset would miss them.
         WorldEntity* e = w.find_entity(orvek::kEntityEffect, n);
         e->linked = 1, e->parent_kind = 2, e->parent_node = 7;
         e->routine_work[40] = 0xAB;
         e->enemy_work.flg = 1;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreRoomWorld world;
    orvek::EF request;
    request.id = 197;
    request.type = 2;
    request.px = 10, request.py = 20, request.pz = 30;
    request.ay = 1024;
    WorldEntity* placed = nullptr;
    const std::int32_t slot = world->add_effect_work(request, 0, 0, &placed);
    ASSERT_EQ(slot, 0);
    const auto n = static_cast<std::uint32_t>(slot);
    // Written by the test itself, so that the comparison of identities after reuse has a value to
    // lose.
    placed->identity = request.id;
    EXPECT_EQ(placed->position.z, 30.0f);
    c.write(*world, n);
    EXPECT_EQ(world->effect_entity_fresh.test(n), c.fresh);

    // Clearing the flag word is what frees the slot; the entity still holds everything written
    // above until the slot is handed out again.
    world->eff[0].sprite.flg = 0;  // the work ends
    WorldEntity* again = nullptr;
    ASSERT_EQ(world->alloc_effect_slot(0, again), slot);
    ASSERT_EQ(again, placed);  // the same entity, put back in place
    // A default-constructed entity supplies the expected values, so a changed default does not
    // need a change here.
    const WorldEntity made;
    EXPECT_EQ(again->position.x, made.position.x);
    EXPECT_EQ(again->position.z, made.position.z);
    EXPECT_EQ(again->angle[1], made.angle[1]);
    EXPECT_EQ(again->identity, made.identity);
    EXPECT_EQ(again->variant, made.variant);
    EXPECT_EQ(again->hidden, made.hidden);
    EXPECT_EQ(again->motion_latched, made.motion_latched);
    EXPECT_EQ(again->latched_source, made.latched_source);
    EXPECT_EQ(again->motion_on, made.motion_on);
    EXPECT_EQ(again->motion, made.motion);
    EXPECT_EQ(again->hp, made.hp);
    EXPECT_TRUE(again->node_overrides.empty());
    EXPECT_EQ(again->linked, made.linked);
    EXPECT_EQ(again->parent_kind, made.parent_kind);
    EXPECT_EQ(again->parent_node, made.parent_node);
    EXPECT_EQ(again->routine_work[40], 0);
    EXPECT_EQ(again->enemy_work.flg, 0u);
    EXPECT_EQ(again->shown, 1);
    // Reuse sets the mark again, also in the two cases where the write had cleared it.
    EXPECT_TRUE(world->effect_entity_fresh.test(n));
  }
}

// Callers may keep pointers to slots while others are allocated: the table's address, taken after
// the first allocation, must be the same once all kEffectSlots exist. One more request then gets
// -1.
TEST(EffectSlots, GrowingNeverMovesASlot) {
  PreRoomWorld world;
  ASSERT_EQ(world->alloc_effect_slot(0), 0);
  const EffectSlot* first = world->eff.data();
  for (std::int32_t n = 1; n < static_cast<std::int32_t>(kEffectSlots); ++n) ASSERT_EQ(world->alloc_effect_slot(0), n);
  EXPECT_EQ(world->eff.data(), first);
  EXPECT_EQ(world->eff.size(), kEffectSlots);
  EXPECT_EQ(world->alloc_effect_slot(0), -1);
}

TEST(EffectSlots, ASlotSetWalksItsMembersUpwardAcrossWords) {
  orvek::EffectSlotSet set;
  EXPECT_EQ(set.next(0), kEffectSlots);
  // 63 and 64 sit on either side of a 64-bit word boundary, and 0 and 511 are the first and last
  // slot numbers.
  for (std::uint32_t n : {0u, 63u, 64u, 200u, 511u}) set.insert(n);
  std::vector<std::uint32_t> walked;
  // next(n) returns the first member at or above n, so the step has to ask for n + 1 or it would
  // find the same slot forever. After 511 it asks for 512, which must be accepted and give the end
  // value kEffectSlots.
  for (std::uint32_t n = set.next(0); n < kEffectSlots; n = set.next(n + 1)) walked.push_back(n);
  EXPECT_EQ(walked, (std::vector<std::uint32_t>{0, 63, 64, 200, 511}));
  EXPECT_EQ(set.next(65), 200u);
  EXPECT_EQ(set.next(512), kEffectSlots);
  EXPECT_EQ(set.size(), 5u);
  set.erase(63);
  EXPECT_FALSE(set.contains(63));
  EXPECT_EQ(set.next(1), 64u);
  EXPECT_FALSE(set.contains(512));
}

// The walk of the object link pass: the slots in use, those still shown,
// and the ended ones a hold byte keeps for retiring; a slot handed out
// joins at once, as does one the particle pool takes.
TEST(EffectSlots, TheWalkHoldsEverySlotAPassMustLookAt) {
  struct Case {
    const char* name;
    std::uint32_t flg;
    std::uint8_t shown, hold_a, hold_b, retired;
    bool walked;
  };
  // A slot is walked if bit 0 or bit 1 is set or it is still shown. Otherwise a hold byte counts
  // only while the whole flag word is zero and the slot is not retired, which is why 0x80 with a
  // hold stays out.
  const Case cases[] = {
      {"free", 0, 0, 0, 0, 0, false},
      {"running", 0x1, 0, 0, 0, 0, true},
      {"reserved", 0x2, 0, 0, 0, 0, true},
      {"linked only", 0x80, 0, 0, 0, 0, false},
      {"ended, still shown", 0, 1, 0, 0, 0, true},
      {"ended, first hold", 0, 0, 1, 0, 0, true},
      {"ended, second hold", 0, 0, 0, 1, 0, true},
      {"ended, held, retired", 0, 0, 1, 1, 1, false},
      {"not running, held", 0x80, 0, 1, 0, 0, false},
  };
  PreRoomWorld world;
  world->eff.resize(std::size(cases) + 2);
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    EffectSlot& slot = world->eff[n];
    slot.sprite.flg = cases[n].flg;
    slot.slot_bytes[orvek::kSlotRanThisTick] = cases[n].shown;
    slot.slot_bytes[orvek::kSlotHoldA] = cases[n].hold_a;
    slot.slot_bytes[orvek::kSlotHoldB] = cases[n].hold_b;
    slot.slot_flag = cases[n].retired;
  }
  // The two spare slots get a cleared shown byte, since that byte alone would put a slot into the
  // walk and spoil the total of five.
  for (std::size_t n = std::size(cases); n < world->eff.size(); ++n)
    world->eff[n].slot_bytes[orvek::kSlotRanThisTick] = 0;
  // The fields were written directly, behind the set's back, so it has to be rebuilt before it can
  // be read.
  world->refresh_effect_walk();
  for (std::size_t n = 0; n < std::size(cases); ++n)
    EXPECT_EQ(world->effect_walk.contains(static_cast<std::uint32_t>(n)), cases[n].walked) << cases[n].name;
  EXPECT_EQ(world->effect_walk.size(), 5u);

  // Slot 0 is the free case and was left out of the walk above; it must now be a member without
  // another refresh.
  const std::int32_t handed = world->alloc_effect_slot(0);
  ASSERT_EQ(handed, 0);
  EXPECT_TRUE(world->effect_walk.contains(0));
  // Slot 300 lies far past the 11 slots of this table. It joins by itself, and its neighbour 299
  // must not be drawn in with it.
  world->alloc_particle_effect(300, 1, 300);
  EXPECT_TRUE(world->effect_walk.contains(300));
  EXPECT_FALSE(world->effect_walk.contains(299));
}

}  // namespace
