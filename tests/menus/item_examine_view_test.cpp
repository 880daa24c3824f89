// The examine view: the zones and results of the inspection classes, the
// change question, the opening, zoom-out and zoom-in animation that ends with
// the new item in its cell, the model posing, the object table reader and the
// errors.
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "menus/item_examine_view.h"

namespace {

using namespace orvek;

constexpr std::uint32_t InspectW(std::uint32_t id, std::uint32_t count) { return id << 16 | count; }

ItemWork inspect_bag(std::initializer_list<std::uint32_t> cells) {
  ItemWork items;
  std::uint32_t cell = 2;
  for (std::uint32_t w : cells) items.current_bank()[cell++] = w;
  return items;
}

// Runs the animation until the view rests; the number of ticks it took.
int inspect_settle(ItemInspection& view, ItemWork& items) {
  int ticks = 0;
  while ((view.active() || view.mode() == 6) && ticks < 500) {
    view.update(items);
    ++ticks;
  }
  return ticks;
}

TEST(ItemInspection, ExaminationsAndChanges) {
  struct Case {
    std::string name;
    std::initializer_list<std::uint32_t> bag;  // cells 2..
    std::int32_t x, y, z;
    bool yes;
    std::int32_t first_message;
    std::int32_t mode_after_examine;
    std::uint32_t cell2_after;
    std::int32_t last_message;  // after the animation, -1: nothing more
    std::int32_t mode_after;
    std::int32_t file_after;
  };
  const Case cases[] = {
      {"item 43 asks at any angle and becomes 44", {InspectW(43, 1)}, 1234, -5000, 777, true, 187, 6, InspectW(44, 1),
       171, 2, 24},
      {"answered no, item 43 stays", {InspectW(43, 1)}, 0, 0, 0, false, 187, 6, InspectW(43, 1), -1, 2, 24},
      {"item 128 with item 50 in the bag asks", {InspectW(128, 1), InspectW(50, 1)}, 0, 0, 31000, false, 181, 6,
       InspectW(128, 1), -1, 2, 24},
      {"item 128 without item 50 only tells", {InspectW(128, 1)}, 0, 0, 31000, false, 188, 2, InspectW(128, 1), -1, 2,
       24},
      {"item 128 held away from the zone", {InspectW(128, 1), InspectW(50, 1)}, 9000, 0, 0, false, 128, 2,
       InspectW(128, 1), -1, 2, 24},
      {"item 83 in its zone opens into item 85 and file 2", {InspectW(83, 1)}, 300, -400, 0, true, 182, 6,
       InspectW(85, 1), 165, 7, 2},
      {"item 106 in its zone opens at once", {InspectW(106, 1)}, 0, 16384, 0, true, 0, 4, InspectW(105, 1), 169, 2,
       24},
      {"item 82 without a count outside any zone", {InspectW(82, 0)}, 0, 0, 0, false, 140, 2, InspectW(82, 0), -1, 2,
       24},
      {"item 82 with a count", {InspectW(82, 1)}, 0, 0, 0, false, 82, 2, InspectW(82, 1), -1, 2, 24},
      {"item 72 marks its examination", {InspectW(72, 1)}, 0, 0, 0, false, 72, 2, InspectW(72, 1) | 0x80000000, -1, 2,
       24},
      {"item 34 skips the zones", {InspectW(34, 400)}, 0, 0, 0, false, 34, 2, InspectW(34, 400), -1, 2, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ItemWork items = inspect_bag(c.bag);
    ItemInspection view;
    view.examine(items, 2, c.x, c.y, c.z);
    EXPECT_EQ(view.mode(), c.mode_after_examine);
    EXPECT_EQ(view.message_pending(), c.first_message != 0);
    EXPECT_EQ(view.take_message(), c.first_message);
    EXPECT_FALSE(view.message_pending());
    if (view.mode() == 6) view.answer(c.yes);
    inspect_settle(view, items);
    EXPECT_EQ(view.mode(), c.mode_after);
    EXPECT_EQ(items.current_bank()[2], c.cell2_after);
    EXPECT_EQ(view.message_pending(), c.last_message >= 0);
    if (c.last_message >= 0) {
      EXPECT_EQ(view.take_message(), c.last_message);
    }
    EXPECT_EQ(view.file_after(), c.file_after);
  }
}

// Item 83 (opening kind 1): a tick to begin, 23 ticks of opening, a tick to
// end it, then 32 ticks out and 32 in; the camera backs off and returns.
TEST(ItemInspection, TheAnimationTimeline) {
  ItemWork items = inspect_bag({InspectW(83, 1)});
  ItemInspection view;
  view.examine(items, 2, 0, 0, 0);
  EXPECT_FLOAT_EQ(view.rest_distance(), 8.0f);
  view.answer(true);
  EXPECT_EQ(view.mode(), 4);
  view.update(items);
  EXPECT_EQ(view.open_ticks(), 0);  // kind 1 begins without a step
  for (int t = 0; t < 23; ++t) view.update(items);
  EXPECT_EQ(view.open_ticks(), 23);
  EXPECT_FLOAT_EQ(view.offset().y, -0.76f);
  EXPECT_EQ(view.mode(), 4);
  view.update(items);
  EXPECT_EQ(view.mode(), 5);
  for (int t = 0; t < 31; ++t) view.update(items);
  EXPECT_EQ(view.mode(), 5);
  EXPECT_NEAR(view.camera_distance(), 8.0f + 31 * 3.2f, 1e-3);
  EXPECT_EQ(view.spin()[1], (31 * 4095) & 0xFFFF);
  view.update(items);
  EXPECT_EQ(view.mode(), 1);
  EXPECT_EQ(view.shown_item(), 85);
  bool changed = false;
  EXPECT_EQ(view.take_angles(&changed), item_display_orientation(85));
  EXPECT_TRUE(changed);
  view.take_angles(&changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(items.current_bank()[2], InspectW(83, 1));  // the cell changes at the end
  for (int t = 0; t < 32; ++t) view.update(items);
  EXPECT_EQ(view.mode(), 7);
  EXPECT_NEAR(view.camera_distance(), 8.0f, 1e-3);
  EXPECT_EQ(items.current_bank()[2], InspectW(85, 1));
}

TEST(ItemInspection, ResetTurnsItem30IntoRounds) {
  ItemWork items = inspect_bag({InspectW(5, 1), InspectW(30, 1), InspectW(30, 1)});
  ItemInspection view;
  view.examine(items, 2, 0, 0, 0);
  view.reset(items);
  EXPECT_EQ(view.mode(), 2);
  EXPECT_EQ(view.item(), 0);
  EXPECT_EQ(items.current_bank()[3], InspectW(13, 6));
  EXPECT_EQ(items.current_bank()[4], InspectW(30, 1));
}

TEST(ItemInspection, TablesAndErrors) {
  init_sine_table();
  EXPECT_EQ(item_model_id(43), 44u);
  EXPECT_EQ(item_model_id(83), 85u);
  EXPECT_EQ(item_model_id(118), 119u);
  EXPECT_EQ(item_model_id(131), 5u);
  EXPECT_EQ(item_model_id(136), 33u);
  EXPECT_EQ(item_model_id(12), 12u);
  EXPECT_TRUE(item_long_model(1));
  EXPECT_FALSE(item_long_model(5));
  EXPECT_FLOAT_EQ(item_model_scale(1, {3, 4, 0}), 1.84f / 5);
  EXPECT_FLOAT_EQ(item_model_scale(5, {0, 0, 2}), 1.52f / 2);
  EXPECT_FLOAT_EQ(item_hoseipos(128).y, -0.15f);
  EXPECT_EQ(item_display_orientation(0), (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(item_display_orientation(1), euler_from_rotations(std::int32_t(-270 * 182.04445f), 0,
                                                              std::int32_t(-180 * 182.04445f)));

  ItemWork items = inspect_bag({InspectW(200, 1), 0});
  ItemInspection view;
  EXPECT_EQ(fixtures::error_of([&] { view.examine(items, 3, 0, 0, 0); }), "invalid examination slot");
  EXPECT_EQ(fixtures::error_of([&] { view.examine(items, 12, 0, 0, 0); }), "invalid examination slot");
  EXPECT_EQ(fixtures::error_of([&] { view.examine(items, 2, 0, 0, 0); }), "invalid examination item");
  EXPECT_EQ(fixtures::error_of([] { item_display_orientation(156); }), "invalid display item");
  EXPECT_EQ(fixtures::error_of([] { item_model_id(156); }), "invalid inspection item");
  EXPECT_EQ(fixtures::error_of([] { item_hoseipos(156); }), "invalid inspection item");
  EXPECT_EQ(fixtures::error_of([] { item_model_scale(156, {1, 0, 0}); }), "invalid inspection item");
  EXPECT_EQ(fixtures::error_of([] { item_model_scale(5, {0, 0, 0}); }), "item model has no measurable extent");
  EXPECT_EQ(fixtures::error_of([] { pose_item_model(ItemModelObjects{}, 156, 0); }), "invalid inspection item");
}

// An item model written from the layout: the data from byte 20 (base 16),
// the object table 32 bytes into it.
fixtures::Bytes inspect_model(std::uint32_t count, const std::vector<std::array<std::uint32_t, 3>>& objects,
                              float x = 1.5f, std::uint32_t z_angle = 300) {
  fixtures::ByteWriter w;
  w.u32(0).text("MDL").u8(0x80).u16(16).u16(count).u32(0).u32(32);
  w.pad_to(20 + 32);
  for (const auto& [flags, child, sibling] : objects) {
    w.u32(flags).u32(0).f32(x).f32(-2.0f).f32(0.25f).u32(100).u32(200).u32(z_angle);
    w.f32(1).f32(1).f32(1).u32(child).u32(sibling);
  }
  return w.take();
}

constexpr std::uint32_t kInspectNone = 0xFFFFFFFF;
constexpr std::uint32_t inspect_link(std::uint32_t i) { return 32 + 52 * i; }

TEST(ItemModelObjects, ReadsTheObjectTable) {
  // A chain 0 -> 1 -> 2 -> 3 -> 4 by first children; object 1 has a sibling
  // link that misses object 2's start and object 4 one past the table.
  const fixtures::Bytes bytes = inspect_model(
      5, {{0x0B, inspect_link(1), kInspectNone}, {0, inspect_link(2), inspect_link(2) + 4},
          {0, inspect_link(3), kInspectNone}, {0, inspect_link(4), kInspectNone}, {0, kInspectNone, inspect_link(5)}});
  const ItemModelObjects model{AssetView(bytes)};
  ASSERT_EQ(model.objects.size(), 5u);
  EXPECT_EQ(model.objects[0].flags, 0x08u);  // bits 0 and 1 dropped
  EXPECT_FLOAT_EQ(model.objects[2].position[0], 1.5f);
  EXPECT_EQ(model.objects[3].angle[2], 300);
  EXPECT_EQ(model.objects[0].child, 1);
  EXPECT_EQ(model.objects[1].sibling, kNoItemObject);
  EXPECT_EQ(model.objects[4].sibling, kNoItemObject);

  // Item 106 (opening kind 3) at progress 30: the third child turns on z by
  // 23 steps, the first child back by half as much; item 43's class shows
  // all objects, item 21's hides object 2 (mask 4).
  const ModelInstance opened = pose_item_model(model, 106, 30);
  ASSERT_EQ(opened.poses.size(), 5u);
  EXPECT_EQ(opened.poses[3].angle[2], 300 + 23 * 1456);
  EXPECT_EQ(opened.poses[1].angle[2], 300 - 23 * 728);
  EXPECT_EQ(opened.poses[3].angle[0], 100);
  EXPECT_TRUE(pose_item_model(model, 106, 0).poses.empty());  // at rest the model's own transforms
  const ModelInstance masked = pose_item_model(model, 21, 0);
  EXPECT_EQ(masked.node_flags, (std::vector<std::uint32_t>{8, 0, 8, 0, 0}));
  // Item 83's class (opening kind 1) turns on x; item 5 stays as the asset has it.
  EXPECT_EQ(pose_item_model(model, 83, 5).poses[3].angle[0], 100 + 5 * 1456);
  const ModelInstance item55 = pose_item_model(model, 55, 0);
  ASSERT_EQ(item55.poses.size(), 5u);
  EXPECT_EQ(item55.poses[2].angle[2], 29127);

  const auto error_of = [](const fixtures::Bytes& b) { return fixtures::error_of([&] { ItemModelObjects{AssetView(b)}; }); };
  EXPECT_EQ(error_of(inspect_model(0, {})), "invalid item model object count");
  EXPECT_EQ(error_of(inspect_model(4097, {})), "invalid item model object count");
  EXPECT_EQ(error_of(inspect_model(1, {{0, kInspectNone, kInspectNone}}, std::numeric_limits<float>::infinity())),
            "nonfinite asset coordinate");
  EXPECT_NE(error_of(inspect_model(2, {{0, kInspectNone, kInspectNone}})).find("outside asset"), std::string::npos);
}

TEST(ItemModelObjects, OpeningTurnsWrapTheAssetsAngles) {
  // The z angles at the ends of the 32-bit range: item 106's opening turns
  // the third child forward and the first child back past them.
  struct Case {
    std::uint32_t z;
    std::uint32_t third, first;
  } const cases[] = {
      {0x7FFFFFFF, 0x7FFFFFFFu + 23 * 1456, 0x7FFFFFFFu - 23 * 728},
      {0x80000000, 0x80000000u + 23 * 1456, 0x80000000u - 23 * 728},
  };
  for (const Case& c : cases) {
    const fixtures::Bytes bytes =
        inspect_model(4, {{0, inspect_link(1), kInspectNone}, {0, inspect_link(2), kInspectNone},
                          {0, inspect_link(3), kInspectNone}, {0, kInspectNone, kInspectNone}},
                      1.5f, c.z);
    const ModelInstance opened = pose_item_model(ItemModelObjects{AssetView(bytes)}, 106, 30);
    ASSERT_EQ(opened.poses.size(), 4u);
    EXPECT_EQ(std::uint32_t(opened.poses[3].angle[2]), c.third) << c.z;
    EXPECT_EQ(std::uint32_t(opened.poses[1].angle[2]), c.first) << c.z;
  }
}

}  // namespace
