// The room object, world block, host request, game hook, hit info and
// mirrored-word services as an enemy family reaches them: the stub family
// calls the slots by position. Object records are written byte by byte from
// their layout.
#include <gtest/gtest.h>

#include "player/weapon_tables.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "bridge_support.h"
#include "fixtures/bare_world.h"

namespace {

using orvek::World;
using orvek::WorldEntity;

// Copied bytewise because a record offset need not be aligned for T. T is named at each call since
// it sets the width: a 16-bit write at 8 leaves bytes 10 and 11 alone. The caller keeps at +
// sizeof(T) inside the vector.
template <typename T>
void state_put(std::vector<std::uint8_t>& bytes, std::size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}
template <typename T>
T state_get(const std::uint8_t* bytes, std::size_t at) {
  T value;
  std::memcpy(&value, bytes + at, sizeof value);
  return value;
}

class WorldStateServices : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    serve();
  }
  // Asking for an object that does not exist creates it, unlike find_entity, which returns null.
  WorldEntity& object(std::uint32_t n) { return world.entity(orvek::kEntityObject, n); }
};

TEST_F(WorldStateServices, WorldBlocksAreZeroedCountedAndRefusedPastTheLimit) {
  struct Case {
    const char* name;
    std::vector<std::uint64_t> lengths;  // allocated in order before the probe
    std::uint64_t probe;
    bool granted;
    std::uint64_t total;  // afterwards
  };
  const std::uint64_t limit = 0xC40000;
  // The running total is rounded up to 64 before a block is added, not after: 1 becomes 64, plus
  // 64 gives 128. The wrapping case adds 2^64 - 65 to 128, which would overflow to 63 and look
  // small, so the limit check must not rely on the plain sum. A refusal leaves the total as it
  // was.
  const Case cases[] = {
      {"zero bytes is one byte", {}, 0, true, 0},
      {"one then 64 rounds the first up", {1}, 64, true, 128},
      {"exactly to the limit", {64}, limit - 64, true, limit},
      {"one byte past the limit", {64}, limit - 63, false, 64},
      {"a wrapping length is refused", {128}, std::numeric_limits<std::uint64_t>::max() - 64, false, 128},
      {"the largest length is refused", {}, std::numeric_limits<std::uint64_t>::max(), false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own world because the total only grows with further blocks.
    fixtures::BareWorld fresh;
    for (std::uint64_t n : c.lengths) ASSERT_NE(fresh.world.world_alloc(n), nullptr);
    void* block = fresh.world.world_alloc(c.probe);
    EXPECT_EQ(block != nullptr, c.granted);
    EXPECT_EQ(fresh.world.enemy_allocation_total, c.total);
    // Only small blocks are checked byte by byte. The zero-length request still yields a block
    // with one readable byte, though it adds nothing to the total.
    if (block && c.probe <= 64) {
      const auto* bytes = static_cast<const std::uint8_t*>(block);
      for (std::uint64_t i = 0; i < (c.probe ? c.probe : 1); ++i) EXPECT_EQ(bytes[i], 0) << i;
    }
  }

  // Through the slot: blocks of 136 bytes stay writable until the world goes.
  std::vector<StubCall> calls(16, StubCall{STUB_ENEMY, 74, 136, 0, 0, 0, {}});
  // About 2 GB, far past the limit, and last in the list so that the refusal follows sixteen
  // granted blocks.
  calls.push_back({STUB_ENEMY, 74, 0x7FFFFFFF, 0, 0, 0, {}});
  const auto a = run(calls);
  for (std::size_t i = 0; i < 16; ++i) {
    auto* block = reinterpret_cast<std::uint8_t*>(a[i].result);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 136);
  }
  EXPECT_EQ(a[16].result, 0) << "past the limit";
  // Each of the first 15 blocks is rounded from 136 to 192 when its successor arrives; the last
  // stays at 136, giving 2880 + 136 = 3016. The refused call adds nothing.
  EXPECT_EQ(world.enemy_allocation_total, 15 * 192 + 136u);
}

