#pragma once
// The in-game map screen's state as the frame draws it: the console game's
// description of one map frame (a draw list of fills, lines, sprites, marker
// models, room object models and the compass), with the map file and the
// stage's floor data it refers to and the counters that say when they
// changed.
//
// Stand-in: the map screen itself (opening, paging, cursor, building the draw
// list from the map files) comes with the menus subsystem. Until then nothing
// fills this record in the runtime; the map conversion (map_scene.h) draws
// whatever it holds, and a map that opens builds no view, so it closes again
// on the next step (noted once).
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "assets/asset_view.h"
#include "assets/not_built_set.h"

namespace orvek {

// Kinds of MapDrawItem.
inline constexpr std::uint32_t kMapFill = 0;
inline constexpr std::uint32_t kMapLine = 1;
inline constexpr std::uint32_t kMapSprite = 2;
inline constexpr std::uint32_t kMapMarker = 3;
inline constexpr std::uint32_t kMapObject = 4;
inline constexpr std::uint32_t kMapCompass = 5;

// One entry of the map's draw list, laid out in the 640 x 480 screen.
struct MapDrawItem {
  std::uint32_t kind = 0;
  std::array<float, 8> points{};  // four (x, y) pairs: fill corners, line ends, the sprite's position
  float depth = 0;                // signed; the view depth is -depth
  std::uint32_t color = 0;        // 0xAARRGGBB of fills and lines; sprites take its alpha
  std::uint32_t flags = 0;        // 0x40: alpha-blended fill
  std::int32_t sprite = -1;       // row of the sprite table, -1 unused
  std::uint8_t texture_set = 0;   // sprites: 0 the map textures, else the stage textures
  std::int32_t model = -1;        // marker model or object record, -1 unused
  std::array<float, 4> components{};  // alpha, red, green, blue in 0..1
  std::array<float, 16> matrix{};     // model matrix: row vectors, translation in row 3
};

// What the map screen is told when it opens and on every tick it shows: who
// plays where, the tick's pressed pad bits, the event flag words it reads,
// the fade colour to return to and the event's four map words. Laid out as
// the map screen reads it, 96 bytes.
struct MapScreenRequest {
  std::uint32_t player = 0;  // current player id of the item record
  std::uint32_t stage = 0;   // stage and room of the current room, 0 without a world
  std::uint32_t room = 0;
  float x = 0, y = 0, z = 0;  // the player's position
  std::uint32_t zero_a = 0;
  std::int32_t angle_y = 0;
  std::uint32_t zero_b = 0;
  std::uint32_t pad_pressed = 0;
  std::array<std::uint32_t, 5> zero_c{};
  std::uint32_t state_flags = 0;    // bank 5 word 0, 0 without an event interpreter
  std::uint32_t control_flags = 0;  // bank 10 word 0, 0 without an event interpreter
  std::uint32_t fade_colour = 0;    // the global fade's previous target colour
  std::array<std::uint32_t, 4> map_words{};
  std::int32_t fixed_word = 5;
  float fixed_float = 500.0f;
};
static_assert(sizeof(MapScreenRequest) == 96);
static_assert(offsetof(MapScreenRequest, pad_pressed) == 36 && offsetof(MapScreenRequest, state_flags) == 60 &&
              offsetof(MapScreenRequest, map_words) == 72 && offsetof(MapScreenRequest, fixed_float) == 92);

// A room object record of the stage: 40 bytes, its last word the object's
// geometry number.
using MapObjectRecord = std::array<std::uint8_t, 40>;

// What the map screen calls back into the host with, in slot order; start-up
// fills the slots and an empty slot is never called.
struct MapScreenHooks {
  // 0: whether flag `flag` of bank `bank` is set (false without an interpreter).
  std::function<bool(std::uint32_t bank, std::uint32_t flag)> test_flag;
  // 1: sets (0) or clears (1) an event flag (nothing without an interpreter).
  std::function<void(std::uint32_t bank, std::uint32_t flag, std::uint32_t operation)> apply_flag;
  // 2: the 16 item words of the current player's bank.
  std::function<std::array<std::uint32_t, 16>()> inventory;
  // 3: a whole archive entry; empty when there is none.
  std::function<std::vector<std::uint8_t>(std::uint32_t archive, std::uint32_t entry)> archive_entry;
  // 4: system sound n.
  std::function<void(std::int32_t ignored, std::int32_t n)> system_sound;
  // 5: fades the picture toward 0xAARRGGBB over `frames` and marks the fade
  // running in the game's flag word.
  std::function<void(std::uint32_t argb, float frames)> fade;
  // 6: whether that fade still runs.
  std::function<bool()> fade_running;
};

// What the last conversion of a map frame drew and skipped.
struct MapCounters {
  std::int32_t fills = 0, lines = 0, sprites = 0, markers = 0, objects = 0, compass = 0, triangles = 0;
  std::int32_t sprites_without_texture = 0, markers_without_model = 0, objects_without_model = 0;
  std::int32_t draws_below_near = 0;  // vertices moved out to the near depth 2
};

// The last map frame drawn: its counters and how many marker models, object
// geometries, map textures and stage textures the drawing held.
struct MapDrawStatistics {
  MapCounters counters;
  std::uint64_t marker_models = 0, object_geometry = 0, map_textures = 0, stage_textures = 0;
};

// The flag numbers (bank 9) of the map's 22 item rows, in table order: the
// first two rows share flag 96.
inline constexpr std::array<std::uint8_t, 22> kMapItemFlags = {96,  96,  97,  98,  99,  100, 101, 102,
                                                               103, 104, 105, 106, 107, 108, 109, 110,
                                                               111, 112, 113, 114, 115, 116};

struct MapScreenState {
  std::vector<MapDrawItem> draw_list;
  Bytes map_data;    // the map file
  Bytes stage_data;  // the stage's floor file
  std::int32_t map_generation = 0;     // changes when map_data (and what lies in it) changed
  std::int32_t object_generation = 0;  // changes when stage_data changed
  std::vector<std::uint64_t> marker_models;  // MDL offsets in map_data
  bool has_map_textures = false;
  std::uint64_t map_textures = 0;      // texture bundle offset in map_data
  bool has_stage_textures = false;
  std::uint64_t stage_textures = 0;    // texture bundle offset in stage_data
  bool has_stage_model = false;
  std::uint64_t stage_model = 0;       // MDL offset in stage_data
  std::vector<MapObjectRecord> objects;

  // The screen's mode (0: closed; 11 no map) and the last map request record.
  std::int32_t mode = 0;
  std::int32_t status = 0;
  std::vector<std::uint32_t> tags;             // the first word of each tag record
  std::vector<std::uint32_t> requested_files;  // file numbers the map asked for
  MapDrawStatistics rendered;
  MapScreenRequest request;
  NotBuiltSet not_built;
  MapScreenHooks hooks;

  void reset(std::int32_t mode, const MapScreenRequest& request);
  // Whether the screen stays open: never yet.
  bool build_view(const MapScreenRequest& request);
  void set_options();
};

// The geometry number of an object record.
inline std::uint32_t map_object_geometry(const MapObjectRecord& record) {
  return std::uint32_t(record[36]) | std::uint32_t(record[37]) << 8 | std::uint32_t(record[38]) << 16 |
         std::uint32_t(record[39]) << 24;
}

}  // namespace orvek
