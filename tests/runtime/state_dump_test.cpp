// The state document's records, read from a host set up by hand: what each
// record lists and leaves out at its limits (the enemies' body estimate, the
// door nodes, the push objects, the item box, the typewriter slot, the title
// entries, the interpreter's flag words).
#include "runtime/state_dump.h"

#include <gtest/gtest.h>

#include "effects/effect_particles.h"
#include "host_support.h"

namespace {

using orvek::Host;

// Walks JSON text from `at` with strings skipped: `visit(i, c, depth)` sees
// every other byte, a bracket after its depth change, until it answers true.
// Returns where it stopped, or the text's end.
template <typename Visit>
std::size_t json_walk(const std::string& text, std::size_t at, Visit visit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
      continue;
    }
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') --depth;
    if (visit(i, c, depth)) return i;
  }
  return text.size();
}

// The raw JSON text of the first value of `key` in the document (the value
// after `"key": ` or `"key":`), brackets matched and strings skipped.
std::string raw_value(const std::string& doc, const std::string& key, std::size_t from = 0) {
  std::size_t at = doc.find("\"" + key + "\":", from);
  if (at == std::string::npos) return "<absent>";
  at += key.size() + 3;
  if (doc[at] == ' ') ++at;
  bool closed = false;
  const std::size_t end = json_walk(doc, at, [&](std::size_t, char c, int depth) {
    closed = depth == 0 && (c == ']' || c == '}');
    return closed || depth < 0 || (depth == 0 && (c == ',' || c == '\n'));
  });
  return doc.substr(at, (end == doc.size() ? end : end + (closed ? 1 : 0)) - at);
}

// The number of elements of a raw JSON array.
std::size_t elements(const std::string& raw) {
  if (raw == "[]") return 0;
  std::size_t count = 1;
  json_walk(raw, 0, [&](std::size_t, char c, int depth) {
    if (c == ',' && depth == 1) ++count;
    return false;
  });
  return count;
}

TEST(StateRecords, EnemyBodyEstimateThresholds) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  // Far off the room no floor lies under the probe (the ground query gives
  // -1000), so the ground is the enemy's own y of 10.
  const struct {
    std::vector<float> node_ys;
    std::string body;
  } rows[] = {
      {{11, 15.9f}, "{\"top\":5.9,\"bottom\":1,\"ground\":10,\"posture\":\"lying\",\"contact\":\"ground\"}"},
      {{11, 16}, "{\"top\":6,\"bottom\":1,\"ground\":10,\"posture\":\"low\",\"contact\":\"ground\"}"},
      {{11, 21}, "{\"top\":11,\"bottom\":1,\"ground\":10,\"posture\":\"standing\",\"contact\":\"ground\"}"},
      {{13, 21}, "{\"top\":11,\"bottom\":3,\"ground\":10,\"posture\":\"standing\",\"contact\":\"ground\"}"},
      {{13.5f, 21}, "{\"top\":11,\"bottom\":3.5,\"ground\":10,\"posture\":\"standing\",\"contact\":\"air\"}"},
      {{7, 21}, "{\"top\":11,\"bottom\":-3,\"ground\":10,\"posture\":\"standing\",\"contact\":\"ground\"}"},
      {{6.5f, 21}, "{\"top\":11,\"bottom\":-3.5,\"ground\":10,\"posture\":\"standing\",\"contact\":\"under\"}"},
      {{13, 13.5f}, "<absent>"},  // a span of 0.5 is no body
  };
  for (const auto& row : rows) {
    orvek::WorldEntity& enemy = host->world->entity(orvek::kEntityCharacter, 3);
    enemy.position = {5000, 10, 5000};
    enemy.node_poses.assign(row.node_ys.size(), {});
    enemy.node_matrices.assign(row.node_ys.size(), {});
    for (std::size_t n = 0; n < row.node_ys.size(); ++n) enemy.node_matrices[n].m[13] = row.node_ys[n];
    const std::string enemies = raw_value(orvek::state_dump_json(*host), "enemies");
    EXPECT_EQ(raw_value(enemies, "body"), row.body) << enemies;
  }

  // Past 64 nodes the estimate stops; the node count is still the full one.
  orvek::WorldEntity& enemy = host->world->entity(orvek::kEntityCharacter, 3);
  enemy.has_enemy_work = 1;
  enemy.node_poses.assign(70, {});
  enemy.node_matrices.assign(70, {});
  for (std::size_t n = 0; n < 70; ++n) enemy.node_matrices[n].m[13] = n < 64 ? 10.0f + float(n % 2) * 8 : 100.0f;
  const std::string enemies = raw_value(orvek::state_dump_json(*host), "enemies");
  EXPECT_EQ(raw_value(enemies, "nodes"), "70");
  EXPECT_EQ(raw_value(enemies, "top"), "8");
}