TEST_F(WorldStateServices, RoomObjectsInTheirConsoleForms) {
  WorldEntity& o = object(3);
  // Bit 7 is set here while the linked field below is 0, so the two read forms must disagree: the
  // plain form returns 0x81 as stored, the link form 0x01.
  o.object_flags = 0x81;
  o.position = {1.5f, -2.0f, 8.25f};
  o.object_words.word1 = 0x11;
  o.object_words.word_at_8 = 0x2233;
  o.object_words.byte_10 = 0x44;
  o.object_words.byte_11 = 0x55;
  o.object_words.word3 = 0x66;
  o.object_words.word7 = 0x77;
  o.object_words.word8 = 0x88;
  o.object_words.word9 = 0x99;
  o.object_words.linked = 0;
  // Created only to raise the object count; nothing else uses it.
  object(7);

  // The write form: every field but the read-only word at byte 8.
  std::vector<std::uint8_t> record(36, 0);
  state_put<std::uint32_t>(record, 0, 0x1001);
  state_put<std::uint32_t>(record, 4, 0x1002);
  // A decoy: this value must not reach the object, whose word at byte 8 keeps 0x2233.
  state_put<std::uint16_t>(record, 8, 0xBEEF);
  record[10] = 0x0A;
  record[11] = 0x0B;
  state_put<std::uint32_t>(record, 12, 0x1003);
  state_put<float>(record, 16, 4.0f);
  state_put<float>(record, 20, 5.0f);
  state_put<float>(record, 24, 6.0f);
  state_put<std::uint32_t>(record, 28, 0x1007);
  state_put<std::uint32_t>(record, 32, 0x1008);
  stub_family_set_input(record.data());

  // Both reads of object 3 come before its write, so they see the values set above and not those
  // of the record.
  const auto a = run({
      {STUB_EN04, 26, 0, 0, 0, 0, {}},  // object count
      {STUB_EN04, 27, 3, 0, 0, 0, {}},  // read 3
      {STUB_EN04, 27, 5, 0, 0, 0, {}},  // read a missing object
      {STUB_ENEMY, 68, 3, 0, 0, 0, {}},  // read 3 with its link fields
      {STUB_EN04, 28, 3, 0, 0, 0, {}},  // write 3
      {STUB_EN04, 28, 9, 0, 0, 0, {}},  // write a missing object
  });
  // The count is the highest index plus one: only objects 3 and 7 exist, yet the answer is 8.
  EXPECT_EQ(a[0].result, 8);

  EXPECT_EQ(a[1].result, 1);
  const std::uint8_t* r = a[1].out;
  EXPECT_EQ(state_get<std::uint32_t>(r, 0), 0x81u);
  EXPECT_EQ(state_get<std::uint32_t>(r, 4), 0x11u);
  EXPECT_EQ(state_get<std::uint16_t>(r, 8), 0x2233u);
  EXPECT_EQ(r[10], 0x44);
  EXPECT_EQ(r[11], 0x55);
  EXPECT_EQ(state_get<std::uint32_t>(r, 12), 0x66u);
  EXPECT_EQ(state_get<float>(r, 16), 1.5f);
  EXPECT_EQ(state_get<float>(r, 24), 8.25f);
  EXPECT_EQ(state_get<std::uint32_t>(r, 28), 0x77u);
  EXPECT_EQ(state_get<std::uint32_t>(r, 32), 0x88u);

  EXPECT_EQ(a[2].result, 0);
  // A failed read returns 0 and leaves all 36 bytes of the caller's buffer alone.
  EXPECT_TRUE(bridge_test::output_untouched(a[2], 36));

  // The link form: bit 7 is the linked flag; the object's own frame gives
  // the world translation.
  EXPECT_EQ(a[3].result, 1);
  // The link form is laid out differently: the position starts at byte 20 instead of 16, word 9
  // follows word 8, and the world translation fills bytes 40 to 51.
  const std::uint8_t* l = a[3].out;
  EXPECT_EQ(state_get<std::uint32_t>(l, 0), 0x01u);
  EXPECT_EQ(state_get<float>(l, 20), 1.5f);
  EXPECT_EQ(state_get<std::uint32_t>(l, 32), 0x88u);
  EXPECT_EQ(state_get<std::uint32_t>(l, 36), 0x99u);
  EXPECT_EQ(state_get<float>(l, 40), 1.5f);
  EXPECT_EQ(state_get<float>(l, 48), 8.25f);
  EXPECT_FALSE(world.diagnostics.contains("sys->obwp[].mlwP->owP[0] ohne Objektbaum"));

  // The write landed in the same call as its report.
  EXPECT_EQ(o.object_flags, 0x1001u);
  EXPECT_EQ(o.object_words.word1, 0x1002u);
  EXPECT_EQ(o.object_words.word_at_8, 0x2233u) << "read only";
  EXPECT_EQ(o.object_words.byte_10, 0x0A);
  EXPECT_EQ(o.object_words.byte_11, 0x0B);
  EXPECT_EQ(o.object_words.word3, 0x1003u);
  EXPECT_EQ(o.position.y, 5.0f);
  EXPECT_EQ(o.object_words.word7, 0x1007u);
  EXPECT_EQ(o.object_words.word8, 0x1008u);
  // Diagnostics are matched by their text, so a reworded message has to be changed here too.
  EXPECT_TRUE(world.diagnostics.contains("sys->obwp Schreibzugriff: Objektprozedur (objitm) nicht portiert"));
  EXPECT_TRUE(world.diagnostics.contains("sys->obwp[index] ausserhalb rom->obj_n"));
  // The refused write must not create object 9 on the way; the lookup has to be one that does not
  // create it either.
  EXPECT_EQ(world.find_entity(orvek::kEntityObject, 9), nullptr);
}

