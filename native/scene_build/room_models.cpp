// Step 11 of the scene build: one room character, object or item posed,
// checked, classed and appended, with the light requests for its triangles.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "assets/matrix.h"
#include "assets/put_model_draw_type.h"
#include "bridge/world_host_hooks.h"
#include "enemies/enemy_registration.h"
#include "scene_build/room_model_fields.h"
#include "scene_build/scene_build_steps.h"
#include "world/world.h"

namespace orvek {

namespace {

// Takes one room record from the world to finished triangles in the scene. The entity passes
// visibility checks, is posed into a scratch scene owned by the world, loses its hidden nodes,
// gets its node alphas and draw class, and only then is appended. Light requests and the mirror
// copy refer to the model by the triangle range it lands on. The build state supplies draw flags
// and carrier lights, so it must be filled before the first record, and it collects the requests.
constexpr std::uint32_t kWorkDrawnAnyway = 0x80000001u;  // work flg: live and drawn with every light
constexpr std::uint32_t kWorkHidden = 0x41000000u;       // work stflg
constexpr std::uint32_t kWorkAllLights = 0x80000000u;    // work flg bit 31
constexpr std::uint32_t kNotFogged = 0x10;               // entity draw flag
constexpr std::uint32_t kNotMirrored = 0x40;
constexpr std::int32_t kFirstLinkedRoomModel = 1210;

// Steps 1 to 4: whether the record's entity is drawn at all.
bool model_drawn(const World& world, const SceneBuildState& s, const RoomActor& record, const WorldEntity& e) {
  const std::uint32_t kind = record.kind;
  const bool native = kind == kEntityCharacter && has_native_work(e);
  // A character with native work skips this test; its own work flags decide below.
  if (!native && world.is_entity_hidden(kind, record.index)) return false;
  if ((kind == kEntityObject || kind == kEntityItem) && world.hidden_in_cut(e, s.cut_override)) return false;
  if (kind == kEntityObject) {
    if (room_object_type_of(e) == 0) return false;
    if (s.render_to_texture && is_special_room_object(world, kind, e)) return false;
  }
  if (kind != kEntityCharacter) return true;
  if (!(s.draw_flags & kDrawCharacters)) return false;
  if (!native) return true;
  if (e.model_owner) return false;  // drawn as a child model
  const ORVEK_ENEMY_WORK& w = e.enemy_work;
  // Shown if the enemy code says so or, outside the texture pass, if both bits of the mask are set
  // and neither hiding bit is: flg 0x80000000 alone is not enough. Bit 0 of mdflg then overrules
  // both.
  const bool shown = orvek_enemy_should_draw(&w, s.status_flags) != 0 ||
                     (!s.render_to_texture && (w.flg & kWorkDrawnAnyway) == kWorkDrawnAnyway && !(w.stflg & kWorkHidden));
  return shown && !(w.mdflg & 1u);
}

// Step 6: the scene draw flags of objects and items.
bool kind_enabled(const SceneBuildState& s, const RoomActor& record, const WorldEntity& e) {
  // A linked object with identity 1210 or higher also needs the partner flag, unless it is a light
  // carrier; 1209 needs only the object flag.
  if (record.kind == kEntityObject)
    return (s.draw_flags & kDrawObjects) && (room_object_type_of(e) == kLightCarrierType || !e.linked ||
                                             e.identity < kFirstLinkedRoomModel || (s.draw_flags & kDrawPartner));
  if (record.kind == kEntityItem) return (s.draw_flags & kDrawItems) != 0;
  return true;
}

// Step 9: the node alphas of the world's table, then the entity's own.
void apply_node_alphas(const World& world, const RoomActor& record, const WorldEntity& e, Scene& local) {
  const bool characters_table = record.kind == kEntityCharacter || is_dim_item_room(world);
  const auto& table = world.node_alpha_tables[characters_table ? 1 : 0];
  auto set_alpha = [&](std::uint32_t node, std::uint8_t alpha) {
    // Replaces only the top byte, so 0x80FFFFFF with alpha 0x40 becomes 0x40FFFFFF.
    for (SceneTriangle& t : local.triangles)
      if (t.node_bound && t.object == node) t.color = (t.color & 0x00FFFFFFu) | std::uint32_t{alpha} << 24;
  };
  // Relies on the table being ordered by kind, index, part and node: the walk starts at the
  // record's first part-0 entry and stops at the first entry that is not one. The entity's own
  // alphas follow, so they win for a node in both.
  for (auto it = table.lower_bound({record.kind, record.index, 0, 0});
       it != table.end() && it->first.kind == record.kind && it->first.index == record.index && it->first.part == 0;
       ++it)
    set_alpha(it->first.node, it->second);
  for (const auto& [node, alpha] : e.fade_alpha) set_alpha(node, alpha);
}

std::uint32_t draw_class_of(const World& world, const RoomActor& record, const WorldEntity& e) {
  // Tested first because such an object has type 3 and would otherwise get class 4.
  if (is_special_room_object(world, record.kind, e)) return 8;
  if (record.kind == kEntityCharacter) return has_native_work(e) && (e.enemy_work.flg & kWorkAllLights) ? 1 : 7;
  if (record.kind == kEntityItem) return 5;
  return room_object_type_of(e) + 1;
}

std::int32_t remembered_carrier_light(const SceneBuildState& s, std::uint32_t index) {
  for (const auto& [object, light] : s.carrier_lights)
    if (object == index) return light;
  return -1;
}

// Step 16.
void add_light_requests(SceneBuildState& s, const RoomActor& record, const WorldEntity& e,
                        std::uint32_t put, bool all_lights, std::uint64_t first, std::uint64_t end) {
  LightRequest base;
  base.first = first;
  base.end = end;
  const std::uint32_t kind = record.kind;
  const std::uint32_t type = room_object_type_of(e);
  // The direction is (0, 0, -1) with a fixed tilt about x and a turn about y that follows
  // blink_angle. A light number of 10 gives level 1.0.
  if (kind == kEntityItem && e.glint) {
    float m[16];
    matrix_unit(m);
    matrix_rotate_z(m, 0);
    matrix_rotate_y(m, static_cast<Angle>(e.blink_angle));
    matrix_rotate_x(m, static_cast<Angle>(0xE000));
    NJS_VECTOR d;
    transform_vector(m, {0.0f, 0.0f, -1.0f}, d);
    LightRequest r = base;
    r.direction[0] = d.x;
    r.direction[1] = d.y;
    r.direction[2] = d.z;
    r.level = static_cast<float>(light_number_of(e)) * 0.1f;
    s.requests.push_back(r);
  }
  if (kind == kEntityObject && type == kLightCarrierType && put_type_of(e) == 0) {
    LightRequest r = base;
    r.light_index = light_number_of(e);
    s.requests.push_back(r);
  }
  if (all_lights) {
    LightRequest r = base;
    r.all_lights = 1;
    s.requests.push_back(r);
  }
  // Comes on top of the requests above, so an item with a glint can have two. In the texture pass
  // put is 2 or more, as add_room_model raises 0 and 1.
  if (put >= 2) {
    LightRequest r = base;
    if (kind == kEntityItem || all_lights || (kind == kEntityObject && type == 1)) {
      r.mode = 0;
    } else if (kind == kEntityObject && type == kLightCarrierType) {
      if (put_type_of(e) != 0) {
        r.light_index = light_number_of(e);
        r.mode = put == 2 ? 2 : 1;
      } else {
        // The entity's own put type is 0 here, so put was raised from 0 to 2. The light is the one
        // noted from an earlier carrier; -1 means there was none.
        r.light_index = remembered_carrier_light(s, record.index);
        r.mode = r.light_index == -1 ? 1 : 2;
      }
    } else if (kind == kEntityObject) {
      r.mode = 1;
    } else {
      r.mode = s.character_light ? 3 : 1;
    }
    // Replaces the mode chosen above with the pass's carrier light. It does not compete with mode
    // 3, since start_state leaves character_light off when 0x20 is set.
    if ((s.status_flags & 0x20) && put == 2 && (kind == kEntityItem || (kind == kEntityCharacter && !all_lights)) &&
        s.pass_light_index >= 0) {
      r.light_index = s.pass_light_index;
      r.mode = 2;
    }
    s.requests.push_back(r);
  }
}

}  // namespace

void add_room_model(World& world, Scene& scene, SceneBuildState& s, const RoomActor& record) {
  WorldEntity* found = world.find_entity(record.kind, record.index);
  if (!found) return;
  WorldEntity& e = *found;
  if (!model_drawn(world, s, record, e)) return;
  Scene& local = world.scene_build_scratch;
  local = Scene{};
  // A model that cannot be posed this frame (a motion its library lacks, a
  // damaged pose) is left out of the frame and reported once per run; it
  // does not end the frame.
  try {
    if (!world.actor_scene(record, e, local)) return;
  } catch (const std::runtime_error& error) {
    // The pose's own context (motion, frame) changes from frame to frame:
    // the warning names the entity and the fault once.
    std::string text = error.what();
    // Without the marker, find returns npos and the whole text is kept.
    text = text.substr(0, text.find("; entity="));
    world.render_warnings.insert("room entity " + std::to_string(record.kind) + "/" + std::to_string(record.index) +
                                 " not drawn: " + text);
    return;
  }
  // Tested after posing, so actor_scene runs, and can warn, even for a kind that is switched off.
  if (!kind_enabled(s, record, e)) return;

  const std::uint32_t kind = record.kind;
  const bool special = is_special_room_object(world, kind, e);
  const bool all_lights = kind == kEntityCharacter && has_native_work(e) && (e.enemy_work.flg & kWorkAllLights);
  std::uint32_t put = kind == kEntityCharacter ? 0 : put_type_of(e);
  // 0 becomes 2 and 1 becomes 3; values from 2 up stay as they are.
  if ((s.game_flags & 0x80) && put < 2) put += 2;
  set_put_model_draw_type(local, put);
  if (special) {
    for (SceneTriangle& t : local.triangles) {
      t.general_water = 1;
      t.clamp_uv = 0;
    }
  }
  if (!e.hidden_nodes.empty()) {
    const TrianglePredicate hidden = hidden_node_predicate(e.hidden_nodes);
    // A node entered with false keeps its runs. They are removed along with the triangles, so no
    // run is left for a hidden node.
    std::erase_if(local.ambient_runs, [&](const SceneAmbientRun& r) {
      const auto at = e.hidden_nodes.find(r.object);
      return at != e.hidden_nodes.end() && at->second;
    });
    local.erase_triangles_if(hidden);
  }
  apply_node_alphas(world, record, e, local);
  for (const SceneTriangle& t : local.triangles) {
    // Checked against the model's own list before the append, after which a bad index would reach
    // into another model's textures. The throw is outside the try above, so it goes on to the
    // caller.
    if (t.textured && t.texture >= local.textures.size())
      throw std::runtime_error("room entity " + std::to_string(kind) + "/" + std::to_string(record.index) +
                               " texture " + std::to_string(t.texture) + " of " +
                               std::to_string(local.textures.size()));
  }
  const std::uint32_t type = room_object_type_of(e);
  const bool unfogged = (kind == kEntityItem || (kind == kEntityObject && type != kLightCarrierType)) &&
                        (s.status_word & 0x2) && [&] {
                          const EntityDrawInfo info = world.entity_draw_info(record, e);
                          return info.valid && (info.flags & kNotFogged);
                        }();
  const std::uint32_t draw_class = draw_class_of(world, record, e);
  const bool class_one_light = (kind == kEntityObject && type >= 2) || all_lights;
  for (SceneTriangle& t : local.triangles) {
    // An all-lights character gets 0, an object of type 2 or higher gets 1, and the rest get their
    // kind.
    t.draw_type = class_one_light ? (all_lights ? 0 : 1) : kind;
    t.after_shadow = kind == kEntityCharacter || special;
    if (unfogged) t.fogged = 0;
    t.layer = draw_class;
  }
  for (SceneAmbientRun& r : local.ambient_runs) r.layer = draw_class;
  if ((kind == kEntityCharacter || (kind == kEntityObject && e.linked)) && std::getenv("ORVEK_ACTOR_DBG"))
    print_actor_debug(record, e, local);

  // Taken before the insert, since it is the offset for the model's texture numbers: with 40
  // textures in the scene, number 2 becomes 42.
  const std::uint64_t texture_base = scene.textures.size();
  scene.textures.insert(scene.textures.end(), local.textures.begin(), local.textures.end());
  const std::uint64_t first = scene.triangles.size();
  scene.append_actor(local, texture_base);
  const std::uint64_t end = scene.triangles.size();
  add_light_requests(s, record, e, put, all_lights, first, end);

  if (kind == kEntityCharacter && !all_lights) {
    s.character_drawn = true;
    if (s.character_light && has_native_work(e) && (e.enemy_work.mdflg & 0x400))
      world.report("eneset:826 Gegnerzeichnen: gkSetEasyDirLight aus npGetMatColor (mdflg 0x400)");
  }
  // Mirrored only with valid draw info, a ready model and bit 0x40 clear; invalid info is reported
  // and the model stays without a mirror copy.
  if (s.mirror) {
    const EntityDrawInfo info = world.entity_draw_info(record, e);
    if (!info.valid)
      world.report("MdlPut:57 Spiegelaufruf: ewP->mdflg ohne nativen Work (Art " + std::to_string(kind) + ")");
    else if (world.entity_model_ready(record) && !(info.flags & kNotMirrored))
      mirror_room_model(world, scene, s, first, end);
  }
}

}  // namespace orvek