TEST(StateRecords, RecordsAtTheirLimits) {
  auto host = hosttest::records_host();
  hosttest::enter_sample_room(*host, 0);
  Host& h = *host;

  // Door nodes: at most six, each the three floats, three angles and the flags last.
  h.door_transition.work.node_count = 10;
  h.door_transition.nodes.assign(10, {});
  h.door_transition.nodes[0] = {7, 0, 1.5f, 2, 3, 4, -5, 6};
  // Room objects 0 to 3 hold the weapon and hair works: never push blocks.
  for (const std::uint32_t index : {2u, 5u}) {
    h.world->entity(orvek::kEntityObject, index).variant = 1;
    h.world->entity(orvek::kEntityObject, index).position = {float(index), 0, 0};
  }
  // Flag words of the interpreter: bank, word, value for each word not 0.
  h.event_vm->flags.word(3, 31) = 0x80000000u;
  h.event_vm->flags.word(16, 0) = 5;
  std::string doc = orvek::state_dump_json(h);
  const std::string nodes = raw_value(raw_value(doc, "door"), "nodes");
  EXPECT_EQ(elements(nodes), 6u) << nodes;
  EXPECT_EQ(nodes.substr(0, 19), "[[1.5,2,3,4,-5,6,7]") << nodes;
  EXPECT_EQ(raw_value(doc, "push_objects"), "[{\"index\":5,\"position\":[5,0,0]}]");
  EXPECT_NE(raw_value(doc, "room_objects").find("{\"index\":2,"), std::string::npos);
  const std::string flags = raw_value(doc, "vm_flags");
  EXPECT_NE(flags.find("[3,31,2147483648]"), std::string::npos) << flags;
  EXPECT_NE(flags.find("[16,0,5]"), std::string::npos) << flags;
  EXPECT_EQ(raw_value(raw_value(doc, "ranking"), "ssd_flg"), "5");

  // Live effect works of known ids in slot order, ended ones left out; the
  // works started in the rooms left and in this one, by id ascending.
  orvek::World& world = *h.world;
  world.eff.assign(4, {});
  world.eff[0].sprite.id = 50;  // ended
  world.eff[1].sprite.id = 4;
  world.eff[1].sprite.type = 2;
  world.eff[1].sprite.mode0 = 1;
  world.eff[1].sprite.flg = 0x81;
  world.eff[1].sprite.px = 1.5f;
  world.eff[1].slot_bytes[orvek::kSlotRanThisTick] = 0;  // not shown this tick
  world.eff[2].sprite.id = 108;
  world.eff[2].sprite.flg = 1;
  // A ground mark the world places itself, shown this tick.
  world.eff[3].sprite.id = 1;
  world.eff[3].sprite.flg = 1;
  world.eff[3].slot_bytes[orvek::kSlotRanThisTick] = 1;
  world.effect_starts = {{108, 1}, {4, 2}};
  h.effect_starts = {{4, 1}, {9, 1}};
  doc = orvek::state_dump_json(h);
  const std::string effects = raw_value(doc, "effects");
  EXPECT_EQ(elements(effects), 3u) << effects;
  EXPECT_EQ(effects.substr(0, 80),
            "[{\"slot\":1,\"id\":4,\"type\":2,\"flg\":129,\"texture\":-1,\"atlas\":0,\"phase\":1,\"visible\":")
      << effects;
  EXPECT_NE(effects.find("\"shown\":false,\"pos\":[1.5,0,0],\"lo\":[0,0,0],\"link\":0,\"link_index\":0,\"lkono\":0,"
                         "\"ct0\":0,\"uv\":[0,0,1,1]},{\"slot\":2,"),
            std::string::npos)
      << effects;
  EXPECT_NE(effects.find("{\"slot\":3,\"id\":1,"), std::string::npos) << effects;
  EXPECT_NE(effects.find("\"visible\":false,\"shown\":true,"), std::string::npos) << effects;
  EXPECT_EQ(raw_value(doc, "effect_starts"), "{\"4\": 3, \"9\": 1, \"108\": 1}");
  EXPECT_EQ(raw_value(doc, "particles"), "{\"emitters\": 0, \"points\": 0, \"blood_pools\": 0, \"started\": 0}");

  // The particle pool's live emitters, their points, its blood pools and the
  // emitters set in the room.
  const orvek::BloodPoolParams pool{};
  ASSERT_EQ(world.particles->set_blood_pool(&pool, {0, 0, 0}, 0, 0, {}), 1);
  ASSERT_GE(world.particles->set_particle(3, {}, {0, 0, 0}, {0, 1, 0}, 0xffffff), 0);
  for (std::uint32_t i = 0; i < orvek::kParticleIndices; ++i)
    for (int frame = 0; frame < 2; ++frame)  // prepared, then stages 2 and 3 start
      if (world.particles->particle(i).live) world.particles->dispatch(i, {}, {}, 0);
  EXPECT_EQ(raw_value(orvek::state_dump_json(h), "particles"),
            "{\"emitters\": 1, \"points\": 32, \"blood_pools\": 1, \"started\": 1}");

  // The item box lists 128 entries at base 64 and 32 at any other base; closed, none.
  EXPECT_EQ(raw_value(doc, "box_items"), "[]");
  h.item_box.open = true;
  for (const auto& [base, count] : {std::pair{64, 128u}, std::pair{192, 32u}, std::pair{224, 32u}}) {
    h.item_box.box_base = base;
    h.item_work.itm[static_cast<std::size_t>(base)] = 0x10000u * 7;
    const std::string items = raw_value(orvek::state_dump_json(h), "box_items");
    EXPECT_EQ(elements(items), count) << base;
    EXPECT_EQ(items.substr(0, 13), "[[458752,\"\"],") << "no resources loaded: no names";
  }
}

