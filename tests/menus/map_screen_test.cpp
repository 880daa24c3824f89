// The map screen over the sample disc's map files: the showings' state
// traces in modes 0, 1 and 2, closing, the flags it keeps, the navigation
// graph and its moves, room mode, and what the drawing tasks draw (judged by
// map_check.py from the screen's numbers).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "assets/matrix.h"
#include "fixtures/allocation_count.h"
#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "fixtures/sample_map.h"
#include "menus/map_screen.h"
#include "menus/map_screen_support.h"

namespace {

using namespace orvek;
using maptest::MapScreenHost;

// Fields left unset keep their defaults from MapScreenRequest, so a test that needs other event
// words or another player changes just that part.
MapScreenRequest map_test_request(std::uint32_t player = 0) {
  MapScreenRequest r;
  r.player = player;
  r.x = -750.0f;
  return r;
}

// The hooks bound in SetUp hold a pointer to this host, so tests change the world by editing host
// directly: erasing a flag, removing a file or clearing the sounds takes effect at the next hook
// call.
class MapScreen : public ::testing::Test {
 protected:
  MapScreenState map;
  MapScreenHost host;
  MapScreenRequest request = map_test_request();

  // Binding comes before any reset, because reset already calls the flag and inventory hooks and
  // throws when either is missing.
  void SetUp() override { host.bind(map); }
  // The pad is rewritten on every call, so a press lasts exactly one tick and a plain tick()
  // releases it. The result is build_view's own: it turns false once the screen has closed.
  bool tick(std::uint32_t pad = 0) {
    request.pad_pressed = pad;
    return host.tick(map, request);
  }
  // Records the state left behind by each tick, not the one it started from, so the first entry is
  // already the outcome of the first tick. No button is down meanwhile.
  std::vector<std::int32_t> trace(int ticks) {
    std::vector<std::int32_t> states;
    for (int k = 0; k < ticks; ++k) {
      tick();
      states.push_back(map.status);
    }
    return states;
  }
  // Links between cells are stored as positions in map.cells, with -1 for no link. The pointer
  // difference gives that position without the tests knowing the grid's layout; m and f must name
  // a cell inside the grid.
  std::int32_t cell_index(std::int32_t m, std::int32_t f) { return static_cast<std::int32_t>(map.cell(m, f) - map.cells.data()); }
};

TEST_F(MapScreen, ShowingsInModes0And2LoadThePlayersFloor) {
  for (const std::int32_t mode : {0, 2}) {
    SCOPED_TRACE(mode);
    // Both passes share one host. Without the clearing, mode 2's expected empty list would still
    // hold the sound of mode 0.
    host.sounds.clear();
    map.reset(mode, request);
    // The low three flag bits hold the mode as a single set bit: mode 0 gives 1 and mode 2 gives
    // 4.
    EXPECT_EQ(map.flags & 7u, 1u << mode);
    EXPECT_EQ(host.sounds, mode == 2 ? std::vector<std::int32_t>{} : std::vector<std::int32_t>{3});
    // State 10 comes up twice, and two files are requested on the way. The repeated 7 at the end
    // shows that the screen stays in browse once it gets there.
    EXPECT_EQ(trace(8), (std::vector<std::int32_t>{1, 10, 2, 10, 4, 5, 7, 7}));
    // The second number follows the floor: 5 for floor 0 here, 6 for floor 1 in the event test
    // below.
    EXPECT_EQ(map.requested_files, (std::vector<std::uint32_t>{0, 5}));
    EXPECT_EQ(map.player_map, 0);
    EXPECT_EQ(map.player_floor, 0);
    // The nodes arrive through the host's tick, which parses the object tree once the stage model
    // has a length and no nodes are loaded yet.
    EXPECT_EQ(map.nodes.size(), 2u);
    // The floor code placed the camera and the two rooms; the player stands
    // in room 0.
    EXPECT_TRUE(map.flags & kMapCameraSet);
    // Room mode starts from this distance: its test expects a target of 785, half of 1570.
    EXPECT_EQ(map.home_distance, 1570.0f);
    ASSERT_EQ(map.room_points.size(), 2u);
    EXPECT_EQ(map.player_point, 0);
    EXPECT_EQ(map.neighbour_pairs[0].map, 0);  // up: floor 1
    EXPECT_EQ(map.neighbour_pairs[0].floor, 1);
    // A map of -1 means that nothing lies in that direction, here below floor 0.
    EXPECT_EQ(map.neighbour_pairs[1].map, -1);
    // Opening fade to the remembered colour, browse sound.
    EXPECT_EQ(host.fades.front().second, 8.0f);
    EXPECT_NE(std::find(host.sounds.begin(), host.sounds.end(), 5), host.sounds.end());
    // Both load counters moved with the reset and the parses.
    EXPECT_GE(map.map_generation, 2);
    // Lower bounds, because the second pass goes on with the same map object and its counters keep
    // what the first pass added.
    EXPECT_GE(map.object_generation, 2);
  }
}

TEST_F(MapScreen, AShowingAtAnEventsRequestShowsItsLocation) {
  request.map_words = {0, 0, 1, 2};  // map 0, floor 1, room 2
  // Mode 1 takes the location from map_words instead of the player's position. The states passed
  // through are the same as in the other modes; only the floor file differs.
  map.reset(1, request);
  EXPECT_EQ(trace(8), (std::vector<std::int32_t>{1, 10, 2, 10, 4, 5, 7, 7}));
  EXPECT_EQ(map.requested_files, (std::vector<std::uint32_t>{0, 6}));
  EXPECT_EQ(map.room_key, 2);
  EXPECT_EQ(map.shown_floor, 1);
  ASSERT_EQ(map.room_points.size(), 2u);
  // player_point is a position in room_points, not a room number, so the room has to be looked up
  // through it before its id can be compared with the requested 2.
  EXPECT_EQ(map.room_points[static_cast<std::size_t>(map.player_point)].id, 2);
  // The player stands on floor 0: no player marker on floor 1.
  for (const OverlayDrawItem& item : map.draw_list) EXPECT_FALSE(item.kind == kMapMarker && item.model == 0);
  EXPECT_EQ(map.neighbour_pairs[1].floor, 0);  // down: floor 0
}

TEST_F(MapScreen, ClosingWorksFromBrowseRoomModeAndNoMapOnly) {
  map.reset(0, request);
  tick();
  tick(0x1000);  // loading: the cancel does nothing
  tick();
  EXPECT_FALSE(map.flags & kMapClosing);
  // Three ticks have passed, so these five complete the eight of the usual trace and end in
  // browse. The ignored cancel has not delayed the loading.
  trace(5);
  ASSERT_EQ(map.status, kMapBrowse);
  tick(0x2000);
  // Cleared after the press and before the next tick, so the single sound 0 expected below must
  // come from the tick that follows the cancel, which is also the one that starts the fade.
  host.sounds.clear();
  tick(0x1);  // taken during the closing: read as nothing
  EXPECT_EQ(map.status, kMapWaiting);
  EXPECT_TRUE(map.flags & kMapClosing);
  EXPECT_EQ(map.pad, 0u);
  EXPECT_EQ(host.sounds, std::vector<std::int32_t>{0});
  EXPECT_EQ(host.fades.back(), (std::pair<std::uint32_t, float>{0xFF000000u, 8.0f}));
  EXPECT_EQ(map.shown_floor, 0);  // the up arrow did not move
  // The host's fade runs for three ticks and the screen closes after it. The limit of five turns a
  // screen that stays open into a failed check instead of an endless loop.
  bool open = true;
  for (int k = 0; k < 5 && open; ++k) open = tick();
  EXPECT_FALSE(open);
  EXPECT_EQ(map.status, kMapFinished);

  // A missing floor file: the no-map state, from which the map closes.
  map.reset(0, request);
  // Removing the file after the reset is early enough, since floor files are read during the
  // ticks. The hook then returns empty bytes, which the screen takes as a floor without a map.
  host.files.erase(5);
  EXPECT_EQ(trace(6).back(), kMapNoMap);
  // As in browse, the press takes one tick and the closing flag is checked after the next.
  tick(0x1000);
  tick();
  EXPECT_TRUE(map.flags & kMapClosing);
}

TEST_F(MapScreen, ThePlayersAndTheItemsFlags) {
  const struct {
    std::uint32_t player;
    std::uint32_t set;
  } rows[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {5, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.player);
    // All three player bits start set, so a pass needs the two wrong ones cleared as well as the
    // right one present. Bit 97 starts clear and has to stay so.
    host.flags = {{8, 1}, {8, 2}, {8, 3}, {9, 96}, {9, 116}};
    host.items = {};
    // The item's number sits in the upper half of the word. The lower half is 1 here and 0 for
    // item 108, and both items are expected to count. Player 3 carries 59 and the others 86, which
    // covers both items for bit 96.
    host.items[3] = (r.player == 3 ? 59u : 86u) << 16 | 1;  // either item sets bit 96
    host.items[7] = 108u << 16;
    map.reset(0, map_test_request(r.player));
    for (std::uint32_t bit = 1; bit <= 3; ++bit) EXPECT_EQ(host.flags.contains({8, bit}), bit == r.set) << bit;
    EXPECT_TRUE(host.flags.contains({9, 96}));
    EXPECT_TRUE(host.flags.contains({9, 116}));
    EXPECT_FALSE(host.flags.contains({9, 97}));
  }
  host.items = {};
  // With nothing carried the reset must take bit 96 away again; it is still set from the last row,
  // so this checks the clearing and not a flag that was never there.
  map.reset(0, request);
  EXPECT_FALSE(host.flags.contains({9, 96}));
}

TEST_F(MapScreen, WithoutItsHooksTheScreenSaysWhatItNeeds) {
  // Returns the message of the exception, or a fixed text when nothing was thrown, so a missing
  // error shows up as a readable mismatch.
  const auto error = [](const std::function<void()>& f) {
    try {
      f();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("(no error)");
  };
  map.hooks.inventory = nullptr;
  EXPECT_EQ(error([&] { map.reset(0, request); }), "map screen needs the native inventory owner");
  // Both hooks are missing now and the flag owner is the one named, so reset needs the flags
  // before the inventory.
  map.hooks.apply_flag = nullptr;
  EXPECT_EQ(error([&] { map.reset(0, request); }), "map screen needs the native flag owner");
  host.bind(map);
  map.hooks.archive_entry = nullptr;
  // Neither reset nor the first tick reads the archive. The second tick, where a normal showing
  // goes from state 1 to 10, is the first that does.
  map.reset(0, request);
  tick();
  EXPECT_EQ(error([&] { tick(); }), "map screen needs the archive reader");
}

// Once the screen is up its ticks allocate nothing: the draw list, the task
// pool and the room points keep their room.
TEST_F(MapScreen, ATickOfAShownMapAllocatesNothing) {
  map.reset(0, request);
  // Loading and the first drawn frames may allocate. Ten ticks, two more than the trace needs to
  // settle, get that over before the counter is read.
  trace(10);
  ASSERT_EQ(map.status, kMapBrowse);
  const std::uint64_t before = fixtures::allocation_count();
  // One of the ticks carries a press of 0x8, so the handling of the pad falls under the count too.
  for (int k = 0; k < 20; ++k) tick(k == 5 ? 0x8u : 0u);
  EXPECT_EQ(fixtures::allocation_count() - before, 0u);
}

// ---- navigation ----

TEST_F(MapScreen, TheConnectionTablesUnderTheirFlags) {
  // Table A (stages below 7), every flag set.
  for (std::uint32_t bit = 0; bit < 0x50; ++bit) host.flags.insert({8, bit});
  map.build_navigation();
  EXPECT_EQ(map.cell(0, 0)->higher_floor, cell_index(0, 1));
  EXPECT_EQ(map.cell(0, 1)->lower_floor, cell_index(0, 0));
  EXPECT_EQ(map.cell(10, 0)->lower_map, cell_index(0, 1));  // 01A0: map 10 floor 0 sorts after map 0
  EXPECT_EQ(map.cell(0, 1)->higher_map, cell_index(10, 0));
  EXPECT_EQ(map.cell(3, 1)->lower_map, cell_index(1, 1));
  // A link need not lead back to where it came from: map 1 floor 0 goes up to map 3 floor 1, whose
  // lower link goes to map 1 floor 1.
  EXPECT_EQ(map.cell(1, 0)->higher_map, cell_index(3, 1));
  // Map 2's level 512 counts as 896, above map 10 floor 2's 832.
  EXPECT_EQ(map.cell(2, 0)->lower_map, cell_index(10, 2));
  EXPECT_EQ(map.cell(10, 2)->higher_map, cell_index(2, 0));
  EXPECT_EQ(map.cell(10, 2)->lower_map, cell_index(3, 1));
  map.shown_map = 1;
  map.shown_floor = 0;
  map.neighbours();
  const std::array<std::pair<int, int>, 4> want = {{{1, 1}, {-1, 0}, {10, 1}, {3, 1}}};  // up, down, left, right
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(map.neighbour_pairs[k].map, want[k].first) << k;
    EXPECT_EQ(map.neighbour_pairs[k].floor, want[k].second) << k;
  }
  // An absent cell is passed over along the same kind of link: without flag
  // 8 (map 1 floor 1) floor 2 leads down to floor 0.
  host.flags.erase({8, 8});
  // Links and the present marks are worked out by build_navigation, so a change of flags or stage
  // shows up only after another build, followed by neighbours() for the shown cell.
  map.build_navigation();
  EXPECT_EQ(map.cell(1, 1)->present, 0);
  map.shown_floor = 2;
  map.neighbours();
  EXPECT_EQ(map.neighbour_pairs[1].map, 1);
  EXPECT_EQ(map.neighbour_pairs[1].floor, 0);
  // Table B from stage 7 on.
  map.stage = 7;
  map.build_navigation();
  EXPECT_EQ(map.cell(7, 1)->lower_floor, cell_index(7, 0));
  EXPECT_EQ(map.cell(8, 0)->lower_map, cell_index(7, 3));
  // Table A linked these two floors above. The -1 shows that a rebuild drops the old links before
  // it enters the new table.
  EXPECT_EQ(map.cell(0, 1)->lower_floor, -1);
}

TEST_F(MapScreen, Map10BeyondItsThreeFloorsIsAnError) {
  map.build_navigation();
  // The code holds the map above the low four bits and the floor in them: 0xA3 is map 10 floor 3.
  // Map 10 has floors 0 to 2 in the grid, and the bad code is tried on either side of the link.
  for (const auto& [a, b] : {std::pair{0xA3u, 0x00u}, std::pair{0x00u, 0xA5u}}) {
    try {
      map.link_cells(a, b, 1);
      ADD_FAILURE() << a << " " << b;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "map connection table references map 10 beyond AdjMapA");
    }
  }
  map.link_cells(0xB0, 0x00, 1);  // map 11 lies outside the grid: nothing
  EXPECT_EQ(map.cell(0, 0)->lower_map, -1);
}

