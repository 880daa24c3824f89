// The motion commands of event scripts on a World: the owner's mode words
// by the way its motion runs (world-played, work-driven, en01 block, plain),
// motion starts, frames, stop bits, holds, pauses and looping steps.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/en01_header.h"
#include "events/event_records.h"
#include "world/world.h"

namespace orvek {
namespace {

class MotionCommands : public ::testing::Test {
 protected:
  SceneSpawn pose{};
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
  World world{&pose, &motion, &clock, nullptr, "", "", 0};

  bool run(std::vector<std::uint8_t> bytes, std::uint32_t sp_flg = 0) {
    EventCommand c;
    c.code = bytes[0];
    c.bytes = std::move(bytes);
    c.sp_flg = sp_flg;
    return world.execute_event_command(c);
  }
  void own(std::int32_t kind, std::int32_t index) {
    EventTaskWorld& t = world.task_worlds[0];
    t.owner_kind = kind;
    t.owner_index = index;
    t.owner_bound = 1;
  }
  // A library of `count` clips of 10 frames for an identity, already decoded.
  void library(std::uint32_t identity, std::uint32_t count) {
    EnemyMotionLibrary& lib = world.enemy_motion_library[identity];
    lib.clips.assign(count, EnemyClip{0, 1});
    for (std::uint32_t n = 0; n < count; ++n) lib.decoded[n].frames = 10;
  }
  // Room motions 0..count-1 of `frames` frames; motion `hole` has none.
  void room_motions(std::uint32_t count, std::uint32_t frames, std::uint32_t hole = 0xFFFF) {
    world.room_motions.assign(count, DecodedMotion{});
    for (std::uint32_t n = 0; n < count; ++n) world.room_motions[n].frames = n == hole ? 0 : frames;
  }
  WorldEntity& work_driven(std::uint32_t index) {
    WorldEntity& e = world.entity(1, index);
    e.has_enemy_work = 1;
    e.enemy_driven = 1;
    e.enemy_work.flg = 0x1;
    e.enemy_work.handle = reinterpret_cast<std::uint64_t>(&e);
    world.capture_enemy_state(e);
    return e;
  }
  // A second work in enemy table slot 0 hung on `e` as its exp1.
  WorldEntity& second_work(WorldEntity& e) {
    WorldEntity& s = world.entity(1, 100);
    s.enemy_work.handle = reinterpret_cast<std::uint64_t>(&s);
    world.enemy_table.ene[0] = &s.enemy_work;
    world.enemy_table.ene_n = 1;
    e.enemy_work.exp0 = &e;
    e.enemy_work.exp1 = &s.enemy_work;
    e.work_words.exp_kind = 1;
    return s;
  }
  bool reported(const std::string& text) const { return world.diagnostics.count(text) == 1; }
};

TEST_F(MotionCommands, PlainCharactersFallBackToTheirIdleMotion) {
  library(1, 20);
  library(4, 50);
  const struct {
    std::int32_t identity, variant, motion;
  } rows[] = {{1, 0, 2}, {1, 2, 3}, {1, 3, 3}, {1, 6, 3}, {1, 7, 3}, {1, 9, 3},
              {1, 8, 2}, {1, 15, 13}, {4, 0, 47}, {4, 1, 49}, {4, 15, 49}};
  for (const auto& r : rows) {
    WorldEntity& e = world.entity(1, 3);
    e.identity = r.identity;
    e.variant = r.variant;
    e.event_motion = 1;
    e.motion_source = 1;
    e.motion_clock = 99;
    e.motion_rate = 5;
    e.motion_on = 0;
    own(1, 3);
    ASSERT_TRUE(run({103, 128})) << r.identity << "/" << r.variant;
    EXPECT_EQ(e.motion, r.motion) << r.identity << "/" << r.variant;
    EXPECT_EQ(e.event_motion, 0);
    EXPECT_EQ(e.motion_source, 0);
    EXPECT_EQ(e.motion_clock, 0);
    EXPECT_EQ(e.motion_rate, 0x10000);
    EXPECT_EQ(e.motion_on, 1);
  }
  // Another identity, and a room object, only leave the script.
  WorldEntity& object = world.entity(2, 4);
  object.event_motion = 1;
  object.motion = 6;
  own(2, 4);
  EXPECT_TRUE(run({103, 128}));
  EXPECT_EQ(object.event_motion, 0);
  EXPECT_EQ(object.motion, 6);
  EXPECT_FALSE(run({103, 143, 1, 2, 3, 4, 5}));
  EXPECT_FALSE(run({103, 139}));
}

TEST_F(MotionCommands, ModeSelectorsByTheWayTheMotionRuns) {
  // 139 leaves every path as it was; 148 runs only on a work-driven enemy.
  WorldEntity& actor = world.entity(1, 1);
  actor.native_enemy = 1;
  actor.enemy_work.mode0 = 9;
  WorldEntity& driven = work_driven(2);
  driven.enemy_work.mode0 = 9;
  WorldEntity& en01 = world.entity(1, 3);
  en01.work = make_en01_block();
  for (std::uint32_t n : {1u, 2u, 3u}) {
    own(1, static_cast<std::int32_t>(n));
    const WorldEntity before = *world.find_entity(1, n);
    EXPECT_TRUE(run({103, 139})) << n;
    const WorldEntity& after = *world.find_entity(1, n);
    EXPECT_EQ(std::memcmp(&before.enemy_work, &after.enemy_work, sizeof after.enemy_work), 0) << n;
    EXPECT_EQ(before.event_motion, after.event_motion);
    EXPECT_EQ(before.motion, after.motion);
  }
  own(1, 1);
  EXPECT_FALSE(run({103, 148, 3}));
  EXPECT_EQ(actor.enemy_work.mode0, 9);
  // On a work-driven enemy 148 hands its next byte to the searchlight's
  // light control of that work: a request above 3 changes nothing and
  // succeeds; a work without its light record reports and fails.
  world.install_services();
  driven.enemy_work.id = 11;
  driven.enemy_work.svc = &world.enemy_services;
  world.capture_enemy_state(driven);
  own(1, 2);
  EXPECT_TRUE(run({103, 148, 4}));
  EXPECT_FALSE(reported("gkEne11_LightControl: exp0 fehlt"));
  EXPECT_FALSE(run({103, 148, 0}));
  EXPECT_TRUE(reported("gkEne11_LightControl: exp0 fehlt"));
  own(1, 1);

  // 143 on a world-played character: modes, variant and the own-motion check.
  library(7, 4);
  actor.identity = 7;
  actor.enemy_work.mtn_no = 3;
  actor.enemy_work.type = 0x1234;
  actor.enemy_work.ct2 = 5;
  actor.enemy_work.mtn_grp = 1;
  actor.event_motion = 1;
  actor.motion = 1;
  ASSERT_TRUE(run({103, 143, 2, 3, 4, 0x56, 7}));
  EXPECT_EQ(actor.enemy_work.mode0, 2);
  EXPECT_EQ(actor.enemy_work.mode1, 3);
  EXPECT_EQ(actor.enemy_work.mode2, 4);
  EXPECT_EQ(actor.enemy_work.mode3, 0);
  EXPECT_EQ(actor.enemy_work.ct2, 0);
  EXPECT_EQ(actor.enemy_work.mtn_grp, 0);
  EXPECT_EQ(actor.enemy_work.type, 0x1256);
  EXPECT_EQ(actor.variant, 0x1256);
  EXPECT_EQ(actor.motion_missing, 0);
  EXPECT_EQ(actor.motion, 1);  // 143 does not take the work's motion
  EXPECT_EQ(actor.event_motion, 0);
  actor.enemy_work.mtn_no = 9;  // beyond its library
  ASSERT_TRUE(run({103, 128}));
  EXPECT_EQ(actor.motion_missing, 1);
  EXPECT_EQ(actor.enemy_work.mode0, 1);

  // 146 on a work-driven enemy takes the task's saved words and sets its
  // second work going.
  WorldEntity& second = second_work(driven);
  EventTaskWorld& t = world.task_worlds[0];
  t.saved_mtn_md = 0x48;
  t.saved_flags = 0x200;
  t.saved_mtn_aux = 0.5f;
  driven.enemy_work.stflg = 0x10001;
  driven.enemy_work.flg = 0x200001;
  own(1, 2);
  ASSERT_TRUE(run({103, 146, 2, 3, 4, 0x56, 7}));
  EXPECT_EQ(driven.enemy_work.mode3, 7);
  EXPECT_EQ(driven.enemy_work.stflg, 0x1u);
  EXPECT_EQ(driven.enemy_work.flg, 0x1u);
  EXPECT_EQ(driven.enemy_work.mtn_md, 0x48);
  EXPECT_EQ(driven.work_words.stflg2, 0u);  // only 143 takes the saved flags
  EXPECT_FLOAT_EQ(driven.work_words.mtn_aux, 0.5f);
  EXPECT_EQ(second.enemy_work.mode0, 1);
  ASSERT_TRUE(run({103, 143, 2, 3, 4, 0x56, 7}));
  EXPECT_EQ(driven.work_words.stflg2, 0x200u);
  EXPECT_EQ(driven.enemy_work.mode3, 0);
  EXPECT_EQ(driven.motion_latched, 1);

  // The en01 block takes the modes and hands back its state.
  own(1, 3);
  ASSERT_TRUE(run({103, 147, 5, 3, 4, 6, 0x21}));
  const ORVEK_EN01* block = static_cast<const ORVEK_EN01*>(en01.work.get());
  EXPECT_EQ(block->header.pair0_value, 5);
  EXPECT_EQ(block->header.pair1_frame, 6);
  EXPECT_EQ(block->header.mode & 0xFFu, 0x21u);
  EXPECT_EQ(en01.event_motion, 1);  // 147: scripted while the block's first mode is 5
}

TEST_F(MotionCommands, MotionStartOnAWorkDrivenEnemy) {
  WorldEntity& e = work_driven(5);
  own(1, 5);
  // Selector 25 takes only the first selector value; both refusals are
  // reported once however often they come.
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_FALSE(run({105, 25, 1, 0, 12, 0, 0, 0}));
    EXPECT_FALSE(run({105, 24, 1, 4, 12, 0, 0, 0}));
  }
  EXPECT_TRUE(reported("Common 25 selector 0: mnwP = sys->plmthp"));
  EXPECT_TRUE(reported("Common motion: selector outside 0..3 (v0 undefined)"));
  e.work_words.exp_kind = 1;
  EXPECT_FALSE(run({105, 24, 1, 1, 12, 0, 0, 0}));
  EXPECT_TRUE(reported("Common motion: enemy initialization/exp1 missing"));

