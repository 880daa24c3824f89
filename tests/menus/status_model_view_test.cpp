// The status screen's 3D views on the sample's handgun and file folder: the
// examined item's rows are a scene raster picture of its posed model made
// here with the view's projection, and turn with the keys; the mods file of a
// model stands in for the archive member one number lower; a model that
// cannot be loaded is told once and the screen goes on; the folder's picture
// shows its tabs between the bars, and while a file is chosen its arrows and
// title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "fixtures/allocation_count.h"
#include "fixtures/bytes.h"
#include "fixtures/export_sample.h"
#include "fixtures/mdl.h"
#include "fixtures/menu_data.h"
#include "fixtures/sample_item_models.h"
#include "menus/item_examine_view.h"
#include "menus/item_tables.h"
#include "menus/status_model_view.h"
#include "menus/status_screen.h"

namespace {

using namespace orvek;
namespace fs = std::filesystem;

constexpr std::uint32_t kViewBackground = 0xFF101010u;
constexpr std::uint32_t kViewUntouched = 0xFF123456u;
constexpr std::int32_t kViewX = 60, kViewY = 132;  // P(2) at rest is (0, 100)

Bytes view_handgun_file() { return fixtures::build_item_file(fixtures::sample_item_model(5), fixtures::stage_bundle({}), true); }

Bytes view_folder_file() {
  return fixtures::build_item_file(fixtures::sample_item_model(139),
                                   fixtures::stage_bundle({fixtures::pattern_image(2, 2, 179)}), true);
}

// A menu tree with the handgun (archive member 0004) and the folder (0138);
// the bag holds the handgun in cell 2.
struct ModelViewRig {
  fixtures::TempDir dir;
  MenuResources resources;
  ItemWork items;
  StatusScreen screen;
  MessageWindow world;
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(640 * 480, kViewUntouched);
  MenuCanvas canvas{640, 480, pixels.data()};

