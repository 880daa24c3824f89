#include "service_double.h"

#include "assets/console_rand.h"
#include "enemies/module_bindings.h"

namespace enemy_test {

using orvek::NJS_VECTOR;

ServiceDouble* ServiceDouble::current = nullptr;

namespace {

ServiceDouble& d() { return *ServiceDouble::current; }

std::vector<std::string> arrivals;

}  // namespace

ServiceDouble::ServiceDouble() {
  current = this;
  arrivals.clear();
  orvek::console_srand(1);

  work.report = [](const char* text) {
    d().work_reports.emplace_back(text);
    arrivals.emplace_back(text);
  };
  work.random = [] {
    if (d().randoms.empty()) return 0;
    const std::int32_t r = d().randoms.front();
    d().randoms.pop_front();
    return r;
  };
  work.wall_in_way = [](const NJS_VECTOR* p, std::uint32_t, float radius, float) {
    for (const BoxWall& b : d().walls) {
      if (p->x >= b.lo.x - radius && p->x <= b.hi.x + radius && p->z >= b.lo.z - radius &&
          p->z <= b.hi.z + radius && p->y >= b.lo.y && p->y <= b.hi.y)
        return 1;
    }
    return 0;
  };
  work.floor_height = [](std::int32_t j) { return j >= 0 && j < 32 ? d().floor_heights[j] : 0.0f; };
  work.enemy_se = [](std::int32_t bank, const NJS_VECTOR* p, std::int32_t sound) {
    d().sounds.push_back({bank, p ? *p : NJS_VECTOR{}, sound, -1});
  };
  work.enemy_se_ex = [](std::int32_t bank, const NJS_VECTOR* p, std::int32_t sound, std::int32_t extra) {
    d().sounds.push_back({bank, p ? *p : NJS_VECTOR{}, sound, extra});
  };
  work.voice = [](std::int32_t voice) { d().voices.push_back(voice); };
  work.object_count = [](ORVEK_ENEMY_WORK*) { return d().object_count; };
  work.gkSetMotion = [](ORVEK_ENEMY_WORK* w, std::int32_t step, std::int32_t mode) {
    d().motions.push_back({w, step, mode});
    return d().motion_result;
  };
  work.gkCalcModel = [](ORVEK_ENEMY_WORK* w) { d().models.push_back(w); };
  work.motion_root_key = [](ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t frame, NJS_VECTOR* out) {
    if (frame < 0 || static_cast<std::size_t>(frame) >= d().root_keys.size()) return 0;
    *out = d().root_keys[static_cast<std::size_t>(frame)];
    return 1;
  };
  work.table_current = [] { return d().current_slot; };
  work.player_offset_clear = [](ORVEK_ENEMY_TABLE*, ORVEK_ENEMY_DISPATCH*, std::uint32_t, ORVEK_ENEMY_SERVICES*) {};
  work.choose_target = [](ORVEK_ENEMY_WORK*) {};
  work.gkControlMask = [](ORVEK_ENEMY_WORK*) {};
  work.player_flag_word = &player_flags;

  shared.report = [](const char* text) {
    d().shared_reports.emplace_back(text);
    arrivals.emplace_back(text);
  };
  shared.gkSetEffectTb = [](const void*, const NJS_VECTOR* p, ORVEK_ENEMY_REF, std::int32_t) {
    d().effects.push_back({3, p ? *p : NJS_VECTOR{}});
    return static_cast<std::int32_t>(d().effects.size() - 1);
  };
  shared.gkSetEffParticle = [](ORVEK_ENEMY_REF, std::int32_t, const NJS_VECTOR* p, const NJS_VECTOR*, std::uint32_t,
                               std::int32_t) {
    d().effects.push_back({6, p ? *p : NJS_VECTOR{}});
    return static_cast<std::int32_t>(d().effects.size() - 1);
  };
  shared.gkSetEffParticleMk2 = [](ORVEK_ENEMY_REF, std::int32_t, const NJS_VECTOR* p, const NJS_VECTOR*, std::uint32_t,
                                  std::uint32_t, std::int32_t) {
    d().effects.push_back({7, p ? *p : NJS_VECTOR{}});
    return static_cast<std::int32_t>(d().effects.size() - 1);
  };
  shared.node_pose = [](ORVEK_ENEMY_WORK*, std::int32_t node, NJS_VECTOR* position, std::int32_t* angles) {
    if (node < 0 || static_cast<std::size_t>(node) >= d().skeleton.size()) return 0;
    const NodePose& pose = d().skeleton[static_cast<std::size_t>(node)];
    if (position) *position = pose.position;
    if (angles)
      for (int i = 0; i < 3; ++i) angles[i] = pose.angles[i];
    return 1;
  };
  shared.vibration = [](std::int32_t code, std::int32_t value) {
    d().vibrations.emplace_back(code, value);
    return 1;
  };
  shared.voice = [](std::int32_t voice) { d().voices.push_back(voice); };
  shared.enemy_se = [](std::int32_t bank, const NJS_VECTOR* p, std::int32_t sound) {
    d().sounds.push_back({bank, p ? *p : NJS_VECTOR{}, sound, -1});
  };
  shared.player_get = [](ORVEK_ENEMY_PLAYER* state) {
    if (!d().player_present) return 0;
    *state = d().player;
    return 1;
  };
  shared.player_set = [](const ORVEK_ENEMY_PLAYER* state) {
    d().player = *state;
    ++d().player_writes;
  };
  shared.floor_cache_refresh = [] { return static_cast<std::int32_t>(d().floors.size()); };
  shared.floor_cache_read = [](std::int32_t i, ORVEK_WALL* out) {
    if (i < 0 || static_cast<std::size_t>(i) >= d().floors.size()) return 0;
    *out = d().floors[static_cast<std::size_t>(i)];
    return 1;
  };
  bind();
}

ServiceDouble::~ServiceDouble() {
  unbind();
  current = nullptr;
}

void ServiceDouble::bind() { orvek_zonzon_set_services(&shared); }
void ServiceDouble::unbind() { orvek_zonzon_set_services(nullptr); }

std::vector<std::string> ServiceDouble::all_reports() const { return arrivals; }

}  // namespace enemy_test
