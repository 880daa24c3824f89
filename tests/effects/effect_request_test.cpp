// The effect request and the effect outbox.
#include "effects/effect_request.h"

#include <gtest/gtest.h>

namespace {

using orvek::EF;

TEST(EffectRequest, DefaultsAreThoseOfAFreshRequest) {
  EF r;
  r.id = 9;
  r.tex_id = 4;
  r.jno_index = 3;
  orvek::init_ef(r);
  struct Case {
    const char* field;
    double value, expected;
  };
  const Case cases[] = {
      {"flg", double(r.flg), 1},           {"id", double(r.id), 0},
      {"sx", r.sx, 1.0},                   {"sy", r.sy, 1.0},
      {"sz", r.sz, 1.0},                   {"tex_id", double(r.tex_id), -1},
      {"parent_slot", double(r.parent_slot), -1}, {"link_slot", double(r.link_slot), -1},
      {"exp1", double(r.exp1), -1},        {"jno_parent", double(r.jno_parent), -1},
      {"jno_index", double(r.jno_index), -1}, {"link_from", double(r.link_from), -1},
      {"link_node", double(r.link_node), 0}, {"bsx", r.bsx, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.field;
  EXPECT_EQ(r.lkwkp, nullptr);
  EXPECT_EQ(r.exp0, nullptr);
}

TEST(EffectRequest, TakingTheOutboxLeavesAnEmptyOne) {
  orvek::take_effect_outbox();
  EF r;
  r.id = 270;
  orvek::queue_effect_request(r);
  orvek::EffectOutbox& global = orvek::effect_outbox();
  global.sounds = {534};
  global.weapon_sounds.push_back({1, 2, 3, 262});
  global.blasts.push_back({0, 0, 0, 5, 10, 2});
  global.background_sounds.push_back({1, 2});
  global.missing_routines.insert(12);
  global.diagnostics.insert("text");
  global.cb_set = 1;
  global.st_clear = 2;
  global.system_flags = 4;
  global.flash_set = 1;
  global.flash.ramp[0] = 4.5f;
  global.kill_player = 1;
  global.signal = 1;

  const orvek::EffectOutbox taken = orvek::take_effect_outbox();
  ASSERT_EQ(taken.requests.size(), 1u);
  EXPECT_EQ(taken.requests[0].id, 270);
  EXPECT_EQ(taken.sounds, std::vector<std::uint32_t>{534});
  EXPECT_EQ(taken.weapon_sounds.size(), 1u);
  EXPECT_EQ(taken.blasts.size(), 1u);
  EXPECT_EQ(taken.background_sounds.size(), 1u);
  EXPECT_EQ(taken.missing_routines.size(), 1u);
  EXPECT_EQ(taken.diagnostics.size(), 1u);
  EXPECT_EQ(taken.cb_set, 1u);
  EXPECT_EQ(taken.st_clear, 2u);
  EXPECT_EQ(taken.system_flags, 4u);
  EXPECT_EQ(taken.flash_set, 1);
  EXPECT_EQ(taken.flash.ramp[0], 4.5f);
  EXPECT_EQ(taken.kill_player, 1);
  EXPECT_EQ(taken.signal, 1);

  const orvek::EffectOutbox& left = orvek::effect_outbox();
  EXPECT_TRUE(left.requests.empty() && left.sounds.empty() && left.weapon_sounds.empty() && left.blasts.empty() &&
              left.background_sounds.empty() && left.missing_routines.empty() && left.diagnostics.empty());
  EXPECT_EQ(left.cb_set | left.cb_clear | left.st_set | left.st_clear | left.system_flags, 0u);
  EXPECT_EQ(left.flash_set | left.kill_player | left.signal, 0);
  EXPECT_EQ(left.flash.ramp[0], 0.0f);
}

}  // namespace
