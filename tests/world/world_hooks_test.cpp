// The World's hooks in its event interpreter (and an interpreter that
// outlives its World), the frame snapshot, the visible enemies, the entity
// switches and the safe divisions of the event arithmetic.
#include <gtest/gtest.h>

#include <limits>

#include "room_world.h"
#include "world/world_flags.h"

namespace {

using namespace orvek;

constexpr float kHooksLargest = std::numeric_limits<float>::max();

TEST(WorldHooks, BindSetsTheStartFlagsAndThePlayerFloor) {
  world_test::RoomWorld w;
  w->floor_heights[2] = 0.0f;
  w->floor_heights[3] = 10.0f;  // level 1 from y 10 on
  w.pose = {1, 12, 3};
  EventVm& vm = w.attach_vm();
  w->bind_event_vm(&vm);
  EXPECT_EQ(w.bank(kPlayerFlg) & 0x918u, 0x918u);
  EXPECT_EQ(vm.bank13_copy, w.bank(kPlayerFlg));
  EXPECT_EQ(w->player_cells.floor, 1);
  EXPECT_EQ(w->player_state.raised_probe.y, 24.5f);
  EXPECT_EQ(w->player_state.position.z, 3.0f);
  EXPECT_EQ(w->player_state.position_valid, 1);

  // The floor hook takes the low byte as a signed level.
  vm.set_player_floor(0x1FF);
  EXPECT_EQ(w->player_cells.floor, -1);
  EXPECT_EQ(w->player_state.previous_floor, 1);
  vm.set_player_floor(0xFF);  // unchanged: the previous level stays
  EXPECT_EQ(w->player_state.previous_floor, 1);

  // A scene's end restarts the player's routine at its first step; an
  // interpreter tick leaves the routine's step alone.
  w->player_control[3] = 9;
  vm.tick();
  EXPECT_EQ(w->player_control[3], 9);
  vm.on_event_ended();
  EXPECT_EQ(w->player_control[3], 0);
}

TEST(WorldHooks, AnInterpreterOutlivingItsWorldCallsIntoNothing) {
  world_test::RoomWorld w;
  EventVm& vm = w.attach_vm();
  w->bind_event_vm(&vm);
  w.world.reset();
  // Under the sanitizers any call into the freed World would be reported.
  vm.set_player_floor(3);
  vm.on_room_started();
  vm.tick();
  SUCCEED();
}

TEST(WorldHooks, PlayerView) {
  world_test::RoomWorld w;
  w->flag_substitutes.bank5 = 0x55;
  w->flag_substitutes.bank14 = 0x1000000;
  w->variant = 7;
  w->ts_flg = 0x10;
  w->sp_flags = 0x8;
  w->weapon_word = 12;
  w->player_hidden = 1;
  PlayerView s;
  s.update_only = 1;  // left from an earlier frame
  world_player_snapshot(*w, s);
  EXPECT_EQ(s.st_flg, 0x55u);
  EXPECT_EQ(s.pl_word3, 0x1000000u);
  EXPECT_EQ(s.world_flg, 0x10u);
  EXPECT_EQ(s.draw_st, 0x8u);
  EXPECT_EQ(s.pl_word7, 12);
  EXPECT_EQ(s.pl_word4, 1);
  EXPECT_EQ(s.update_only, 0) << "the update sets it itself";
  EXPECT_EQ(s.gm_flg, 0u);
  EXPECT_EQ(s.ef_slow, 0);
  EXPECT_EQ(s.variant, 7);
  EXPECT_EQ(s.aim_set, 0);
  EXPECT_EQ(s.view_mtx[0], 1.0f);
  EXPECT_EQ(s.focus[2], 0.0f);

  EventVm& vm = w.attach_vm();
  w.bank(kGmFlg) = 0x40;
  w.bank(kEvFlg) = 0x20000000;
  vm.vm_word_b = 3;
  w->active_camera = default_scene_camera();
  w->active_camera.z = 5;
  w->active_camera.distance = 10;
  w->camera_valid = 1;
  vm.vm_word_a = 2;
  world_player_snapshot(*w, s);
  EXPECT_EQ(s.gm_flg, 0x40u);
  EXPECT_EQ(s.pl_hold, 1);
  EXPECT_EQ(s.variant, 3);
  EXPECT_EQ(s.ef_slow, 2);
  EXPECT_EQ(s.aim_set, 1);
  EXPECT_EQ(s.view_ok, 1);
  // Unturned: the eye lies `distance` behind the pivot along -z, looking +z.
  EXPECT_EQ(s.focus[2], -5.0f);
  EXPECT_EQ(s.view_dir[2], -1.0f);
}

TEST(WorldHooks, VisibleEnemies) {
  world_test::RoomWorld w;
  auto add = [&](std::uint32_t n, std::int32_t identity) -> WorldEntity& {
    WorldEntity& e = w->entity(kEntityCharacter, n);
    e.identity = identity;
    e.position = {float(n), 0, 0};
    e.hp = 10 + static_cast<std::int32_t>(n);
    return e;
  };
  add(0, 0);
  add(1, 4);
  add(2, 1).idle_timer_on = 1;  // falling
  add(3, 2);                    // not an identity that is aimed at
  add(4, 1).inactive = 1;
  add(5, 1).shown = 0;
  w->entity(kEntityObject, 0);  // other kinds never count
  const std::vector<VisibleEnemy> seen = w->visible_enemies();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].index, 0u);
  EXPECT_EQ(seen[0].radius, 4.0f);
  EXPECT_EQ(seen[0].height, 15.0f);
  EXPECT_EQ(seen[1].identity, 4);
  EXPECT_EQ(seen[1].radius, 3.0f);
  EXPECT_EQ(seen[1].hp, 11);
}

TEST(WorldHooks, EntitySwitches) {
  world_test::RoomWorld w;
  w->deactivate_npc(3);
  w->deactivate_item(4);
  EXPECT_EQ(w->find_entity(kEntityCharacter, 3)->inactive, 1);
  EXPECT_EQ(w->find_entity(kEntityItem, 4)->inactive, 1);
  w->clear_entity_flags(9, 1);  // absent: nothing is made
  EXPECT_EQ(w->find_entity(kEntityCharacter, 9), nullptr);
  WorldEntity& e = w->entity(kEntityCharacter, 5);
  e.enemy_work.flg2 = 0xFF;
  w->clear_entity_flags(5, 0x0F);
  EXPECT_EQ(e.enemy_work.flg2, 0xFFu);  // no enemy work
  e.has_enemy_work = 1;
  w->clear_entity_flags(5, 0x0F);
  EXPECT_EQ(e.enemy_work.flg2, 0xF0u);
}

TEST(WorldHooks, SafeRatios) {
  struct Case {
    float got, want;
  } cases[] = {
      {safe_ratio(5, 0), kHooksLargest},
      {safe_ratio(-5, 0), -kHooksLargest},
      {safe_ratio(0, 0), 0.0f},
      {safe_ratio(6, 3), 6.0f * (1.0f / 3.0f)},
      {safe_scaled_ratio(1.5f, 4, 0), kHooksLargest},  // largest times 4 is infinite
      {safe_scaled_ratio(-1.5f, 1, 0), -kHooksLargest},
      {safe_scaled_ratio(-1.5f, -2, 0), kHooksLargest},
      {safe_scaled_ratio(9.0f, 2, 3), 6.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

}  // namespace
