// The flag, stair, floor-area and sound services as an enemy family reaches
// them: the stub family calls the slots by position. Push-block stair areas
// come from a module double; sound requests are recorded by the sound
// stand-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "bridge_support.h"
#include "events/event_flags.h"
#include "fixtures/bare_world.h"
#include "player/player_push.h"
#include "sound/game_sound.h"

namespace {

using orvek::CompactWall;
using orvek::EventArea;
using orvek::World;
using orvek::WorldEntity;

// Push blocks with stair areas whose in-use bits the services set and clear.
class StairBlocks : public orvek::PlayerPush {
 public:
  // Public, so that a test can fill it before the world takes the module and read the bits
  // afterwards.
  std::vector<CompactWall> stairs;
  std::vector<CompactWall> stair_areas() const override { return stairs; }
  // index counts the push-block areas alone, from 0. Clear is applied after set, so a bit in both
  // ends up clear; an index past the end changes nothing and answers false.
  bool player_push_set_area_flags(std::uint64_t index, std::uint32_t set, std::uint32_t clear) override {
    if (index >= stairs.size()) return false;
    stairs[index].attribute = (stairs[index].attribute | set) & ~clear;
    return true;
  }
};

// param[0] is the stair kind and param[3] the partner. 255 names no area: the neighbour is taken,
// the next one for kind 0 and the one before for kind 1.
EventArea stair(std::uint32_t kind, std::uint32_t partner) {
  EventArea a;
  a.flags = 1;
  a.param = {kind, 0, 0, partner};
  return a;
}

// Wires one enemy work for the stub family: handle leads from the work to its entity, svc to the
// world's service table. SetUp leaves the interpreter unbound, so a test that needs one binds it
// itself.
class FlagStairSoundServices : public bridge_test::StubFamilyTest {
 public:
  void SetUp() override {
    StubFamilyTest::SetUp();
    e.has_enemy_work = 1;
    work.handle = reinterpret_cast<std::uint64_t>(&e);
    world.sound = &sound;
    world.install_services();
    work.svc = &world.enemy_services;
  }
  std::vector<StubAnswer> run(std::vector<StubCall> calls) {
    return bridge_test::run_stub(world, work, std::move(calls));
  }
  // Replaces the whole area list, which also wipes in-use bits left by an earlier case.
  void bind_areas(std::vector<EventArea> areas) {
    world.bind_event_vm(room.vm.get());
    room.vm->areas = std::move(areas);
  }
  std::uint32_t in_use(std::size_t i) const { return room.vm->areas[i].attr & 0x400000; }

