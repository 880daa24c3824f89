// The map screen's files: the character map file and the floor file as a
// Python script writes them from the layouts, the floor-table search and the
// floor code judged by map_check.py (a bisection and an interpreter of the
// opcode table) over generated tables and programs, and the edge list of the
// object tree and the floor code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/run_program.h"
#include "menus/map_screen.h"

namespace {

using namespace orvek;

// Runs the map screen's parsers and its floor code, and checks much of the outcome against a
// second implementation in Python. The script named here has two modes: "write" makes binary files
// and a text of expected values, and "judge" reads a JSON file of cases, each with its input and
// what the C++ code did with it. Random floor code goes through map_files_program,
// map_files_case_json and map_files_run into that JSON file. The later tests do without the
// script: they build small files in memory and check limits, error texts and the state left
// behind.
std::string map_files_check() { return std::string(ORVEK_SOURCE_DIR) + "/tests/menus/map_check.py"; }

// Turns the outcome into text, so that a test can compare the exact error message or "(no error)".
// Exceptions not derived from std::exception pass through.
std::string map_files_error(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

Bytes map_files_read(const std::filesystem::path& p) { return fixtures::read_file(p); }

// "name v v v" lines of expect.txt, in order.
std::vector<std::pair<std::string, std::vector<double>>> map_files_expect(const std::filesystem::path& p) {
  // A vector of pairs and not a map, because names such as "node" occur on several lines and their
  // order matters. Values are read up to the first word that is not a number, so a name alone
  // gives an empty list.
  std::vector<std::pair<std::string, std::vector<double>>> out;
  std::ifstream in(p);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    std::vector<double> values;
    double v;
    while (words >> v) values.push_back(v);
    out.emplace_back(name, values);
  }
  return out;
}

// Returns the first line with the name, or an empty list. Callers index the result directly, so
// the name has to be in the text the script wrote.
std::vector<double> map_files_value(const std::vector<std::pair<std::string, std::vector<double>>>& lines,
                                    const std::string& name) {
  for (const auto& [n, v] : lines)
    if (n == name) return v;
  return {};
}

TEST(MapFiles, TheFilesAPythonScriptWritesFromTheLayouts) {
  fixtures::TempDir dir;
  const fixtures::ProgramResult wrote = fixtures::run_program("/usr/bin/python3", {map_files_check(), "write", dir.path().string()});
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  const auto expect = map_files_expect(dir / "expect.txt");

  MapScreenState map;
  // Room key and height have to be set before the parse, which works out the player's place: 301
  // and 20 give map 3, floor 2.
  map.player_room_key = 301;
  map.request.y = 20.0f;
  map.stage_data = map_files_read(dir / "0000.bin");
  // The size is taken first because parsing moves the file out of the load buffer: afterwards
  // stage_data is empty and map_data has all its bytes.
  const std::size_t size = map.stage_data.size();
  map.parse_map_file();
  EXPECT_TRUE(map.flags & kMapFileParsed);
  const std::vector<double> models = map_files_value(expect, "models");
  ASSERT_EQ(map.marker_models.size(), 2u);
  EXPECT_EQ(map.marker_models[0], models[0]);
  EXPECT_EQ(map.marker_models[1], models[1]);
  EXPECT_EQ(map.marker_model_lengths[1], map_files_value(expect, "model_lengths")[1]);
  EXPECT_EQ(map.map_textures, map_files_value(expect, "texture")[0]);
  EXPECT_EQ(map.floor_table, map_files_value(expect, "floor_table")[0]);
  EXPECT_EQ(map.player_map, 3);
  EXPECT_EQ(map.player_floor, 2);
  EXPECT_EQ(map.map_data.size(), size);
  EXPECT_TRUE(map.stage_data.empty());
  EXPECT_EQ(map.map_generation, 1);

  // One that ends inside its ten chunks counts as not parsed and stays in
  // the load buffer.
  MapScreenState cut;
  cut.stage_data = map_files_read(dir / "0001.bin");
  cut.parse_map_file();
  EXPECT_FALSE(cut.flags & kMapFileParsed);
  EXPECT_FALSE(cut.stage_data.empty());
  EXPECT_TRUE(cut.map_data.empty());
  EXPECT_EQ(cut.map_generation, 0);

  MapScreenState floor;
  // Unlike the character map file, the floor file stays in stage_data after its parse. The stream,
  // tree and texture positions are offsets into it, and the tree is parsed from the same buffer
  // below.
  floor.stage_data = map_files_read(dir / "0005.bin");
  floor.parse_floor_file();
  EXPECT_EQ(floor.status, 5);
  EXPECT_EQ(floor.object_generation, 1);
  EXPECT_EQ(floor.stream, map_files_value(expect, "stream")[0]);
  EXPECT_EQ(floor.stage_model, map_files_value(expect, "tree")[0]);
  EXPECT_EQ(floor.stage_model_length, map_files_value(expect, "tree")[1]);
  EXPECT_TRUE(floor.has_stage_model);
  EXPECT_TRUE(floor.flags & kMapFloorTextures);
  EXPECT_EQ(floor.stage_textures, map_files_value(expect, "floor_textures")[0]);
  EXPECT_EQ(floor.stage_texture_length, map_files_value(expect, "floor_textures")[1]);
  EXPECT_EQ(floor.player_point, -1);

  std::vector<MapNode> nodes;
  parse_map_object_tree(nodes, floor.stage_data, floor.stage_model, floor.stage_model_length);
  ASSERT_EQ(nodes.size(), 3u);
  std::size_t k = 0;
  for (const auto& [name, v] : expect) {
    if (name != "node") continue;
    SCOPED_TRACE(k);
    const MapNode& n = nodes[k++];
    EXPECT_EQ(std::vector<double>({n.x, n.y, n.z, double(n.rx), double(n.ry), double(n.rz), double(n.has_model),
                                   double(n.index)}),
              v);
  }
  EXPECT_EQ(nodes[0].child, 1);
  EXPECT_EQ(nodes[1].sibling, 2);
  EXPECT_EQ(nodes[2].child, -1);
  // load_objects flattens the tree: each node gets its final placement, checked against the "flat"
  // lines, and its links become -1. Positions come from floating point work and get a tolerance of
  // 1e-4, while angles must match exactly. Each object's geometry number is its node's index.
  floor.load_objects(nodes);
  k = 0;
  for (const auto& [name, v] : expect) {
    if (name != "flat") continue;
    SCOPED_TRACE(k);
    const MapNode& n = floor.nodes[k];
    EXPECT_NEAR(n.x, v[0], 1e-4);
    EXPECT_NEAR(n.y, v[1], 1e-4);
    EXPECT_NEAR(n.z, v[2], 1e-4);
    EXPECT_EQ(n.rx, v[3]);
    EXPECT_EQ(n.ry, v[4]);
    EXPECT_EQ(n.rz, v[5]);
    EXPECT_EQ(n.child, -1);
    EXPECT_EQ(n.sibling, -1);
    EXPECT_EQ(map_object_geometry(floor.objects[k]), static_cast<std::uint32_t>(k));
    ++k;
  }
  EXPECT_EQ(floor.node, -1);
}

// ---- floor tables and floor code, judged in Python ----

std::string map_files_hex(const Bytes& b) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (const std::uint8_t v : b) {
    s += digits[v >> 4];
    s += digits[v & 15];
  }
  return s;
}

