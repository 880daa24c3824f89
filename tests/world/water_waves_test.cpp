// The world's pass over its water objects: which objects run, the work each
// entity keeps, and the reports of a room without an interpreter, of an
// object without a chunk model and of a second water object.
#include <gtest/gtest.h>

#include <memory>

#include "events/event_flags.h"
#include "player/water_wave.h"
#include "room_world.h"

namespace {

using namespace orvek;

constexpr const char* kNoVm = "gkObj005: sys->st_flg ohne EventVm";
constexpr const char* kNoModel = "gkObj005: Wasserobjekt ohne Chunkmodell";
constexpr const char* kSecond = "gkObj005: zweites Wasserobjekt ohne exp1/exp2 (objitm:1230)";

WorldEntity& water(world_test::RoomWorld& w, std::uint32_t index) {
  WorldEntity& e = w->entity(kEntityObject, index);
  e.variant = 5;
  e.object_flags = 1;
  return e;
}

TEST(WaterWaves, WhichObjectsRunAndWhatTheyReport) {
  world_test::RoomWorld w;
  WorldEntity& pool = water(w, 1);
  w->sp_flags = 0;
  w->control_water_waves();
  EXPECT_FALSE(pool.work);  // objects do not run without the mode bit
  w->sp_flags = 4;
  w->control_water_waves();
  ASSERT_TRUE(pool.work);
  EXPECT_TRUE(w->diagnostics.contains(kNoVm));
  w.attach_vm();
  w->control_water_waves();
  EXPECT_TRUE(w->diagnostics.contains(kNoModel));
  EXPECT_EQ(std::static_pointer_cast<WaterWaveWork>(pool.work)->mode, 0);  // tried again next time

  // Hidden, inactive and (during an event that limits them) high-numbered
  // objects do not run.
  water(w, 2).hidden = 1;
  water(w, 3).object_flags = 0;
  water(w, 6);
  w.bank(kCbFlg) |= 0x40000000u;
  w->control_water_waves();
  EXPECT_FALSE(w->entity(kEntityObject, 2).work);
  EXPECT_FALSE(w->entity(kEntityObject, 3).work);
  EXPECT_FALSE(w->entity(kEntityObject, 6).work);

  // Once a water object of the room was built, another one clears the grid
  // and switches itself off.
  w.bank(kStFlg) |= 0x40;
  w->control_water_waves();
  const auto& work = *std::static_pointer_cast<WaterWaveWork>(pool.work);
  EXPECT_EQ(work.mode, 1);
  EXPECT_EQ(work.disabled, 1);
  EXPECT_TRUE(w->diagnostics.contains(kSecond));
}

}  // namespace
