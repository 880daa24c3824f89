// The entries that play motions on an enemy work's model and read or change
// the model's nodes and joints. The model record is the entity's model owner
// when it has one (a child showing its parent's model), else the entity; node
// n of a call means node window + n of the record's lists. Indices are taken
// unsigned, so a negative one is simply out of range; an out-of-range call
// files its text among the enemy gaps and writes nothing.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <stdexcept>

#include "assets/matrix.h"
#include "assets/player_asset.h"
#include "assets/saturate.h"
#include "bridge/current_world.h"
#include "bridge/enemy_model_record.h"
#include "bridge/enemy_services.h"
#include "bridge/service_entries.h"
#include "enemies/enemy_registration.h"
#include "world/world.h"

namespace orvek {
namespace {

// Only this bit is changed by node_hide_entry; the other evaluation flags of the node are kept.
constexpr std::uint32_t kNodeHideNode = 0x8;  // evaluation flag: the node is not drawn
// The motion number accepted by set_motion is 0 to 511; motion_of has no such bound and rejects
// only negative numbers itself.
constexpr std::int32_t kMotionSlots = 512;

constexpr const char* kNodePosition = "mlwP->objP[node].pos ausserhalb des Modells";
constexpr const char* kNodeAngle = "mlwP->objP[node].ang ausserhalb des Modells";

// The result points into node_poses, so it holds only until that vector is resized. Null means the
// node lies outside the model; each caller decides whether that is reported.
ModelPose* node_at(const Model& m, std::int32_t node) {
  const std::size_t i = windowed(*m.record, node, m.record->node_poses.size());
  return i < m.record->node_poses.size() ? &m.record->node_poses[i] : nullptr;
}

// The sign is tested before the cast, since -1 would otherwise be looked up as motion 4294967295.
const DecodedMotion* motion_of(const Model& m, std::int32_t motion) {
  if (motion < 0) return nullptr;
  return m.world->enemy_motion_record(*m.record, static_cast<std::uint32_t>(motion));
}

// Position and angle lists may differ in length, so the longer one counts: 20 position and 18
// angle channels give 20.
std::size_t channel_count(const DecodedMotion& clip) { return std::max(clip.positions.size(), clip.angles.size()); }

// The body is drawn from its clip and the node overrides: a node whose
// channel in the current clip carries no position keys keeps, in the drawn
// body too, the place the routine put it (an arm stretched along its nodes);
// keyed channels take their place from the clip again at the next step.
void keep_unkeyed_position(const Model& m, const ORVEK_ENEMY_WORK* work, std::size_t node) {
  const DecodedMotion* clip = motion_of(m, work->mtn_no);
  const PlayerAsset* asset = asset_of(*m.record);
  // node is already an index into the whole pose list here, with the window included, so it must
  // not be windowed again.
  if (!clip || !asset || node >= m.record->node_poses.size()) return;
  // A failed map lookup, such as a map shorter than the clip, only leaves the override unwritten;
  // the pose the caller stored stays as it is.
  try {
    const std::vector<std::uint32_t> map = asset->motion_node_map(static_cast<std::uint32_t>(clip->positions.size()));
    for (std::size_t c = 0; c < clip->positions.size(); ++c) {
      // An empty map means channel c drives node c. Otherwise the map names the node for each
      // channel, and the first channel that matches decides the outcome.
      if ((map.empty() ? c : map.at(c)) != node) continue;
      if (!clip->positions[c].empty()) return;
      ModelNodeOverride& o = m.record->node_overrides[static_cast<std::uint32_t>(node)];
      // All three components are taken from the pose, although the caller changed just one,
      // because the override replaces the position as a whole.
      std::copy(std::begin(m.record->node_poses[node].position), std::end(m.record->node_poses[node].position),
                std::begin(o.position));
      o.use_position = true;
      return;
    }
  } catch (const std::exception&) {
  }
}

// The joint matrix that model control window + control maps to, or null.
const BoneMatrix* control_joint(const Model& m, std::int32_t control) {
  const PlayerAsset* asset = asset_of(*m.record);
  if (!asset || control < 0) return nullptr;
  try {
    // The window is added before the lookup, so the node that comes back indexes node_matrices
    // directly.
    const std::uint32_t node =
        asset->control_node(static_cast<std::uint32_t>(m.record->node_base) + static_cast<std::uint32_t>(control));
    return node < m.record->node_matrices.size() ? &m.record->node_matrices[node] : nullptr;
  } catch (const std::runtime_error&) {
    return nullptr;
  }
}

// hokan_rate is handed to the motion routine but not taken back, so the work keeps its own rate
// whatever the routine does to the state.
void copy_motion_state_back(const ORVEK_MOTION_STATE& s, ORVEK_ENEMY_WORK& w) {
  w.frm_no = s.frm_no;
  w.mtn_rev = s.mtn_rev;
  w.hokan_count = s.hokan_count;
  w.mtn_atr = s.mtn_atr;
}

ORVEK_MOTION_STATE motion_state_of(const ORVEK_ENEMY_WORK& w) {
  // The values are matched to the state's fields by position, so this order must follow the
  // declaration of ORVEK_MOTION_STATE.
  return ORVEK_MOTION_STATE{w.frm_no, w.mtn_rev, w.hokan_count, w.mtn_atr, w.hokan_rate};
}

// The channel map of a mirrored motion: one signed byte per channel of the clip.
std::span<const std::int8_t> channel_map(const ORVEK_ENEMY_WORK& w, const DecodedMotion* clip) {
  // The work carries no length for the map. Its buffer must therefore hold at least channel_count
  // bytes for the motion now set; a motion with more channels needs a longer map. An empty span
  // stands for no map.
  if (!w.mtn_tp || !clip) return {};
  return {static_cast<const std::int8_t*>(w.mtn_tp), channel_count(*clip)};
}

}  // namespace

// Runs the motion routine on copies of the work's motion state and of the model's nodes from the
// window on, then writes the results back. Returns the routine's result, or 0 when a check stops
// the call before the routine runs.
std::int32_t World::set_motion(ORVEK_ENEMY_WORK& work, std::int32_t step, std::int32_t mode) {
  WorldEntity* e = entity_of(&work);
  if (!e) return 0;
  WorldEntity& r = record_of(*e);
  const std::uint32_t md = static_cast<std::uint32_t>(mode);
  if (!asset_of(r)) {
    // An entity marked no_model may still advance its motion state; any other entity without an
    // asset is reported and left alone.
    if (!r.no_model) {
      report("gkSetMotion: mlwP fehlt (kein Modell)");
      return 0;
    }
    // Without a model a bad motion number or a missing clip ends the call quietly. With a model
    // the number is reported, and a missing clip is passed on to the routine as null.
    if (work.mtn_no < 0 || work.mtn_no >= kMotionSlots) return 0;
    const DecodedMotion* clip = enemy_motion_record(r, static_cast<std::uint32_t>(work.mtn_no));
    if (!clip) return 0;
    ORVEK_MOTION_STATE state = motion_state_of(work);
    // There are no nodes to pose, so the node and flag lists are empty and no gap text is
    // collected. Only the frame, blend and attribute values of the work can change.
    const int result = set_motion_routine(state, step, md, clip, channel_map(work, clip), {}, {}, nullptr);
    copy_motion_state_back(state, work);
    report("gkSetMotion: Motion ohne Modell (SetMtn schreibt nach objP NULL)");
    return result;
  }
  if (work.mtn_no < 0 || work.mtn_no >= kMotionSlots) {
    report("gkSetMotion: mtn_no ausserhalb mnwP[512]");
    return 0;
  }
  const std::size_t window = static_cast<std::uint32_t>(r.node_base);
  // A window equal to the list size passes and gives an empty node list. The test must come before
  // the iterator arithmetic below, which would otherwise start past the end.
  if (r.node_poses.size() < window) {
    report("gkSetMotion: objP-Fenster ausserhalb des Modells");
    return 0;
  }
  if (!e->motion_frame_mirror_on) e->motion_frame_mirror_on = 1;
  // Taken before the routine runs, so the mirror holds the frame this call started from. It
  // belongs to the work's own entity, even when the model record is another entity's.
  e->motion_frame_mirror = work.frm_no;

  // The scratch lists keep their capacity from call to call.
  motion_scratch_nodes.assign(r.node_poses.begin() + static_cast<std::ptrdiff_t>(window), r.node_poses.end());
  // Cleared first because the assignment below is skipped when the window lies beyond node_words;
  // the flags of the previous call would otherwise be passed on.
  motion_scratch_flags.clear();
  if (window < r.node_words.size())
    motion_scratch_flags.assign(r.node_words.begin() + static_cast<std::ptrdiff_t>(window), r.node_words.end());
  motion_scratch_gap.clear();
  const DecodedMotion* clip = enemy_motion_record(r, static_cast<std::uint32_t>(work.mtn_no));

  ORVEK_MOTION_STATE state = motion_state_of(work);
  const int result = set_motion_routine(state, step, md, clip, channel_map(work, clip), motion_scratch_nodes,
                                        motion_scratch_flags, &motion_scratch_gap);
  // Only the poses go back to the record; the flag list is a working copy whose changes would be
  // dropped. The nodes below the window are not touched.
  std::copy(motion_scratch_nodes.begin(), motion_scratch_nodes.end(),
            r.node_poses.begin() + static_cast<std::ptrdiff_t>(window));
  copy_motion_state_back(state, work);

  // A gap is reported after the poses and the state have been stored, so it does not undo the
  // step, and the routine's result is still returned.
  if (!motion_scratch_gap.empty()) {
    report(motion_scratch_gap);
    // Any value of the variable turns the trace on, even an empty one, and it is looked up only
    // when there is a gap.
    if (std::getenv("ORVEK_MTN_DBG"))
      std::fprintf(stderr, "MTNDBG id=%u mtn=%u frm=%d md=%u obj=%zu owp=%zu window=%u chans=%zu frames=%u gap=%s\n",
                   static_cast<unsigned>(work.id), static_cast<unsigned>(work.mtn_no), work.frm_no, md,
                   motion_scratch_nodes.size(), motion_scratch_flags.size(), static_cast<unsigned>(window),
                   clip ? channel_count(*clip) : std::size_t{0}, clip ? clip->frames : 0u, motion_scratch_gap.c_str());
  }
  return result;
}

std::int32_t set_motion_entry(ORVEK_ENEMY_WORK* work, std::int32_t step, std::int32_t mode) {
  World* world = served_world();
  return world && work ? world->set_motion(*work, step, mode) : 0;
}

std::int32_t player_set_motion_entry(ORVEK_ENEMY_PLAYER* state, std::int32_t step) {
  World* world = served_world();
  if (!world || !state) return 0;
  // The caller's state has to be in the world before the motion steps, and is read back afterwards
  // so that the caller sees the new values. Without a player owner the answer is -2 and the
  // caller's state is not read back.
  if (!world->write_player_state(*state)) {
    world->report("gkSetMotion(plp): Spielerbesitzer fehlt");
    return -2;
  }
  const std::int32_t result = world->set_motion_plp(step);
  world->read_player_state(*state);
  return result;
}

std::int32_t object_count_entry(ORVEK_ENEMY_WORK* work) {
  const Model m = model_of_work(work);
  const PlayerAsset* asset = m ? asset_of(*m.record) : nullptr;
  if (!asset) return 0;
  const std::size_t nodes = asset->rest_poses.size();
  const std::size_t window = static_cast<std::uint32_t>(m.record->node_base);
  // The comparison keeps the unsigned subtraction from wrapping. With 30 nodes and a window at 10
  // the answer is 20; with a window at 30 or above it is 0.
  return window < nodes ? static_cast<std::int32_t>(nodes - window) : 0;
}

std::int32_t motion_frames_entry(ORVEK_ENEMY_WORK* work, std::int32_t motion) {
  const Model m = model_of_work(work);
  const DecodedMotion* clip = m ? motion_of(m, motion) : nullptr;
  return clip ? static_cast<std::int32_t>(clip->frames) : 0;
}

std::int32_t motion_channels_entry(ORVEK_ENEMY_WORK* work, std::int32_t motion) {
  const Model m = model_of_work(work);
  const DecodedMotion* clip = m ? motion_of(m, motion) : nullptr;
  // Counts the position channels alone, so it can be smaller than channel_count when the clip has
  // more angle channels.
  return clip ? static_cast<std::int32_t>(clip->positions.size()) : 0;
}

std::int32_t control_matrix_entry(ORVEK_ENEMY_WORK* work, std::int32_t control, float* matrix) {
  const Model m = model_of_work(work);
  const BoneMatrix* joint = m && matrix ? control_joint(m, control) : nullptr;
  if (!joint) return 0;
  // Copies the whole joint matrix, so the caller's buffer must have room for it; on a 0 result the
  // buffer is unchanged.
  std::memcpy(matrix, joint->m, sizeof joint->m);
  return 1;
}

std::int32_t control_point_entry(ORVEK_ENEMY_WORK* work, std::int32_t control, const NJS_VECTOR* point,
                                 NJS_VECTOR* out) {
  const Model m = model_of_work(work);
  const BoneMatrix* joint = m && point && out ? control_joint(m, control) : nullptr;
  if (!joint) return 0;
  // The point is given relative to the joint, and the joint's current matrix carries it over.
  njCalcPoint(joint->m, *point, *out);
  return 1;
}

// Reads the position key of channel 0, with the frame number used directly as key index. A clip
// without such keys, or a frame past the last one, gives 0 and leaves *out alone.
std::int32_t motion_root_key_entry(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t frame,
                                   NJS_VECTOR* out) {
  const Model m = model_of_work(work);
  const DecodedMotion* clip = m && out ? motion_of(m, motion) : nullptr;
  if (!clip || clip->positions.empty() || frame < 0) return 0;
  const std::vector<NJS_VECTOR>& keys = clip->positions[0];
  if (static_cast<std::size_t>(frame) >= keys.size()) return 0;
  *out = keys[static_cast<std::size_t>(frame)];
  return 1;
}

// Takes an angle key of channel 0. The three floats are only carriers for the key's integer bits:
// an angle of 1 arrives as a tiny denormal, not as 1.0f, so the caller must read the bits back as
// integers.
std::int32_t motion_second_key_entry(ORVEK_ENEMY_WORK* work, std::int32_t motion, std::int32_t n, NJS_VECTOR* out) {
  const Model m = model_of_work(work);
  const DecodedMotion* clip = m && out ? motion_of(m, motion) : nullptr;
  if (!clip || clip->angles.empty() || n < 0) return 0;
  const std::vector<MotionAngleKey>& keys = clip->angles[0];
  if (static_cast<std::size_t>(n) >= keys.size()) return 0;
  // The key's twelve bytes as they are, the way the console copies a key.
  const MotionAngleKey& k = keys[static_cast<std::size_t>(n)];
  *out = NJS_VECTOR{std::bit_cast<float>(k[0]), std::bit_cast<float>(k[1]), std::bit_cast<float>(k[2])};
  return 1;
}

std::int32_t window_node_position_entry(ORVEK_ENEMY_WORK* work, NJS_VECTOR* out) {
  const Model m = model_of_work(work);
  // Node 0 of a call is the first node of the window, not necessarily the first of the model.
  const ModelPose* node = m && out ? node_at(m, 0) : nullptr;
  if (!node) return 0;
  *out = NJS_VECTOR{node->position[0], node->position[1], node->position[2]};
  return 1;
}

void node_hide_entry(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t on) {
  const Model m = model_of_work(work);
  if (!m) return;
  std::vector<std::uint32_t>& flags = m.record->node_flags;
  const std::size_t i = windowed(*m.record, node, flags.size());
  if (i >= flags.size()) {
    m.world->report("mlwP->objP[node].evalflags ausserhalb des Modells");
    return;
  }
  // With flags 0x5, hiding gives 0xD and showing gives 0x5 again; repeating either call changes
  // nothing.
  flags[i] = on ? flags[i] | kNodeHideNode : flags[i] & ~kNodeHideNode;
}

void model_colour_entry(ORVEK_ENEMY_WORK* work, std::uint32_t colour) {
  const Model m = model_of_work(work);
  if (!m) return;
  // The tint is set on the model record, so a child showing its parent's model colours the
  // parent's record. Nothing here switches the tint off again.
  m.record->tint_on = 1;
  m.record->tint = colour;
}

std::int32_t node_pose_entry(ORVEK_ENEMY_WORK* work, std::int32_t node, NJS_VECTOR* position,
                             std::int32_t* angles) {
  const Model m = model_of_work(work);
  const ModelPose* pose = m ? node_at(m, node) : nullptr;
  // A node outside the model gives 0 without a report, unlike node_angle_entry. Either output may
  // be null when the caller wants only the other.
  if (!pose) return 0;
  if (position) *position = NJS_VECTOR{pose->position[0], pose->position[1], pose->position[2]};
  if (angles) std::memcpy(angles, pose->angle, sizeof pose->angle);
  return 1;
}

void node_clear_xz_entry(ORVEK_ENEMY_WORK* work, std::int32_t node) {
  const Model m = model_of_work(work);
  if (!m) return;
  ModelPose* pose = node_at(m, node);
  if (!pose) return m.world->report(kNodePosition);
  // The height is kept. Only the pose changes here; no override is written, as
  // node_set_position_entry may do.
  pose->position[0] = 0.0f;
  pose->position[2] = 0.0f;
}

void node_set_position_entry(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component, float value) {
  const Model m = model_of_work(work);
  if (!m) return;
  ModelPose* pose = node_at(m, node);
  // The cast makes a negative component a huge number, so one comparison admits just 0, 1 and 2.
  if (!pose || static_cast<std::uint32_t>(component) > 2) return m.world->report(kNodePosition);
  pose->position[component] = value;
  // The pointer difference recovers the index in the full list, window included, which is the form
  // keep_unkeyed_position expects. The call must follow the store because it copies the pose's
  // position.
  keep_unkeyed_position(m, work, static_cast<std::size_t>(pose - m.record->node_poses.data()));
}

// A 0 can be a real angle or a failed call; only the report tells the two apart.
std::int32_t node_angle_entry(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component) {
  const Model m = model_of_work(work);
  if (!m) return 0;
  const ModelPose* pose = node_at(m, node);
  if (!pose || static_cast<std::uint32_t>(component) > 2) {
    m.world->report(kNodeAngle);
    return 0;
  }
  return pose->angle[component];
}

void node_set_angle_entry(ORVEK_ENEMY_WORK* work, std::int32_t node, std::int32_t component, std::int32_t value) {
  const Model m = model_of_work(work);
  if (!m) return;
  ModelPose* pose = node_at(m, node);
  if (!pose || static_cast<std::uint32_t>(component) > 2) return m.world->report(kNodeAngle);
  // Writes the pose alone, with no counterpart to the position override.
  pose->angle[component] = value;
}

std::int32_t joint_matrix_copy_entry(ORVEK_ENEMY_WORK* work, std::int32_t joint, const float* matrix) {
  const Model m = model_of_work(work);
  if (!m || !matrix) return 0;
  std::vector<BoneMatrix>& joints = m.record->node_matrices;
  const std::size_t i = windowed(*m.record, joint, joints.size());
  if (i >= joints.size()) {
    m.world->report("mlwP->owP[joint].mtx ausserhalb des Modells");
    return 0;
  }
  // Replaces the joint's whole matrix, so the source must supply as many floats as the joint
  // holds. A null source gives 0 without a report.
  std::memcpy(joints[i].m, matrix, sizeof joints[i].m);
  return 1;
}

void joint_flags_or_entry(ORVEK_ENEMY_WORK* work, std::int32_t joint, std::uint32_t bits) {
  const Model m = model_of_work(work);
  if (!m) return;
  std::vector<std::uint32_t>& flags = m.record->node_words;
  const std::size_t i = windowed(*m.record, joint, flags.size());
  if (i >= flags.size()) return m.world->report("mlwP->owP[joint].flg ausserhalb des Modells");
  // Bits can only be added through this entry; flags already set stay set.
  flags[i] |= bits;
}

std::int32_t work_matrix_entry(ORVEK_ENEMY_WORK* work, float* matrix) {
  if (!work || !matrix) return 0;
  std::memcpy(matrix, work->mtx, sizeof work->mtx);
  return 1;
}

std::int32_t link_to_player_entry(ORVEK_ENEMY_WORK* work, std::int32_t on) {
  // Any non-zero value is stored as 1. The result is 1 even when there is no work to change.
  if (work) work->lk_pl = on != 0 ? 1 : 0;
  return 1;
}

void translate_motion_entry(ORVEK_ENEMY_WORK* work, std::int32_t variant, std::int32_t frame) {
  World* world = served_world();
  if (!world || !work) return;
  // frm_no counts 65536 to a frame, so 131072 is frame 2. When that is already the requested frame
  // the call does nothing, which keeps the same movement from being applied twice; a non-zero
  // family_280 switches this test off.
  if (work->family_280 == 0 && frame == work->frm_no / 65536) return;
  if (frame < 0) return world->report("gkEne_GetTranslateMtn: frm < 0");
  const auto root_key = world->enemy_services.motion_root_key;
  NJS_VECTOR t{};
  if (!root_key || !root_key(work, work->mtn_no, frame, &t))
    return world->report("gkEne_GetTranslateMtn: md2P->p[0][frm] ausserhalb der Motion");
  // The root key's height is dropped. Frame 0 has no predecessor, so its key is used as the
  // movement itself; later frames use the change from the key before. With x at 1.0 in frame 3 and
  // 1.5 in frame 4, frame 4 moves by 0.5.
  NJS_VECTOR d{t.x, 0.0f, t.z};
  if (frame > 0) {
    NJS_VECTOR before{};
    if (!root_key(work, work->mtn_no, frame - 1, &before))
      return world->report("gkEne_GetTranslateMtn: md2P->p[0][frm-1]");
    d = NJS_VECTOR{t.x - before.x, 0.0f, t.z - before.z};
  }
  if (variant == 1) {
    // The matrix places the movement at the work's position and turns it by the work's angles, so
    // the transformed point is the new position. With a tilt in ax or az the height can change
    // although d.y is 0.
    float m[16];
    matrix_unit(m);
    matrix_translate(m, work->px, work->py, work->pz);
    matrix_rotate_zxy(m, work->ax, work->ay, work->az);
    NJS_VECTOR moved{};
    njCalcPoint(m, d, moved);
    work->px = moved.x;
    work->pz = moved.z;
    // The height keeps two decimals; a NaN or huge height saturates instead
    // of reaching an undefined conversion.
    work->py = static_cast<float>(saturate_cast<std::int32_t>((moved.y + 0.001f) * 100.0f)) / 100.0f;
  } else if (variant == 2) {
    // This variant leaves the position alone and keeps only the length, so the direction of the
    // movement is lost: (3, 0, 4) gives a speed of 5. add_speed_entry can then apply it along the
    // work's heading.
    work->spd = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  } else {
    world->report("gkEne_GetTranslateMtn: unbekannte Variante");
  }
}

void add_speed_entry(ORVEK_ENEMY_WORK* work, std::int32_t offset) {
  if (!work) return;
  // The sum wraps at 65536, a full turn: ay 0xF000 with offset 0x2000 gives 0x1000. An angle of 0
  // moves the work towards negative z.
  const Angle a = static_cast<Angle>(static_cast<std::uint16_t>(work->ay + offset));
  work->px -= angle_sin(a) * work->spd;
  work->pz -= angle_cos(a) * work->spd;
}

// Rebuilds the matrix of the chain's last node from the work's placement and the node poses, and
// gives the difference between a point under that matrix and under the node's stored one. On every
// early return *out keeps its old value.
void calc_fix_offset_entry(ORVEK_ENEMY_WORK* work, const std::uint8_t* chain, const NJS_VECTOR* offset,
                           NJS_VECTOR* out) {
  World* world = served_world();
  if (!world || !work || !chain || !out) return;
  const Model m = model_of_work(work);
  float matrix[16];
  NJS_VECTOR base{work->px, work->py, work->pz};
  // A linked work is placed relative to a joint of the work it hangs on, so that joint's matrix is
  // the starting point and the first twelve bytes of family_128 supply the local position. An
  // unlinked work starts from the unit matrix and px, py, pz.
  if (work->flg & kEnemyLinked) {
    const Model link = model_of_work(work->lkwkp);
    if (!work->lkwkp || !link) return world->report("gkCalcFixOffset: lkwkp fehlt (Motion:883)");
    const std::vector<BoneMatrix>& joints = link.record->node_matrices;
    const std::size_t i = windowed(*link.record, work->lkono, joints.size());
    if (!link.record->model_ready || i >= joints.size())
      return world->report("gkCalcFixOffset: lkwkp->mlwP->owP[lkono].mtx");
    matrix_copy(matrix, joints[i].m);
    float local[3];
    std::memcpy(local, work->family_128, sizeof local);
    base = NJS_VECTOR{local[0], local[1], local[2]};
  } else {
    matrix_unit(matrix);
  }
  matrix_translate(matrix, base.x, base.y, base.z);
  matrix_rotate_zxy(matrix, work->ax, work->ay, work->az);
  // The loop uses an entry before it looks for the end, so an empty chain has to be caught here.
  if (static_cast<std::int8_t>(chain[0]) == -1) return world->report("gkCalcFixOffset: leere Knotenkette");
  if (!m) return;
  // Without an offset the last node's own origin is compared.
  const NJS_VECTOR point = offset ? *offset : NJS_VECTOR{};
  WorldEntity& r = *m.record;
  // The chain is a list of signed bytes ended by -1. For 0, 3, 5, -1 the poses of nodes 0, 3 and 5
  // are applied in that order, each relative to the one before, and the end is seen while k is 2.
  for (std::size_t k = 0;; ++k) {
    const std::int8_t n = static_cast<std::int8_t>(chain[k]);
    const std::size_t i = windowed(r, n, r.node_poses.size());
    if (i >= r.node_poses.size()) return world->report("gkCalcFixOffset: mlwP->objP[node] ausserhalb des Modells");
    const ModelPose& node = r.node_poses[i];
    matrix_translate(matrix, node.position[0], node.position[1], node.position[2]);
    matrix_rotate_zxy(matrix, node.angle[0], node.angle[1], node.angle[2]);
    if (static_cast<std::int8_t>(chain[k + 1]) != -1) continue;
    // The stored matrices are a separate list from the poses and may be shorter, so the index is
    // checked again. They count only once model_ready is set.
    const std::size_t j = windowed(r, n, r.node_matrices.size());
    if (!r.model_ready || j >= r.node_matrices.size()) return world->report("gkCalcFixOffset: mlwP->owP[last].mtx");
    NJS_VECTOR rebuilt{}, current{};
    // Both results use the same point, so only the change in the node's placement remains: rebuilt
    // x 2.0 and current x 1.5 give 0.5.
    njCalcPoint(matrix, point, rebuilt);
    njCalcPoint(r.node_matrices[j].m, point, current);
    *out = NJS_VECTOR{rebuilt.x - current.x, rebuilt.y - current.y, rebuilt.z - current.z};
    return;
  }
}

void set_weapon_line_entry(ORVEK_ENEMY_WORK* work, std::int32_t joint_a, std::int32_t joint_b, float radius) {
  const Model m = model_of_work(work);
  if (!m) return;
  const std::vector<BoneMatrix>& joints = m.record->node_matrices;
  // Only the low byte of each joint number counts, read as signed, so 0xFF means -1.
  const std::size_t a = windowed(*m.record, static_cast<std::int8_t>(joint_a), joints.size());
  const std::size_t b = windowed(*m.record, static_cast<std::int8_t>(joint_b), joints.size());
  // Both joints are checked before anything is written, so a failed call leaves the old line and
  // radius whole.
  if (!m.record->model_ready || a >= joints.size() || b >= joints.size())
    return m.world->report("gkEne_SetWeponAtr: owP ausserhalb/noch nicht berechnet");
  // Elements from 12 on are the translation of the matrix, which makes the two joint positions the
  // ends of the line.
  std::memcpy(work->cap_p0, &joints[a].m[12], sizeof work->cap_p0);
  std::memcpy(work->cap_p1, &joints[b].m[12], sizeof work->cap_p1);
  work->cap_r = radius;
}

std::int32_t motion_frame_count_entry(std::int32_t motion, std::int32_t enemy) {
  World* world = served_world();
  // The player asset must be present even when the question is about an enemy motion.
  if (!world || !world->player_asset || motion < 0) return 0;
  if (enemy != 0) {
    const std::uint32_t cur = world->enemy_table.cur;
    // cur indexes the enemy table, so a value of 128 or more gives 0 instead of reading past it.
    // The motion is then looked up on the model of the current enemy.
    if (cur >= 128) return 0;
    const Model m = model_of_work(world->enemy_table.ene[cur]);
    const DecodedMotion* clip = m ? motion_of(m, motion) : nullptr;
    return clip ? static_cast<std::int32_t>(clip->frames) : 0;
  }
  const PlayerAsset& asset = *world->player_asset;
  const auto n = static_cast<std::uint64_t>(motion);
  // The motion is tested first, so an unknown number gives 0 frames and motion_frames is not asked
  // for it.
  return asset.has_motion(n) ? static_cast<std::int32_t>(asset.motion_frames(n)) : 0;
}

}  // namespace orvek
