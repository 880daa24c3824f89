// The map screen's files from arbitrary bytes: the input split in two is a
// character map file and a floor file; the floor file's object tree is
// parsed and loaded and its floor code run once. Each step returns or throws
// one of the texts of the map files; anything else aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "menus/map_screen.h"

namespace {

bool map_files_fuzz_text(std::string_view what) {
  for (const std::string_view text :
       {"map chunk outside the loaded file", "map floor table outside the loaded file",
        "map floor entry outside the loaded file", "map code outside the loaded file",
        "map opcode stream does not terminate", "map object tree too long", "map object outside the node array",
        "nonfinite asset coordinate"})
    if (what == text) return true;
  return what.rfind("binary relative offset outside asset: ", 0) == 0 ||
         what.rfind("binary field outside asset: ", 0) == 0;
}

template <typename F>
void map_files_fuzz_step(F&& step) {
  try {
    step();
  } catch (const std::runtime_error& e) {
    if (!map_files_fuzz_text(e.what())) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t split = std::min<std::size_t>(size - 2, std::size_t(data[0]) << 8 | data[1]);
  const std::uint8_t* body = data + 2;
  orvek::MapScreenState map;
  map.hooks.test_flag = [](std::uint32_t bank, std::uint32_t bit) { return ((bank ^ bit) & 1) != 0; };
  map.hooks.apply_flag = [](std::uint32_t, std::uint32_t, std::uint32_t) {};
  map.hooks.system_sound = [](std::int32_t, std::int32_t) {};
  map.stage_data.assign(body, body + split);
  map_files_fuzz_step([&] { map.parse_map_file(); });
  map.stage_data.assign(body + split, data + size);
  map_files_fuzz_step([&] { map.parse_floor_file(); });
  if (map.status != 5) return 0;
  map_files_fuzz_step([&] {
    std::vector<orvek::MapNode> nodes;
    orvek::parse_map_object_tree(nodes, map.stage_data, map.stage_model, map.stage_model_length);
    map.load_objects(std::move(nodes));
  });
  map_files_fuzz_step([&] { map.run_floor_code(); });
  return 0;
}
