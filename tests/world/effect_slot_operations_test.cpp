// The World's effect slot operations: placing a effect_request with and without
// an owner, a full table, resetting, the three stop passes, clearing the
// works of ids 0 and 7, texture lists and visibility, and the explosions.
#include <gtest/gtest.h>

#include "effects/effect_explosions.h"
#include "room_world.h"
#include "world/world_flags.h"

namespace {

using namespace orvek;

// Nearly every field gets its own value, so a mixed-up copy shows. The flags 0x5 leave out 0x80,
// the bit that placing with an owner adds.
EF effect_request(std::int32_t id) {
  EF r;
  r.flg = 0x5;
  r.id = id;
  r.type = 3;
  r.px = 1;
  r.py = 2;
  r.pz = 3;
  r.sx = 0.5f;
  r.ax = 10;
  r.ay = 20;
  r.az = 30;
  r.lkono = 9;
  r.lox = 4;
  return r;
}

TEST(EffectSlotOperations, AddEffectWork) {
  world_test::RoomWorld w;
  // Hidden beforehand, so the check below proves that placing an effect shows its entity again.
  w->entity(kEntityEffect, 0).hidden = 1;
  const std::int32_t plain = w->add_effect_work(effect_request(40), 0, 0);
  ASSERT_EQ(plain, 0);
  const EffectSlot& a = w->eff[0];
  EXPECT_EQ(a.sprite.flg, 0x5u);
  EXPECT_EQ(a.lkflg, 0u);
  // link_kind is the owner kind minus one: -1 without an owner, and 1 for the kind 2 used further
  // down.
  EXPECT_EQ(a.sprite.link_kind, -1);
  EXPECT_EQ(a.slot_scale[0], 0.5f);
  EXPECT_EQ(a.slot_bytes[1], 0);
  EXPECT_EQ(a.slot_bytes[2], 1);
  EXPECT_EQ(a.sprite.own_slot, 0);
  // The entity has the same number as the slot and receives the request's position and angles.
  const WorldEntity& e = *w->find_entity(kEntityEffect, 0);
  EXPECT_EQ(e.position.z, 3.0f);
  EXPECT_EQ(e.angle[2], 30);
  EXPECT_EQ(e.hidden, 0);

  const std::int32_t linked = w->add_effect_work(effect_request(41), 2, 5);
  ASSERT_EQ(linked, 1);
  const EffectSlot& b = w->eff[1];
  // 0x5 from the request plus the linked bit 0x80.
  EXPECT_EQ(b.sprite.flg, 0x85u);
  EXPECT_EQ(b.lkflg, 2u);
  EXPECT_EQ(b.lkno, 5u);
  EXPECT_EQ(b.lkono_link, 9u);
  EXPECT_EQ(b.link_offset[0], 4.0f);
  EXPECT_EQ(b.sprite.link_kind, 1);
  EXPECT_EQ(b.sprite.link_index, 5);

  // A full table answers -1 and changes nothing.
  while (w->eff.size() < kEffectSlots) w->eff.emplace_back();
  // Bit 0 of flg marks a slot as taken, so setting it everywhere leaves nothing to allocate.
  for (EffectSlot& slot : w->eff) slot.sprite.flg |= 1;
  // A marker that would be lost if the failed placement overwrote a slot.
  w->eff[7].sprite.id = 77;
  EXPECT_EQ(w->add_effect_work(effect_request(42), 0, 0), -1);
  EXPECT_EQ(w->eff[7].sprite.id, 77);
}

TEST(EffectSlotOperations, ResetRetiresEverySlot) {
  world_test::RoomWorld w;
  w->add_effect_work(effect_request(40), 0, 0);
  w->add_effect_work(effect_request(41), 0, 0);
  w->entity(kEntityEffect, 1).position = {9, 9, 9};
  // Indexing creates the entry, which gives the reset something to remove.
  w->render_targets[1];
  w->reset_effect_slots();
  // The table keeps its length. Slots are retired in place through slot_flag, so slot numbers stay
  // usable as indices.
  ASSERT_EQ(w->eff.size(), 2u);
  for (std::uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(w->eff[i].sprite.flg, 0u);
    EXPECT_EQ(w->eff[i].slot_flag, 1);
    EXPECT_EQ(w->eff[i].slot_bytes[1], 0);
    EXPECT_EQ(w->eff[i].sprite.id, 0);
    EXPECT_EQ(w->find_entity(kEntityEffect, i)->position.x, 0.0f);
  }
  EXPECT_TRUE(w->render_targets.empty());
}

TEST(EffectSlotOperations, StopPasses) {
  world_test::RoomWorld w;
  // The order matters: the expectations below and the later checks address these works by index.
  const std::int32_t ids[] = {5, 22, 251, 250, 253, 254, 301, 302, 398, 0, 7, 7};
  for (std::int32_t id : ids) {
    EffectSlot slot;
    slot.sprite.id = id;
    slot.sprite.flg = 1;
    slot.slot_bytes[1] = 1;
    // A start value other than -1, so the works whose extra slot the pass resets (22, 254 and 302)
    // differ from those it merely stops.
    slot.sprite.exp0_slot = 3;
    w->eff.push_back(slot);
  }
  w->eff.back().sprite.flg = 0;  // a free slot of id 7
  w->eff.back().slot_bytes[1] = 0;
  w->stop_room_effects();
  // 302 clears the particles of its own index, and a particle index is an
  // effect work of the same number: the pool frees that work.
  struct Want {
    std::int32_t id;
    bool running;
    std::int32_t extra;
  } want[] = {{5, false, 3},    {22, false, -1},  {251, true, 3}, {250, false, 3},
              {253, false, 3},  {254, false, -1}, {301, false, 3}, {302, false, -1},
              {398, false, 3},  {0, true, 3},     {7, true, 3},    {7, false, 3}};
  // Ids 251, 0 and 7 outlive this pass; the second work of id 7 was free from the start.
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(w->eff[i].sprite.flg != 0, want[i].running) << want[i].id;
    EXPECT_EQ(w->eff[i].slot_bytes[1] != 0, want[i].running) << want[i].id;
    EXPECT_EQ(w->eff[i].sprite.exp0_slot, want[i].extra) << want[i].id;
  }
  w->eff[11].sprite.id = 0;  // free, id 0: left alone
  // Set by hand on a free slot: clear_effect_works goes by flg, so this byte must survive.
  w->eff[11].slot_bytes[1] = 1;
  w->clear_effect_works();
  EXPECT_EQ(w->eff[9].sprite.flg, 0u);
  EXPECT_EQ(w->eff[10].sprite.flg, 0u);
  EXPECT_EQ(w->eff[11].slot_bytes[1], 1);
  // Id 251 is running after both passes.
  EXPECT_EQ(w->eff[2].sprite.flg, 1u);
}

