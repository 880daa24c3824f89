/*
 * Pins down how a slot behaves as a value: what a default one holds, which members a copy shares
 * and which it duplicates, and what a move leaves behind. The first test reads a default slot; the
 * others start from busy_slot(), which fills shared pointers, lists and plain fields so that a
 * wrong copy or move shows. Ownership is measured through use_count() and a weak_ptr, so another
 * shared_ptr held inside a test would change the expected counts.
 */
#include "world/effect_slot.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "world/published_model.h"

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
      {"tex_id", s.tex_id, -1},           {"link_kind", s.link_kind, -1},   {"link_index", s.link_index, 0},
      {"blend_src", s.blend_src, 8},      {"blend_dst", s.blend_dst, 6},
      {"next_blend_src", s.next_blend_src, 8}, {"next_blend_dst", s.next_blend_dst, 6},
      {"hit_wall", s.hit_wall, -1},       {"hit_atr", s.hit_atr, -1},       {"exp1", s.exp1, -1},
      {"own_slot", s.own_slot, -1},       {"parent_slot", s.parent_slot, -1}, {"exp0_slot", s.exp0_slot, -1},
      {"vtx_n", s.vtx_n, 4},              {"afterimage_draw", s.afterimage_draw, -1},
      {"mlwP", s.mlwP, -1},               {"txp", s.txp, 0},                {"k", s.k, 0},
      {"routine_byte", s.routine_byte, 0}, {"line hit", s.line_hit.hit, 0}, {"special_draw", s.special_draw, 0},
      {"lists[0].frame", slot.lists[0].frame, 0}, {"lists[1].frame", slot.lists[1].frame, 0},
      {"started", slot.started, 0},       {"wall_armed", slot.wall_armed, 0},
      {"slot_flag", slot.slot_flag, 0},   {"lkflg", slot.lkflg, 0},         {"slot_word", std::int64_t(slot.slot_word != nullptr), 0},
      {"slot_bytes[0]", slot.slot_bytes[0], 0}, {"slot_bytes[1]", slot.slot_bytes[1], 1},
      {"slot_bytes[2]", slot.slot_bytes[2], 0}, {"slot_bytes[3]", slot.slot_bytes[3], 0},
      {"hidden byte", slot.slot_tail[orvek::kSlotHiddenByte], 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.field;
  EXPECT_EQ((std::array<float, 6>{s.sx, s.sy, s.sz, s.bsx, s.bsy, s.bsz}), (std::array<float, 6>{1, 1, 1, 1, 1, 1}));
  // Each row is x, y, z, u, v. The texture coordinates follow from the position as u = (x + 1) / 2
  // and v = (y + 1) / 2: corner 2 at (-1, 1) has u 0 and v 1.
  const float corners[4][5] = {{-1, -1, 0, 0, 0}, {1, -1, 0, 1, 0}, {-1, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
  for (int c = 0; c < 4; ++c) {
    const orvek::EffectVertex& k = s.vtx[c];
    EXPECT_EQ((std::array<float, 5>{k.x, k.y, k.z, k.u, k.v}),
              (std::array<float, 5>{corners[c][0], corners[c][1], corners[c][2], corners[c][3], corners[c][4]}))
        << "corner " << c;
    EXPECT_EQ(k.colour, 0u) << "corner " << c;
  }
  EXPECT_EQ(s.lkwkp, nullptr);
  EXPECT_EQ(s.exp0, nullptr);
  EXPECT_EQ(s.exp0_work, nullptr);
  EXPECT_EQ(s.parent, nullptr);
  EXPECT_EQ(s.parent_work, nullptr);
  EXPECT_TRUE(s.uvp.empty());
  for (int k = 0; k < 8; ++k) EXPECT_EQ(slot.slot_words[8 + k], 0) << k;
}

EffectSlot busy_slot() {
  EffectSlot slot;
  slot.sprite.id = 9;
  slot.sprite.flg = 0x240081;
  slot.sprite.exp0_work = std::make_shared<orvek::EffectExtraWork>();
  (*slot.sprite.exp0_work)[0] = 5;
  slot.sprite.afterimage = std::make_shared<orvek::AfterimageScene>();
  slot.sprite.parts.resize(2);
  slot.sprite.parts[1].frame = 0x5A;
  slot.sprite.lines.resize(1);
  slot.lists[1].frame = 3;
  slot.lists[1].lines.resize(4);
  slot.lkflg = 2;
  slot.link_offset[2] = 1.5f;
  return slot;
}

TEST(EffectSlot, CopiesShareTheSharedMembersAndCopyTheLists) {
  const EffectSlot source = busy_slot();
  EffectSlot copy = source;
  EXPECT_EQ(copy.sprite.exp0_work, source.sprite.exp0_work);
  // Exactly two owners, source and copy: the slot built inside busy_slot() no longer holds a
  // reference.
  EXPECT_EQ(source.sprite.exp0_work.use_count(), 2);
  EXPECT_EQ(source.sprite.afterimage.use_count(), 2);
  ASSERT_EQ(copy.sprite.parts.size(), 2u);
  EXPECT_EQ(copy.sprite.parts[1].frame, 0x5A);
  EXPECT_EQ(copy.lists[1].lines.size(), 4u);
  EXPECT_EQ(copy.lkflg, 2u);
  copy.sprite.parts[1].frame = 0;
  EXPECT_EQ(source.sprite.parts[1].frame, 0x5A);
}

TEST(EffectSlot, SharedExtensionOutlivesOneSlot) {
  std::weak_ptr<orvek::EffectExtraWork> watch;
  EffectSlot survivor;
  {
    EffectSlot first = busy_slot();
    // A weak_ptr adds no owner, so it can tell when the last slot lets go.
    watch = first.sprite.exp0_work;
    survivor = first;
  }
  EXPECT_FALSE(watch.expired());
  EXPECT_EQ((*survivor.sprite.exp0_work)[0], 5);
  // Assigning a fresh slot drops the last reference, which must free the extension at once.
  survivor = EffectSlot{};
  EXPECT_TRUE(watch.expired());
}

TEST(EffectSlot, MovesEmptyTheSourceAndCopyPlainFields) {
  EffectSlot source = busy_slot();
  // An owner outside the slots, so the pointer can still be compared after each move; it is one of
  // the two owners counted at the end.
  const auto exp0 = source.sprite.exp0_work;
  EffectSlot moved(std::move(source));
  EXPECT_EQ(moved.sprite.exp0_work, exp0);
  EXPECT_EQ(moved.sprite.parts.size(), 2u);
  EXPECT_EQ(source.sprite.exp0_work, nullptr);  // NOLINT: the moved-from state is what is checked
  EXPECT_EQ(source.sprite.afterimage, nullptr);
  EXPECT_TRUE(source.sprite.parts.empty());
  EXPECT_TRUE(source.lists[1].lines.empty());
  // Plain integers are copied by a move, so the source still reads 9 and 3 and these fields cannot
  // tell that it was moved from.
  EXPECT_EQ(source.sprite.id, 9);
  EXPECT_EQ(source.lists[1].frame, 3);

  EffectSlot target;
  target = std::move(moved);
  EXPECT_EQ(target.sprite.exp0_work, exp0);
  EXPECT_EQ(exp0.use_count(), 2);
  EXPECT_EQ(moved.sprite.exp0_work, nullptr);
  EXPECT_TRUE(moved.sprite.lines.empty());
}

TEST(EffectSlot, SelfAssignmentLeavesTheSlotUnchanged) {
  EffectSlot slot = busy_slot();
  EffectSlot& alias = slot;
  // An assignment that released its members before reading the source would lose the extension and
  // the lists here; a count of 1 also shows that no reference leaked.
  slot = alias;
  EXPECT_EQ(slot.sprite.exp0_work.use_count(), 1);
  EXPECT_EQ(slot.sprite.parts.size(), 2u);
  // The standard library does not promise that a vector moved onto itself keeps its elements, so
  // the sizes below depend on how the slot handles self-move.
  slot = std::move(alias);
  EXPECT_NE(slot.sprite.exp0_work, nullptr);
  EXPECT_EQ(slot.sprite.parts.size(), 2u);
  EXPECT_EQ(slot.lists[1].lines.size(), 4u);
}

}  // namespace
