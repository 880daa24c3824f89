#pragma once
// The fixture the effect routines' tests share: the effect outbox empty
// before and after each test, every hook a test bound to it unbound after,
// and live works of any id and type.
#include <gtest/gtest.h>

#include <cstdint>

#include "effects/effect_hooks.h"
#include "effects/effect_request.h"
#include "world/effect_slot.h"

namespace effecttest {

class EffectRoutineTest : public ::testing::Test {
 protected:
  void SetUp() override { orvek::take_effect_outbox(); }
  void TearDown() override {
    orvek::unbind_effect_hooks_of(this);
    orvek::take_effect_outbox();
  }
  static orvek::EffectSprite work(std::int32_t id, std::int32_t type) {
    orvek::EffectSprite w;
    w.id = id;
    w.type = type;
    w.flg = 1;
    return w;
  }
};

}  // namespace effecttest