  // The order of these members matters. world, e and work are references into b and must be
  // initialised after it, each from the one before. sound and room stand before b, so they are
  // destroyed after the world that points at them.
  orvek::GameSound sound{"", ""};
  bridge_test::EventRoom room{1, 2};
  fixtures::BareWorld b;
  World& world = b.world;
  WorldEntity& e = world.entity(orvek::kEntityCharacter, 1);
  ORVEK_ENEMY_WORK& work = e.enemy_work;
};

TEST_F(FlagStairSoundServices, SystemFlagBanks) {
  struct Case {
    const char* name;
    bool vm;
    std::int32_t bank;
    std::int64_t result;
    const char* report;
  };
  const Case cases[] = {
      {"bank 3 without interpreter: the substitute, silently", false, 3, 0x55, ""},
      {"bank 2 without interpreter", false, 2, 0, "system_flags: EventVm nicht gebunden"},
      {"bank 4 without interpreter", false, 4, 0, "system_flags: unbekannte Flagbank"},
      {"bank 4 with one", true, 4, 0, "system_flags: unbekannte Flagbank"},
      {"bank 1 with one", true, 1, 0x24, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.diagnostics.clear();
    world.sp_flags = 0x55;
    // Nothing in the loop unbinds the interpreter again, so the cases without one must come first.
    if (c.vm) {
      world.bind_event_vm(room.vm.get());
      room.vm->flags.word0(orvek::kRmFlg) = 0x20;
    }
    // Slot 36 ors 4 into bank 1, then slot 35 reads the case's bank. With an interpreter, bank 1
    // holds 0x20 | 4 = 0x24.
    const auto a = run({{STUB_ENEMY, 36, 1, 4, 0, 0, {}}, {STUB_ENEMY, 35, c.bank, 0, 0, 0, {}}});
    EXPECT_EQ(a[1].result, c.result);
    if (*c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_FALSE(world.diagnostics.contains("system_flags: EventVm nicht gebunden"));
    // The or runs in each case, so its own report depends on the interpreter alone, not on the
    // bank read.
    EXPECT_EQ(world.diagnostics.contains("system_flags_or: EventVm nicht gebunden"), !c.vm);
  }
}

TEST_F(FlagStairSoundServices, EventFlagTest) {
  auto a = run({{STUB_ENEMY, 67, 3, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 0);
  EXPECT_TRUE(world.diagnostics.contains("gkCkFlg(sys->ev_flg) ohne EventVm"));
  world.bind_event_vm(room.vm.get());
  room.vm->flags.word(1, orvek::event_flag_word(3)) |= orvek::event_flag_mask(3);
  a = run({{STUB_ENEMY, 67, 3, 0, 0, 0, {}}, {STUB_ENEMY, 67, 4, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 1);
  EXPECT_EQ(a[1].result, 0);
}

TEST_F(FlagStairSoundServices, PlayerFlagWordTakesTheSharedRoutinesBits) {
  struct Case {
    const char* name;
    bool vm;
    bool partner_targeted;
    std::uint32_t bank14, substitute, partner_word;
  };
  const Case cases[] = {
      {"without interpreter: the world's copy", false, false, 0, 0x41, 0},
      {"with one: its bank 14", true, false, 0x41, 0x1, 0},
      {"partner targeted: the partner's status word", true, true, 0x1, 0x1, 0x40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.diagnostics.clear();
    // The world's copy and the interpreter's start at 1 and the call ors in 0x40, so 0x41 tells
    // which of them was written; the partner's word starts at 0 and shows 0x40.
    world.flag_substitutes.bank14 = 0x1;
    room.vm->flags.word0(orvek::kPlayerStFlg) = 0x1;
    world.bind_event_vm(c.vm ? room.vm.get() : nullptr);
    if (!c.vm) world.flag_substitutes.bank14 = 0x1;
    world.enemy_targets_partner = c.partner_targeted;
    if (c.partner_targeted) world.partner.emplace();
    else world.partner.reset();
    world.install_services();
    run({{STUB_ZONZON, 42, 0x40, 0, 0, 0, {}}});
    EXPECT_EQ(world.flag_substitutes.bank14, c.substitute);
    if (c.vm) {
      EXPECT_EQ(room.vm->flags.word0(orvek::kPlayerStFlg), c.bank14);
    }
    if (c.partner_targeted) {
      EXPECT_EQ(world.partner->stflg, c.partner_word);
    }
    EXPECT_TRUE(world.diagnostics.empty());
  }
  world.partner.reset();
  world.enemy_targets_partner = 0;
}

TEST_F(FlagStairSoundServices, StairMarksAndTheirPartners) {
  struct Case {
    const char* name;
    std::uint32_t first_kind;  // stair kind of event area 0
    std::int32_t index;
    std::vector<std::size_t> marked;  // event areas 0 to 2, then push-block areas from 3
    const char* report;
  };
  // Areas 0 and 2 have kind 0, area 1 kind 1, all with the neighbour as
  // partner; so area 2's partner is push-block area 3, which names area 1.
  const Case cases[] = {
      {"kind 0 marks the next", 0, 0, {0, 1}, ""},
      {"kind 1 marks the one before", 0, 1, {0, 1}, ""},
      {"the last event area's neighbour is the first push-block area", 0, 2, {2, 3}, ""},
      {"a push-block area with a partner byte", 0, 3, {1, 3}, ""},
      {"kind 1 on the first area: index - 1 is refused", 1, 0, {0},
       "gkSetUseKaidanFlag: Partnerflaeche ausserhalb rom->etcp + sys->metcp"},
      {"past every area", 0, 5, {}, "gkSetUseKaidanFlag: Flaeche ausserhalb rom->etcp + sys->metcp"},
      {"negative", 0, -1, {}, "gkSetUseKaidanFlag: Index ohne Flaeche"},
  };
  // Indices run through the three event areas first and then the push-block areas: 3 is block 0
  // and 5 = 3 + 2 is past the end. The area itself is marked even when its partner is refused, as
  // with kind 1 on index 0, whose partner would be -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.diagnostics.clear();
    bind_areas({stair(c.first_kind, 255), stair(1, 255), stair(0, 255)});
    auto blocks = std::make_unique<StairBlocks>();
    blocks->stairs.resize(2);
    // Same layout as param: block 0 names area 1 as its partner, so index 3 marks areas 1 and 3.
    blocks->stairs[0].tags = {1, 0, 0, 1};
    blocks->stairs[1].tags = {1, 0, 0, 255};
    // Taken before the move: ownership goes to the world, and the object stays where it is.
    StairBlocks& module = *blocks;
    world.push_blocks = std::move(blocks);
    run({{STUB_ENEMY, 13, c.index, 1, 0, 0, {}}});
    std::vector<std::size_t> marked;
    for (std::size_t i = 0; i < 3; ++i)
      if (in_use(i)) marked.push_back(i);
    for (std::size_t i = 0; i < module.stairs.size(); ++i)
      if (module.stairs[i].attribute & 0x400000) marked.push_back(3 + i);
    EXPECT_EQ(marked, c.marked);
    if (*c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_TRUE(world.diagnostics.empty());
  }
  bind_areas({stair(0, 255), stair(1, 255), stair(0, 255)});
  room.vm->areas[0].attr = room.vm->areas[1].attr = 0x400000;
  world.diagnostics.clear();
  run({{STUB_ENEMY, 13, 0, 0, 0, 0, {}}});
  EXPECT_EQ(in_use(0) | in_use(1), 0u) << "on 0 clears both";

  world.push_blocks.reset();
  world.bind_event_vm(nullptr);
  run({{STUB_ENEMY, 13, 0, 1, 0, 0, {}}});
  EXPECT_TRUE(world.diagnostics.contains("gkSetUseKaidanFlag: rom->etcp ohne EventVm-Besitzer"));
}

TEST_F(FlagStairSoundServices, FloorTriggersUnderTheWork) {
  EventArea trigger;
  trigger.flags = 1;
  trigger.kind = 2;
  trigger.match = 1;
  trigger.x0 = 0, trigger.z0 = 0, trigger.size_x = 4, trigger.size_z = 4;
  trigger.param = {1, 0, 0, 0};
  struct Case {
    const char* name;
    float x;
    std::int8_t floor;
    std::uint32_t stflg;
    bool set;
  };
  const Case cases[] = {
      {"inside", 2, 1, 0x20000, true},
      {"on the far edge", 4, 1, 0, true},
      {"past the edge", 4.01f, 1, 0x20000, false},
      {"another floor", 2, 0, 0x20000, false},
      {"blocked", 2, 1, 0x10, false},
  };
  bind_areas({trigger});
  // The far edge counts as inside: x0 + size_x = 4 is hit and 4.01 is not. The starting stflg
  // tests both directions: the far-edge case starts without bit 0x20000 and must gain it, while
  // the cases past the edge and on another floor start with it and must lose it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    work.px = c.x;
    work.pz = 1;
    work.flr_no = c.floor;
    work.stflg = c.stflg;
    run({{STUB_ENEMY, 4, 0, 0, 0, 0, {}}});
    EXPECT_EQ((work.stflg & 0x20000) != 0, c.set);
  }
}

TEST_F(FlagStairSoundServices, SoundRequestsGoToTheSoundStandIn) {
  ORVEK_ENEMY_WORK other{};
  // Traced in decimal: 0x1000005 is 16777221.
  other.stflg = 0x1000005;
  world.enemy_table.ene[3] = &other;
  struct Case {
    const char* name;
    // The system sound 0x80000005 needs its cast in the table below: the constant does not fit
    // std::int32_t, and a brace initialiser refuses the narrowing.
    StubCall call;
    bool trace;
    const char* line;  // expected trace, "" none
    const char* routine;  // the request recorded, "" none
    const char* report;
  };
  const Case cases[] = {
      {"slot 200 traces zeros and is refused", {STUB_ENEMY, 15, 200, 7, 0, 0, {}}, true,
       "ZOMBIE_SE enemy_se enemy=200 se=7 inactive=0 stflg=0\n", "RequestEnemySeBasic",
       "RequestEnemySeBasic: EnemyNo outside EnemyInfo[128]"},
      {"an inactive work", {STUB_ENEMY, 15, 3, 9, 0, 0, {}}, true,
       "ZOMBIE_SE enemy_se enemy=3 se=9 inactive=1 stflg=16777221\n", "RequestEnemySeBasic", ""},
      {"no trace without the switch", {STUB_ENEMY, 15, 3, 9, 0, 0, {}}, false, "", "RequestEnemySeBasic", ""},
      {"the shared routines' copy never traces", {STUB_ZONZON, 19, 3, 9, 0, 0, {}}, true, "", "RequestEnemySeBasic",
       ""},
      {"system sound with the marker", {STUB_ENEMY, 19, static_cast<std::int32_t>(0x80000005u), 0, 0, 0, {}}, false, "",
       "sound_play_system_midi", ""},
      {"system sound without it", {STUB_ENEMY, 19, 5, 0, 0, 0, {}}, false, "", "", "CallSystemSeBasic ohne Bit 31"},
      {"system sound 0", {STUB_ENEMY, 19, 0, 0, 0, 0, {}}, false, "", "", "CallSystemSeBasic ohne Bit 31"},
      {"a voice of the player", {STUB_ENEMY, 18, 12, 0, 0, 0, {}}, false, "", "sound_play_player_voice", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.diagnostics.clear();
    sound.clear_requests();
    // The environment belongs to the whole process, so the switch is set or removed for the case
    // and removed again after the call; otherwise later tests could trace too.
    if (c.trace) setenv("ZOMBIE_SE_DBG", "", 1);
    else unsetenv("ZOMBIE_SE_DBG");
    // gtest allows one stderr capture at a time, so nothing may leave the loop body before
    // GetCapturedStderr ends it.
    testing::internal::CaptureStderr();
    run({c.call});
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("ZOMBIE_SE_DBG");
    EXPECT_EQ(err, c.line);
    if (*c.routine) {
      ASSERT_EQ(sound.requests().size(), 1u);
      EXPECT_EQ(sound.requests()[0].routine, c.routine);
    } else {
      EXPECT_TRUE(sound.requests().empty());
    }
    if (*c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_TRUE(world.diagnostics.empty());
  }
}

}  // namespace