  explicit ModelViewRig(bool with_handgun = true) {
    fixtures::write_menu_tree(dir.path());
    if (with_handgun) fixtures::write_file(dir.path() / "archives/ITEM1/0004.bin", view_handgun_file());
    fixtures::write_file(dir.path() / "archives/ITEM1/0138.bin", view_folder_file());
    fs::create_directories(dir.path() / "mods");
    resources.load(dir.path(), dir.path() / "mods");
    item_work_init(items, 0);
    items.current_bank()[2] = 5u << 16 | 15;
    items.hp = 160;
    screen.message_source = [this](std::uint32_t n) { return resources.message(n); };
  }
  void ticks(int n) {
    for (int k = 0; k < n; ++k) screen.update_input(items);
  }
  void key(MenuInput k, int then = 1) {
    screen.press(k, items);
    ticks(then);
  }
  // Inventory, the handgun's menu, Examine.
  void examine_handgun() {
    key(MenuInput::Inventory, 16);
    key(MenuInput::Confirm, 4);
    key(MenuInput::Down);
    key(MenuInput::Confirm, 6);
  }
  // Inventory, up twice to the tab row, left twice to FILES, confirm once its
  // help has been typed: the folder view starts (its bars grow first).
  void open_folder() {
    key(MenuInput::Inventory, 16);
    for (MenuInput k : {MenuInput::Up, MenuInput::Up, MenuInput::Left, MenuInput::Left}) key(k, 12);
    ticks(60);  // the tab's help has been typed
    key(MenuInput::Confirm, 5);
  }
  void render() {
    std::fill(pixels.begin(), pixels.end(), kViewUntouched);
    screen.render(resources, canvas, items, world);
  }
  // The canvas's rectangle of the view, row by row.
  std::vector<std::uint32_t> view_rows(std::int32_t height) const {
    std::vector<std::uint32_t> rows;
    for (std::int32_t y = 0; y < height; ++y)
      for (std::int32_t x = 0; x < kItemViewWidth; ++x) rows.push_back(pixels[std::size_t(kViewY + y) * 640 + std::size_t(kViewX + x)]);
    return rows;
  }
};

// The handgun as the view shows it, made from the Part's steps by hand: the
// posed scene, its extent's scale, unit, translate (0, 0, 8), the rotation
// of the angles, translate (the item's offset), scale; a 352 x 196 raster.
std::vector<std::uint32_t> view_expected_handgun(const std::array<std::int32_t, 3>& angles) {
  const Bytes bytes = view_handgun_file();
  const ItemModelObjects objects{AssetView(bytes)};
  const ModelInstance pose = pose_item_model(objects, 5, 0);
  const Scene scene = decode_item_asset(bytes, &pose);
  NJS_VECTOR extent{0, 0, 0};
  for (const SceneTriangle& t : scene.triangles) {
    for (const SceneVertex& v : t.v) {
      extent.x = std::max(extent.x, std::fabs(v.x));
      extent.y = std::max(extent.y, std::fabs(v.y));
      extent.z = std::max(extent.z, std::fabs(v.z));
    }
  }
  const float s = item_model_scale(5, extent);
  const NJS_VECTOR offset = item_hoseipos(5);
  std::array<float, 16> m = kIdentityMatrix16;
  matrix_translate(m.data(), 0, 0, 8.0f);
  const std::array<float, 16> rotation = item_model_matrix(angles, {0, 0, 0});
  matrix_multiply(m.data(), rotation.data());
  matrix_translate(m.data(), offset.x, offset.y, offset.z);
  matrix_scale(m.data(), s, s, s);
  SceneRaster raster(352, 196);
  raster.render_view(scene, m, projection_aspect * 1.174f * 500.0f, 500.0f, false, {}, 0.05f, 0.0f, 320.0f, 240.0f);
  return raster.color;
}

std::size_t view_model_pixels(const std::vector<std::uint32_t>& rows) {
  return std::size_t(std::count_if(rows.begin(), rows.end(), [](std::uint32_t p) { return p != kViewBackground; }));
}

TEST(StatusModelView, TheExaminedItemIsItsPosedModelAndTurnsWithTheKeys) {
  ModelViewRig rig;
  rig.examine_handgun();
  ASSERT_TRUE(rig.screen.examining);
  EXPECT_EQ(rig.screen.angles, item_display_orientation(5));
  rig.render();
  const std::vector<std::uint32_t> first = rig.view_rows(kItemViewHeight);
  EXPECT_EQ(first, view_expected_handgun(rig.screen.angles));
  EXPECT_GT(view_model_pixels(first), 3000u) << "the handgun covers a good part of the view";

  rig.key(MenuInput::Right);
  rig.key(MenuInput::Up);
  std::array<std::int32_t, 3> turned = item_display_orientation(5);
  turned[0] += 2048;
  turned[1] += 2048;
  EXPECT_EQ(rig.screen.angles, turned);
  rig.render();
  const std::vector<std::uint32_t> second = rig.view_rows(kItemViewHeight);
  EXPECT_EQ(second, view_expected_handgun(turned));
  EXPECT_NE(second, first);

  // Once its caches are filled, a frame of the view allocates nothing.
  const std::uint64_t before = fixtures::allocation_count();
  rig.screen.render(rig.resources, rig.canvas, rig.items, rig.world);
  EXPECT_EQ(fixtures::allocation_count(), before);
}

TEST(StatusModelView, TheModelFileComesFromTheModsOrTheArchiveMemberOneLower) {
  const Bytes box = fixtures::build_item_file(fixtures::sample_item_model(43), fixtures::stage_bundle({}), true);
  const struct {
    const char* name;
    bool mods_file, mods_directory, archive_file;
    const char* result;  // "mods", "archive" or the start of the error
  } rows[] = {
      {"both: the mods file", true, false, true, "mods"},
      {"the archive member only", false, false, true, "archive"},
      {"a directory in the mods", false, true, true, "filesystem error: file_size: Is a directory"},
      {"neither", false, false, false, "filesystem error: file_size: No such file or directory"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ModelViewRig rig(false);
    const fs::path mods = rig.dir.path() / "mods/items/0005.bin";
    if (r.mods_file) fixtures::write_file(mods, box);
    if (r.mods_directory) fs::create_directories(mods);
    if (r.archive_file) fixtures::write_file(rig.dir.path() / "archives/ITEM1/0004.bin", view_handgun_file());
    try {
      const Bytes& got = status_item_model_file(rig.resources, 5);
      EXPECT_EQ(got, std::string(r.result) == "mods" ? box : view_handgun_file()) << r.result;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind(r.result, 0), 0u) << e.what();
    }
  }
}

TEST(StatusModelView, AModelThatCannotBeLoadedIsToldOnceAndTheScreenGoesOn) {
  ModelViewRig rig(false);
  rig.examine_handgun();
  EXPECT_THROW(rig.render(), std::filesystem::filesystem_error);
  EXPECT_NO_THROW(rig.render());
  EXPECT_FALSE(std::all_of(rig.pixels.begin(), rig.pixels.end(), [](std::uint32_t p) { return p == kViewUntouched; }));
  EXPECT_TRUE(rig.resources.model_views->models.at(5).failed);
}

// The folder's scene made by hand: the model decoded with the folder's object
// matrices and flags, the tabs as two triangles each.
std::vector<std::uint32_t> view_expected_folder(const StatusScreen& screen, const ItemWork& items) {
  const Bytes bytes = view_folder_file();
  const FileFolderScene folder = screen.folder.build_scene(ItemModelObjects(AssetView(bytes)), items);
  ModelInstance instance;
  instance.node_flags.assign(folder.object_flags.begin(), folder.object_flags.end());
  for (const std::array<float, 16>& m : folder.object_matrix) {
    BoneMatrix bone;
    std::copy(m.begin(), m.end(), bone.m);
    instance.work_matrices.push_back(bone);
  }
  Scene scene = decode_model_scene(bytes, 4, 0, &instance);
  scene.textures = decode_item_asset(bytes, nullptr).textures;
  for (std::uint32_t k = 0; k < folder.triangle_count; ++k) {
    SceneTriangle t;
    for (int c = 0; c < 3; ++c) {
      t.v[c].x = folder.triangles[k].p[c].x;
      t.v[c].y = folder.triangles[k].p[c].y;
      t.v[c].z = folder.triangles[k].p[c].z;
    }
    t.color = folder.triangles[k].colour;
    t.room = 0;
    scene.triangles.push_back(t);
  }
  std::array<float, 16> m = kIdentityMatrix16;
  matrix_translate(m.data(), 0, 0, 8.0f);
  const std::array<float, 16> rotation = item_model_matrix(item_display_orientation(139), {0, 0, 0});
  matrix_multiply(m.data(), rotation.data());
  matrix_scale(m.data(), 0.58f, 0.58f, 0.58f);
  SceneRaster raster(352, 184);
  raster.render_view(scene, m, projection_aspect * 1.174f * 500.0f, 500.0f, false, {}, 0.05f, 0.0f, 320.0f, 240.0f);
  return raster.color;
}

TEST(StatusModelView, TheFolderShowsItsTabsBetweenTheBars) {
  ModelViewRig rig;
  rig.items.file_flags() |= 0x5;  // files 0 and 2 in the first folder
  rig.open_folder();
  ASSERT_TRUE(rig.screen.folder_view);
  int guard = 0;
  while (rig.screen.folder_opening && guard++ < 40) rig.ticks(1);
  rig.ticks(2);  // the bars part again
  const std::int32_t bar_a = rig.screen.layout.bar_a, bar_b = rig.screen.layout.bar_b;
  ASSERT_GT(bar_b, 0);
  ASSERT_LT(bar_b, kLayoutBarBFull);
  rig.render();
  const std::vector<std::uint32_t> expected = view_expected_folder(rig.screen, rig.items);
  std::size_t inside = 0, wrong = 0, outside_view = 0;
  for (std::int32_t y = 0; y < kFolderViewHeight; ++y) {
    for (std::int32_t x = 0; x < kItemViewWidth; ++x) {
      const std::uint32_t got = rig.pixels[std::size_t(kViewY + y) * 640 + std::size_t(kViewX + x)];
      const std::uint32_t want = expected[std::size_t(y) * kItemViewWidth + std::size_t(x)];
      const bool shown = y >= 2 * bar_b && y < kFolderViewHeight - 2 * bar_b && x >= 2 * bar_a &&
                         x < kItemViewWidth - 2 * bar_a;
      if (shown) {
        ++inside;
        if (got != want) ++wrong;
      } else if (got != want) {
        ++outside_view;
      }
    }
  }
  EXPECT_GT(inside, 0u);
  EXPECT_EQ(wrong, 0u) << "between the bars the view is the folder's picture";
  EXPECT_GT(outside_view, 0u) << "the bars' rows show the panels, not the folder";
  rig.ticks(8);
  rig.render();
  EXPECT_EQ(rig.view_rows(kFolderViewHeight), view_expected_folder(rig.screen, rig.items));
  EXPECT_GT(view_model_pixels(rig.view_rows(kFolderViewHeight)), 1000u) << "the folder's board and tabs";
}

TEST(StatusModelView, WhileAFileIsChosenTheArrowsAndTheTitleShow) {
  ModelViewRig rig;
  rig.open_folder();
  rig.ticks(30);
  rig.key(MenuInput::Confirm, 20);  // the folder opens: others turn aside, the cover lifts
  ASSERT_TRUE(rig.screen.folder.is_reading());
  ASSERT_FALSE(rig.screen.folder.animating());
  rig.render();
  const std::vector<std::uint32_t> reading = rig.pixels;

  rig.screen.folder_closing = 1;  // no arrows
  rig.render();
  const std::vector<std::uint32_t> no_arrows = rig.pixels;
  rig.screen.folder_closing = 0;
  EXPECT_NE(reading, no_arrows);

  // The title's row at (P(6).x + 14, P(6).y + 10): gone while the folder moves.
  rig.key(MenuInput::Cancel, 1);
  ASSERT_TRUE(rig.screen.folder.animating());
  rig.render();
  const auto title_row = [](const std::vector<std::uint32_t>& p) {
    std::vector<std::uint32_t> row;
    for (std::int32_t y = 342; y < 362; ++y)
      for (std::int32_t x = 42; x < 300; ++x) row.push_back(p[std::size_t(y) * 640 + std::size_t(x)]);
    return row;
  };
  EXPECT_NE(title_row(reading), title_row(rig.pixels));
}

}  // namespace