TEST(EffectSlotOperations, TextureListsAndVisibility) {
  world_test::RoomWorld w;
  w.attach_vm();
  w->ts_flg = 0x10;
  EffectSlot slot;
  slot.sprite.flg = 1;
  slot.slot_bytes[1] = 1;
  slot.sprite.tex_id = 2;
  slot.sprite.ani_ct = 3;
  w->eff.push_back(slot);
  // Three cells are numbered 0 to 2, so cell 3 is just outside; a fourth makes it valid.
  w->effect_textures[2].resize(3);
  EXPECT_EQ(w->effect_texture_list(w->eff[0]), &w->effect_textures[2]);
  EXPECT_FALSE(w->effect_visible(0));  // cell 3 of 3
  w->effect_textures[2].resize(4);
  EXPECT_TRUE(w->effect_visible(0));
  EXPECT_FALSE(w->effect_visible(1));  // beyond the table

  // The slot's own list, the texture number added to the cell.
  auto own = std::make_shared<std::vector<SceneTexture>>(5);
  w->eff[0].slot_word = own;
  // With this bit the cell is ani_ct + tex_id: 3 + 2 = 5 is past a list of five, while 2 + 2 = 4
  // is its last entry.
  w->eff[0].sprite.flg2 = 0x20;
  EXPECT_EQ(w->effect_texture_list(w->eff[0]), own.get());
  EXPECT_FALSE(w->effect_visible(0));  // 3 + 2 of 5
  w->eff[0].sprite.ani_ct = 2;
  EXPECT_TRUE(w->effect_visible(0));

  // Each change hides a slot that is otherwise visible. With ani_ct and tex_id both 2, setting
  // either to -1 still gives the sum 1, which is inside the list, so each number has to be checked
  // for its sign separately.
  struct Case {
    const char* name;
    void (*change)(World&);
  } cases[] = {
      {"negative atlas", [](World& x) { x.eff[0].sprite.ani_ct = -1; }},
      {"negative texture", [](World& x) { x.eff[0].sprite.tex_id = -1; }},
      {"retired", [](World& x) { x.eff[0].slot_flag = 1; }},
      {"not live", [](World& x) { x.eff[0].slot_bytes[1] = 0; }},
      {"special geometry", [](World& x) { x.eff[0].sprite.special_draw = 1; }},
      {"screen-space polygon", [](World& x) { x.eff[0].sprite.draw2d_tex = 1; }},
      {"hidden flag", [](World& x) { x.eff[0].sprite.flg |= 0x1000000; }},
      {"tail flag", [](World& x) { x.eff[0].slot_tail[kSlotHiddenByte] = 1; }},
      {"no draw pass", [](World& x) { x.ts_flg = 0; }},
      {"mirror pass", [](World& x) {
         // This case sets both the flag in the game word and the draw flag of the sprite.
         x.event_vm->flags.word0(kGmFlg) = 0x4000;
         x.eff[0].sprite.draw_flg = 0x40;
       }},
      {"held light while the player is away", [](World& x) {
         // The case combines id, type, cleared sp_flags and the player's state bit.
         x.eff[0].sprite.id = 9;
         x.eff[0].sprite.type = 2;
         x.sp_flags = 0;
         x.event_vm->flags.word0(kPlayerStFlg) = 0x1000000;
       }},
  };
  for (const Case& c : cases) {
    world_test::RoomWorld v;
    v.attach_vm();
    v->ts_flg = 0x10;
    // Copied into a new world for every case, so no change carries over to the next; the texture
    // list itself is shared with w.
    v->eff.push_back(w->eff[0]);
    v->effect_textures = w->effect_textures;
    // Proves the slot is visible beforehand, so the change alone accounts for the result after it.
    ASSERT_TRUE(v->effect_visible(0)) << c.name;
    c.change(*v);
    EXPECT_FALSE(v->effect_visible(0)) << c.name;
  }
}

