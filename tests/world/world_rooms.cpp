// world-rooms: builds the World of rooms of a data tree or an extracted disc
// with a stand-in host and prints what each World read, one JSON line per
// room, for the room expectations check and for looking at rooms by hand.
// Not part of the runtime.
//
//   world-rooms <tree-or-disc> (<room-name> | --all) [--scenes] [--ticks N]
//
// The host stand-in: the player stands at the room's first spawn point with
// motion 0 and clock 0, no sound, the directory as data root, no mods, game
// mode 0. With --scenes one tick of character clocks and posing runs and
// every room actor's Scene is built; the lines then carry triangle counts.
// With --ticks N a fresh event interpreter of the room is bound, event
// camera 0 (when the room has one) starts, and N ticks of the event camera
// step, the active camera, the light pass and the fog refresh run; the lines
// then end with the final camera, the fog colour and every room light's
// flags. A room that fails prints its name and the error text on the error
// stream, and the exit status is 1. The last line is "Built N/M worlds".
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/room_decode.h"
#include "assets/room_source.h"
#include "events/event_vm.h"
#include "fixtures/json_text.h"
#include "menus/item_work.h"
#include "menus/message_window.h"
#include "world/light_pass.h"
#include "world/world.h"

namespace {

using orvek::World;
using orvek::WorldEntity;

using fixtures::json_text;

// Nine significant digits are enough to tell any two 32-bit floats apart, so a changed value shows
// up in a comparison of two runs: 0.1f prints as 0.100000001.
std::string json_float(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", double(v));
  return text;
}

// A JSON object written field by field.
class Object {
 public:
  // The first field writes the opening brace and later ones a comma, so fields appear in call
  // order. The raw text goes in unquoted and must already be valid JSON.
  Object& field(std::string_view name, const std::string& raw) {
    text_ += (text_.empty() ? "{" : ",") + json_text(name) + ":" + raw;
    return *this;
  }
  Object& field(std::string_view name, std::int64_t v) { return field(name, std::to_string(v)); }
  // Strings have to come through here: field would put their characters into the line without
  // quotes.
  Object& text(std::string_view name, std::string_view v) { return field(name, json_text(v)); }
  // Adds the closing brace to a copy; text_ itself stays open, so more fields may follow.
  std::string str() const { return text_.empty() ? "{}" : text_ + "}"; }