TEST_F(MapScreen, AMoveToAnotherMapLinksItsFloorsBack) {
  for (std::uint32_t bit = 0; bit < 0x50; ++bit) host.flags.insert({8, bit});
  map.build_navigation();
  map.shown_map = 1;
  map.shown_floor = 0;
  map.status = kMapBrowse;
  // The arrow moves to a neighbour, so the pairs for the shown cell have to be filled in before it
  // runs.
  map.neighbours();
  const std::int32_t arrow = map.spawn_arrow(4, 3);  // right
  // Set on the map itself, because run_task is called without a tick that would copy the pad from
  // the request.
  map.pad = 0x8;
  map.run_task(arrow);
  EXPECT_EQ(map.status, 3);
  EXPECT_EQ(map.shown_map, 3);
  EXPECT_EQ(map.shown_floor, 1);
  // The tables alone lead map 3 floor 1 down to map 1 floor 1. After the move all three floors of
  // map 3 point to map 1 floor 0, the floor the user left, so going back returns there.
  for (std::int32_t f = 0; f < 3; ++f) EXPECT_EQ(map.cell(3, f)->lower_map, cell_index(1, 0)) << f;
  EXPECT_EQ(host.sounds, std::vector<std::int32_t>{2});
}

TEST_F(MapScreen, RoomModeMovesTheCursorByPriorityAndKeepsTheZoomInItsLimits) {
  map.reset(0, request);
  trace(8);
  ASSERT_EQ(map.status, kMapBrowse);
  // The same button enters and leaves room mode, each time through a state that lasts one tick: 6
  // on the way in, 5 on the way out.
  tick(0x100);
  EXPECT_EQ(map.status, 6);
  tick();
  EXPECT_EQ(map.status, kMapRooms);
  EXPECT_TRUE(map.flags & kMapRoomMode);
  EXPECT_EQ(map.selected_room, 0);
  EXPECT_EQ(map.target_distance, 785.0f);
  tick(0x8);  // right: room 1
  EXPECT_EQ(map.selected_room, 1);
  EXPECT_EQ(map.target_centre[0], 1000.0f);  // room 1's point
  tick(0x100);
  EXPECT_FALSE(map.flags & kMapRoomMode);
  EXPECT_EQ(map.status, 5);
  tick();
  EXPECT_EQ(map.status, kMapBrowse);

  // Five rooms: the middle one and one in each quadrant.
  MapScreenState rooms;
  host.bind(rooms);
  rooms.room_points = {{0, 0, 0, 0, {}}, {1, 10, 0, 0, {}}, {2, 0, 0, 10, {}}, {3, -10, 0, 0, {}}, {4, 0, 0, -10, {}}};
  // Fills in each room's neighbours, which the presses below follow. Without it the cursor would
  // have no links to move along.
  rooms.link_room_points();
  rooms.zoom_min = 100;
  rooms.zoom_max = 900;
  rooms.home_distance = 600;
  const struct {
    std::uint32_t pad;
    std::int32_t room;
  } presses[] = {{0xF, 1}, {0x7, 2}, {0x5, 3}, {0x1, 4}, {0x0, 0}};
  // When several directions are down, one wins in the order right (0x8), down (0x2), left (0x4),
  // up (0x1): 0xF goes to room 1 at +x, 0x7 to room 2 at +z, 0x5 to room 3 and 0x1 to room 4.
  for (const auto& p : presses) {
    SCOPED_TRACE(p.pad);
    MapTask task;
    task.step = 1;
    // Each press starts from the middle room, so the cursor and the selection left by the row
    // before are both put back.
    rooms.cursor_point = 0;
    rooms.selected_room = 0;
    rooms.pad = p.pad;
    rooms.target_distance = 300;
    EXPECT_EQ(rooms.room_transition(task), 1);
    EXPECT_EQ(rooms.selected_room, p.room);
  }
  // Huge inputs stop at zoom_max and zoom_min. An input of 100 moves the target from 300 to 305, a
  // twentieth of the input, and stays between the limits.
  for (const auto& [out, in, want] : {std::tuple{1e6f, 0.0f, 900.0f}, std::tuple{0.0f, 1e6f, 100.0f},
                                       std::tuple{100.0f, 0.0f, 305.0f}}) {
    MapTask task;
    task.step = 1;
    rooms.pad = 0;
    rooms.zoom_out = out;
    rooms.zoom_in = in;
    rooms.target_distance = 300;
    rooms.room_transition(task);
    EXPECT_EQ(rooms.target_distance, want);
  }
  // On a floor without rooms the switch does nothing in browse mode.
  MapScreenState empty;
  MapTask browse;
  browse.step = 1;
  empty.pad = 0x100;
  EXPECT_EQ(empty.browse_transition(browse), 1);
}

