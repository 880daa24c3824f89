/*
 * Draws a 3D item model or the file folder into a raster of its own and copies that picture onto
 * the menu canvas. Both drawing functions load the model through status_view_model, bring the one
 * shared scene into the wanted pose, lend it the cached textures, render and copy. The posed
 * record says what the shared scene and instance hold at the moment, so a frame that wants the
 * same pose skips the decode. Switching between item and folder always poses and decodes again.
 */
#include "menus/status_model_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "assets/asset_view.h"
#include "assets/matrix.h"
#include "assets/texture_overrides.h"
#include "menus/item_examine_view.h"
#include "menus/status_screen.h"

namespace orvek {

namespace {

constexpr float kModelViewFocal = 500.0f;
constexpr float kModelViewAspectScale = 1.174f;
constexpr float kModelViewNear = 0.05f;
constexpr float kFolderDistance = 8.0f;
constexpr float kFolderScale = 0.58f;

// The decoded scene's textures lent to the frame's scene while it is drawn,
// and handed back however the drawing ends.
class ModelViewTextureLoan {
 public:
  // Swapping moves no pixels, but the cache entry holds the scene's former textures while the loan
  // lives, so nothing may read that entry until the loan has ended. Both references must outlive
  // the loan.
  ModelViewTextureLoan(Scene& scene, std::vector<SceneTexture>& textures) : scene_(scene), textures_(textures) {
    scene_.textures.swap(textures_);
  }
  ~ModelViewTextureLoan() { scene_.textures.swap(textures_); }
  ModelViewTextureLoan(const ModelViewTextureLoan&) = delete;
  ModelViewTextureLoan& operator=(const ModelViewTextureLoan&) = delete;

