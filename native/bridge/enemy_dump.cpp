#include "bridge/enemy_dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "world/ray_distance.h"
#include "world/world.h"

namespace orvek {
namespace {

constexpr std::uint32_t kDumpedEnemies = 128;
constexpr std::size_t kBodyNodes = 64;

// Appends compact JSON values: the caller writes the keys and separators.
class Json {
 public:
  std::string text;

  Json& raw(const char* s) {
    text += s;
    return *this;
  }
  Json& key(const char* name) {
    if (!text.empty() && text.back() != '{') text += ',';
    text += '"';
    text += name;
    text += "\":";
    return *this;
  }
  Json& u(std::uint64_t v) {
    text += std::to_string(v);
    return *this;
  }
  Json& i(std::int64_t v) {
    text += std::to_string(v);
    return *this;
  }
  // A value that is not finite is written as null: %g would give "nan" or
  // "inf", which no JSON reader takes.
  Json& f(float v) {
    if (!std::isfinite(v)) return raw("null");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    text += buffer;
    return *this;
  }
  Json& b(bool v) { return raw(v ? "true" : "false"); }
  Json& s(const char* v) {
    text += '"';
    text += v;
    text += '"';
    return *this;
  }
  Json& floats(const float* v, int n) {
    text += '[';
    for (int k = 0; k < n; ++k) {
      if (k) text += ',';
      f(v[k]);
    }
    text += ']';
    return *this;
  }
  Json& modes(const ORVEK_ENEMY_WORK& w) {
    text += '[';
    u(w.mode0).raw(",").u(w.mode1).raw(",").u(w.mode2).raw(",").u(w.mode3);
    text += ']';
    return *this;
  }
};

std::uint32_t as_u32(std::int32_t v) { return static_cast<std::uint32_t>(v); }

void write_work(Json& j, const ORVEK_ENEMY_WORK& w) {
  const float pos[3] = {w.px, w.py, w.pz};
  j.raw("{");
  j.key("flg").u(w.flg).key("stflg").u(w.stflg).key("mode").modes(w).key("mtn_no").u(as_u32(w.mtn_no));
  j.key("frm_no").i(w.frm_no).key("mtn_add").i(w.mtn_add).key("hokan_count").u(as_u32(w.hokan_count));
  j.key("flg2").u(w.flg2).key("ct0").i(w.ct0).key("hp").i(w.hp).key("pos").floats(pos, 3).key("ay").i(w.ay);
  j.raw("}");
}

// The body estimate: the highest and lowest node above the ground below it.
void write_body(Json& j, const World& world, const WorldEntity& entity) {
  float top = -1e9f;
  float bottom = 1e9f;
  std::size_t valid = 0;
  const std::size_t nodes = std::min({entity.node_poses.size(), kBodyNodes, entity.node_matrices.size()});
  for (std::size_t n = 0; n < nodes; ++n) {
    const float y = entity.node_matrices[n].m[13];
    top = std::max(top, y);
    bottom = std::min(bottom, y);
    ++valid;
  }
  if (valid == 0 || !(top - bottom > 0.5f)) return;
  const NJS_VECTOR probe{entity.position.x, top + 1.0f, entity.position.z};
  float ground = ground_height_at(world.collision_walls(), world.room_height, probe);
  if (!(ground > -999.0f)) ground = entity.position.y;
  top -= ground;
  bottom -= ground;
  const char* posture = top < 6.0f ? "lying" : top < 11.0f ? "low" : "standing";
  const char* contact = bottom > 3.0f ? "air" : bottom < -3.0f ? "under" : "ground";
  j.key("body").raw("{");
  j.key("top").f(top).key("bottom").f(bottom).key("ground").f(ground).key("posture").s(posture);
  j.key("contact").s(contact).raw("}");
}

}  // namespace

std::string enemies_json(const World& world) {
  std::string out = "[";
  for (std::uint32_t index = 0; index < kDumpedEnemies; ++index) {
    const WorldEntity* entity = world.find_entity(kEntityCharacter, index);
    if (!entity) continue;
    Json j;
    const float position[3] = {entity->position.x, entity->position.y, entity->position.z};
    const std::int32_t posed = entity->motion_latched ? entity->latched_motion : entity->motion;
    j.raw("{");
    j.key("index").u(index).key("identity").u(as_u32(entity->identity)).key("motion").u(as_u32(entity->motion));
    j.key("posed_motion").u(as_u32(posed)).key("hp").i(entity->hp).key("hidden").b(entity->hidden != 0);
    j.key("inactive").b(entity->inactive != 0).key("scripted").b(entity->event_motion != 0);
    j.key("position").floats(position, 3);
    if (entity->has_enemy_work) {
      j.key("nodes").u(entity->node_poses.size()).key("type").u(entity->enemy_work.type).key("work");
      write_work(j, entity->enemy_work);
    }
    if (!entity->node_poses.empty()) write_body(j, world, *entity);
    j.raw("}");
    if (out.size() > 1) out += ',';
    out += j.text;
  }
  return out + "]";
}

std::string enemy_children_json(const World& world) {
  std::string out = "[";
  for (const WorldEntity& child : world.enemy_children) {
    const ORVEK_ENEMY_WORK& w = child.enemy_work;
    Json j;
    j.raw("{");
    j.key("slot").i(w.slot).key("id").u(w.id).key("type").u(w.type).key("flg").u(w.flg).key("stflg").u(w.stflg);
    j.key("mdflg").u(w.mdflg).key("mode").modes(w).key("mtn_no").u(as_u32(w.mtn_no)).key("frm_no").i(w.frm_no);
    j.key("hp").i(w.hp).key("shp_ct").f(w.shp_ct).key("calculated").b(child.model_ready != 0);
    j.raw("}");
    if (out.size() > 1) out += ',';
    out += j.text;
  }
  return out + "]";
}

}  // namespace orvek