  WorldEntity& second = second_work(e);
  const struct {
    std::uint8_t selector, speed, b7;
    std::int32_t mtn_md, hokan, ct2, second_motion, second_hokan;
  } rows[] = {
      {24, 1, 3, 32, 0, 3, 13, 8},     // looping, no blend rule
      {24, 0, 6, 40 | 8, 0, 6, 13, 0},  // not looping, held start
      {24, 2, 12, 32, 12, 10, 13, 12},
      {34, 2, 3, 32, 0, 3, 0x1D + 1, 8},
  };
  for (const auto& r : rows) {
    e.enemy_work.mtn_no = 0x1D00;
    e.enemy_work.hokan_count = 0;
    ASSERT_TRUE(run({105, r.selector, r.speed, 1, 12, 1, 2, r.b7, 3, 0})) << int(r.selector) << "/" << int(r.b7);
    const ORVEK_ENEMY_WORK& w = e.enemy_work;
    EXPECT_EQ(w.mtn_no, 0x1D0C);
    EXPECT_EQ(w.mode0, 5);
    EXPECT_EQ(w.mode1, 12);
    EXPECT_EQ(w.mtn_md, r.mtn_md) << int(r.b7);
    EXPECT_EQ(w.hokan_count, r.hokan) << int(r.b7);
    EXPECT_EQ(w.ct2, r.ct2);
    EXPECT_EQ(w.mtn_grp, 1);
    EXPECT_EQ(w.frm_no, r.selector == 34 ? 3 << 16 : 0);
    EXPECT_EQ(second.enemy_work.mode0, 6);
    EXPECT_EQ(second.enemy_work.mtn_no, r.selector == 34 ? 0x1D0C + 1 : r.second_motion);
    EXPECT_EQ(second.enemy_work.hokan_count, r.second_hokan) << int(r.b7);
    EXPECT_EQ(e.motion_on, 1);
    EXPECT_EQ(e.event_motion, 0);
  }
  // Selector 25 with the first selector value: the task's saved words.
  world.task_worlds[0].saved_mtn_md = 0x10;
  ASSERT_TRUE(run({105, 25, 1, 1, 12, 0, 0, 3}));
  EXPECT_EQ(e.enemy_work.mtn_md, 0x10);
  EXPECT_EQ(e.enemy_work.hokan_count, 8);
  EXPECT_EQ(second.enemy_work.mtn_no, 212);
  EXPECT_EQ(second.enemy_work.mtn_md, 32);
  EXPECT_EQ(e.enemy_work.mtn_grp, 0);
  EXPECT_THROW(run({105, 24, 26, 1, 12, 0, 0, 3}), std::runtime_error);
}

TEST_F(MotionCommands, MotionStartOnRoomEntities) {
  room_motions(8, 20, 5);
  world.entity(2, 1).motion_on = 0;
  own(2, 1);
  // Speed 3 (half, not looping), first selector value, start frame 7.
  ASSERT_TRUE(run({105, 34, 3, 2, 4, 0, 1, 0, 7, 0}));
  const WorldEntity& object = *world.find_entity(2, 1);
  EXPECT_EQ(object.motion, 4);
  EXPECT_EQ(object.motion_source, 1);
  EXPECT_EQ(object.motion_clock, 7 << 16);
  ASSERT_TRUE(object.frozen_clock.has_value());
  EXPECT_EQ(*object.frozen_clock, 7 << 16);
  EXPECT_EQ(object.motion_rate, 32768);
  EXPECT_EQ(object.event_motion, 1);
  EXPECT_EQ(object.motion_on, 1);
  EXPECT_EQ(object.interpolate_override, 1);
  EXPECT_EQ(object.event_motion_mode, 1);
  // A motion the room lacks halts the task; 25 is for characters only.
  EXPECT_THROW(
      {
        try {
          run({105, 24, 1, 0, 5, 0, 0, 0});
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "script entity motion unavailable");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_FALSE(run({105, 25, 1, 1, 4, 0, 0, 0}));

  // A world-played character without the motion keeps running its old one
  // and marks the motion missing.
  WorldEntity& actor = world.entity(1, 2);
  actor.native_enemy = 1;
  actor.motion_on = 1;
  actor.motion = 2;
  own(1, 2);
  ASSERT_TRUE(run({105, 24, 1, 0, 5, 1, 4, 6}));
  EXPECT_EQ(actor.motion, 2);
  EXPECT_EQ(actor.motion_missing, 1);
  EXPECT_EQ(actor.enemy_work.mtn_no, 5);
  EXPECT_EQ(actor.enemy_work.mtn_md, 32 | 8);
  EXPECT_EQ(actor.enemy_work.hokan_count, 0);
  EXPECT_EQ(actor.enemy_work.mode0, 5);
  EXPECT_EQ(actor.enemy_work.ct1, 4);
  EXPECT_EQ(actor.enemy_work.ct2, 6);
}

TEST_F(MotionCommands, MotionStartOnThePlayer) {
  room_motions(8, 20, 5);
  own(0, 0);
  EXPECT_FALSE(run({105, 24, 1, 1, 4, 0, 1, 0}));  // the player takes selector value 0 only
  EXPECT_TRUE(run({105, 24, 1, 0, 5, 0, 1, 0}));   // a motion the room lacks: nothing
  EXPECT_EQ(world.player_motion_request.pending, 0);
  EXPECT_FALSE(run({105, 25, 1, 0, 4, 0, 1, 0}));  // no player asset
  world.player_event_hold = 4;
  ASSERT_TRUE(run({105, 34, 0, 0, 4, 9, 1, 6, 2, 0}));
  const PlayerMotionRequest& r = world.player_motion_request;
  EXPECT_EQ(r.pending, 1);
  EXPECT_EQ(r.motion, 4);
  EXPECT_EQ(r.words[0], 9);
  EXPECT_EQ(r.room, 1);
  EXPECT_EQ(r.mode, 8u);
  EXPECT_EQ(r.hokan_count, 0);
  EXPECT_EQ(clock, 2 << 16);
  EXPECT_EQ(world.player_motion_rate, 32768);
  EXPECT_EQ(world.player_event_hold, 0);
  EXPECT_EQ(world.player_scripted, 1);
  // Selector 53 on the player: run on, or stop on the last frame.
  ASSERT_TRUE(run({105, 53, 1}));
  EXPECT_EQ(r.mode, 0x20u);
  ASSERT_TRUE(run({105, 53, 0}));
  EXPECT_EQ(r.mode, 0x28u);
  ASSERT_TRUE(run({105, 40, 3, 0}));
  EXPECT_EQ(clock, 3 << 16);
}

TEST_F(MotionCommands, OwnSetMotionFrameAndStopBits) {
  own(2, 1);
  EXPECT_FALSE(run({105, 35, 1, 1, 4, 0, 0}));
  EXPECT_TRUE(reported("Common_controll 35 ausserhalb eines Gegnerwerks"));
  EXPECT_FALSE(run({105, 53, 0}));
  EXPECT_TRUE(reported("Common_controll 53: mtn_md eines Objekt-/Item-/Effektwerks ohne nativen Besitzer"));
  own(1, 6);
  EXPECT_FALSE(run({105, 35, 1, 1, 4, 0, 0}));
  EXPECT_TRUE(reported("Common_controll 35: Work ohne native Gegnerbindung"));
  EXPECT_FALSE(run({105, 53, 0}));
  EXPECT_TRUE(reported("Common_controll 53: Gegnerwerk ohne native Bindung"));

  WorldEntity& e = work_driven(6);
  EXPECT_FALSE(run({105, 35, 1, 0, 4, 0, 0}));
  EXPECT_TRUE(reported("Common 35 selector 0: mnwP = sys->plmthp"));
  EXPECT_FALSE(run({105, 35, 1, 2, 4, 0, 0}));
  EXPECT_TRUE(reported("Common 35 selector 2+: no original case (v0 undefined)"));
  world.task_worlds[0].pos_sign[0] = 1;
  world.task_worlds[0].saved_mtn_md = 0x22;
  e.enemy_work.ct2 = 0x700;
  ASSERT_TRUE(run({105, 35, 1, 1, 4, 3, 0}));
  EXPECT_EQ(e.enemy_work.mode0, 5);
  EXPECT_EQ(e.enemy_work.ct2, 0x703);
  EXPECT_EQ(static_cast<std::uint32_t>(e.enemy_work.ct0), 0xFFFD0000u);
  EXPECT_EQ(e.enemy_work.mtn_md, 0x22);
  EXPECT_EQ(e.enemy_work.frm_no, 0);

  // Selector 53 on the work and its second work; 40 sets both frames.
  WorldEntity& second = second_work(e);
  e.enemy_work.mtn_md = 0x8;
  second.enemy_work.mtn_md = 0x1;
  ASSERT_TRUE(run({105, 53, 1}));
  EXPECT_EQ(e.enemy_work.mtn_md, 0x20);
  EXPECT_EQ(second.enemy_work.mtn_md, 0x21);
  ASSERT_TRUE(run({105, 40, 2, 1}));
  EXPECT_EQ(e.enemy_work.frm_no, 0x102 << 16);
  EXPECT_EQ(second.enemy_work.frm_no, 0x102 << 16);
  EXPECT_EQ(e.motion_clock, std::int64_t(0x102) << 16);
}

TEST_F(MotionCommands, ModeWordsOfAWorldPlayedCharacter) {
  WorldEntity& actor = world.entity(1, 4);
  own(1, 4);
  EXPECT_FALSE(run({105, 141, 1, 2, 3, 4}));  // not world-played
  actor.native_enemy = 1;
  ASSERT_TRUE(run({105, 141, 1, 2, 3, 4}));
  EXPECT_EQ(actor.enemy_work.mode0, 5);
  EXPECT_EQ(actor.enemy_work.ct0, 2);
  EXPECT_EQ(actor.enemy_work.ct1, 3);
  EXPECT_EQ(actor.enemy_work.ct2, 4);
  ASSERT_TRUE(run({105, 132, 1, 0, 3, 4}));
  EXPECT_EQ(actor.enemy_work.mode0, 1);
  // 140: the first value in the upper half, the second in the lower half,
  // each with its own sign.
  const struct {
    std::int32_t sign_x, sign_z;
    std::uint32_t ct0;
  } rows[] = {{0, 0, 0x01000002u}, {1, 0, 0xFF000002u}, {0, 1, 0x0100FFFEu}, {1, 1, 0xFF00FFFEu}};
  for (const auto& r : rows) {
    world.task_worlds[0].pos_sign = {r.sign_x, 0, r.sign_z};
    actor.enemy_work.ct2 = 0x500;
    ASSERT_TRUE(run({105, 140, 7, 1, 0x00, 0x01, 2, 0}));
    EXPECT_EQ(static_cast<std::uint32_t>(actor.enemy_work.ct0), r.ct0) << r.sign_x << r.sign_z;
    EXPECT_EQ(actor.enemy_work.ct2, 0x503);
    EXPECT_EQ(actor.enemy_work.mode1, 7);
  }
}

TEST_F(MotionCommands, HoldModeAndMotionPause) {
  EXPECT_TRUE(run({43, 2}));   // above 1: nothing
  EXPECT_FALSE(run({43, 1}));  // no owner bound
  own(0, 0);
  ASSERT_TRUE(run({43, 0}));
  EXPECT_EQ(world.player_event_hold, 4);
  WorldEntity& actor = world.entity(1, 1);
  actor.native_enemy = 1;
  own(1, 1);
  ASSERT_TRUE(run({43, 1}));
  EXPECT_EQ(actor.event_motion_mode, 1);
  EXPECT_EQ(actor.enemy_work.mode3, 1);
  WorldEntity& en01 = world.entity(1, 2);
  en01.work = make_en01_block();
  own(1, 2);
  ASSERT_TRUE(run({43, 0}));
  EXPECT_EQ(static_cast<const ORVEK_EN01*>(en01.work.get())->header.pair1_frame, 4);
  // A room object's native work belongs to its own routine: only the hold
  // mode changes.
  WorldEntity& object = world.entity(2, 4);
  const auto routine_work = std::make_shared<std::array<std::uint8_t, 8>>();
  object.work = routine_work;
  own(2, 4);
  ASSERT_TRUE(run({43, 1}));
  EXPECT_EQ(object.event_motion_mode, 1);
  EXPECT_EQ(*routine_work, (std::array<std::uint8_t, 8>{}));

  EXPECT_FALSE(run({45, 9}));  // not in the map
  WorldEntity& e = work_driven(9);
  e.work_words.exp_kind = 1;
  EXPECT_FALSE(run({45, 9}));
  EXPECT_TRUE(reported("gkInitMotionPause: exp1 fehlt"));
  WorldEntity& second = second_work(e);
  e.enemy_work.exp0 = nullptr;  // the pause needs only the second work
  e.enemy_work.frm_no = 77;
  ASSERT_TRUE(run({48, 9, 33}));
  EXPECT_EQ(e.enemy_work.mode0, 5);
  EXPECT_EQ(e.enemy_work.mode3, 4);
  EXPECT_EQ(e.enemy_work.mtn_no, 33);
  EXPECT_EQ(e.enemy_work.frm_no, 0);
  EXPECT_EQ(e.enemy_work.mtn_grp, 1);
  EXPECT_EQ(second.enemy_work.mode3, 4);
  EXPECT_EQ(second.enemy_work.mtn_no, 33);
  EXPECT_EQ(e.motion, 33);  // captured back into the entity
}

TEST_F(MotionCommands, LoopingStepOfHeldObjectAndItemMotions) {
  room_motions(4, 10, 3);
  const struct {
    std::uint8_t code;
    std::uint32_t kind;
    std::uint8_t on;
    std::int32_t hold;
    std::uint32_t sp_flg;
    std::int32_t motion;
    std::int64_t clock;
  } rows[] = {
      {80, 2, 1, 1, 4, 1, (9 << 16) + 0x8000 + 0x10000 - (10 << 16)},  // wraps at the clip's end
      {156, 3, 1, 1, 4, 1, (9 << 16) + 0x8000 + 0x10000 - (10 << 16)},
      {80, 2, 0, 1, 4, 1, (9 << 16) + 0x8000},  // idle: untouched
      {80, 2, 1, 0, 4, 1, (9 << 16) + 0x8000},  // not held
      {80, 2, 1, 1, 2, 1, (9 << 16) + 0x8000},  // held motions do not step now
      {80, 2, 1, 1, 4, 3, (9 << 16) + 0x8000},  // a clip without frames
      {80, 2, 1, 1, 4, 9, (9 << 16) + 0x8000},  // no such clip
  };
  for (const auto& r : rows) {
    WorldEntity& e = world.entity(r.kind, 2);
    e.motion_on = r.on;
    e.event_motion_mode = r.hold;
    e.motion = r.motion;
    e.motion_source = 1;
    e.motion_latched = 0;
    e.motion_clock = (9 << 16) + 0x8000;
    e.motion_rate = 0x10000;
    EXPECT_TRUE(run({r.code, 2}, r.sp_flg));
    EXPECT_EQ(e.motion_clock, r.clock) << int(r.code) << " " << int(r.on) << r.hold << r.sp_flg << r.motion;
  }
}

}  // namespace
}  // namespace orvek