 private:
  Scene& scene_;
  std::vector<SceneTexture>& textures_;
};

// The largest absolute x, y and z over the scene's corners.
NJS_VECTOR model_view_extent(const Scene& scene) {
  // This measures the reach from the origin and not the width: corners at x -3 and 1 give 3. A
  // scene without triangles gives zeros.
  NJS_VECTOR extent{0, 0, 0};
  for (const SceneTriangle& t : scene.triangles) {
    for (const SceneVertex& v : t.v) {
      extent.x = std::max(extent.x, std::fabs(v.x));
      extent.y = std::max(extent.y, std::fabs(v.y));
      extent.z = std::max(extent.z, std::fabs(v.z));
    }
  }
  return extent;
}

// The MDL of an item file starts at byte 4; its textures are already kept.
// Until the decode has succeeded the scene counts as posed as nothing.
void model_view_decode(StatusModelViews& views, const Bytes& bytes, const StatusPosedScene& posed) {
  views.posed = {};
  decode_model_scene_into(views.scene, bytes, 4, 0, &views.instance, views.store);
  views.posed = posed;
}

// The folder model with the objects placed as the folder lays them out, and
// its tabs.
void model_view_pose_folder(StatusModelViews& views, const Bytes& bytes, const StatusPosedScene& posed) {
  const FileFolderScene& folder = views.folder_scene;
  ModelInstance& instance = views.instance;
  instance.world = kIdentityMatrix16;
  // The instance is shared with the item view, so poses left by an item are dropped and the flags
  // and matrices come from the folder's objects. All of it must be in place before the decode,
  // which is handed the instance.
  instance.poses.clear();
  instance.node_flags.assign(folder.object_flags.begin(), folder.object_flags.end());
  instance.work_matrices.resize(folder.object_matrix.size());
  for (std::size_t k = 0; k < folder.object_matrix.size(); ++k)
    std::copy(folder.object_matrix[k].begin(), folder.object_matrix[k].end(), instance.work_matrices[k].m);
  // An empty pose is passed so that the scene does not count as the folder yet. If adding the tabs
  // throws, the next frame builds it all again; the real pose is recorded last.
  model_view_decode(views, bytes, {});
  for (std::uint32_t k = 0; k < folder.triangle_count; ++k) {
    const FileFolderTriangle& tab = folder.triangles[k];
    SceneTriangle t;
    for (int c = 0; c < 3; ++c) {
      t.v[c].x = tab.p[c].x;
      t.v[c].y = tab.p[c].y;
      t.v[c].z = tab.p[c].z;
    }
    t.color = tab.colour;
    t.room = 0;
    views.scene.triangles.push_back(t);
  }
  views.posed_folder = folder;
  views.posed = posed;
}

}  // namespace

StatusModelViews& status_model_views(MenuResources& resources) {
  if (!resources.model_views) resources.model_views = std::make_shared<StatusModelViews>();
  return *resources.model_views;
}

const Bytes& status_item_model_file(MenuResources& resources, std::uint32_t model) {
  const auto found = resources.item_models.find(model);
  if (found != resources.item_models.end()) return found->second;
  namespace fs = std::filesystem;
  const std::string name = archive_entry_name(model) + ".bin";
  // Without a mods root the path stays empty, and the check below goes straight to the data root.
  const fs::path mod = resources.mods_root.empty() ? fs::path() : resources.mods_root / "items" / name;
  Bytes bytes;
  if (!mod.empty() && fs::exists(fs::status(mod))) {
    bytes = read_asset(mod, kMaxAssetBytes);
  } else {
    bytes = read_asset(resources.data_root / "archives/ITEM1" / (archive_entry_name(model - 1) + ".bin"),
                       kMaxAssetBytes);
  }
  // The entry is made only after the read has returned, so a read that throws leaves no empty file
  // in the cache.
  return resources.item_models[model] = std::move(bytes);
}

const StatusViewModel* status_view_model(MenuResources& resources, std::uint32_t model) {
  StatusModelViews& views = status_model_views(resources);
  StatusViewModel& kept = views.models[model];
  if (kept.failed) return nullptr;
  // The load below stores the textures as its last result, so an entry here stands for a finished
  // load.
  if (resources.item_textures.count(model) != 0) return &kept;
  // Marked failed until it has loaded whole, so that a throw is told once.
  kept.failed = true;
  const Bytes& bytes = status_item_model_file(resources, model);
  kept.objects = ItemModelObjects(AssetView(bytes));
  // Only the textures of this decode are kept. The triangles that get drawn come from the posed
  // decode in model_view_decode.
  Scene decoded = decode_item_asset(bytes, nullptr);
  apply_texture_overrides(decoded, resources.data_root, resources.mods_root,
                          std::filesystem::path("items") / archive_entry_name(model));
  resources.item_textures[model] = std::move(decoded.textures);
  kept.failed = false;
  return &kept;
}

std::array<float, 16> status_model_matrix(float distance, const std::array<float, 16>& rotation,
                                          const NJS_VECTOR& offset, float scale) {
  std::array<float, 16> m;
  matrix_unit(m.data());
  // The order of these calls is part of the result, since matrix products do not commute: with the
  // offset and the rotation exchanged, the model would stand in another place.
  matrix_translate(m.data(), 0, 0, distance);
  matrix_multiply(m.data(), rotation.data());
  matrix_translate(m.data(), offset.x, offset.y, offset.z);
  matrix_scale(m.data(), scale, scale, scale);
  return m;
}

void status_render_view(SceneRaster& raster, const Scene& scene, const std::array<float, 16>& view) {
  raster.render_view(scene, view, projection_aspect * kModelViewAspectScale * kModelViewFocal, kModelViewFocal,
                     false, {}, kModelViewNear, 0.0f, 320.0f, 240.0f);
}

void status_copy_view(MenuCanvas& canvas, const SceneRaster& raster, std::int32_t x, std::int32_t y,
                      std::int32_t first_row, std::int32_t end_row, std::int32_t first_column,
                      std::int32_t end_column) {
  // The ranges are cut to the raster and to the canvas at once. With x = 500 on a canvas 640 wide,
  // end_column becomes 140; with x = -20, first_column becomes 20.
  first_row = std::max({first_row, 0, -y});
  end_row = std::min({end_row, raster.height, canvas.height - y});
  first_column = std::max({first_column, 0, -x});
  end_column = std::min({end_column, raster.width, canvas.width - x});
  // std::copy needs a range that does not run backwards, so an empty column range must leave here.
  // An empty row range just ends the loop at once.
  if (first_column >= end_column) return;
  for (std::int32_t row = first_row; row < end_row; ++row) {
    const std::uint32_t* from = raster.color.data() + std::size_t(row) * std::size_t(raster.width);
    // x + first_column >= 0: a view placed left of the canvas starts at its first visible column.
    std::uint32_t* to =
        canvas.pixels + std::size_t(y + row) * std::size_t(canvas.width) + std::size_t(x + first_column);
    std::copy(from + first_column, from + end_column, to);
  }
}

void draw_item_model_view(MenuResources& resources, MenuCanvas& canvas, const StatusScreen& screen,
                          std::int32_t item, const StatusPanelPoints& points) {
  const std::uint32_t id = std::uint32_t(item);
  const std::uint32_t model = item_model_id(id);
  const StatusViewModel* loaded = status_view_model(resources, model);
  if (!loaded) return;
  StatusModelViews& views = status_model_views(resources);
  const ItemInspection& inspection = screen.inspection;
  const bool inspected = inspection.shown_item() == item;
  // The opening ticks are part of the pose, so an item that is opening is decoded again whenever
  // they change. An item that is not the inspected one is posed with 0.
  const StatusPosedScene posed{1, model, item, inspected ? inspection.open_ticks() : 0};
  if (views.posed != posed) {
    views.instance.work_matrices.clear();  // the folder's, when it was posed last
    pose_item_model(loaded->objects, id, posed.progress, views.instance);
    model_view_decode(views, resources.item_models[model], posed);
  }

  // The extent comes from the posed corners, so this has to follow the decode above. It is taken
  // before the loan, which changes only the textures.
  const float scale = item_model_scale(id, model_view_extent(views.scene));
  const float distance = inspection.active() ? inspection.camera_distance() : inspection.rest_distance();
  const NJS_VECTOR offset = inspected ? inspection.offset() : item_hoseipos(id);
  const std::array<float, 16> rotation = item_model_matrix(screen.angles, inspection.spin());
  // The loan has to come after status_view_model, which fills the texture entry, and it lasts to
  // the end of the function.
  const ModelViewTextureLoan loan(views.scene, resources.item_textures[model]);
  status_render_view(views.item_raster, views.scene, status_model_matrix(distance, rotation, offset, scale));
  status_copy_view(canvas, views.item_raster, points[2][0] + kModelViewLeft, points[2][1] + kModelViewTop, 0,
                   kItemViewHeight, 0, kItemViewWidth);
}

void draw_folder_model_view(MenuResources& resources, MenuCanvas& canvas, const StatusScreen& screen,
                            const ItemWork& items, const StatusPanelPoints& points) {
  const StatusViewModel* loaded = status_view_model(resources, kFolderModelItem);
  if (!loaded) return;
  StatusModelViews& views = status_model_views(resources);
  FileFolderScene& folder = views.folder_scene;
  // The folder is laid out anew on each frame into folder_scene, while posed_folder keeps the
  // layout last decoded.
  screen.folder.build_scene(loaded->objects, items, folder);

  const StatusPosedScene posed{2, kFolderModelItem, 0, 0};
  // The layouts are compared byte by byte, so FileFolderScene must hold its data in place: a
  // pointer or a growing container in it would be compared by address and not by content.
  if (views.posed != posed || std::memcmp(&folder, &views.posed_folder, sizeof folder) != 0)
    model_view_pose_folder(views, resources.item_models[kFolderModelItem], posed);

  // The folder has a fixed orientation and no spin; the screen's angles do not turn it.
  const std::array<float, 16> rotation =
      item_model_matrix(item_display_orientation(std::int32_t(kFolderModelItem)), {0, 0, 0});
  const ModelViewTextureLoan loan(views.scene, resources.item_textures[kFolderModelItem]);
  status_render_view(views.folder_raster, views.scene,
                     status_model_matrix(kFolderDistance, rotation, {0, 0, 0}, kFolderScale));
  // One count of a bar hides two pixels on each of its two sides. With bar_a 11 and bar_b 22,
  // columns 22 to 329 and rows 44 to 139 are copied. With full bars, 23 and 46, the rows run from
  // 92 to 92 and nothing is copied.
  const std::int32_t bar_a = screen.layout.bar_a, bar_b = screen.layout.bar_b;
  status_copy_view(canvas, views.folder_raster, points[2][0] + kModelViewLeft, points[2][1] + kModelViewTop,
                   2 * bar_b, kFolderViewHeight - 2 * bar_b, 2 * bar_a, kItemViewWidth - 2 * bar_a);
}

}  // namespace orvek
