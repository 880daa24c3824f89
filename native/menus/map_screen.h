#pragma once
// The in-game map screen: the floor plans of eleven maps of up to six floors,
// the player's marker on the floor the player stands on, browsing to the
// neighbouring floors and maps the event flags have opened, and a room cursor.
//
// MapScreenState is the whole screen: a state machine the host steps once a
// tick, a pool of small tasks that draw, the navigation graph over (map,
// floor) cells, the map files read through the archive hook, a camera looking
// straight down at the floor, and a draw list rebuilt every tick, which the
// map conversion (events/map_scene.h) turns into a scene.
//
// Files (map_files.cpp, map_floor_code.cpp): the character map file (archive
// 5, file = player id) holds the marker models, their texture bundle and the
// floor table; floor file 5 + 6 x map + floor holds the floor code, the
// object tree and its textures, both in the MPAC chunk container.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "assets/asset_view.h"
#include "assets/not_built_set.h"

namespace orvek {

// Kinds of OverlayDrawItem.
inline constexpr std::uint32_t kMapFill = 0;
inline constexpr std::uint32_t kMapLine = 1;
inline constexpr std::uint32_t kMapSprite = 2;
inline constexpr std::uint32_t kMapMarker = 3;
inline constexpr std::uint32_t kMapObject = 4;
inline constexpr std::uint32_t kMapCompass = 5;

// One entry of the map's draw list, laid out in the 640 x 480 screen.
struct OverlayDrawItem {
  std::uint32_t kind = 0;
  std::array<float, 8> points{};  // four (x, y) pairs: quad corners, line ends, the sprite's position
  float depth = 0;                // signed; the view depth is -depth
  std::uint32_t color = 0;        // 0xAARRGGBB of quads, lines, sprites and the compass
  std::uint32_t flags = 0;        // 0x60 quads, 0x40 lines (0 pixel-centred), 0x22 sprites
  std::int32_t sprite = -1;       // row of the sprite table, -1 unused
  std::uint8_t texture_set = 0;   // sprites: 1 the second sheet (sprite 17)
  std::int32_t model = -1;        // marker model (kind 3) or node index (kind 4), -1 unused
  std::int32_t palette = -1;      // palette index of kinds 3 and 4, -1 unused
  std::array<float, 4> components{};  // alpha, red, green, blue in 0..1
  std::array<float, 16> matrix{};     // model matrix: row vectors, translation in row 3
};
using MapDrawItem = OverlayDrawItem;

// What the map screen is told when it opens and on every tick it shows: who
// plays where, the tick's pressed pad bits, the event flag words it reads,
// the fade colour to return to and the event's map location. Laid out as the
// map screen reads it, 24 words.
struct MapScreenRequest {
  std::uint32_t player = 0;  // current player id of the item record
  std::uint32_t stage = 0;   // stage and room of the current room, 0 without a world
  std::uint32_t room = 0;
  float x = 0, y = 0, z = 0;  // the player's position
  std::int32_t marker_angle_x = 0;
  std::int32_t angle_y = 0;
  std::int32_t marker_angle_z = 0;
  std::uint32_t pad_pressed = 0;  // 0x1 up, 0x2 down, 0x4 left, 0x8 right, 0x100 switch, 0x1000/0x2000 close
  float zoom_out = 0, zoom_in = 0;
  std::array<std::uint32_t, 2> unused{};
  std::uint32_t label = 0;          // label selector
  std::uint32_t state_flags = 0;    // bank 5 word 0, 0 without an event interpreter; 0x8 waits
  std::uint32_t control_flags = 0;  // bank 10 word 0, 0 without an event interpreter; 0x2 a fade runs
  std::uint32_t fade_colour = 0;    // the global fade's previous target colour
  std::array<std::uint32_t, 4> map_words{};  // the event's location: unused, map, floor, room
  std::int32_t archive = 5;
  float screen_distance = 500.0f;
};
static_assert(sizeof(MapScreenRequest) == 96);
static_assert(offsetof(MapScreenRequest, pad_pressed) == 36 && offsetof(MapScreenRequest, state_flags) == 60 &&
              offsetof(MapScreenRequest, map_words) == 72 && offsetof(MapScreenRequest, screen_distance) == 92);

// A node record as the map conversion reads it: 40 bytes, its last word the
// node's index in the floor file's node array (the model object it shows).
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

// The item numbers of the map's 22 item rows and their flags (bank 9), in
// table order: the first two rows share flag 96.
inline constexpr std::array<std::uint8_t, 22> kMapItemNumbers = {59, 86, 84, 56, 51, 67, 68, 33, 73, 62, 93,
                                                                 76, 75, 89, 90, 81, 92, 105, 66, 44, 46, 108};
inline constexpr std::array<std::uint8_t, 22> kMapItemFlags = {96,  96,  97,  98,  99,  100, 101, 102,
                                                               103, 104, 105, 106, 107, 108, 109, 110,
                                                               111, 112, 113, 114, 115, 116};

// One node of a floor's object tree: parsed in pre-order, then flattened to
// world space (links -1 afterwards).
struct MapNode {
  float x = 0, y = 0, z = 0;
  std::int32_t rx = 0, ry = 0, rz = 0;
  std::int32_t child = -1, sibling = -1;
  std::uint8_t has_model = 0;
  std::int32_t index = 0;  // the node's place in the file's node array: its model object
};

// One (map, floor) cell of the navigation graph; links are cell indices.
struct MapCell {
  std::int32_t present = 0, map = 0, floor = 0;
  std::int32_t higher_floor = -1, lower_floor = -1, higher_map = -1, lower_map = -1;
};

// A room of the shown floor, placed by the floor code; its nearest other
// room in each quadrant (0 +x, 1 +z, 2 -x, 3 -z).
struct MapRoomPoint {
  std::int32_t id = 0;
  float x = 0, y = 0, z = 0;
  std::array<std::int32_t, 4> neighbour{-1, -1, -1, -1};
};

// A (map, floor) pair; map -1 is none.
struct MapFloorPair {
  std::int32_t map = -1, floor = 0;
};

// A slice of a loaded file.
struct MapChunk {
  std::uint64_t offset = 0, length = 0;
};

// One slot of the task pool. The words a kind does not use stay zero.
struct MapTask {
  std::int32_t step = 0, value = 0;
  std::uint32_t state_mask = 0;
  std::int32_t sprite = -1;
  std::uint32_t color = 0;
  float x = 0, y = 0, depth = 0;
  std::int32_t direction = 0;  // arrows; the condition of a transition
  std::int32_t phase = 0;      // bobbing phase, alpha counter, crosshair timer
  std::int32_t target = 0;     // crosshair target set; the next state of a transition
  std::array<float, 8> coords{};  // the crosshair's two lines; the compass's x, y, z, scale
  std::int32_t kind = -1, prev = -1, next = -1;
  std::uint8_t alive = 0;
};

// Flag bits of MapScreenState::flags.
inline constexpr std::uint32_t kMapFileParsed = 0x8;
inline constexpr std::uint32_t kMapFloorTextures = 0x10;
inline constexpr std::uint32_t kMapCameraSet = 0x40;
inline constexpr std::uint32_t kMapRoomsLinked = 0x100;
inline constexpr std::uint32_t kMapRoomMode = 0x200;
inline constexpr std::uint32_t kMapClosing = 0x400;

// States of MapScreenState::status.
inline constexpr std::int32_t kMapBrowse = 7;
inline constexpr std::int32_t kMapRooms = 8;
inline constexpr std::int32_t kMapFinished = 9;
inline constexpr std::int32_t kMapWaiting = 10;
inline constexpr std::int32_t kMapNoMap = 11;

inline constexpr std::int32_t kMapTaskSlots = 26;
inline constexpr std::int32_t kMapMaxNodes = 4096;
inline constexpr std::int32_t kMapMaxRoomPoints = 64;
inline constexpr std::int32_t kMapRows = 11, kMapColumns = 6;

struct MapScreenState {
  MapScreenState();

