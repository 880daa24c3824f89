#include "world/effect_slot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using orvek::EffectSlot;
using orvek::EffectSprite;

TEST(EffectSlot, DefaultSlotIsFreeWithTheWorkDefaults) {
  const EffectSlot slot;
  const EffectSprite& s = slot.sprite;
  EXPECT_EQ(s.flg & orvek::kEffectInUse, 0u);
  struct Case {
    const char* field;
    std::int64_t value;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"texture", s.texture, -1},         {"link_kind", s.link_kind, -1},   {"link_index", s.link_index, 0},
      {"preset_a", s.preset_a, 8},        {"preset_b", s.preset_b, 6},      {"preset2_a", s.preset2_a, 8},
      {"preset2_b", s.preset2_b, 6},      {"words_d[0]", s.words_d[0], -1}, {"words_d[1]", s.words_d[1], -1},
      {"words_j[1]", s.words_j[1], -1},   {"word_m", s.word_m, -1},         {"word_p", s.word_p, 4},
      {"draw_slot", s.draw_slot, -1},     {"words_s[1]", s.words_s[1], -1}, {"words_s[0]", s.words_s[0], 0},
      {"flag_t", s.flag_t, 0},            {"flag_u", s.flag_u, 0},          {"drawn", s.drawn, 0},
      {"lists[0].id", slot.lists[0].id, -1}, {"lists[1].id", slot.lists[1].id, -1},
      {"slot_flag", slot.slot_flag, 0},   {"lkflg", slot.lkflg, 0},         {"slot_word", std::int64_t(slot.slot_word != nullptr), 0},
      {"slot_bytes[0]", slot.slot_bytes[0], 0}, {"slot_bytes[1]", slot.slot_bytes[1], 1},
      {"slot_bytes[2]", slot.slot_bytes[2], 0}, {"slot_bytes[3]", slot.slot_bytes[3], 0},
      {"hidden byte", slot.slot_tail[orvek::kSlotHiddenByte], 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.field;
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(s.scale[k], 1.0f);
    EXPECT_EQ(s.base_scale[k], 1.0f);
  }
  const float corners[4][6] = {{-1, -1, 0, 0, 0, 0}, {1, -1, 0, 1, 0, 0}, {-1, 1, 0, 0, 1, 0}, {1, 1, 0, 1, 1, 0}};
  for (int c = 0; c < 4; ++c) {
    const orvek::EffectCorner& k = s.corners[c];
    EXPECT_EQ((std::array<float, 6>{k.x, k.y, k.z, k.u, k.v, k.w}),
              (std::array<float, 6>{corners[c][0], corners[c][1], corners[c][2], corners[c][3], corners[c][4],
                                    corners[c][5]}))
        << "corner " << c;
  }
  EXPECT_EQ(s.lkwkp, nullptr);
  EXPECT_EQ(s.exp0, nullptr);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(slot.slot_words[8 + k], 0) << k;
}

EffectSlot busy_slot() {
  EffectSlot slot;
  slot.sprite.id = 9;
  slot.sprite.flg = 0x240081;
  slot.sprite.exp0 = std::make_shared<int>(5);
  slot.sprite.shared_b[3] = std::make_shared<int>(6);
  slot.sprite.key_list.resize(2);
  slot.sprite.key_list[1][163] = 0x5A;
  slot.sprite.list_48.resize(1);
  slot.lists[1].id = 3;
  slot.lists[1].records.resize(4);
  slot.lkflg = 2;
  slot.link_offset[2] = 1.5f;
  return slot;
}

TEST(EffectSlot, CopiesShareTheSharedMembersAndCopyTheLists) {
  const EffectSlot source = busy_slot();
  EffectSlot copy = source;
  EXPECT_EQ(copy.sprite.exp0, source.sprite.exp0);
  EXPECT_EQ(source.sprite.exp0.use_count(), 2);
  EXPECT_EQ(source.sprite.shared_b[3].use_count(), 2);
  EXPECT_EQ(copy.sprite.key_list, source.sprite.key_list);
  EXPECT_EQ(copy.lists[1].records.size(), 4u);
  EXPECT_EQ(copy.lkflg, 2u);
  copy.sprite.key_list[1][163] = 0;
  EXPECT_EQ(source.sprite.key_list[1][163], 0x5A);
}

TEST(EffectSlot, SharedExtensionOutlivesOneSlot) {
  std::weak_ptr<void> watch;
  EffectSlot survivor;
  {
    EffectSlot first = busy_slot();
    watch = first.sprite.exp0;
    survivor = first;
  }
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ(*static_cast<int*>(survivor.sprite.exp0.get()), 5);
  survivor = EffectSlot{};
  EXPECT_TRUE(watch.expired());
}

TEST(EffectSlot, MovesEmptyTheSourceAndCopyPlainFields) {
  EffectSlot source = busy_slot();
  const auto exp0 = source.sprite.exp0;
  EffectSlot moved(std::move(source));
  EXPECT_EQ(moved.sprite.exp0, exp0);
  EXPECT_EQ(moved.sprite.key_list.size(), 2u);
  EXPECT_EQ(source.sprite.exp0, nullptr);  // NOLINT: the moved-from state is what is checked
  EXPECT_EQ(source.sprite.shared_b[3], nullptr);
  EXPECT_TRUE(source.sprite.key_list.empty());
  EXPECT_TRUE(source.lists[1].records.empty());
  EXPECT_EQ(source.sprite.id, 9);
  EXPECT_EQ(source.lists[1].id, 3);

  EffectSlot target;
  target = std::move(moved);
  EXPECT_EQ(target.sprite.exp0, exp0);
  EXPECT_EQ(exp0.use_count(), 2);
  EXPECT_EQ(moved.sprite.exp0, nullptr);
  EXPECT_TRUE(moved.sprite.list_48.empty());
}

TEST(EffectSlot, SelfAssignmentLeavesTheSlotUnchanged) {
  EffectSlot slot = busy_slot();
  EffectSlot& alias = slot;
  slot = alias;
  EXPECT_EQ(slot.sprite.exp0.use_count(), 1);
  EXPECT_EQ(slot.sprite.key_list.size(), 2u);
  slot = std::move(alias);
  EXPECT_NE(slot.sprite.exp0, nullptr);
  EXPECT_EQ(slot.sprite.key_list.size(), 2u);
  EXPECT_EQ(slot.lists[1].records.size(), 4u);
}

}  // namespace