// Nine significant digits are enough to bring any finite float back unchanged, so the script works
// on the same values and the text adds no rounding difference.
std::string map_files_num(double v) {
  std::ostringstream s;
  s.precision(9);
  s << v;
  return s.str();
}

// Inputs of one floor code run. They are used twice, by map_files_run to set up the C++ state and
// by map_files_case_json to tell the script, so a new field has to go into both.
struct MapCodeCase {
  std::string name;
  std::vector<std::uint16_t> words;
  std::vector<std::array<float, 7>> nodes;  // x y z rx ry rz has_model
  std::set<std::pair<int, int>> flags;
  std::array<float, 3> player{};
  std::int32_t angle_y = 0;
  bool on_player_floor = true;
  std::int32_t room_key = 0, frame = 0, selected = 0;
  bool room_mode = false;
};

// A floor code program of random blocks; jumps go forward to a block start
// or to the end, so every program ends.
std::vector<std::uint16_t> map_files_program(std::mt19937& random) {
  std::vector<std::vector<int>> blocks;
  // Makes 3 to 27 blocks, each one opcode with its operands. They stay int until the end, so that
  // jump targets can still be filled in.
  const int count = 3 + static_cast<int>(random() % 25);
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
  const auto coord = [&] { return pick(4001) - 2000; };
  const std::array<int, 4> modes = {0x0000, 0x4000, 0x8000, 0x1000};
  std::vector<std::size_t> jumps;
  for (int b = 0; b < count; ++b) {
    const int mode = modes[static_cast<std::size_t>(pick(4))];
    switch (pick(17)) {
      // Many operands reach below zero, here -1 to 4; the cast at the end turns -1 into 0xFFFF.
      // Draws inside braces are evaluated left to right, so one seed gives one program.
      case 0: blocks.push_back({3, pick(6) - 1}); break;
      case 1: blocks.push_back({4, pick(34) - 1}); break;
      case 2: blocks.push_back({5, pick(8) - 1, coord(), coord(), coord()}); break;
      case 3: blocks.push_back({6, coord(), coord(), coord()}); break;
      case 4: blocks.push_back({7, pick(65536) - 32768, pick(65536) - 32768, pick(65536) - 32768}); break;
      case 5: case 6:
        // The index is kept because the target, 0 for now, can be set only when all blocks have
        // their places.
        jumps.push_back(blocks.size());
        blocks.push_back({8 + pick(3), 0});
        break;
      case 7: blocks.push_back({mode | 11, pick(3)}); break;
      case 8: blocks.push_back({mode | 12, pick(3), pick(3)}); break;
      case 9: {
        const int x = coord(), y = coord(), z = coord();
        blocks.push_back({mode | 13, x, y, z, x + pick(800), y + pick(800), z + pick(800)});
        break;
      }
      case 10: blocks.push_back({mode | 14, pick(3), pick(3)}); break;
      case 11: blocks.push_back({15, coord(), coord(), coord(), pick(3000)}); break;
      case 12: blocks.push_back({16, pick(9), coord(), coord(), coord()}); break;
      case 13: blocks.push_back({17, pick(8), pick(40) - 2, coord(), coord(), coord()}); break;
      case 14: blocks.push_back({18, pick(3) - 1, pick(7) - 3, pick(9) - 4}); break;
      // 1 + 18 * k gives 1, 19, 37 and so on up to 3583. These numbers miss opcodes 2 to 18 and
      // stay below 0x1000, so they carry no mode bit. One time in four the word is 0x4002 instead,
      // the end word's number with the 0x4000 bit.
      case 15: blocks.push_back({pick(4) == 0 ? 0x4002 : 1 + 18 * pick(200)}); break;
      default: blocks.push_back({mode | 12, 1, 1}); break;
    }
  }
  // Word offset of each block, with one more entry for the end word: blocks of 2 and 5 words give
  // 0, 2 and 7.
  std::vector<std::size_t> starts;
  std::size_t at = 0;
  for (const auto& b : blocks) {
    starts.push_back(at);
    at += b.size();
  }
  starts.push_back(at);  // the end word
  for (const std::size_t j : jumps) {
    // Picks an entry from j + 1 to blocks.size(), the end word. With 5 blocks and j = 4, pick(1)
    // is 0 and the target is entry 5. As j is below the number of blocks, pick is never called
    // with 0.
    const std::size_t target = j + 1 + static_cast<std::size_t>(pick(static_cast<int>(blocks.size() - j)));
    blocks[j][1] = static_cast<int>(starts[target]);
  }
  std::vector<std::uint16_t> words;
  for (const auto& b : blocks)
    for (const int v : b) words.push_back(static_cast<std::uint16_t>(v));
  words.push_back(2);
  return words;
}

