// Item models from arbitrary bytes: the object table reads whole or throws a
// std::runtime_error. A table that reads is then posed for every inspection
// class the first byte picks (hide masks walked over links that may run in
// cycles, opening parts turned) and, with four objects, laid out as the file
// folder with every file obtained.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "assets/angles.h"
#include "menus/file_folder.h"
#include "menus/item_examine_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool table_ready = (orvek::init_sine_table(), true);
  (void)table_ready;
  if (size < 2) return 0;
  const std::uint8_t pick = data[0];
  orvek::ItemModelObjects model;
  try {
    model = orvek::ItemModelObjects(orvek::AssetView(data + 1, size - 1));
  } catch (const std::runtime_error&) {
    return 0;
  }
  const auto count = static_cast<std::int32_t>(model.objects.size());
  for (const orvek::ItemModelObject& o : model.objects) {
    if (o.child < -1 || o.child >= count || o.sibling < -1 || o.sibling >= count) std::abort();
  }
  // Items whose classes hide parts, open on x or z, or reset the root.
  const std::uint32_t items[] = {21, 43, 55, 63, 83, 106, 118, 128, 139, pick % 156u};
  orvek::ModelInstance instance;
  for (const std::uint32_t id : items) {
    orvek::pose_item_model(model, id, pick % 30, instance);
    if (instance.node_flags.size() != model.objects.size()) std::abort();
    if (!instance.poses.empty() && instance.poses.size() != model.objects.size()) std::abort();
  }
  orvek::ItemWork items_work;
  items_work.file_flags() = 0xFFFFFF;
  orvek::FileFolder folder;
  folder.open(items_work, pick & 1, false);
  for (int t = 0; t < (pick >> 2); ++t) folder.update(items_work, (pick & 2) ? orvek::kFolderConfirm : orvek::kFolderNext);
  try {
    orvek::FileFolderScene scene;
    folder.build_scene(model, items_work, scene);
    if (scene.triangle_count > scene.triangles.size()) std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}
