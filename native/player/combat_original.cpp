/*
 * Connects the weapon code, which calls plain function pointers with a context, to the hooks that
 * the controller sets on a CombatOriginal. The context is the object itself, and a hook that is
 * not set yields a neutral answer instead of a call. The constructor creates the weapon work, maps
 * control slots to skeleton nodes and binds the motion table before it initialises the player. The
 * table holds only a summary of each clip; the angle keys are fetched on demand through
 * motion_key.
 */
#include "player/combat_original.h"

#include <algorithm>
#include <new>

#include "assets/player_asset.h"

namespace orvek {

namespace {

CombatOriginal& self(void* context) { return *static_cast<CombatOriginal*>(context); }

ORVEK_COMBAT_SERVICES service_block(CombatOriginal* state) {
  ORVEK_COMBAT_SERVICES s;
  // Each callback finds its object through this address, so a CombatOriginal must not change its
  // place while its work exists. The controller keeps it behind a shared pointer, and moving the
  // controller leaves it where it is.
  s.context = state;
  s.report = [](void* c, const char* text) { self(c).gaps.insert(text); };
  // Hooks are looked up at the time of the call, so they may be set or replaced after the work was
  // created. Without one the weapon code sees 0 rounds.
  s.check_bullet = [](void* c) { return self(c).rounds_left ? self(c).rounds_left() : 0; };
  s.count_bullet = [](void* c) { return self(c).use_round ? self(c).use_round() : 0; };
  s.search_bullet = [](void* c) { return self(c).reload ? self(c).reload() : 0; };
  s.test_flag = [](void* c, std::uint32_t n) { return self(c).test_flag ? self(c).test_flag(n) : 0; };
  s.set_flag = [](void* c, std::uint32_t n) {
    if (self(c).set_flag) self(c).set_flag(n);
  };
  s.status_set = [](void* c, std::uint32_t bits) {
    if (self(c).status_set) self(c).status_set(bits);
  };
  s.status_clear = [](void* c, std::uint32_t bits) {
    if (self(c).status_clear) self(c).status_clear(bits);
  };
  s.enemy_table = [](void* c) { return self(c).enemy_table ? self(c).enemy_table() : nullptr; };
  s.sweep_walls = [](void* c, const ORVEK_CB_LINE* line, std::uint32_t flags, float* distance,
                     ORVEK_CB_WALL_HIT* hit) {
    // Hooks take references, so the line is tested before it is dereferenced. distance and hit are
    // handed on as they come.
    return self(c).sweep_walls && line ? self(c).sweep_walls(*line, flags, distance, hit) : 0;
  };
  s.check_wall_capsule = [](void* c, const ORVEK_CB_CAPSULE* capsule, std::uint32_t flags) {
    return self(c).wall_capsule && capsule ? self(c).wall_capsule(*capsule, flags) : 0;
  };
  s.line_water = [](void* c, const ORVEK_CB_LINE* line, ORVEK_CB_VEC* out) {
    return self(c).line_water && line && out ? self(c).line_water(*line, *out) : 0;
  };
  s.point_water = [](void* c, const ORVEK_CB_VEC* point) {
    return self(c).point_water && point ? self(c).point_water(*point) : 0;
  };
  s.set_effect = [](void* c, const ORVEK_CB_EFFECT* request) {
    // The neutral answer is -1 here, not the 0 of the calls around it.
    return self(c).set_effect && request ? self(c).set_effect(*request) : -1;
  };
  s.gun_spark = [](void* c, const ORVEK_CB_VEC* point, const ORVEK_CB_VEC* direction, std::uint32_t colour,
                   std::uint32_t colour2, std::int32_t kind) {
    if (self(c).gun_spark && point && direction) self(c).gun_spark(*point, *direction, colour, colour2, kind);
    // The result is 0 whether or not a spark was made, so it tells the weapon code nothing.
    return 0;
  };
  s.gun_splash = [](void* c, const ORVEK_CB_VEC* dir, const ORVEK_CB_VEC* pos, std::int32_t type, std::int32_t weapon,
                    std::int32_t angle) {
    if (self(c).gun_splash && dir && pos) self(c).gun_splash(*dir, *pos, type, weapon, angle);
  };
  s.water_splash = [](void* c, const ORVEK_CB_VEC* point, std::int32_t angle, std::int32_t size_class, float sx,
                      float sy, float sz) {
    if (self(c).water_splash && point) self(c).water_splash(*point, angle, size_class, sx, sy, sz);
  };
  s.muzzle_light = [](void* c, const ORVEK_CB_LIGHT* light) {
    if (self(c).muzzle_light && light) self(c).muzzle_light(*light);
  };
  s.weapon_sound = [](void* c, const ORVEK_CB_VEC* at, std::int32_t sound, std::int32_t variant) {
    if (self(c).weapon_sound && at) self(c).weapon_sound(*at, sound, variant);
  };
  s.vibration = [](void* c, std::int32_t kind, std::int32_t pattern) {
    if (self(c).vibration) self(c).vibration(kind, pattern);
  };
  // The integer argument is dropped; the hook gets only the place on the ground.
  s.footstep = [](void* c, std::int32_t, float x, float z) {
    if (self(c).footstep) self(c).footstep(x, z);
  };
  s.motion_key = [](void* c, std::int32_t motion, std::int32_t control, std::int32_t key, std::uint32_t* out) {
    // This calls the member function, not a hook, so it works without any binding and only out
    // needs a test.
    return out ? self(c).motion_key(motion, control, key, out) : 0;
  };
  s.set_motion = [](void* c, std::uint32_t motion, std::int32_t frame, std::uint32_t mode, std::uint32_t hokan,
                    std::int32_t rate) {
    if (self(c).set_motion) self(c).set_motion(motion, frame, mode, hokan, rate);
  };
  s.weapon_matrix = [](void* c, const ORVEK_CB_WEAPON_OBJECT* object, std::uint32_t node, float* m) {
    return self(c).weapon_matrix && object && m ? self(c).weapon_matrix(*object, node, m) : 0;
  };
  // Slots 13 to 15, 17 and 21 stay empty: the weapon code reports them.
  return s;
}

}  // namespace

CombatOriginal::CombatOriginal(const PlayerAsset& asset) : tables(weapon_table_block()), player_asset(&asset) {
  const ORVEK_COMBAT_SERVICES services = service_block(this);
  // The work is given the address of the tables, which is why they are a member and not a local.
  work = weapon_work_create(&tables, &services);
  // A constructor that throws is not followed by the destructor, so weapon_work_destroy is not
  // called with this null.
  if (!work) throw std::bad_alloc();
  control_nodes.reserve(asset.object_slots.size());
  for (std::uint32_t slot = 0; slot < asset.object_slots.size(); ++slot) {
    try {
      control_nodes.push_back(static_cast<std::int32_t>(asset.control_node(slot)));
    } catch (const std::runtime_error&) {
      // The entry is kept so that the index stays equal to the slot number: if slot 2 is
      // procedural, slot 3 is still found at index 3.
      control_nodes.push_back(-1);  // a procedural node: nothing of a motion drives it
    }
  }
  // Bound before gkInitPlayer, so the player is initialised with its motion table in place.
  bind_motion_table(asset);
  gkInitPlayer(work);
}

CombatOriginal::~CombatOriginal() { weapon_work_destroy(work); }

void CombatOriginal::bind_motion_table(const PlayerAsset& asset) {
  player_asset = &asset;
  const std::size_t nodes = asset.rest_poses.size();
  // One entry for each motion number, empty ones included. A motion that is skipped below keeps
  // its blank entry, so numbers never shift.
  motion_table.assign(asset.motions.size(), ORVEK_COMBAT_MOTION{});
  for (std::size_t m = 0; m < asset.motions.size(); ++m) {
    const std::optional<DecodedMotion>& clip = asset.motions[m];
    // A clip with more tracks than the skeleton has nodes does not fit this character and is left
    // out.
    if (!clip || clip->angles.size() > nodes) continue;
    ORVEK_COMBAT_MOTION& e = motion_table[m];
    e.second_word = clip->format;
    e.tracks = static_cast<std::uint32_t>(clip->angles.size());
    e.frm_num = clip->frames;
    e.valid = 1;
  }
  // assign may move the storage, so pointer and count must be set again after each rebuild.
  work->plp.mnwP = motion_table.data();
  work->plp.motion_count = static_cast<std::uint32_t>(motion_table.size());
}

std::int32_t CombatOriginal::motion_key(std::int32_t motion, std::int32_t control, std::int32_t key,
                                        std::uint32_t* out) const {
  // Each failed check returns 0 and leaves out unwritten, so the caller must look at the result
  // first.
  if (!player_asset || control < 0 || static_cast<std::size_t>(control) >= control_nodes.size()) return 0;
  // has_motion comes before the optional clip is dereferenced below.
  if (motion < 0 || !player_asset->has_motion(static_cast<std::uint64_t>(motion))) return 0;
  const std::int32_t node = control_nodes[static_cast<std::size_t>(control)];
  const DecodedMotion& clip = *player_asset->motions[static_cast<std::size_t>(motion)];
  // Catches the -1 of a procedural slot and a clip with fewer tracks than the skeleton has nodes.
  if (node < 0 || static_cast<std::size_t>(node) >= clip.angles.size()) return 0;
  const std::vector<MotionAngleKey>& track = clip.angles[static_cast<std::size_t>(node)];
  if (track.empty()) return 0;
  // A key outside the track gives the nearest end: with 20 keys, -3 reads key 0 and 50 reads key
  // 19. The empty track has already left, so size - 1 cannot wrap.
  const std::size_t k = std::min<std::size_t>(key < 0 ? 0 : static_cast<std::size_t>(key), track.size() - 1);
  for (int i = 0; i < 3; ++i) out[i] = static_cast<std::uint32_t>(track[k][i]);
  return 1;
}

}  // namespace orvek