TEST_F(WorldStateServices, AnObjectWithoutAPlaceReadsZeroTranslationAndReports) {
  // A room-built object hung from itself has no world matrix.
  orvek::RoomActor actor;
  actor.kind = orvek::kEntityObject;
  actor.index = 4;
  world.room_actors.push_back(std::move(actor));
  WorldEntity& o = object(4);
  o.position = {1.0f, 2.0f, 3.0f};
  o.linked = 1;
  o.parent_kind = static_cast<std::int32_t>(orvek::kEntityObject);
  o.parent_index = 4;
  const auto a = run({{STUB_ENEMY, 68, 4, 0, 0, 0, {}}});
  // The read still succeeds: the object's own position comes back at byte 20, and only the three
  // translation floats fall back to 0.
  EXPECT_EQ(a[0].result, 1);
  EXPECT_EQ(state_get<float>(a[0].out, 20), 1.0f);
  for (std::size_t at : {40, 44, 48}) EXPECT_EQ(state_get<float>(a[0].out, at), 0.0f) << at;
  EXPECT_TRUE(world.diagnostics.contains("sys->obwp[].mlwP->owP[0] ohne Objektbaum"));
}

TEST_F(WorldStateServices, TheLinkFormLinksAndUnlinks) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::int32_t with_work;
    std::uint8_t linked, present;
    std::uint32_t link_word;  // link word 1 afterwards
  };
  // Bit 7 of the flags decides about linking and the work only adds the host: 0x82 with a work
  // sets linked and present, 0x80 without one sets linked alone, and 0x02 touches no link field
  // even when a work is given.
  const Case cases[] = {
      {"linked to the work", 0x80 | 0x2, 1, 1, 1, 0xAB},
      {"linked without a work", 0x80, 0, 1, 0, 0xAB},
      {"unlinked keeps the link fields", 0x2, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorldEntity& o = object(2);
    // All cases share object 2. Clearing its words makes "keeps the link fields" visible as 0 in
    // the last case, where 0xAB from the case before would otherwise remain.
    o.object_words = {};
    std::vector<std::uint8_t> record(52, 0);
    state_put<std::uint32_t>(record, 0, c.flags);
    state_put<std::uint32_t>(record, 4, 0xAB);
    state_put<std::uint32_t>(record, 8, 0xCD);
    state_put<float>(record, 12, 0.5f);
    state_put<float>(record, 16, 0.25f);
    state_put<float>(record, 24, 9.0f);
    state_put<std::uint32_t>(record, 32, 0x808);
    state_put<std::uint32_t>(record, 36, 0x909);
    stub_family_set_input(record.data());
    run({{STUB_ENEMY, 69, 2, c.with_work, 0, 0, {}}, {STUB_ENEMY, 68, 2, 0, 0, 0, {}}});
    EXPECT_EQ(o.object_flags, c.flags);
    EXPECT_EQ(o.object_words.linked, c.linked);
    EXPECT_EQ(o.object_words.link_present, c.present);
    // The host is only checked when a work was given; without one there is no character to name.
    if (c.present) {
      EXPECT_EQ(o.object_words.link_host, 1) << "the work's character";
    }
    EXPECT_EQ(o.object_words.link_words[0], c.link_word);
    // Taken from byte 24, the second float of a position that starts at byte 20 in this form.
    EXPECT_EQ(o.position.y, 9.0f);
    EXPECT_EQ(o.object_words.word8, 0x808u);
    EXPECT_EQ(o.object_words.word9, 0x909u);
  }
}

TEST_F(WorldStateServices, HostRequestsAndTheGameHook) {
  // No hook is set yet, so the hook slots return their own code, 9, 10 and 11. The vibration and
  // float requests of different families end up in one shared list each, in call order.
  const auto unbound = run({
      {STUB_ENEMY, 47, 3, 40, 0, 0, {}},
      {STUB_ZONZON, 17, 4, 50, 0, 0, {}},
      {STUB_EN01, 49, 72, 0, 1.5f, 0, {}},
      {STUB_EN04, 24, 80, 0, -2.0f, 0, {}},
      {STUB_EN01, 51, 9, 1, 2, 0, {}},
      {STUB_ZONZON, 16, 10, 1, 2, 0, {}},
      {STUB_EN04, 25, 11, 1, 2, 0, {}},
  });
  EXPECT_EQ(world.vibration_request_list, (std::vector<std::pair<std::int32_t, std::int32_t>>{{3, 40}, {4, 50}}));
  EXPECT_EQ(world.pexp_float_list, (std::vector<std::pair<std::uint32_t, float>>{{72, 1.5f}, {80, -2.0f}}));
  EXPECT_EQ(unbound[4].result, 9);
  EXPECT_EQ(unbound[5].result, 10);
  EXPECT_EQ(unbound[6].result, 11);

  std::vector<std::int32_t> seen;
  // The hook keeps a reference to the local vector, so nothing may call it once this test body has
  // ended. Returning code * 100 sets its answer apart from the fallback, which is the bare code:
  // 900 against 9.
  world.game_hook = [&](std::int32_t code, std::int32_t a, std::int32_t b) {
    seen.insert(seen.end(), {code, a, b});
    return code * 100;
  };
  const auto bound = run({{STUB_EN01, 51, 9, 1, 2, 0, {}}, {STUB_EN04, 25, 11, 3, 4, 0, {}}});
  EXPECT_EQ(bound[0].result, 900);
  EXPECT_EQ(bound[1].result, 1100);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{9, 1, 2, 11, 3, 4}));
}