TEST(EffectSlotOperations, ExplosionsNeedAValidCamera) {
  world_test::RoomWorld w;
  // These tests have no fixture that empties the shared outbox, so it is done here before requests
  // are counted.
  take_effect_outbox();
  // Without a camera there is no view direction, so the call fails with one report and queues
  // nothing.
  EXPECT_FALSE(gkSetExplosionEffect(*w, {1, 2, 3}));
  EXPECT_EQ(w->diagnostics.count("gkSetExplosionEffect: cam.vx/vy/vz ohne gueltige Kamera"), 1u);
  EXPECT_TRUE(effect_outbox().requests.empty());

  // The explosion is pulled back 4 units against the view direction; both
  // debris effects follow at the point.
  set_explosion_debris_effects({1, 2, 3}, {0, 0, 1});
  const std::vector<EF> queued = take_effect_outbox().requests;
  ASSERT_EQ(queued.size(), 3u);
  EXPECT_EQ(queued[0].id, 23);
  // 3 - 4 * 1 = -1 along the view direction, while the debris keeps z 3.
  EXPECT_EQ(queued[0].pz, -1.0f);
  EXPECT_EQ(queued[1].id, 24);
  EXPECT_EQ(queued[2].pz, 3.0f);
  // The size varies between 1 and 2, so only its range is checked.
  EXPECT_GE(queued[1].sx, 1.0f);
  EXPECT_LE(queued[1].sx, 2.0f);

  set_bomb_explosion_effect({0, 0, 0}, {1, 0, 0});
  const std::vector<EF> bomb = take_effect_outbox().requests;
  ASSERT_EQ(bomb.size(), 4u);
  EXPECT_EQ(bomb[0].id, 16);
  // The bomb queues its id 16 effect first, so the explosion pulled back from 0 to -4 along x
  // comes second.
  EXPECT_EQ(bomb[1].px, -4.0f);
}

}  // namespace