// ---- drawing ----

std::string map_screen_num(double v) {
  // Nine significant digits are enough to bring a float back exactly, so the judge compares the
  // screen's own values and not rounded ones.
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

// The draw list as map_check.py reads it: [kind, points, depth, colour,
// flags or sprite number].
std::string map_screen_items(const MapScreenState& map) {
  std::ostringstream s;
  s << "[";
  for (std::size_t k = 0; k < map.draw_list.size(); ++k) {
    const OverlayDrawItem& item = map.draw_list[k];
    const char* kind = item.kind == kMapFill ? "quad" : item.kind == kMapLine ? "line" : "sprite";
    // Counts coordinates, not corners: four corners for a fill, two ends for a line and one
    // position for a sprite.
    const std::size_t points = item.kind == kMapFill ? 8 : item.kind == kMapLine ? 4 : 2;
    s << (k ? ", " : "") << "[\"" << kind << "\", [";
    for (std::size_t p = 0; p < points; ++p) s << (p ? ", " : "") << map_screen_num(item.points[p]);
    s << "], " << map_screen_num(item.depth) << ", " << item.color << ", "
      << (item.kind == kMapSprite ? static_cast<std::uint32_t>(item.sprite) : item.flags) << "]";
  }
  return s.str() + "]";
}

TEST_F(MapScreen, TheDrawingTasksAgreeWithThePythonJudge) {
  std::ostringstream draws, palettes, crosshair, links;
  // Counts the cases handed to the judge: 5 draws, 3 rulers, 7 palettes, 1 crosshair and 40 link
  // sets make 56. The last check looks for this number in its output, so every added case must
  // raise it.
  int n = 0;
  // Each case gets a fresh state, so no item of another case slips in. The palette depends on the
  // frame and supplies colours, which fixes the order: frame, palette, then the task.
  const auto drawn = [&](std::int32_t kind, std::int32_t status, std::int32_t frame) {
    MapScreenState m;
    m.status = status;
    m.frame = frame;
    m.update_palette();
    const std::int32_t slot = m.spawn_task(kind, 0);
    m.run_task(slot);
    return map_screen_items(m);
  };
  draws << "{\"kind\": \"background\", \"got\": " << drawn(0, 7, 0) << "}";
  draws << ", {\"kind\": \"frame\", \"got\": " << drawn(1, 7, 0) << "}";
  for (const std::int32_t frame : {0, 9, 77}) {
    draws << ", {\"kind\": \"legend\", \"frame\": " << frame << ", \"got\": " << drawn(7, 8, frame) << "}";
    n++;
  }
  n += 2;
  for (const auto& [cx, cz, distance, wide] : {std::tuple{0.0f, 0.0f, 600.0f, false}, std::tuple{1250.0f, -33.3f, 6200.0f, false},
                                               std::tuple{-47.5f, 12.0f, 300.0f, true}}) {
    set_projection_aspect(wide);
    MapScreenState m;
    m.status = kMapRooms;
    m.centre = {cx, 0, cz};
    m.distance = distance;
    m.angles = {-0x4000, 0, 0};
    // The matrix is built from the centre, distance and angles, so it follows them; element 14 is
    // passed on to the judge below.
    m.update_view_matrix();
    m.update_palette();
    const std::int32_t slot = m.spawn_task(8, 0);
    m.tasks[static_cast<std::size_t>(slot)].depth = -6;
    m.run_task(slot);
    draws << ", {\"kind\": \"rulers\", \"v14\": " << map_screen_num(m.view[14]) << ", \"distance\": 500, \"aspect\": "
          << map_screen_num(projection_aspect) << ", \"cx\": " << map_screen_num(cx) << ", \"cz\": " << map_screen_num(cz)
          << ", \"got\": " << map_screen_items(m) << "}";
    n++;
  }
  // The aspect is shared beyond this state and the last ruler case made it wide; later cases and
  // tests expect the normal one.
  set_projection_aspect(false);
  for (const std::int32_t frame : {0, 1, 17, 100, 1000, 70000, -3}) {
    MapScreenState m;
    m.frame = frame;
    m.update_palette();
    // n is 8 when the first palette is written, so that one gets no comma before it. Another case
    // added further up moves this number.
    palettes << (n > 8 ? ", " : "") << "{\"frame\": " << frame << ", \"got\": [";
    for (std::size_t k = 0; k < 32; ++k) {
      palettes << (k ? ", " : "") << "[";
      for (std::size_t c = 0; c < 4; ++c) palettes << (c ? ", " : "") << map_screen_num(m.palette[k][c]);
      palettes << "]";
    }
    palettes << "]}";
    n++;
  }
  // The crosshair sweeping in, then out once room mode ends.
  {
    MapScreenState m;
    m.status = kMapRooms;
    // One task lives through all 16 ticks, since the sweep carries on from tick to tick. Ticks 0
    // to 5 run in room mode and 6 to 15 after it has ended.
    const std::int32_t slot = m.spawn_task(6, 0);
    crosshair << "{\"ticks\": 16, \"leave_at\": 6, \"frames\": [";
    for (int t = 0; t < 16; ++t) {
      if (t >= 6) m.status = kMapBrowse;
      m.frame = t;
      m.update_palette();
      // Tasks append to the draw list, so without the clearing each frame would also hold the
      // items of the frames before it.
      m.draw_list.clear();
      m.run_task(slot);
      crosshair << (t ? ", " : "") << "{\"tick\": " << t << ", \"frame\": " << t << ", \"got\": " << map_screen_items(m) << "}";
    }
    crosshair << "]}";
    n++;
  }
  // Room links: rooms on sector borders, ties, rooms too far apart.
  std::mt19937 random(12);
  for (int c = 0; c < 40; ++c) {
    MapScreenState m;
    const int count = static_cast<int>(random() % 7);
    for (int k = 0; k < count; ++k) {
      // Nine steps per axis make ties and rooms on the same spot common. Every fifth case is
      // spread by 600 instead of 10, up to 2400 from the middle, for the rooms too far apart to
      // link.
      const float x = float(int(random() % 9) - 4) * (c % 5 == 0 ? 600.0f : 10.0f);
      const float z = float(int(random() % 9) - 4) * (c % 5 == 0 ? 600.0f : 10.0f);
      m.room_points.push_back({static_cast<std::int32_t>(random() % 4), x, 0, z, {}});
    }
    // Room ids run from 0 to 3 and may repeat, while the key may also be 4, so some cases have a
    // key that matches no room.
    m.room_key = static_cast<std::int32_t>(random() % 5);
    m.link_room_points();
    links << (c ? ", " : "") << "{\"room_key\": " << m.room_key << ", \"points\": [";
    for (std::size_t k = 0; k < m.room_points.size(); ++k) {
      const MapRoomPoint& p = m.room_points[k];
      links << (k ? ", " : "") << "[" << p.id << ", " << map_screen_num(p.x) << ", 0, " << map_screen_num(p.z) << "]";
    }
    links << "], \"got\": [";
    for (std::size_t k = 0; k < m.room_points.size(); ++k) {
      const auto& q = m.room_points[k].neighbour;
      links << (k ? ", " : "") << "[" << q[0] << ", " << q[1] << ", " << q[2] << ", " << q[3] << "]";
    }
    links << "], \"player\": " << m.player_point << "}";
    n++;
  }
  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "cases.json", "{\"draws\": [" + draws.str() + "], \"palette\": [" + palettes.str() +
                                                    "], \"crosshair\": [" + crosshair.str() + "], \"links\": [" +
                                                    links.str() + "]}");
  const fixtures::ProgramResult judged = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/menus/map_check.py", "judge", (dir / "cases.json").string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  // The exit status alone would not show that every case was read, so the count has to match as
  // well.
  EXPECT_NE(judged.out.find(std::to_string(n) + " cases, 0 differ"), std::string::npos) << judged.out;
}

