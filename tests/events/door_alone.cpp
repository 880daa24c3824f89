// The door work and its procedures on their own: this program links them with
// the asset library only (no event interpreter, command executor or screens),
// as the world asset tool takes them, and plays door sequences to their end.
#include <vector>

#include <gtest/gtest.h>

#include "events/door_procedures.h"
#include "events/door_work.h"
#include "fixtures/door_packet.h"

namespace {

using namespace orvek;

TEST(DoorProceduresAlone, PlayASequenceToItsEnd) {
  struct Case {
    fixtures::DoorVariantSpec records;
    std::uint32_t request_flags;
  };
  const Case cases[] = {
      {{{4, 5, 6, 2}, 3, 2, 1}, 0x6B},  // a camera chain over a sliding pair, built-in shake and flicker
      {{{1}, 1, 1, 1}, 0x00},
      {{{3}, 5, 0, 0}, 0x01},
  };
  for (const Case& c : cases) {
    const fixtures::Bytes section = fixtures::door_params(fixtures::door_params_for({c.records})).bytes;
    std::vector<std::uint8_t> params(section.begin(), section.end());
    std::vector<DoorNode> nodes(64);
    const DoorVariant variant = door_parameter_variant(params.data(), params.size(), c.request_flags);
    door_check_motion_nodes(variant, 5);
    DoorWork work;
    door_work_start(work, c.request_flags, nodes.data(), 5, params.data(), params.size(), variant);
    int ticks = 0;
    while (!(work.status & kDoorFinished) && ticks < 3600) {
      door_work_tick(work);
      ++ticks;
    }
    EXPECT_NE(work.status & kDoorFinished, 0u) << c.request_flags;
    EXPECT_LT(ticks, 200);
    EXPECT_EQ(work.time, ticks);
  }
}

}  // namespace
