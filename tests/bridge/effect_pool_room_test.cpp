// The room a World makes for its effect ticks, and the whole effect pool
// mixed running long without allocating.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/effect_request.h"
#include "fixtures/allocation_count.h"
#include "fixtures/bare_world.h"
#include "fixtures/mixed_effect_pool.h"

namespace {

// Texts longer than a string keeps in place, so that writing one needs
// storage of its own.
std::vector<std::string> long_texts(const char* stem, std::size_t count) {
  std::vector<std::string> texts;
  for (std::size_t k = 0; k < count; ++k)
    texts.push_back(std::string(stem) + ": a report text of some length, number " + std::to_string(k));
  return texts;
}

// A World made for a room takes a whole table's requests and the first new
// report texts, in the outbox and its own set, without allocating; the
// texts beyond its spares still land.
TEST(EffectPoolRoom, ANewWorldHasRoomForATableOfRequestsAndNewReports) {
  orvek::take_effect_outbox();
  fixtures::BareWorld bare;
  orvek::World& world = bare.world;
  const std::vector<std::string> effect_texts = long_texts("effect", orvek::EffectOutbox::kReportTextSpares);
  const std::vector<std::string> world_texts = long_texts("world", orvek::World::kReportTextSpares + 1);
  orvek::EF request;
  request.id = 197;

  const std::uint64_t before = fixtures::allocation_count();
  for (std::size_t n = 0; n < orvek::kEffectSlots; ++n) orvek::queue_effect_request(request);
  for (const std::string& text : effect_texts) orvek::effect_outbox().report(text);
  for (std::size_t k = 0; k < orvek::World::kReportTextSpares; ++k) world.report(world_texts[k]);
  EXPECT_EQ(fixtures::allocation_count(), before);

  world.report(world_texts.back());  // past the spares: made anew
  EXPECT_EQ(world.diagnostics.size(), world_texts.size());
  EXPECT_EQ(orvek::effect_outbox().requests.size(), orvek::kEffectSlots);
  EXPECT_EQ(orvek::effect_outbox().diagnostics.size(), effect_texts.size());
  orvek::take_effect_outbox();
}

// The whole pool mixed at each size runs 300 ticks after its first two
// without one allocation: late report texts, the rain's first lists, extra
// works beyond any before, particle works that first draw late, request
// queues longer than before and slots a child takes after another all find
// their room made.
TEST(EffectPoolRoom, ALongMixedRunAllocatesNothingAfterItsFirstTwoTicks) {
  for (const std::uint32_t slots : {128u, 256u, 512u}) {
    SCOPED_TRACE(slots);
    fixtures::MixedEffectPool pool(slots);
    pool.tick();
    pool.tick();
    const std::uint64_t before = fixtures::allocation_count();
    std::uint32_t most_live = 0;
    for (int tick = 0; tick < 300; ++tick) {
      pool.tick();
      most_live = std::max(most_live, pool.live());
    }
    EXPECT_EQ(fixtures::allocation_count() - before, 0u);
    EXPECT_GT(most_live, slots / 2) << "the mix, its particles, children and extra works";
    orvek::take_effect_outbox();
  }
}

}  // namespace