// One run of the floor code from a state the case sets up; what it did, as
// map_check.py prints it.
std::string map_files_run(const MapCodeCase& c) {
  MapScreenState map;
  map.stage_data.assign(8, 0xAB);  // the stream does not start at the file's start
  for (const std::uint16_t w : c.words) {
    // Low byte first, the order the floor code reads its 16-bit words in.
    map.stage_data.push_back(static_cast<std::uint8_t>(w));
    map.stage_data.push_back(static_cast<std::uint8_t>(w >> 8));
  }
  map.stream = 8;
  for (const auto& n : c.nodes) {
    MapNode node;
    node.x = n[0];
    node.y = n[1];
    node.z = n[2];
    node.rx = static_cast<std::int32_t>(n[3]);
    node.ry = static_cast<std::int32_t>(n[4]);
    node.rz = static_cast<std::int32_t>(n[5]);
    node.has_model = n[6] != 0;
    map.nodes.push_back(node);
  }
  map.request.x = c.player[0];
  map.request.y = c.player[1];
  map.request.z = c.player[2];
  map.request.angle_y = c.angle_y;
  map.displayed_floor = c.on_player_floor ? 0 : 1;
  map.room_key = c.room_key;
  map.frame = c.frame;
  if (c.room_mode) map.flags |= kMapRoomMode;
  map.selected_room = c.selected;
  map.selection_a = 3;
  map.selection_b = 9;
  std::ostringstream events;
  bool first = true;
  // Events form one list in a fixed order: hook calls as they happen, then draw items, room points
  // and the camera once the run is over. The script has to list its own events in the same order.
  const auto event = [&](const std::string& text) {
    events << (first ? "" : ", ") << text;
    first = false;
  };
  // Hook arguments are unsigned, while the flag set holds signed numbers; the cast to int16 makes
  // 0xFFFF -1 again before the lookup.
  map.hooks.test_flag = [&c](std::uint32_t bank, std::uint32_t bit) {
    return c.flags.contains({static_cast<std::int16_t>(bank), static_cast<std::int16_t>(bit)});
  };
  map.hooks.apply_flag = [&](std::uint32_t bank, std::uint32_t bit, std::uint32_t) {
    event("[\"apply\", " + std::to_string(static_cast<std::int16_t>(bank)) + ", " +
          std::to_string(static_cast<std::int16_t>(bit)) + "]");
  };
  map.hooks.system_sound = [&](std::int32_t, std::int32_t n) { event("[\"sound\", " + std::to_string(n) + "]"); };
  std::string error;
  try {
    map.run_floor_code();
  } catch (const std::exception& e) {
    error = e.what();
  }
  // A run that throws reports its message alone; events gathered before the throw are dropped.
  if (!error.empty()) return "{\"error\": \"" + error + "\"}";
  const auto matrix = [](const std::array<float, 16>& m) {
    std::string s = "[";
    for (std::size_t k = 0; k < 16; ++k) s += (k ? ", " : "") + map_files_num(m[k]);
    return s + "]";
  };
  for (const OverlayDrawItem& item : map.draw_list) {
    if (item.kind == kMapObject)
      event("[\"node\", " + std::to_string(item.model) + ", " + std::to_string(item.palette) + ", " + matrix(item.matrix) + "]");
    if (item.kind == kMapMarker)
      event("[\"marker\", " + std::to_string(item.model) + ", " + std::to_string(item.palette) + ", " + matrix(item.matrix) + "]");
    if (item.kind == kMapSprite)
      event("[\"sprite\", " + std::to_string(item.sprite) + ", " + map_files_num(item.points[0]) + ", " +
            map_files_num(item.points[1]) + ", " + map_files_num(item.depth) + "]");
  }
  for (const MapRoomPoint& p : map.room_points)
    event("[\"point\", " + std::to_string(p.id) + ", " + map_files_num(p.x) + ", " + map_files_num(p.y) + ", " +
          map_files_num(p.z) + "]");
  if (map.flags & kMapCameraSet)
    event("[\"camera\", " + map_files_num(map.centre[0]) + ", " + map_files_num(map.centre[1]) + ", " +
          map_files_num(map.centre[2]) + ", " + map_files_num(map.distance) + ", " + map_files_num(map.zoom_min) +
          ", " + map_files_num(map.zoom_max) + "]");
  return "{\"events\": [" + events.str() + "], \"condition\": " + std::to_string(map.condition) +
         ", \"node\": " + std::to_string(map.node) + ", \"room_code\": " + std::to_string(map.room_code) + "}";
}