TEST_F(WorldStateServices, HitInfoAndMirroredWords) {
  // Set in the world beforehand because slots 71 to 73 leave the second integer of the hit info
  // alone; the read has to return it as 77 at byte 16.
  world.lift_machine.ufo_flg = 77;
  // Slot 21 and callback 9 give the player's way, not the weapon status.
  world.handoff.weapon_status = 0x4321;
  world.player_exchange.word15 = 0x1234;
  world.handoff.translation_word = 0x5678;
  // The three writers must run before slot 70 reads the record back: 71 supplies the floats at
  // bytes 0 to 8, 72 the integer at 12 and 73 the one at 20.
  const auto a = run({
      {STUB_ENEMY, 71, 0, 0, 0, 0, {1.0f, 2.0f, 3.0f}},
      {STUB_ENEMY, 72, 5, 0, 0, 0, {}},
      {STUB_ENEMY, 73, 6, 0, 0, 0, {}},
      {STUB_ENEMY, 70, 0, 0, 0, 0, {}},
      {STUB_ZONZON, 21, 0, 0, 0, 0, {}},
      {STUB_EN01, 9, 0, 0, 0, 0, {}},  // no hit points bound
      {STUB_EN04, 29, 0, 0, 0, 0, {}},
  });
  EXPECT_EQ(a[3].result, 1);
  EXPECT_EQ(state_get<float>(a[3].out, 0), 1.0f);
  EXPECT_EQ(state_get<float>(a[3].out, 8), 3.0f);
  EXPECT_EQ(state_get<std::int32_t>(a[3].out, 12), 5);
  EXPECT_EQ(state_get<std::int32_t>(a[3].out, 16), 77) << "nothing writes the second word";
  EXPECT_EQ(state_get<std::int32_t>(a[3].out, 20), 6);
  EXPECT_EQ(a[4].result, 0x1234);
  // While the hit point pointer is null, callback 9 answers 0 and writes nothing, even though the
  // word it would return is already set.
  EXPECT_EQ(a[5].result, 0);
  EXPECT_TRUE(bridge_test::output_untouched(a[5], 4));
  EXPECT_EQ(a[6].result, 1);
  EXPECT_EQ(state_get<std::uint32_t>(a[6].out, 0), 0x5678u);

  std::int32_t hp = 50;
  world.player_life.hp = &hp;
  const auto bound = run({{STUB_EN01, 9, 0, 0, 0, 0, {}}});
  EXPECT_EQ(bound[0].result, 1);
  EXPECT_EQ(state_get<std::uint32_t>(bound[0].out, 0), 0x1234u);
  // The pointer refers to a local variable, so it is cleared before that goes out of scope and the
  // world outlives it.
  world.player_life.hp = nullptr;
}

TEST_F(WorldStateServices, TheWeaponTableAnswersRowsZeroTo22) {
  struct Case {
    StubTable table;
    std::int32_t slot, weapon, result;
  };
  // The table has 23 rows, so 22 is the last valid weapon; 23 and -1 test both edges.
  const Case cases[] = {{STUB_EN01, 8, 0, 1},  {STUB_EN01, 8, 22, 1},  {STUB_EN01, 8, 23, 0},
                        {STUB_EN01, 8, -1, 0}, {STUB_EN04, 6, 22, 1}, {STUB_EN04, 6, 23, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.table << " weapon " << c.weapon);
    const auto a = run({{c.table, c.slot, c.weapon, 0, 0, 0, {}}});
    EXPECT_EQ(a[0].result, c.result);
    // The row is only looked up for accepted weapons, since -1 or 23 would index outside the
    // table. A refusal must leave the output untouched.
    if (c.result) {
      EXPECT_EQ(state_get<std::uint32_t>(a[0].out, 0), orvek::WpnTab[c.weapon].flg);
    } else {
      EXPECT_TRUE(bridge_test::output_untouched(a[0], 4));
    }
  }
}

}  // namespace