  // ---- control ----
  std::uint32_t flags = 0;  // bits 0..2: 1 << mode, then the kMap* bits
  std::int32_t status = 0;  // the state, 0..11
  std::int32_t frame = 0;
  std::int32_t load_step = 0;
  std::int32_t archive = 5;
  // ---- input ----
  std::uint32_t pad = 0;
  float zoom_out = 0, zoom_in = 0;
  // ---- position ----
  std::int32_t player_map = 0, shown_map = 0, room_key = 0, shown_floor = 0, displayed_floor = 0, stage = 0;
  std::int32_t player_room_key = 0, player_floor = 0;
  // ---- camera ----
  std::array<float, 3> centre{}, target_centre{}, home_centre{};
  float zoom_max = 0, zoom_min = 0;
  std::array<std::int32_t, 3> angles{};
  float distance = 600.0f, home_distance = 600.0f, target_distance = 600.0f;
  std::array<float, 16> view{}, model{};
  // ---- floor code ----
  std::int32_t room_code = 0;
  std::int32_t node = -1;
  std::uint64_t stream = 0;  // the floor code's first word in the load buffer, 0 none
  std::int32_t condition = 0;
  // ---- look ----
  std::array<float, 5> background{0, 0, 640, 480, -1600.0f};
  float vertical_scale = 0.001f, applied_vertical_scale = 0.001f;
  std::array<float, 3> ambient{}, diffuse{0.6f, 0.6f, 0.6f};
  std::array<std::int32_t, 2> light_angles{-0x4000, 0};
  std::array<std::array<float, 4>, 32> palette{};
  std::uint32_t background_colour = 0, grid_colour = 0, ruler_colour = 0;
  // ---- event location (mode 1) ----
  std::int32_t event_map = 0, event_floor = 0, event_room_key = 0;
  // ---- room mode ----
  std::int32_t selected_room = 0, selection_a = 0, selection_b = 0;
  // ---- room points ----
  std::vector<MapRoomPoint> room_points;
  std::int32_t player_point = -1, cursor_point = 0;
  // ---- navigation ----
  std::array<MapFloorPair, 4> neighbour_pairs{};  // up, down, left, right
  std::vector<MapCell> cells;
  std::int32_t rows = kMapRows, columns = kMapColumns;
  // ---- host ----
  MapScreenRequest request;
  MapScreenHooks hooks;
  // ---- files: what the map conversion reads ----
  Bytes stage_data;  // the load buffer: the file just read, then the floor file
  Bytes map_data;    // the character map file once parsed
  std::int32_t map_generation = 0;     // the map-data load counter
  std::int32_t object_generation = 0;  // the floor load counter
  // ---- light ----
  std::array<float, 3> light_direction{}, view_light{}, light_diffuse{}, light_ambient{};
  // ---- file layout ----
  std::uint64_t floor_table = 0;
  std::vector<MapNode> nodes;
  std::vector<std::uint64_t> marker_models;  // the model chunks' offsets in map_data
  std::vector<std::uint64_t> marker_model_lengths;
  bool has_map_textures = false;
  std::uint64_t map_textures = 0;  // the texture chunk in map_data
  bool has_stage_textures = false;
  std::uint64_t stage_textures = 0;  // the floor texture chunk in stage_data
  std::uint64_t stage_texture_length = 0;
  bool has_stage_model = false;
  std::uint64_t stage_model = 0;  // the object-tree chunk in stage_data
  std::uint64_t stage_model_length = 0;
  std::vector<MapObjectRecord> objects;  // one per node: the conversion's view of the nodes
  // ---- output ----
  std::vector<OverlayDrawItem> draw_list;
  std::vector<std::uint32_t> requested_files;  // file numbers the map asked for
  std::uint8_t result_taken = 0;
  // ---- tasks ----
  std::vector<MapTask> tasks;

