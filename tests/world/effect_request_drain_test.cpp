// Applying the effect outbox to the world, with outboxes filled by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "effects/effect_request.h"
#include "events/event_vm.h"
#include "fixtures/event_script.h"
#include "pre_room_world.h"

namespace {

using orvek::EF;
using orvek::EffectOutbox;
using orvek::SoundRequestRecord;
using world_test::PreRoomWorld;

constexpr std::int32_t kRoutineEffect = 5;  // an effect id the dispatcher knows
constexpr std::int32_t kUnknownEffect = 3;  // one it does not

// The outbox is one object shared by the whole process, while each test gets its own world. A
// request left over from one test would be placed by the next one's flush, so the outbox is
// emptied on both sides of every test.
class EffectDrain : public testing::Test {
 protected:
  void SetUp() override { orvek::take_effect_outbox(); }
  void TearDown() override { orvek::take_effect_outbox(); }

  // Sets the id alone; the other fields keep their EF defaults, so a test spells out just the
  // fields it is about.
  static EF request(std::int32_t id) {
    EF r;
    r.id = id;
    return r;
  }

  PreRoomWorld world;
  // Bound once per test and used across several flushes. Taking the outbox therefore has to empty
  // this same object in place.
  EffectOutbox& box = orvek::effect_outbox();
};

// The six requests cover a full link, an owner with the link flag dropped, a failure, out-of-range
// indices, a missing parent and a clear byte without an owner. Both existing slots are busy, so
// placements start at slot 2 and their slot numbers follow the queue order.
TEST_F(EffectDrain, RequestsArePlacedInQueueOrderWithTheirLinksAndChildEntries) {
  world->eff.resize(2);
  world->eff[0].sprite.flg = 1;  // the parent
  // A filler that is neither 0, -1 nor a slot number used here, so an entry the flush should not
  // touch shows up if it was written.
  for (auto& j : world->eff[0].sprite.jno) j = 0x55;
  world->eff[1].sprite.flg = 1;
  const auto own_textures = std::make_shared<const std::vector<orvek::SceneTexture>>(2);
  world->eff[1].slot_word = own_textures;

  EF linked = request(kRoutineEffect);  // owned by character 7, copies slot 1's link, is child 3 of slot 0
  linked.link_slot = 1;
  linked.link_node = 7;
  linked.link_from = 1;
  linked.jno_parent = 0;
  linked.jno_index = 3;
  EF dropped = request(kRoutineEffect);  // owned by the player, drops the link flag
  dropped.link_slot = 0;
  dropped.link_clear = 1;
  EF failed = request(kUnknownEffect);   // unknown: fails, and the parent records -1
  failed.jno_parent = 0;
  failed.jno_index = 4;
  // Index 32 is one past the last of the 32 child entries. Bad indices cost the request its link
  // copy and its parent entry, but not its slot.
  EF far = request(kRoutineEffect);      // link source and child index outside their ranges
  far.link_from = 600;
  far.jno_parent = 0;
  far.jno_index = 32;
  EF orphan = request(kRoutineEffect);   // a parent outside the table
  orphan.jno_parent = 50;
  orphan.jno_index = 1;
  EF unowned_clear = request(kRoutineEffect);  // the drop-link byte without an owner does nothing
  unowned_clear.link_clear = 1;
  unowned_clear.flg = 1 | orvek::kEffectLinked;
  for (const EF& r : {linked, dropped, failed, far, orphan, unowned_clear}) orvek::queue_effect_request(r);

  // The result counts failures, here just the unknown id.
  EXPECT_EQ(world->flush_effect_requests(), 1);
  // Two slots from before plus five placements; the failed request takes no slot and leaves no
  // gap.
  ASSERT_EQ(world->eff.size(), 7u);

  const orvek::EffectSlot& a = world->eff[2];
  EXPECT_EQ(a.sprite.id, kRoutineEffect);
  EXPECT_EQ(a.lkflg, 2u);  // kind 1 + 1
  EXPECT_EQ(a.lkno, 7u);
  EXPECT_EQ(a.sprite.flg, 1u | orvek::kEffectLinked);
  // Compares pointers: the link shares the source slot's texture list and does not copy its
  // contents.
  EXPECT_EQ(a.slot_word, own_textures);

  const orvek::EffectSlot& b = world->eff[3];
  // The owner is still recorded, as kind 0 + 1, although the linked bit is gone from the sprite's
  // flags.
  EXPECT_EQ(b.lkflg, 1u);
  EXPECT_EQ(b.sprite.flg, 1u);
  EXPECT_EQ(b.slot_word, nullptr);

  EXPECT_EQ(world->eff[4].slot_word, nullptr);
  EXPECT_EQ(world->eff[6].sprite.flg, 1u | orvek::kEffectLinked);

  const auto& jno = world->eff[0].sprite.jno;
  for (int k = 0; k < 32; ++k) {
    // Entry 3 holds the slot number the linked request received, 2, and entry 4 the -1 of the
    // failed one. Every other entry must still hold the filler.
    const std::int16_t expected = k == 3 ? 2 : k == 4 ? -1 : 0x55;
    EXPECT_EQ(jno[k], expected) << "jno[" << k << "]";
  }
  // Starts at 1 because slot 0 is the parent just checked. The orphan's parent 50 must not have
  // led to a write in some other slot.
  for (std::size_t n = 1; n < world->eff.size(); ++n)
    for (auto j : world->eff[n].sprite.jno) EXPECT_EQ(j, 0) << n;

  EXPECT_TRUE(world->diagnostics.contains("gkEff3"));
}

TEST_F(EffectDrain, TheOutboxIsTakenWholeAndLaterRequestsWaitForTheNextFlush) {
  orvek::queue_effect_request(request(kRoutineEffect));
  box.sounds.push_back(0x101);
  EXPECT_EQ(world->flush_effect_requests(), 0);
  EXPECT_TRUE(box.requests.empty());
  EXPECT_TRUE(box.sounds.empty());
  EXPECT_EQ(world->eff.size(), 1u);

  orvek::queue_effect_request(request(kRoutineEffect));
  // Queueing alone places nothing; the table grows only at the flush.
  EXPECT_EQ(world->eff.size(), 1u);
  EXPECT_EQ(world->flush_effect_requests(), 0);
  EXPECT_EQ(world->eff.size(), 2u);
  EXPECT_EQ(world->flush_effect_requests(), 0);  // nothing left
  EXPECT_EQ(world->eff.size(), 2u);
}

// Holes 3 and 7 are filled in ascending order, and only then does the table grow, to slots 10, 11
// and 12.
TEST_F(EffectDrain, OneDrainFillsHolesFirstThenGrowsAndAllocationAfterItScansAgain) {
  world->eff.resize(10);
  for (auto& slot : world->eff) slot.sprite.flg = 1;
  world->eff[3].sprite.flg = 0;
  world->eff[7].sprite.flg = 0;
  for (int k = 0; k < 4; ++k) {
    EF r = request(kRoutineEffect);
    // px carries the queue number, so each slot tells which request landed in it.
    r.px = static_cast<float>(k);
    orvek::queue_effect_request(r);
  }
  orvek::queue_effect_request(request(kUnknownEffect));  // fails between the placements
  orvek::queue_effect_request(request(kRoutineEffect));
  EXPECT_EQ(world->flush_effect_requests(), 1);
  const int order[] = {3, 7, 10, 11};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(world->eff[order[k]].sprite.px, static_cast<float>(k)) << k;
  // Ten slots plus three appended ones. The failure between the placements must not use up a
  // number.
  EXPECT_EQ(world->eff.size(), 13u);

  // A slot freed after the drain is found again by the next allocation.
  world->eff[2].sprite.flg = 0;
  // Slot 2 lies below every slot the drain filled, so a search that resumed where the drain
  // stopped would miss it.
  EXPECT_EQ(world->alloc_effect_slot(0), 2);
  EXPECT_FALSE(world->effect_busy_floor.has_value());
}

// The effect id is a known one, so the failures come from the lack of a free slot alone.
TEST_F(EffectDrain, AFullTableCountsEveryRequestAsAFailure) {
  world->eff.resize(orvek::kEffectSlots);
  for (auto& slot : world->eff) slot.sprite.flg = 1;
  for (int k = 0; k < 3; ++k) orvek::queue_effect_request(request(kRoutineEffect));
  EXPECT_EQ(world->flush_effect_requests(), 3);
}

TEST_F(EffectDrain, FlagMasksSetBeforeTheyClear) {
  orvek::ItemWork game;
  orvek::MessageWindow window;
  orvek::EventVm vm(fixtures::event_room({}), &game, &window);
  world->event_vm = &vm;
  vm.flags.word0(orvek::kCbFlg) = 0x00F0;
  vm.flags.word0(orvek::kStFlg) = 0x1000;
  box.cb_set = 0x000F;
  // The overlapping bit is what reveals the order: 0xF0 | 0x0F = 0xFF, and without 0x11 that is
  // 0xEE. Clearing first would give 0xEF.
  box.cb_clear = 0x0011;  // bit 0 is in both masks
  box.st_set = 0x0300;
  // The same check on the second word: 0x1000 | 0x0300 = 0x1300, and without 0x1100 that leaves
  // 0x0200. Clearing first would leave 0x0300.
  box.st_clear = 0x1100;
  box.system_flags = 0x40;
  world->effect_flags = 0x1;

  world->flush_effect_requests();
  EXPECT_EQ(vm.flags.word0(orvek::kCbFlg), 0x00EEu);
  EXPECT_EQ(vm.flags.word0(orvek::kStFlg), 0x0200u);
  // system_flags are added to the bits already there: 0x1 | 0x40.
  EXPECT_EQ(world->effect_flags, 0x41u);
  EXPECT_TRUE(world->diagnostics.empty());
}

TEST_F(EffectDrain, FlagMasksWithoutAnEventOwnerAreReported) {
  struct Case {
    std::uint32_t cb_set, cb_clear, st_set, st_clear;
    bool cb_report, st_report;
  };
  // Either mask of a word, set or clear, is enough for its report, and two empty masks give none.
  const Case cases[] = {
      {0, 0, 0, 0, false, false},
      {1, 0, 0, 0, true, false},
      {0, 0, 0, 8, false, true},
      {0, 2, 4, 0, true, true},
  };
  for (const Case& c : cases) {
    // Diagnostics accumulate in a world, so each case needs a new one.
    PreRoomWorld fresh;
    orvek::effect_outbox().cb_set = c.cb_set;
    orvek::effect_outbox().cb_clear = c.cb_clear;
    orvek::effect_outbox().st_set = c.st_set;
    orvek::effect_outbox().st_clear = c.st_clear;
    fresh->flush_effect_requests();
    EXPECT_EQ(fresh->diagnostics.contains("sys->cb_flg ohne Eventbesitzer"), c.cb_report);
    EXPECT_EQ(fresh->diagnostics.contains("sys->st_flg ohne Eventbesitzer"), c.st_report);
    // The size check rules out any report besides the expected ones.
    EXPECT_EQ(fresh->diagnostics.size(), std::size_t(c.cb_report) + std::size_t(c.st_report));
  }
}

TEST_F(EffectDrain, MissingRoutinesAndReportTextsEachLandOnce) {
  // This text is already present when routine 45 is reported missing again below; it must still
  // appear once.
  world->report("gkEff45");
  box.missing_routines = {300, 7, 45};
  box.diagnostics = {"b: text", "a: text"};
  world->flush_effect_requests();
  EXPECT_EQ(world->diagnostics,
            (std::set<std::string, std::less<>>{"a: text", "b: text", "gkEff300", "gkEff45", "gkEff7"}));
}

TEST_F(EffectDrain, SoundsPlayInListOrderAndWeaponSoundsNeedAnAttachmentPair) {
  // The low byte is the program and bits 8 to 11 are the bank: 0x216 gives bank 2 and program
  // 0x16, 0xF0FF gives bank 0 and program 0xFF.
  box.sounds = {0x312, 0x216, 0xF0FF};
  box.weapon_sounds.push_back({1.0f, 2.0f, 3.0f, 262});
  box.background_sounds.push_back({2, 7});
  box.background_sounds.push_back({0, 0});
  world->flush_effect_requests();

  using Kind = SoundRequestRecord::Kind;
  struct Expected {
    Kind kind;
    std::int32_t a0, a1, a2, a3;
  };
  const Expected expected[] = {
      {Kind::room_se, 3, 0x12, 6, 0},       // bank 3, program 0x12, channel 6
      {Kind::room_se, 2, 0x16, 6, 0},
      {Kind::room_se, 0, 0xFF, 6, 0},       // bits above 11 are not the bank
      {Kind::background, 2, 7, 0, 0},       // the weapon sound has no attachment pair: skipped
      {Kind::background, 0, 0, 0, 0},
  };
  const auto& made = world.sound.requests();
  // Three room sounds and two background requests. Even the background pair of zeros counts as a
  // request.
  ASSERT_EQ(made.size(), std::size(expected));
  for (std::size_t k = 0; k < made.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(made[k].kind, expected[k].kind);
    EXPECT_EQ(made[k].args[0], expected[k].a0);
    EXPECT_EQ(made[k].args[1], expected[k].a1);
    EXPECT_EQ(made[k].args[2], expected[k].a2);
    EXPECT_EQ(made[k].args[3], expected[k].a3);
  }
}

TEST_F(EffectDrain, TheFlashOverwritesTheFirstLightEntry) {
  orvek::EffectFlash flash;
  flash.words[0] = 3;
  flash.words[1] = 101;
  flash.position[0] = 5.5f;
  flash.ramp[4] = 200.0f;

  box.flash = flash;
  // flash_set decides, not the contents of flash, which are filled in here.
  box.flash_set = 0;  // absent: nothing happens
  world->flush_effect_requests();
  EXPECT_TRUE(world->flash_lights.empty());

  // Filled in again because the flush before took the outbox with everything in it.
  box.flash = flash;
  box.flash_set = 1;
  world->flush_effect_requests();
  ASSERT_EQ(world->flash_lights.size(), 1u);
  EXPECT_EQ(std::memcmp(&world->flash_lights[0], &flash, sizeof flash), 0);

  orvek::EffectFlash second;
  second.words[0] = 9;
  world->flash_lights.push_back(second);
  orvek::EffectFlash next;
  // Only one field is set, so words or ramp values kept from the first flash would make the byte
  // comparison fail.
  next.position[1] = -4.0f;
  box.flash = next;
  box.flash_set = 1;
  world->flush_effect_requests();
  ASSERT_EQ(world->flash_lights.size(), 2u);
  EXPECT_EQ(std::memcmp(&world->flash_lights[0], &next, sizeof next), 0);  // every field replaced
  // The entry behind the first one is left as it was.
  EXPECT_EQ(world->flash_lights[1].words[0], 9u);
}

TEST_F(EffectDrain, BlastsReachTheBombHitCheck) {
  box.blasts.push_back({0, 0, 0, 10.0f, 50, 20});
  world->flush_effect_requests();
  // No player is bound here; the enemies' test still runs.
  EXPECT_TRUE(world->diagnostics.contains("gkCheckBombAtari: Spielerwork nicht gebunden"));
  EXPECT_FALSE(world->diagnostics.contains("gkCheckBombAtari: not built yet"));
}

// HP goes to -1, not 0, and the amount removed is added to the damage total: 30 - (-1) = 31, so
// 100 becomes 131.
TEST_F(EffectDrain, TheKillRequestKillsOnce) {
  std::int32_t host_hp = 30;
  // The world works through this pointer, so the kill is visible in the local variable.
  world->player_life.hp = &host_hp;
  world->player_life.damage_total = 100;
  box.kill_player = 1;
  world->flush_effect_requests();
  EXPECT_EQ(host_hp, -1);
  EXPECT_EQ(world->player_life.damage_total, 131);
  EXPECT_EQ(world->player_life.dead, 1);

  host_hp = 5;  // already dead: nothing changes
  orvek::effect_outbox().kill_player = 1;
  world->flush_effect_requests();
  EXPECT_EQ(host_hp, 5);
  EXPECT_EQ(world->player_life.damage_total, 131);

  PreRoomWorld unbound;  // without a host HP word the world's own copy serves
  // The largest 32-bit value: removing it down to -1 adds 0x80000000, which a signed 32-bit total
  // could not hold.
  unbound->player_life.hp_copy = 0x7FFFFFFF;
  orvek::effect_outbox().kill_player = 1;
  unbound->flush_effect_requests();
  EXPECT_EQ(unbound->player_life.hp_copy, -1);
  EXPECT_EQ(unbound->player_life.damage_total, 0x80000000LL);
}

// The first signal sets a latch in the world. Later signals are still taken from the outbox but no
// longer counted, and a new world starts with its latch open.
TEST_F(EffectDrain, TheEffectSignalIsAnsweredOncePerRoom) {
  orvek::raise_effect_signal();
  world->flush_effect_requests();
  EXPECT_EQ(world->effect_signals, 1u);
  EXPECT_EQ(world->effect_signal_latched, 1);
  orvek::raise_effect_signal();
  world->flush_effect_requests();
  EXPECT_EQ(world->effect_signals, 1u);
  EXPECT_EQ(orvek::effect_outbox().signal, 0) << "taken with the outbox";

  PreRoomWorld next_room;
  orvek::raise_effect_signal();
  next_room->flush_effect_requests();
  EXPECT_EQ(next_room->effect_signals, 1u);
}

}  // namespace
