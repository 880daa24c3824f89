// The map screen's background and frame as pixels: the two tasks' items
// through the map conversion and the software raster, judged by PIL against
// a picture drawn from the layout's own numbers (map_frame_judge.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/map_scene.h"
#include "fixtures/bytes.h"
#include "fixtures/png.h"
#include "fixtures/run_program.h"
#include "menus/map_screen.h"
#include "render/scene_raster.h"

namespace {

using namespace orvek;

// The frame of a browse tick with only the background and frame tasks, at
// the raster's supersampling `ss`.
std::vector<std::uint32_t> map_frame_pixels(std::int32_t ss) {
  MapScreenState map;
  map.status = kMapBrowse;
  map.update_palette();
  map.run_task(map.spawn_task(0, 0));
  map.run_task(map.spawn_task(1, 0));
  MapRenderer renderer;
  SceneRaster raster(640, 480);
  raster.supersampling = ss;
  build_overlay_scene(renderer, raster, map);
  return raster.color;
}

TEST(MapFrame, TheBackgroundAndFrameLieWhereTheirNumbersPutThem) {
  fixtures::TempDir dir;
  for (const std::int32_t ss : {1, 2}) {
    const std::string png = (dir / ("frame" + std::to_string(ss) + ".png")).string();
    fixtures::write_png(png, 640, 480, map_frame_pixels(ss));
    const fixtures::ProgramResult judged = fixtures::run_program(
        "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/menus/map_frame_judge.py", png});
    EXPECT_EQ(judged.status, 0) << "supersampling " << ss << ": " << judged.out << judged.err;
  }
}

}  // namespace