std::string map_files_case_json(const MapCodeCase& c) {
  std::ostringstream s;
  // Building the text also runs the case, as map_files_run fills "got". The name goes in without
  // escaping, so it must hold no quotes or backslashes. vertical_scale is a literal here and has
  // to match the scale the floor code uses.
  s << "{\"name\": \"" << c.name << "\", \"words\": [";
  for (std::size_t k = 0; k < c.words.size(); ++k) s << (k ? ", " : "") << c.words[k];
  s << "], \"env\": {\"vertical_scale\": 0.001, \"nodes\": [";
  for (std::size_t k = 0; k < c.nodes.size(); ++k) {
    s << (k ? ", " : "") << "[";
    for (std::size_t j = 0; j < 7; ++j) s << (j ? ", " : "") << map_files_num(c.nodes[k][j]);
    s << "]";
  }
  s << "], \"flags\": [";
  bool first = true;
  for (const auto& [bank, bit] : c.flags) {
    s << (first ? "" : ", ") << "[" << bank << ", " << bit << "]";
    first = false;
  }
  s << "], \"player\": [" << map_files_num(c.player[0]) << ", " << map_files_num(c.player[1]) << ", "
    << map_files_num(c.player[2]) << "], \"angle_y\": " << c.angle_y
    << ", \"on_player_floor\": " << (c.on_player_floor ? "true" : "false") << ", \"room_key\": " << c.room_key
    << ", \"frame\": " << c.frame << ", \"room_mode\": " << (c.room_mode ? "true" : "false")
    << ", \"selected_room\": " << c.selected << "}, \"got\": " << map_files_run(c) << "}";
  return s.str();
}

