#pragma once
// The host's side of the map screen for tests and benchmarks: event flags,
// the carried items, the sample disc's map files as archive 5, the sounds
// asked for and a fade that runs for three ticks.
#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "fixtures/sample_map.h"
#include "menus/map_screen.h"

namespace maptest {

// The host's side of the screen: flags, items, the map archive, sounds and
// a fade that runs for three ticks.
struct MapScreenHost {
  std::set<std::pair<std::uint32_t, std::uint32_t>> flags{{8, 4}, {8, 5}};
  std::array<std::uint32_t, 16> items{};
  std::map<std::uint32_t, orvek::Bytes> files = fixtures::sample_map_files();
  std::vector<std::int32_t> sounds;
  std::vector<std::pair<std::uint32_t, float>> fades;
  int fade_ticks = 0;

  void bind(orvek::MapScreenState& map) {
    map.hooks.test_flag = [this](std::uint32_t bank, std::uint32_t bit) { return flags.contains({bank, bit}); };
    map.hooks.apply_flag = [this](std::uint32_t bank, std::uint32_t bit, std::uint32_t op) {
      if (op == 0) flags.insert({bank, bit});
      if (op == 1) flags.erase({bank, bit});
    };
    map.hooks.inventory = [this] { return items; };
    map.hooks.archive_entry = [this](std::uint32_t archive, std::uint32_t file) {
      const auto found = files.find(file);
      return archive == 5 && found != files.end() ? found->second : orvek::Bytes{};
    };
    map.hooks.system_sound = [this](std::int32_t, std::int32_t n) { sounds.push_back(n); };
    map.hooks.fade = [this](std::uint32_t argb, float frames) {
      fades.emplace_back(argb, frames);
      fade_ticks = 3;
    };
    map.hooks.fade_running = [this] { return fade_ticks > 0; };
  }

  // One host tick: the object tree once its chunk is in, then the screen.
  bool tick(orvek::MapScreenState& map, const orvek::MapScreenRequest& request) {
    if (map.stage_model_length != 0 && map.nodes.empty()) {
      std::vector<orvek::MapNode> nodes;
      orvek::parse_map_object_tree(nodes, map.stage_data, map.stage_model, map.stage_model_length);
      map.load_objects(std::move(nodes));
    }
    if (fade_ticks > 0) --fade_ticks;
    return map.build_view(request);
  }
};

}  // namespace maptest