TEST(StateRecords, ScreenTextKeysComeAndGoWithTheirScreens) {
  auto host = hosttest::records_host();
  Host& h = *host;
  // Title: cursor 3 names nothing, 4 is QUIT whatever the table holds; the
  // entries run from position 0 to the count inclusive.
  h.main_menu->screen = orvek::kTitleScreen;
  h.main_menu->item_ids = {1, 0, 2, 4};
  h.main_menu->max_cursor = 4;
  for (const auto& [cursor, name] : {std::pair{3, "\"\""}, std::pair{4, "\"QUIT\""}, std::pair{0, "\"NEW GAME\""}}) {
    h.main_menu->title_cursor = cursor;
    EXPECT_EQ(raw_value(orvek::state_dump_json(h), "title_entry"), name) << cursor;
  }
  std::string doc = orvek::state_dump_json(h);
  EXPECT_EQ(raw_value(doc, "title_entries"), "[\"NEW GAME\",\"LOAD GAME\",\"OPTION\",\"\",\"QUIT\"]");
  EXPECT_EQ(raw_value(doc, "title_stage"), "\"fade_in\"");
  h.main_menu->screen = orvek::kGameStateRunning;
  doc = orvek::state_dump_json(h);
  EXPECT_EQ(raw_value(doc, "title_stage"), "<absent>");
  EXPECT_EQ(raw_value(doc, "title_active"), "false");

  // Typewriter: its text keys only while open, `slot` only for a cursor on a slot.
  EXPECT_EQ(raw_value(doc, "typewriter"),
            "{\"active\": false, \"phase\": 0, \"message\": 0, \"save_count\": 0, \"checkpoint_save_count\": -1}");
  h.typewriter.active = true;
  for (std::uint32_t i = 0; i < orvek::kSaveSlots; ++i) h.typewriter.slots[i].slot = i + 1;
  h.typewriter.slots[2].present = true;
  h.typewriter.slots[2].play_time = 100;
  h.typewriter.slots[2].save_room = 7;
  h.typewriter.slots[3].damaged = true;
  h.typewriter.cursor = 3;
  doc = orvek::state_dump_json(h);
  const std::string typewriter = raw_value(doc, "typewriter");
  EXPECT_EQ(raw_value(typewriter, "used_slots"), "[3,4]");
  EXPECT_EQ(raw_value(typewriter, "slot"),
            "{\"n\": 4, \"exists\": false, \"damaged\": true, \"save_room\": 0, \"play_time\": 0}");
  h.typewriter.cursor = 15;
  EXPECT_EQ(raw_value(raw_value(orvek::state_dump_json(h), "typewriter"), "slot"), "<absent>");

  // Inventory: the menu keys only while open, the combine keys only while combining.
  EXPECT_EQ(raw_value(doc, "menu_selected"), "<absent>");
  h.status_screen.open = 1;
  h.status_screen.cursor = 2;
  doc = orvek::state_dump_json(h);
  EXPECT_EQ(raw_value(doc, "menu_selected"), "2");
  EXPECT_EQ(raw_value(doc, "menu_combine_from"), "<absent>");
  h.status_screen.combining = 1;
  h.status_screen.combine_source = 3;
  EXPECT_EQ(raw_value(orvek::state_dump_json(h), "menu_combine_from"), "3");

  // A terminal without program state is null.
  EXPECT_EQ(raw_value(doc, "computer"), "null");
}

}  // namespace