  // The showing's mode (0 the map key, 1 an event, 2 the status screen).
  std::int32_t mode = 0;
  MapDrawStatistics rendered;
  NotBuiltSet not_built;

  // ---- lifecycle (map_screen.cpp) ----
  // A new showing: a fresh state keeping the hooks and both load counters
  // (each one up). Throws "map screen needs the native flag owner" or "...
  // inventory owner" from sync_map_flags.
  void reset(std::int32_t mode, const MapScreenRequest& request);
  // One tick: the state machine, the view, the palette, the tasks; false
  // once the screen has finished.
  bool build_view(const MapScreenRequest& request);
  // Takes a parsed object tree: flattened to world space, no current node.
  void load_objects(std::vector<MapNode> parsed);
  void set_options();
  void sync_map_flags();
  void update_view_matrix();
  std::int32_t spawn_task(std::int32_t kind, std::int32_t value);
  void free_task(std::int32_t slot);
  void start_transition(std::int32_t condition, std::int32_t next_state, std::int32_t value);
  // 0 when the transition's condition is met.
  std::int32_t transition_done(std::int32_t condition, MapTask& task);

  // ---- files (map_files.cpp) ----
  void parse_map_file();
  void parse_floor_file();
  void flatten_nodes();
  // ---- floor code (map_floor_code.cpp) ----
  void run_floor_code();