TEST(MapFiles, FloorTablesAndFloorCodeAgreeWithThePythonJudge) {
  // The standard defines the output of mt19937, so a fixed seed gives the same cases on each run.
  // One more draw anywhere shifts all the cases after it.
  std::mt19937 random(86);
  std::ostringstream tables;
  int n = 0;
  // Tables of 0..6 entries with sorted keys (ties included), searched for
  // keys below, between, on and above them; some tables cut short.
  for (int t = 0; t < 300; ++t) {
    const int count = static_cast<int>(random() % 7);
    const int room = static_cast<int>(random() % 5);
    std::vector<float> keys;
    // Keys lie between room * 100 - 25 and room * 100 + 72.5 in steps of 2.5, and heights between
    // -25 and 48.75 in steps of 1.25. Floats hold these exactly, so a height can fall right on a
    // key: in room 2, height 5 meets key 205.
    for (int k = 0; k < count; ++k) keys.push_back(float(room * 100) + float(int(random() % 40) - 10) * 2.5f);
    std::sort(keys.begin(), keys.end());
    // Replacing the lowest key keeps the order. Every third table goes without the sentinel, so
    // that a height may lie below all its keys.
    if (t % 3 != 0 && !keys.empty()) keys[0] = -1e9f;  // the lower sentinel, most of the time
    fixtures::ByteWriter w;
    // An 8-byte header that holds the offset and the number of the entries, then 8 bytes for each
    // entry. On odd t the offset is 12 and four more bytes follow the header, so a lookup that
    // assumed 8 would be caught.
    w.u32(0).u16(8 + 4 * (t % 2)).s16(count);
    if (t % 2) w.u32(0);
    for (int k = 0; k < count; ++k) w.f32(keys[static_cast<std::size_t>(k)]).s16(k).u16(100 + k);
    Bytes table = w.take();
    // Three bytes fewer cut into the last entry if there is one, and 6 bytes are less than the
    // header. Where the lookup throws, its text goes into the JSON as a string in place of the
    // number.
    if (t % 17 == 5 && table.size() > 9) table.resize(table.size() - 3);
    if (t % 41 == 7) table.resize(6);
    const float height = float(int(random() % 60) - 20) * 1.25f;
    std::string result;
    try {
      result = std::to_string(map_floor_lookup(table.data(), table.size(), room, height));
    } catch (const std::exception& e) {
      result = std::string("\"") + e.what() + "\"";
    }
    tables << (n++ ? ", " : "") << "{\"table\": \"" << map_files_hex(table) << "\", \"room_key\": " << room
           << ", \"height\": " << map_files_num(height) << ", \"got\": " << result << "}";
  }

  std::ostringstream code;
  int programs = 0;
  const auto add = [&](MapCodeCase c) { code << (programs++ ? ", " : "") << map_files_case_json(c); };
  for (int p = 0; p < 200; ++p) {
    MapCodeCase c;
    c.name = "program " + std::to_string(p);
    c.words = map_files_program(random);
    for (int k = 0; k < 4; ++k)
      c.nodes.push_back({float(int(random() % 200) - 100), float(int(random() % 20)), float(int(random() % 200) - 100),
                         float(random() % 65536), float(random() % 65536), float(random() % 65536),
                         float(random() % 3 != 0)});
    for (int k = 0; k < 4; ++k) c.flags.insert({int(random() % 3), int(random() % 3)});
    c.player = {float(int(random() % 120) - 60), float(int(random() % 120) - 60), float(int(random() % 120) - 60)};
    c.angle_y = static_cast<std::int32_t>(random() % 65536);
    c.on_player_floor = random() % 4 != 0;
    c.room_key = static_cast<std::int32_t>(random() % 3);
    c.frame = static_cast<std::int32_t>(random() % 50);
    c.room_mode = random() % 2 != 0;
    c.selected = static_cast<std::int32_t>(random() % 3);
    add(c);
  }
  // A stream without its end word, a jump past the end, a loop.
  const auto plain = [](const char* name, std::vector<std::uint16_t> words) {
    MapCodeCase c;
    c.name = name;
    c.words = std::move(words);
    return c;
  };
  add(plain("no end", {3, 0, 1, 1}));
  add(plain("jump past the end", {10, 9000}));
  // Target 1 is the word offset of the jump itself, so the run cannot get past it.
  add(plain("a loop", {1, 10, 1}));
  // Opcode 18 plays its one sound on the frames the period picks; another
  // table index plays nothing.
  for (const std::int32_t frame : {0, 1, 5, 6, 7}) {
    MapCodeCase c = plain("sounds", {18, 0, 3, 1, 18, 1, 3, 1, 18, 0, static_cast<std::uint16_t>(-4), 2, 2});
    c.name += " " + std::to_string(frame);
    c.frame = frame;
    add(c);
  }

  fixtures::TempDir dir;
  fixtures::write_text_file(dir / "cases.json", "{\"tables\": [" + tables.str() + "], \"code\": [" + code.str() + "]}");
  const fixtures::ProgramResult judged =
      fixtures::run_program("/usr/bin/python3", {map_files_check(), "judge", (dir / "cases.json").string()});
  EXPECT_EQ(judged.status, 0) << judged.out << judged.err;
  // The number of cases is checked besides the exit status: 300 tables, 200 programs, 3 odd
  // streams and 5 sound cases make 508, so a judge that skips some fails the test.
  EXPECT_NE(judged.out.find(std::to_string(n + programs) + " cases, 0 differ"), std::string::npos) << judged.out;
}

