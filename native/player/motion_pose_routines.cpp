/*
 * Poses a model's nodes from a decoded motion clip at a 16.16 frame position. A routine works out
 * its key index once, then walk_channels pairs clip channels with nodes and a callback writes each
 * node's position and angles in place. The two fast routines take translation only from channel 0
 * for the root, while the others take it from each channel that has keys. Blending starts from the
 * pose already in the nodes, so the result depends on what was posed before. A report ends the
 * walk but leaves nodes already written as they are.
 */
#include "player/motion_pose_routines.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "assets/angles.h"
#include "assets/saturate.h"
#include "assets/wrapping.h"
#include "player/gk_set_motion.h"

namespace orvek {

namespace {

constexpr const char* kOutsideModel = "gkSetMotion:objP/owP-Index ausserhalb des Modells";
constexpr const char* kOutsideMotion = "gkSetMotion:md2P ausserhalb der Motion";
constexpr const char* kNormalTableEnd = "gkSetMotion:NormalTbl[64] ueberschritten";

// The stored key at k; a clip built with fewer keys than its frames and tail
// promise gives its last key instead of reading past the list.
template <class Key>
const Key& key_at(const std::vector<Key>& keys, std::uint64_t k) {
  // The list must not be empty, as size() - 1 would then wrap round; callers test for that before
  // asking for a key.
  return keys[std::min<std::uint64_t>(k, keys.size() - 1)];
}

std::uint64_t key_of(const PoseCall& call) {
  return motion_key_index(call.frm_no, call.clip.frames, call.clip.overrun_keys);
}

bool channel_exists(const PoseCall& call, std::size_t c) {
  return c < call.clip.positions.size() && c < call.clip.angles.size();
}

// Walks channel positions j = 0, 1, ... and channel c until every translation
// channel is used, calling apply(node, c) for each driven node. Undriven nodes
// (flag 0x4) are skipped without taking a channel unless consume_undriven.
template <class Apply>
void walk_channels(const PoseCall& call, bool consume_undriven, Apply apply) {
  // With three channels and node 1 undriven, channels 0, 1, 2 go to nodes 0, 2, 3; with
  // consume_undriven channel 1 is spent on node 1 and channel 2 goes to node 2.
  const std::size_t channels = call.clip.positions.size();
  std::size_t c = 0;
  for (std::size_t j = 0; c < channels; ++j) {
    std::int32_t node;
    if (call.mirrored) {
      if (j >= call.mtn_tp.size()) return call.report(kOutsideModel);
      node = call.mtn_tp[j];
    } else {
      // Skipped nodes advance j but not c, so without this limit a model with too few driven nodes
      // would run past the table.
      if (j >= kNormalTableSize) return call.report(kNormalTableEnd);
      node = static_cast<std::int32_t>(j);
    }
    // Must precede the conversion to size_t, which would turn a negative entry into a huge index.
    if (node < 0) return call.report(kOutsideModel);
    const auto n = static_cast<std::size_t>(node);
    if (n >= call.objects.size() || n >= call.node_flags.size()) {
      // A node the model lacks still uses up its channel, so the channels after it stay aligned
      // with their nodes.
      if (!channel_exists(call, c)) return call.report(kOutsideMotion);
      ++c;
      continue;
    }
    if (call.node_flags[n] & kNodeUndriven) {
      if (consume_undriven) ++c;
      continue;
    }
    if (!channel_exists(call, c)) return call.report(kOutsideMotion);
    apply(n, c);
    ++c;
  }
}

struct Angles {
  std::int32_t a[3] = {};
};

// The stored rotation key of channel c, mirrored; (0, 0, 0) without keys.
Angles rotation_target(const PoseCall& call, std::size_t c, std::uint64_t k) {
  Angles t;
  const auto& keys = call.clip.angles[c];
  // The zero target is a real one: callers that use it turn the node toward zero angles instead of
  // leaving it alone.
  if (keys.empty()) return t;
  const MotionAngleKey& key = key_at(keys, k);
  t.a[0] = key[0];
  // Mirroring flips the sides along x, so turns about y and z change sign while a turn about x
  // keeps it; translation_key negates x to match.
  t.a[1] = call.mirrored ? wrap_neg(key[1]) : key[1];
  t.a[2] = call.mirrored ? wrap_neg(key[2]) : key[2];
  return t;
}

NJS_VECTOR translation_key(const PoseCall& call, const std::vector<NJS_VECTOR>& keys, std::uint64_t k) {
  NJS_VECTOR p = key_at(keys, k);
  if (call.mirrored) p.x = -p.x;
  return p;
}

void set_position(ModelPose& node, const NJS_VECTOR& p) {
  node.position[0] = p.x;
  node.position[1] = p.y;
  node.position[2] = p.z;
}

void blend_position(ModelPose& node, const NJS_VECTOR& p, float x) {
  const float target[3] = {p.x, p.y, p.z};
  // A factor of 0 keeps the current position and 1 arrives at the target.
  for (int i = 0; i < 3; ++i) node.position[i] = node.position[i] + (target[i] - node.position[i]) * x;
}

// Sets the position, or blends toward it while blending without 0x100.
void place(const PoseCall& call, ModelPose& node, const NJS_VECTOR& p) {
  if (call.blending && !(call.mode & kMotionSetTranslation))
    blend_position(node, p, call.factor);
  else
    set_position(node, p);
}

std::int32_t blend_angle(std::int32_t current, std::int32_t target, float x) {
  // Works on the angle difference rather than the raw values and adds the scaled part to the
  // current angle, so a factor of 0 leaves it unchanged.
  return wrap_add(current, saturate_cast<std::int32_t>(static_cast<float>(angle_difference(current, target)) * x));
}

// Replaces the angles by the equivalent set (x + half a turn, half a turn -
// y, z + half a turn) when that set lies nearer the target.
void nearer_representation(std::int32_t cur[3], const std::int32_t target[3]) {
  // Both sets describe the same orientation. Half a turn in all three angles gives (0x10000, 0,
  // 0x10000), whole turns and therefore no rotation, which is far nearer a zero target.
  const std::int32_t alt[3] = {wrap_add(cur[0], 0x8000), wrap_sub(0x8000, cur[1]), wrap_add(cur[2], 0x8000)};
  std::int32_t direct = 0, flipped = 0;
  for (int i = 0; i < 3; ++i) {
    direct += std::abs(angle_difference(cur[i], target[i]));
    flipped += std::abs(angle_difference(alt[i], target[i]));
  }
  // A tie keeps the current angles.
  if (direct > flipped)
    for (int i = 0; i < 3; ++i) cur[i] = alt[i];
}

void blend_rotation(ModelPose& node, const Angles& target, float x, bool converted) {
  // Comes before the blend because the three angles are blended separately, and starting from the
  // farther set would swing the node through a needless detour.
  nearer_representation(node.angle, target.a);
  if (!converted) {
    for (int i = 0; i < 3; ++i) node.angle[i] = blend_angle(node.angle[i], target.a[i], x);
    return;
  }
  std::int32_t cur[3], goal[3];
  // Current and target angles both have to be in the other order before they are mixed; the result
  // goes back to the order the node stores.
  convert_rotation_order(node.angle, cur);
  convert_rotation_order(target.a, goal);
  for (int i = 0; i < 3; ++i) cur[i] = blend_angle(cur[i], goal[i], x);
  restore_rotation_order(cur, node.angle);
}

void set_rotation(ModelPose& node, const Angles& target) {
  for (int i = 0; i < 3; ++i) node.angle[i] = target.a[i];
}

// The root of the fast routines: position 0's node. Returns false (after a
// report for a negative table entry) when the routine must not pose.
bool fast_root(const PoseCall& call, const char* no_root_keys, std::size_t& root) {
  std::int32_t node = 0;
  if (call.mirrored) {
    node = call.mtn_tp[0];
    if (node < 0) {
      call.report(kOutsideModel);
      return false;
    }
  }
  root = static_cast<std::size_t>(node);
  // A root outside the model or a clip without channel 0 ends the routine silently, with no report
  // and nothing posed.
  if (root >= call.objects.size() || root >= call.node_flags.size() || !channel_exists(call, 0)) return false;
  if (call.clip.positions[0].empty()) {
    call.report(no_root_keys);
    return false;
  }
  return true;
}

}  // namespace

std::uint64_t motion_key_index(std::int32_t frm_no, std::uint32_t frames, std::uint64_t tail_keys) {
  const std::int32_t k = frm_no / 65536;
  if (k < 0) return 0;
  // With 10 frames and 2 tail keys, frame 11 gives key 11, but frame 12 falls back to key 9.
  if (static_cast<std::uint64_t>(k) >= std::uint64_t(frames) + tail_keys) return frames - 1;
  return static_cast<std::uint64_t>(k);
}

// A turn about x or y alone comes out unchanged. The asin confines z to a quarter turn either way,
// and the rest moves into the other two: z of 0x6000 alone becomes half a turn in x and y with
// about 0x2000 in z. The input is read completely before the first write, so both arrays may be
// the same.
void convert_rotation_order(const std::int32_t in[3], std::int32_t out[3]) {
  const float s0 = angle_sin(in[0]), c0 = angle_cos(in[0]);
  const float s1 = angle_sin(in[1]), c1 = angle_cos(in[1]);
  const float s2 = angle_sin(in[2]), c2 = angle_cos(in[2]);
  out[0] = radians_to_angle(std::atan2(c2 * s0 - s2 * s1 * c0, s2 * s1 * s0 + c2 * c0));
  out[1] = radians_to_angle(std::atan2(s1, c2 * c1));
  out[2] = radians_to_angle(std::asin(s2 * c1));
}

void restore_rotation_order(const std::int32_t in[3], std::int32_t out[3]) {
  const float s0 = angle_sin(in[0]), c0 = angle_cos(in[0]);
  const float s1 = angle_sin(in[1]), c1 = angle_cos(in[1]);
  const float s2 = angle_sin(in[2]), c2 = angle_cos(in[2]);
  out[0] = radians_to_angle(std::atan2(s2 * s1 * c0 + c1 * s0, c1 * c0 - s2 * s1 * s0));
  // Here y is the angle confined to a quarter turn either way; x and z cover the full circle.
  out[1] = radians_to_angle(std::asin(c2 * s1));
  out[2] = radians_to_angle(std::atan2(s2, c2 * c1));
}

void SetMtnFast(const PoseCall& call) {
  std::size_t root = 0;
  if (!fast_root(call, "gkSetMotion:SetMtnFast ohne Wurzelschluessel", root)) return;
  const std::uint64_t k = key_of(call);
  // The root is positioned before the walk and regardless of its flags, so even an undriven root
  // node follows the clip's translation.
  set_position(call.objects[root], translation_key(call, call.clip.positions[0], k));
  walk_channels(call, false, [&](std::size_t n, std::size_t c) {
    if (!(call.node_flags[n] & kNodeKeepAngles)) set_rotation(call.objects[n], rotation_target(call, c, k));
  });
}

void SetMtnFastHokan(const PoseCall& call) {
  std::size_t root = 0;
  if (!fast_root(call, "gkSetMotion:SetMtnFastHokan ohne Wurzelschluessel", root)) return;
  const std::uint64_t k = key_of(call);
  place(call, call.objects[root], translation_key(call, call.clip.positions[0], k));
  walk_channels(call, false, [&](std::size_t n, std::size_t c) {
    const std::uint32_t flags = call.node_flags[n];
    if (flags & kNodeKeepAngles) return;
    // Angles blend by the factor whether or not call.blending is set; that flag matters only to
    // the root's position in place.
    blend_rotation(call.objects[n], rotation_target(call, c, k), call.factor, (flags & kNodeConvertedBlend) != 0);
  });
}

void SetMtnTrans(const PoseCall& call) {
  const std::uint64_t k = key_of(call);
  walk_channels(call, false, [&](std::size_t n, std::size_t c) {
    ModelPose& node = call.objects[n];
    const auto& positions = call.clip.positions[c];
    // A channel without translation keys leaves the node where it was.
    if (!positions.empty()) set_position(node, translation_key(call, positions, k));
    if (call.node_flags[n] & kNodeKeepAngles) return;
    if (call.clip.angles[c].empty())
      node.angle[0] = 0;  // this routine leaves y and z of a channel without rotation keys
    else
      set_rotation(node, rotation_target(call, c, k));
  });
}

void SetMtnTransHokan(const PoseCall& call) {
  const std::uint64_t k = key_of(call);
  // Undriven nodes use up a channel here, so the channel number always equals the walk position.
  walk_channels(call, true, [&](std::size_t n, std::size_t c) {
    ModelPose& node = call.objects[n];
    const auto& positions = call.clip.positions[c];
    if (!positions.empty()) place(call, node, translation_key(call, positions, k));
    if (!(call.node_flags[n] & kNodeKeepAngles)) blend_rotation(node, rotation_target(call, c, k), call.factor, false);
  });
}

void SetMtnLerp(const PoseCall& call) {
  const std::uint64_t k = key_of(call);
  const std::int32_t unclamped = call.frm_no / 65536;
  // At the end of the clip the next key is key 0, which closes a loop: with 10 frames, position
  // 9.5 lies halfway between keys 9 and 0.
  const std::uint64_t next = static_cast<std::uint32_t>(wrap_add(unclamped, 1)) < call.clip.frames ? k + 1 : 0;
  // The low 16 bits are the fraction between the two keys; 0x8000 gives 0.5.
  const float f = static_cast<float>(static_cast<std::uint32_t>(call.frm_no) & 0xFFFFu) * (1.0f / 65536.0f);
  walk_channels(call, false, [&](std::size_t n, std::size_t c) {
    ModelPose& node = call.objects[n];
    const auto& positions = call.clip.positions[c];
    if (!positions.empty()) {
      const NJS_VECTOR& a = key_at(positions, k);
      const NJS_VECTOR& b = key_at(positions, next);
      NJS_VECTOR p{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f};
      // Mirroring is applied once to the interpolated result, as it is for the angles below, so
      // the stored keys are mixed unmirrored.
      if (call.mirrored) p.x = -p.x;
      place(call, node, p);
    }
    if (call.node_flags[n] & kNodeKeepAngles) return;
    Angles t;
    const auto& angles = call.clip.angles[c];
    if (!angles.empty()) {
      const MotionAngleKey& a = key_at(angles, k);
      const MotionAngleKey& b = key_at(angles, next);
      for (int i = 0; i < 3; ++i) {
        // The start is read as a signed 16-bit angle, so 0xF000 counts as -4096, and the scaled
        // difference is added to that.
        const float from = static_cast<float>(static_cast<std::int16_t>(a[i]));
        t.a[i] = saturate_cast<std::int32_t>(from + static_cast<float>(angle_difference(a[i], b[i])) * f);
      }
      if (call.mirrored) {
        t.a[1] = wrap_neg(t.a[1]);
        t.a[2] = wrap_neg(t.a[2]);
      }
    }
    if (call.blending)
      blend_rotation(node, t, call.factor, false);
    else
      set_rotation(node, t);
  });
}

}  // namespace orvek