  // ---- navigation (map_navigation.cpp) ----
  void build_navigation();
  MapCell* cell(std::int32_t map, std::int32_t floor);
  void link_cells(std::uint32_t source, std::uint32_t target, std::int32_t present);
  void neighbours();
  void link_room_points();
  std::int32_t browse_transition(MapTask& task);
  std::int32_t room_transition(MapTask& task);
  void browse_arrow_input(MapTask& task);
  void floor_model_task(std::int32_t slot);

  // ---- drawing (map_drawing.cpp) ----
  void add_quad(const std::array<float, 8>& corners, float depth, std::uint32_t colour);
  void add_line(float x0, float y0, float x1, float y1, float depth, std::uint32_t colour);
  void add_centred_line(float x0, float y0, float x1, float y1, float depth, std::uint32_t colour);
  void add_sprite(float x, float y, float z, std::uint32_t colour, std::int32_t sprite);
  void add_marker(std::int32_t kind, float x, float y, float z, std::int32_t palette_index);
  void add_node_model(std::int32_t node_index, std::int32_t colour);
  std::int32_t spawn_arrow(std::int32_t row, std::int32_t value);
  void update_palette();
  void run_task(std::int32_t slot);
  // A palette entry as a colour word.
  std::uint32_t palette_word(std::int32_t index) const;

 private:
  void reset_tasks();
  void run_state();
  void draw_background();
  void draw_frame();
  void compass_task(MapTask& task);
  void crosshair_task(MapTask& task);
  void legend_task(std::int32_t slot);
  void ruler_task(std::int32_t slot);
  void sprite_task(std::int32_t slot, bool fading);
  void bobbing_arrow_task(std::int32_t slot, bool room_arrow);
};

// Floor-table search: (map << 16) | floor of the entry for the room key at
// this height, or 0xFFFFFFFF for none. Throws "map floor table outside the
// loaded file" or "map floor entry outside the loaded file".
std::uint32_t map_floor_lookup(const std::uint8_t* table, std::uint64_t size, std::int32_t room_key, float height);

// The object tree of floor-file chunk 1 in pre-order. Throws "map object
// tree too long", "map object outside the node array", "nonfinite asset
// coordinate" and the bounded reader's texts.
void parse_map_object_tree(std::vector<MapNode>& out, const Bytes& buffer, std::uint64_t offset, std::uint64_t length);

// The node index a record names.
inline std::uint32_t map_object_geometry(const MapObjectRecord& record) {
  return std::uint32_t(record[36]) | std::uint32_t(record[37]) << 8 | std::uint32_t(record[38]) << 16 |
         std::uint32_t(record[39]) << 24;
}

}  // namespace orvek
