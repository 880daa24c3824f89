// Swinging examine objects: the program's steps, the examine check that
// starts it and the World's per-tick pass over the programs.
#include <gtest/gtest.h>

#include <vector>

#include "events/swinging_objects.h"
#include "screen_doubles.h"
#include "world/world.h"

namespace {

using namespace orvek;

// The World is given the addresses of pose, motion and clock, so they are declared ahead of it and
// outlive it.
struct Swing : ::testing::Test {
  SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  World world{&pose, &motion, &clock, nullptr, {}, {}, 0};
  screen_test::SoundLog sounds;
  std::uint32_t cb = 0;
  // 0x10000 is the bit the program's last step clears; 0x8000 is there to show that other bits
  // survive, so 0x18000 ends as 0x8000.
  std::uint32_t b14 = 0x10000u | 0x8000u;

  // Room object n, active, of routine 9 in a variant word with a high byte.
  WorldEntity& object(std::uint32_t n, bool active = true) {
    WorldEntity& e = world.entity(kEntityObject, n);
    e.object_flags = active ? 1u : 0u;
    // The low byte holds the type and the high byte must survive type changes: 0x0309 becomes
    // 0x0364 on examine and 0x0300 at the end.
    e.variant = 0x0309;
    e.state_word = 0;
    return e;
  }
  void run() { world.run_type100_objects(cb, b14, &sounds); }
};

TEST(SwingProgram, FortyOneStepsToEightyDegreesThenSignalAndEnd) {
  Object100Program p;
  std::uint32_t cb = 0, b14 = 0x18000;
  std::vector<std::uint32_t> sounds;
  std::vector<std::int32_t> values;
  // Modes below 2 are the moving part. The signal and the end are stepped one by one further down,
  // so their effects can be told apart.
  while (p.mode < 2) {
    object100_step(p, cb, b14, sounds);
    values.push_back(p.value);
  }
  ASSERT_EQ(values.size(), 41u);
  // 41 steps of 384 units. With 65536 units to a turn that is about 86.5 degrees into the sine, so
  // the last value is -14536, just short of the full -14563.
  EXPECT_EQ(p.phase, 15744);
  EXPECT_EQ(values.front(), -536);  // trunc(sin(384 units) * 80 * 182.04445)
  EXPECT_EQ(values.back(), -14536);
  // Sorted when read backwards means the value does not rise from one step to the next.
  EXPECT_TRUE(std::is_sorted(values.rbegin(), values.rend()));
  EXPECT_EQ(sounds, std::vector<std::uint32_t>{kSwingSound});
  EXPECT_EQ(cb, 0u);
  object100_step(p, cb, b14, sounds);  // the signal
  EXPECT_EQ(cb, 0x40000u);
  EXPECT_EQ(b14, 0x18000u);
  EXPECT_EQ(p.type, kSwingingObjectType);
  object100_step(p, cb, b14, sounds);  // the end
  EXPECT_EQ(b14, 0x8000u);
  EXPECT_EQ(p.value, 0);
  EXPECT_EQ(p.type, 0);
  // Other modes do nothing.
  Object100Program idle{100, 7, 5, 9};
  // Mode 7 is none the program handles, so phase 5 and value 9 must stay as they were.
  object100_step(idle, cb, b14, sounds);
  EXPECT_EQ(idle.phase, 5);
  EXPECT_EQ(idle.value, 9);
}

TEST_F(Swing, ExamineStartsAProgramOnActiveObjectsOnly) {
  object(4).state_word = -200;
  object(5, false);
  EXPECT_TRUE(gkCheckExmAtariObj(world, 4));
  EXPECT_EQ(room_object_type(*world.find_entity(kEntityObject, 4)), kSwingingObjectType);
  EXPECT_EQ(world.find_entity(kEntityObject, 4)->variant, 0x0364);
  // count() comes before operator[], which would itself insert a default program and hide a
  // missing one.
  ASSERT_EQ(world.type100_programs.count(4), 1u);
  EXPECT_EQ(world.type100_programs[4].value, -200);
  EXPECT_EQ(world.type100_programs[4].mode, 0);
  // Inactive: false, nothing changes.
  EXPECT_FALSE(gkCheckExmAtariObj(world, 5));
  EXPECT_EQ(world.find_entity(kEntityObject, 5)->variant, 0x0309);
  EXPECT_EQ(world.type100_programs.count(5), 0u);
  // Unknown: false and reported.
  EXPECT_FALSE(gkCheckExmAtariObj(world, 77));
  EXPECT_EQ(world.diagnostics.count("gkCheckExmAtari: obwp[77] ausserhalb rom->obj_n"), 1u);
  // The failed lookup must not have created an entity for the unknown number.
  EXPECT_EQ(world.find_entity(kEntityObject, 77), nullptr);
}

TEST_F(Swing, TheWorldRunsTheProgramUntilItEnds) {
  object(4);
  ASSERT_TRUE(gkCheckExmAtariObj(world, 4));
  WorldEntity& e = *world.find_entity(kEntityObject, 4);
  int ticks = 0;
  // The limit of 100 turns a program that does not end into a failed tick count instead of a hang.
  while (!world.type100_programs.empty() && ticks < 100) {
    run();
    ++ticks;
    if (ticks == 41) {
      EXPECT_EQ(e.state_word, -14536);
      EXPECT_EQ(cb, 0u);
    }
    if (ticks == 42) {
      EXPECT_EQ(cb, 0x40000u);
      EXPECT_EQ(b14 & 0x10000u, 0x10000u);
    }
  }
  EXPECT_EQ(ticks, 43);
  EXPECT_EQ(b14, 0x8000u);
  EXPECT_EQ(e.state_word, 0);
  EXPECT_EQ(room_object_type(e), 0);
  EXPECT_EQ(e.variant, 0x0300);
  EXPECT_EQ(sounds.words, std::vector<std::uint32_t>{kSwingSound});
}

TEST_F(Swing, ExaminingASwingingObjectRefreshesOnlyItsValue) {
  object(4);
  ASSERT_TRUE(gkCheckExmAtariObj(world, 4));
  for (int i = 0; i < 5; ++i) run();
  // A copy, because the second examine changes the map's entry in place.
  const Object100Program before = world.type100_programs[4];
  world.find_entity(kEntityObject, 4)->state_word = 123;
  ASSERT_TRUE(gkCheckExmAtariObj(world, 4));
  const Object100Program& after = world.type100_programs[4];
  EXPECT_EQ(after.mode, before.mode);
  EXPECT_EQ(after.phase, before.phase);
  EXPECT_EQ(after.value, 123);
  // One more tick shows that the refresh did not restart the program: the sound is still the
  // single one from before.
  run();
  EXPECT_EQ(sounds.words.size(), 1u);
}

TEST_F(Swing, ChangedInactiveOrStoppedObjectsDoNotAdvance) {
  struct Case {
    const char* what;
    void (*change)(Swing&);
    bool program_kept;
    std::int32_t phase;  // after the tick
  };
  // Losing the type or the entity drops the program. An inactive object or a cleared 0x4 bit in
  // sp_flags freezes it instead: three ticks ran, the fourth did not, so the phase stays at 3 *
  // 384 = 1152.
  const Case cases[] = {
      {"type changed", [](Swing& t) { set_room_object_type(*t.world.find_entity(kEntityObject, 4), 8); }, false, 0},
      {"inactive", [](Swing& t) { t.world.find_entity(kEntityObject, 4)->object_flags = 0; }, true, 384 * 3},
      {"object programs off", [](Swing& t) { t.world.sp_flags = ~0x4; }, true, 384 * 3},
      {"object gone", [](Swing& t) { t.world.entities.erase(EntityKey{kEntityObject, 4}); }, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one World, so whatever an earlier case changed is put back here; -1 sets
    // every bit of sp_flags.
    world.type100_programs.clear();
    world.sp_flags = -1;
    cb = 0;
    b14 = 0x10000;
    object(4);
    ASSERT_TRUE(gkCheckExmAtariObj(world, 4));
    for (int i = 0; i < 3; ++i) run();
    c.change(*this);
    run();
    EXPECT_EQ(world.type100_programs.count(4), c.program_kept ? 1u : 0u);
    // Dropped programs are not read, since operator[] would insert a new one.
    if (c.program_kept) {
      EXPECT_EQ(world.type100_programs[4].phase, c.phase);
    }
    EXPECT_EQ(cb, 0u);  // no end signals
    EXPECT_EQ(b14, 0x10000u);
  }
}

}  // namespace
