#pragma once
// The status screen's two 3D views: the model of the item being examined (or
// shown by the world) and the file folder with its tabs. Each frame the model
// is posed, rendered by the scene raster into a picture of its own and copied
// onto the canvas over the portrait panel. Model files, their object tables
// and their textures are kept in the menu resources from the first frame on,
// so that later frames only pose and draw.
#include <array>
#include <cstdint>
#include <map>

#include "assets/mdl_decode.h"
#include "assets/scene.h"
#include "menus/file_folder.h"
#include "menus/item_model_objects.h"
#include "menus/menu_resources.h"
#include "menus/status_sprites.h"
#include "render/scene_raster.h"

namespace orvek {

struct StatusScreen;

inline constexpr std::int32_t kItemViewWidth = 352;
inline constexpr std::int32_t kItemViewHeight = 196;
inline constexpr std::int32_t kFolderViewHeight = 184;
inline constexpr std::uint32_t kFolderModelItem = 139;
// Where the views' pictures go: (P(2).x + 60, P(2).y + 32).
inline constexpr std::int32_t kModelViewLeft = 60;
inline constexpr std::int32_t kModelViewTop = 32;

// A model of the views as it is kept between frames.
struct StatusViewModel {
  bool failed = false;  // its loading threw once; it is not drawn again
  ItemModelObjects objects;
};

// What the scene of the views was last posed as: a model is decoded again
// only when this changes (the view matrix is applied by the raster).
struct StatusPosedScene {
  std::int32_t kind = 0;  // 0 none, 1 an item, 2 the folder
  std::uint32_t model = 0;
  std::int32_t item = 0;
  std::int32_t progress = 0;
  bool operator==(const StatusPosedScene&) const = default;
};

// What the views keep between frames: their rasters, the scene of the last
// pose (built in storage that is reused) and the loaded models.
struct StatusModelViews {
  SceneRaster item_raster{kItemViewWidth, kItemViewHeight};
  SceneRaster folder_raster{kItemViewWidth, kFolderViewHeight};
  Scene scene;
  StatusPosedScene posed;
  ModelDecodeStore store;
  ModelInstance instance;
  FileFolderScene folder_scene, posed_folder;
  std::map<std::uint32_t, StatusViewModel> models;  // by model number
};

// The resources' views, made on first use.
StatusModelViews& status_model_views(MenuResources& resources);

// The file of model m: items/<m>.bin of the mods root when it exists (a
// regular file; another kind throws the file system's error), else
// archives/ITEM1/<m - 1>.bin of the data root, at most 8 MiB; kept in the
// resources' model cache.
const Bytes& status_item_model_file(MenuResources& resources, std::uint32_t model);

// Model m with its textures (overridden from the set items/<m>), loaded on
// first use; null when loading it failed before. A failing load throws its
// error once and leaves the model marked failed.
const StatusViewModel* status_view_model(MenuResources& resources, std::uint32_t model);

// The view matrix of an item view: unit, translate (0, 0, distance), the
// rotation, translate (offset), scale (s).
std::array<float, 16> status_model_matrix(float distance, const std::array<float, 16>& rotation,
                                          const NJS_VECTOR& offset, float scale);

// Renders the scene as the views do: projection (aspect x 1.174 x 500, 500),
// near 0.05, centre (320, 240).
void status_render_view(SceneRaster& raster, const Scene& scene, const std::array<float, 16>& view);

// Copies the raster's rows first_row..end_row - 1 and columns
// first_column..end_column - 1 to the canvas with its top left at (x, y),
// clipped to the canvas (no blending).
void status_copy_view(MenuCanvas& canvas, const SceneRaster& raster, std::int32_t x, std::int32_t y,
                      std::int32_t first_row, std::int32_t end_row, std::int32_t first_column,
                      std::int32_t end_column);

// The item model of the examine view or of the shown item: posed (with the
// inspection's opening when it is the item inspected), scaled to its
// extent, turned by the screen's angles and the inspection's spin, drawn
// 352 x 196 at (P(2).x + 60, P(2).y + 32).
void draw_item_model_view(MenuResources& resources, MenuCanvas& canvas, const StatusScreen& screen,
                          std::int32_t item, const StatusPanelPoints& points);

// The file folder (model 139) with the tabs of the obtained files, 352 x 184
// at the same place, the rows and columns the bars cover left out.
void draw_folder_model_view(MenuResources& resources, MenuCanvas& canvas, const StatusScreen& screen,
                            const ItemWork& items, const StatusPanelPoints& points);

}  // namespace orvek