// ---- the edge list ----

// An object tree chunk of `count` nodes linked as siblings, node k at the
// given offset from the root.
Bytes map_files_tree(std::uint32_t count, std::uint32_t root = 0, float x = 0.0f, std::uint32_t second = 52) {
  // The header takes 16 bytes, and links are offsets from its end. Each node takes 52: 8 before
  // the position, 12 for the position, 24 zeros, then the child and sibling links, where
  // 0xFFFFFFFF means none.
  fixtures::ByteWriter w;
  w.text("MDL").u8(0).u16(0).u16(static_cast<std::uint16_t>(count)).u32(0).u32(root);
  if (root != 0xFFFFFFFFu) w.zeros(root);
  for (std::uint32_t k = 0; k < count; ++k) {
    // Node 0 links to root + second, which a test can point elsewhere; later nodes link to their
    // true neighbour, and the last one ends the list.
    const std::uint32_t sibling = k + 1 < count ? root + (k == 0 ? second : 52 * (k + 1)) : 0xFFFFFFFFu;
    w.u32(0).u32(0).f32(x).f32(0).f32(0).zeros(12).zeros(12).u32(0xFFFFFFFFu).u32(sibling);
  }
  return w.take();
}

TEST(MapFiles, TheObjectTreesEdges) {
  std::vector<MapNode> nodes;
  const auto parse = [&nodes](const Bytes& tree) {
    return map_files_error([&] { parse_map_object_tree(nodes, tree, 0, tree.size()); });
  };
  // 4096 nodes are the most the parser takes; one more is refused.
  EXPECT_EQ(parse(map_files_tree(4096)), "(no error)");
  EXPECT_EQ(nodes.size(), 4096u);
  EXPECT_EQ(nodes.back().index, 4095);
  EXPECT_EQ(parse(map_files_tree(4097)), "map object tree too long");
  EXPECT_EQ(parse(map_files_tree(2, 0, std::nanf(""))), "nonfinite asset coordinate");
  EXPECT_EQ(parse(map_files_tree(2, 0, INFINITY)), "nonfinite asset coordinate");
  // The second node inside the file but off the 52-byte grid from the root.
  Bytes off_grid = map_files_tree(2, 0, 0, 48);
  off_grid.resize(off_grid.size() + 8);
  EXPECT_EQ(parse(off_grid), "map object outside the node array");
  // A node past the end of the file names the offsets.
  EXPECT_EQ(parse(map_files_tree(2, 0, 0, 5000)), "binary relative offset outside asset: base 16, offset 5000, asset size 120");
  // Fewer than 16 bytes, no "MDL", no root: an empty tree.
  for (const Bytes& empty : {Bytes(15, 0), Bytes(40, 0), map_files_tree(0, 0xFFFFFFFFu)}) {
    // Three old nodes go in first, so an empty list shows that the parse cleared it.
    nodes.assign(3, MapNode{});
    EXPECT_EQ(parse(empty), "(no error)");
    EXPECT_TRUE(nodes.empty());
  }
}