 private:
  std::string text_;
};

// each must return finished JSON as a std::string, because the pieces are joined as they are. The
// items 1 and 2 under std::to_string give [1,2], and an empty container gives [].
template <typename T, typename F>
std::string array(const T& items, F each) {
  std::string out = "[";
  bool first = true;
  for (const auto& item : items) {
    out += (first ? "" : ",") + each(item);
    first = false;
  }
  return out + "]";
}

// kind is not printed here; it only picks the extra fields. A kind that is neither character,
// object nor item gets the common fields alone.
std::string entity_line(std::uint32_t kind, std::uint32_t index, const WorldEntity& e) {
  Object o;
  o.field("index", index).field("identity", e.identity).field("variant", e.variant).field("flags", e.object_flags);
  o.field("position", "[" + json_float(e.position.x) + "," + json_float(e.position.y) + "," + json_float(e.position.z) + "]");
  o.field("angle", "[" + std::to_string(e.angle[0]) + "," + std::to_string(e.angle[1]) + "," + std::to_string(e.angle[2]) + "]");
  o.field("floor", e.floor_level).field("no_model", e.no_model);
  if (kind == orvek::kEntityCharacter) {
    o.field("hp", e.hp).field("motion", e.motion).field("rate", e.motion_rate).field("source", e.motion_source);
    o.field("on", e.motion_on).field("event_pose", e.event_pose).field("work", e.work ? 1 : 0);
  } else if (kind == orvek::kEntityObject || kind == orvek::kEntityItem) {
    o.field("aspd", e.aspd).field("room_byte", e.room_byte).field("draw_class", e.draw_class);
    o.field("draw_order", e.draw_order);
  }
  return o.str();
}

// Only reads the World, so the line shows it as it stands at the call. At least the room name is
// always written, which lets main splice further fields in before the closing brace.
std::string world_line(const std::string& name, World& w, bool scenes) {
  Object o;
  o.text("room", name);
  o.field("back_colour", w.back_colour[0]).field("monitor_room", w.render_texture_room);
  o.field("cameras", static_cast<std::int64_t>(w.room_cameras.size()));
  o.field("view", "[" + std::to_string(w.room_view_values.word) + "," + json_float(w.room_view_values.values[0]) +
                      "," + json_float(w.room_view_values.values[1]) + "]");
  std::vector<int> channels(w.ambient_channels.channel, w.ambient_channels.channel + 4);
  o.field("ambient_channels", array(channels, [](int c) { return std::to_string(c); }));
  // array hands its callback an element and no position, so a list of indices is walked where the
  // callback has to index into the World. The effect slots and masks below do the same.
  std::vector<int> four{0, 1, 2, 3};
  o.field("ambient_colours", array(four, [&](int c) {
            return "[" + json_float(w.ambient_channels.colours[c][0]) + "," + json_float(w.ambient_channels.colours[c][1]) +
                   "," + json_float(w.ambient_channels.colours[c][2]) + "]";
          }));
  o.field("walls", static_cast<std::int64_t>(w.room_walls.size()));
  o.field("sound_floors", static_cast<std::int64_t>(w.sound_floors.size()));
  o.field("room_height", json_float(w.room_height));
  o.field("event_cameras", static_cast<std::int64_t>(w.event_cameras.size()));
  o.field("lock_points", static_cast<std::int64_t>(w.lock_points.size()));
  o.field("room_lights", static_cast<std::int64_t>(w.room_lights.size()));
  o.field("cut_lights", static_cast<std::int64_t>(w.cut_lights.size()));
  o.field("npc_count", w.npc_count);

  // The kind number doubles as the index into kNames, whose empty entry 0 only fills the place
  // below kind 1. The entity lines are already JSON, so the callback passes them through
  // unchanged.
  for (std::uint32_t kind = 1; kind <= 3; ++kind) {
    std::vector<std::string> lines;
    for (const auto& [key, e] : w.entities)
      if (key.kind == kind) lines.push_back(entity_line(kind, key.index, e));
    static const char* const kNames[] = {"", "npcs", "objects", "items"};
    o.field(kNames[kind], array(lines, [](const std::string& s) { return s; }));
  }
  std::int64_t effect_entities = 0;
  // The comparison adds 1 or 0, so these entities are counted but not listed.
  for (const auto& [key, e] : w.entities) effect_entities += key.kind == orvek::kEntityEffect;
  o.field("effect_entities", effect_entities);

  o.field("actors", array(w.room_actors, [&](const orvek::RoomActor& a) {
            Object r;
            r.field("kind", a.kind).field("index", a.index).field("asset", a.asset ? 1 : 0);
            // An actor may have no asset. Its node count then comes from its own poses, and the
            // face test checks the pointer before following it.
            r.field("nodes", static_cast<std::int64_t>(a.asset ? a.asset->rest_poses.size() : a.node_poses.size()));
            r.field("face", a.asset && a.asset->face ? 1 : 0);
            r.field("textures", static_cast<std::int64_t>(a.scene.textures.size()));
            r.field("texture_offset", static_cast<std::int64_t>(a.texture_offset));
            r.field("model_offset", static_cast<std::int64_t>(a.model_offset));
            r.field("triangles", static_cast<std::int64_t>(a.scene.triangles.size()));
            if (scenes) r.field("scene", 0);
            return r.str();
          }));

  // Every slot is listed, whether in use or not, so the position in the printed array is the slot
  // number.
  std::vector<std::uint32_t> slots;
  for (std::uint32_t i = 0; i < w.eff.size(); ++i) slots.push_back(i);
  o.field("effects", array(slots, [&](std::uint32_t i) {
            const orvek::EffectSlot& s = w.eff[i];
            Object r;
            r.field("id", s.sprite.id).field("type", s.sprite.type).field("flg", s.sprite.flg);
            r.field("lkflg", s.lkflg).field("lkno", s.lkno).field("lkono", s.sprite.lkono);
            r.field("link_kind", s.sprite.link_kind).field("link_index", s.sprite.link_index);
            return r.str();
          }));
  o.field("links", array(w.effect_links, [](const orvek::EffectLink& l) {
            return "[" + std::to_string(l.lkflg) + "," + std::to_string(l.lkno) + "]";
          }));
  o.field("texture_keys", array(w.effect_textures, [](const auto& entry) {
            return "[" + std::to_string(entry.first) + "," + std::to_string(entry.second.size()) + "]";
          }));
  o.field("common_groups", array(w.common_effect_groups, [](const orvek::Bytes& g) { return std::to_string(g.size()); }));
  o.field("common_textures", static_cast<std::int64_t>(w.common_effect_textures.size()));
  o.field("common_shadows", static_cast<std::int64_t>(w.common_shadow_models.size()));

  o.field("room_motions", array(w.room_motions, [](const orvek::DecodedMotion& m) { return std::to_string(m.frames); }));
  std::vector<std::size_t> masks;
  for (std::size_t k = 0; k < w.room_mask_ids.size(); ++k) masks.push_back(k);
  // Ids and keys are parallel lists: entry k pairs mask id k with the number of keys in list k, so
  // there must be a key list for each id.
  o.field("masks", array(masks, [&](std::size_t k) {
            return "[" + std::to_string(w.room_mask_ids[k]) + "," + std::to_string(w.room_mask_keys[k].size()) + "]";
          }));
  o.field("blocks", array(w.room_blocks, [](const orvek::Bytes& b) { return std::to_string(b.size()); }));
  o.field("libraries", array(w.enemy_motion_library, [](const auto& entry) {
            return "[" + std::to_string(entry.first) + "," + std::to_string(entry.second.clips.size()) + "]";
          }));
  o.field("diagnostics", array(w.diagnostics, [](const std::string& d) { return json_text(d); }));
  return o.str();
}

// N ticks of the room's cameras, lights and fog under a fresh interpreter.
std::string tick_fields(World& w, const orvek::Bytes& bytes, const orvek::Scene& scene, std::uint32_t ticks) {
  orvek::ItemWork game;
  orvek::MessageWindow window;
  orvek::EventVm vm(bytes, &game, &window);
  // The World is given the address of a local interpreter. It has to be unbound again before this
  // function returns, or the World would be left pointing at a dead object.
  w.bind_event_vm(&vm);
  if (!w.event_cameras.empty()) {
    w.event_camera_on = 1;
    w.event_camera_index = 0;
    // The state is cleared first and the restart flag set afterwards; the other way round the
    // clearing would wipe the flag.
    w.cut_state = {};
    w.cut_state.restart = true;
  }
  const orvek::SceneCamera current = scene.cameras.empty() ? orvek::default_scene_camera() : scene.cameras.front();
  for (std::uint32_t n = 0; n < ticks; ++n) {
    // The flag is tested anew on each tick, so the event camera is stepped only while it is still
    // on. The camera is settled before the light pass and the fog run.
    if (w.event_camera_on) w.step_event_camera();
    w.apply_active_camera(scene, current);
    orvek::gkSetEasyDirLight(w);
    w.update_fog();
  }
  const orvek::SceneCamera& c = w.active_camera;
  Object o;
  o.field("camera", "[" + json_float(c.x) + "," + json_float(c.y) + "," + json_float(c.z) + "," +
                        std::to_string(c.angle_x) + "," + std::to_string(c.angle_y) + "," +
                        std::to_string(c.angle_z) + "," + std::to_string(c.fov) + "]");
  o.field("fog_colour", w.fog_state.fog_color);
  o.field("light_flags", array(w.room_lights, [](const orvek::RoomLight& l) { return std::to_string(l.flags); }));
  w.bind_event_vm(nullptr);
  const std::string text = o.str();
  // Cuts off the outer braces, so {"camera":[...],"fog_colour":5} becomes bare fields that the
  // caller can insert into another object. This relies on the object never being empty.
  return text.substr(1, text.size() - 2);
}

// Returns 2 so that main can pass it on as the exit status, distinct from the 1 used for failed or
// unknown rooms.
int usage() {
  std::cerr << "usage: world-rooms <tree-or-disc> (<room-name> | --all) [--scenes] [--ticks N]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  bool scenes = false;
  // Empty means the option was not given. That differs from --ticks 0, which still binds an
  // interpreter and prints the camera, fog and light fields.
  std::optional<std::uint32_t> ticks;
  // Options are erased as they are found, so i moves on only past an argument that stays. With
  // tree, --scenes, --all, erasing index 1 brings --all to index 1, where it is looked at next.
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] == "--scenes") {
      scenes = true;
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (args[i] == "--ticks" && i + 1 < args.size()) {
      const std::string count(args[i + 1]);
      // Checked before the conversion: at most six digits and nothing else, so std::stoul can
      // neither throw nor overflow, and the largest count is 999999. A sign such as in -5 is
      // refused.
      if (count.empty() || count.size() > 6 || count.find_first_not_of("0123456789") != std::string::npos)
        return usage();
      ticks = static_cast<std::uint32_t>(std::stoul(count));
      args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    } else {
      ++i;
    }
  }
  // Whatever was not taken out as an option counts as a positional argument, so an unknown option
  // after the tree and the room name makes three and ends in the usage text.
  if (args.size() != 2) return usage();
  const std::filesystem::path root(args[0]);
  int status = 0;
  std::uint32_t built = 0, tried = 0;
  try {
    const orvek::RoomSource source = orvek::open_room_source(root);
    for (std::uint32_t index = 0; index < orvek::room_count(); ++index) {
      const std::string file = orvek::room_file_name(index);
      // Drops the last four characters of the file name; the rest is what the room argument is
      // compared with and what the output shows.
      const std::string name = file.substr(0, file.size() - 4);
      if (args[1] != "--all" && args[1] != name) continue;
      ++tried;
      // The inner try confines a failure to its room: the error is reported, the status becomes 1
      // and the loop goes on. The outer one handles errors such as a source that can't be opened,
      // which end the run.
      try {
        orvek::Bytes bytes = orvek::read_room_file(source, index, orvek::kMaxRoomFileBytes);
        const orvek::Scene scene = orvek::decode_room_scene(bytes);
        // The pose, motion and clock are declared before the World because it is given their
        // addresses; they are then destroyed after it.
        orvek::SceneSpawn pose = scene.spawns.empty() ? orvek::SceneSpawn{} : scene.spawns.front();
        std::uint64_t motion = 0;
        std::int64_t clock = 0;
        // Copied before the next lines move bytes into the World, since the interpreter in
        // tick_fields needs the room data too. Without --ticks no copy is made.
        const orvek::Bytes script_bytes = ticks ? bytes : orvek::Bytes{};
        World world(std::move(bytes), scene, &pose, &motion, &clock, nullptr, root, {}, name, 0);
        std::string line = world_line(name, world, scenes);
        // world_line has already run, so its fields describe the World as built and only the added
        // ones show the state after the ticks. They go in before the final brace: {"room":"A"}
        // becomes {"room":"A","camera":...}.
        if (ticks) line.insert(line.size() - 1, "," + tick_fields(world, script_bytes, scene, *ticks));
        std::cout << line << "\n";
        // Reached only after the line is printed, so a room that throws during its ticks counts as
        // tried but not as built.
        ++built;
      } catch (const std::exception& e) {
        std::cerr << name << ": " << e.what() << "\n";
        status = 1;
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "world-rooms: " << e.what() << "\n";
    return 1;
  }
  // Rooms skipped by the name test are not counted as tried, so zero means that the argument
  // matched nothing.
  if (tried == 0) {
    std::cerr << "world-rooms: no room named " << args[1] << "\n";
    return 1;
  }
  std::cout << "Built " << built << "/" << tried << " worlds\n";
  return status;
}
