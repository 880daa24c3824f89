// The lifting machine (family 56) in a World: its fields live in the World
// and start cleared with every new one; with event flag 59 set before the
// room's first enemy pass the machine stands in its last place and pose,
// carrying room object 4.
#include <gtest/gtest.h>

#include "bridge_support.h"
#include "events/event_flags.h"
#include "world/world.h"

namespace {

using bridge_test::Host;

TEST(LiftMachineWorld, WithItsJobDoneItStandsInItsLastPoseCarryingObjectFour) {
  for (const bool done : {false, true}) {
    SCOPED_TRACE(done);
    Host host;
    auto world = bridge_test::world_with_enemies(host, {bridge_test::enemy(56)});
    EXPECT_EQ(world->lift_machine.ufo_oidx, 0);
    EXPECT_EQ(world->lift_machine.ufo_pos.x, 0.0f);
    bridge_test::EventRoom room(7, 17);
    world->event_vm = room.vm.get();
    if (done) room.vm->flags.word(orvek::kEvFlg, orvek::event_flag_word(59)) |= orvek::event_flag_mask(59);
    orvek::WorldEntity& crate = world->entity(orvek::kEntityObject, 4);
    crate.position = crate.wall_origin = {64.0f, 0.0f, 60.0f};
    world->sp_flags = 0x7;
    world->setup_room_enemies();
    for (int pass = 0; pass < 3; ++pass) world->enemy_pass();
    ASSERT_NE(world->enemy_table.ene[0], nullptr);
    const ORVEK_ENEMY_WORK& w = *world->enemy_table.ene[0];
    const orvek::NJS_VECTOR place = done ? orvek::NJS_VECTOR{13.0f, -15.0f, 11.6f} : orvek::NJS_VECTOR{47.0f, -15.0f, 60.0f};
    EXPECT_EQ(w.px, place.x);
    EXPECT_EQ(w.py, place.y);
    EXPECT_EQ(w.pz, place.z);
    EXPECT_EQ(world->lift_machine.ufo_pos.x, place.x);
    EXPECT_EQ(world->lift_machine.ufo_pos.z, place.z);
    EXPECT_EQ(world->lift_machine.ufo_oidx, 4);
    EXPECT_EQ(w.mode0, done ? 2 : 1);
    EXPECT_EQ(w.frm_no, done ? 70 * 65536 : 0);
    EXPECT_EQ(crate.object_words.linked, done ? 1 : 0);
    if (done) {
      EXPECT_EQ(crate.object_words.link_present, 1);
      EXPECT_EQ(crate.object_words.link_values[0], 42.0f) << "hung 42 above the machine";
      EXPECT_EQ(crate.object_words.link_values[1], 0.0f);
      EXPECT_TRUE(crate.object_flags & 0x80u);
    }
    EXPECT_FALSE(world->diagnostics.contains("gkEne56:sys->obwp[ufo_oidx]"));
    EXPECT_FALSE(world->diagnostics.contains("gkEne56:sys->ufo_pos/ufo_md/ufo_flg"));
    world->event_vm = nullptr;
    bridge_test::unbind_all();
  }
}

}  // namespace