TEST(MapFiles, AFloorFileOfFloorCodeOnlyHasNoTreeAndItsCodeNeverRuns) {
  MapScreenState map;
  fixtures::ByteWriter w;
  w.text("MPAC").u32(4).u32(0xFFFFFFFFu).u16(12).u16(8).u16(5).u16(2);  // opcode 12 would ask for flag (8, 5)
  map.stage_data = w.take();
  int asked = 0;
  // Counts the questions and answers yes, so floor code that ran after all would show up in asked.
  map.hooks.test_flag = [&asked](std::uint32_t, std::uint32_t) { return ++asked > 0; };
  map.parse_floor_file();
  EXPECT_EQ(map.status, 5);
  EXPECT_EQ(map.stream, 12u);
  EXPECT_FALSE(map.has_stage_model);
  EXPECT_EQ(map.stage_model_length, 0u);
  EXPECT_FALSE(map.flags & kMapFloorTextures);
  // The floor model task runs the code only with nodes loaded.
  for (int k = 0; k < 3; ++k) map.run_task(map.tasks[0].next);
  EXPECT_EQ(asked, 0);

  // Too short, no magic, no first length word: the no-map state.
  for (const Bytes& bad : {Bytes{'M', 'P', 'A', 'C'}, Bytes(16, 0), fixtures::ByteWriter().text("MPAC").u32(8).take()}) {
    MapScreenState none;
    none.stage_data = bad;
    none.parse_floor_file();
    EXPECT_EQ(none.status, kMapNoMap);
    // object_generation goes up even when the floor file is refused, while map_generation stays 0
    // for a map file that is cut short.
    EXPECT_EQ(none.object_generation, 1);
  }
}

TEST(MapFiles, TheFloorCodesInstructionBudget) {
  for (const std::uint32_t count : {0x20000u, 0x20001u}) {
    MapScreenState map;
    map.stage_data.assign(2 * count, 0);
    // Setting the low byte of each word gives opcode 1. The limit lies at 0x20000, or 131072: that
    // many opcodes followed by the end word pass, and one more throws.
    for (std::uint32_t k = 0; k < count; ++k) map.stage_data[2 * k] = 1;  // an ignored opcode
    map.stage_data.push_back(2);
    map.stage_data.push_back(0);
    map.stream = 0;
    EXPECT_EQ(map_files_error([&] { map.run_floor_code(); }),
              count == 0x20000u ? "(no error)" : "map opcode stream does not terminate");
  }
}

TEST(MapFiles, ACharacterMapFileWithoutItsMagicLeavesNoModelsAndFloorZero) {
  for (const Bytes& bytes : {Bytes{}, Bytes(7, 0), fixtures::ByteWriter().text("NOPE0000").take()}) {
    MapScreenState map;
    map.stage_data = bytes;
    map.parse_map_file();
    EXPECT_FALSE(map.flags & kMapFileParsed);
    EXPECT_TRUE(map.marker_models.empty());
    EXPECT_EQ(map.player_map, 0);
    EXPECT_EQ(map.player_floor, 0);
  }
  MapScreenState map;
  // With the magic in place the parser goes on to the chunks. Only two bytes follow the first 8
  // here, so it throws, where the files above were passed over without an error.
  map.stage_data = fixtures::ByteWriter().text("MPAC").u32(4).u16(0).take();
  EXPECT_EQ(map_files_error([&] { map.parse_map_file(); }), "map chunk outside the loaded file");
}

}  // namespace