TEST_F(MapScreen, SpritesMarkersTheLogoAndTheBobbingArrows) {
  MapScreenState m;
  m.add_sprite(1, 2, -3, 0x80FF0000u, 18);
  m.add_sprite(1, 2, -3, 0x80FF0000u, -1);
  // 18 and -1 are both dropped without a trace, while 17 and 16 are accepted just below: 17 is the
  // last valid sprite number.
  EXPECT_TRUE(m.draw_list.empty());
  m.add_sprite(1, 2, -3, 0x80FF0000u, 17);
  m.add_sprite(1, 2, -3, 0x80FF0000u, 16);
  ASSERT_EQ(m.draw_list.size(), 2u);
  EXPECT_EQ(m.draw_list[0].texture_set, 1);
  EXPECT_EQ(m.draw_list[1].texture_set, 0);
  EXPECT_EQ(m.draw_list[1].flags, 0x22u);
  // Components start with alpha: 0x80 gives 128/255 in the first place and the full red follows in
  // the second.
  EXPECT_NEAR(m.draw_list[1].components[0], 128.0f / 255.0f, 1e-6);
  EXPECT_NEAR(m.draw_list[1].components[1], 1.0f, 1e-6);

  // The player's marker only on the player's floor; a palette index past the
  // palette gives no colour.
  m.draw_list.clear();
  m.update_palette();
  m.displayed_floor = 1;
  // A palette index of -1 lets the marker pick its own entry, which is 16 for marker 0 below.
  m.add_marker(0, 5, 5, 5, -1);
  EXPECT_TRUE(m.draw_list.empty());
  m.displayed_floor = 0;
  m.add_marker(0, 5, 5, 5, -1);
  m.add_marker(2, 5, 5, 5, 40);
  m.add_marker(7, 5, 5, 5, -1);
  // Three calls leave two items: marker 7 adds nothing. Marker 2 still gets its item although 40
  // lies past the 32 palette entries, with all components at zero.
  ASSERT_EQ(m.draw_list.size(), 2u);
  EXPECT_EQ(m.draw_list[0].palette, 16);
  EXPECT_EQ(m.draw_list[0].components[0], 1.0f);
  EXPECT_EQ(m.draw_list[1].model, 1);
  EXPECT_EQ(m.draw_list[1].components, (std::array<float, 4>{}));

  // The logo fades in from alpha 2 and holds 255 after 128 ticks; it goes in
  // the no-map state.
  m.status = kMapBrowse;
  const std::int32_t logo = m.spawn_arrow(0, 0);
  std::vector<std::uint32_t> alphas;
  for (int k = 0; k < 130; ++k) {
    m.draw_list.clear();
    m.run_task(logo);
    // Alpha grows by 2 a tick: 2 after the first and 254 after the 127th. The 128th would make 256
    // and is held at 255.
    alphas.push_back(m.draw_list.at(0).color >> 24);
  }
  EXPECT_EQ(alphas[0], 2u);
  EXPECT_EQ(alphas[126], 254u);
  EXPECT_EQ(alphas[127], 255u);
  EXPECT_EQ(alphas[129], 255u);
  m.status = kMapNoMap;
  m.draw_list.clear();
  m.run_task(logo);
  EXPECT_TRUE(m.draw_list.empty());
  // A kind of -1 marks the slot as unused again.
  EXPECT_EQ(m.tasks[static_cast<std::size_t>(logo)].kind, -1);

  // The up arrow bobs by 1.9 cos(phase); the phase wraps by half a turn.
  m.status = kMapBrowse;
  const std::int32_t up = m.spawn_arrow(1, 0);
  for (int k = 0; k < 37; ++k) {
    // Read before the task runs, because the task draws with the current phase and then advances
    // it. At phase 0 the arrow sits at floor(40 - 1.9) = 38.
    const std::int32_t phase = m.tasks[static_cast<std::size_t>(up)].phase;
    m.draw_list.clear();
    m.run_task(up);
    EXPECT_EQ(m.draw_list.at(0).points[1], std::floor(40.0f - 1.9f * angle_cos(phase))) << k;
  }
  // 37 steps of 910 make 33670; taking off one half turn of 32768 leaves 902.
  EXPECT_EQ(m.tasks[static_cast<std::size_t>(up)].phase, 902);
  // The bob is added only to the drawn position. The task's own y stays at 40, so the arrow cannot
  // drift.
  EXPECT_EQ(m.tasks[static_cast<std::size_t>(up)].y, 40.0f);
}

}  // namespace
