// The chain of the player's linked object.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/matrix.h"
#include "assets/saturate.h"
#include "player/player_records.h"

namespace orvek {

namespace {

// A step runs only for this kind; any other leaves the chain untouched and the output zeroed.
constexpr std::int32_t kChainMoves = 1;
constexpr std::uint32_t kChainOn = 0x80;
constexpr std::int32_t kChainOff = 2;
// An upper limit, not a fixed length: cut shortens a longer segment but never stretches a shorter
// one.
constexpr float kSegment = 0.5f;
constexpr float kAxisClearance = 1.0f, kBodyClearance = 1.3f;
// A full turn is 65536 units, so these are 65536 / 2π and 65536 / 360.
constexpr float kUnitsPerRadian = 10430.381f, kUnitsPerDegree = 182.04445f;
// Each segment reacts this many ticks after the one above it.
constexpr std::int32_t kSegmentDelay = 3;

// Keeps the low 16 bits and reads them as signed, so angles wrap at half a turn: 40000 becomes
// -25536.
std::int32_t s16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

NJS_VECTOR v3(const float (&a)[3]) { return {a[0], a[1], a[2]}; }
void put(float (&a)[3], const NJS_VECTOR& v) {
  a[0] = v.x;
  a[1] = v.y;
  a[2] = v.z;
}

float length(const NJS_VECTOR& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Keeps p at least `clearance` from `centre` in x and z. A point exactly on
// the centre has no direction to move along and stays.
void keep_clear(NJS_VECTOR& p, const NJS_VECTOR& centre, float clearance) {
  // The offset is scaled along its own direction and y stays. With clearance 1 an offset of (0.3,
  // 0.4), distance 0.5, becomes (0.6, 0.8).
  const float dx = p.x - centre.x, dz = p.z - centre.z;
  const float d = std::sqrt(dx * dx + dz * dz);
  if (d >= clearance || d == 0.0f) return;
  p.x = centre.x + dx * clearance / d;
  p.z = centre.z + dz * clearance / d;
}

// Cuts the segment from `from` to `end` to the segment length.
void cut(NJS_VECTOR& end, const NJS_VECTOR& from) {
  const NJS_VECTOR d{end.x - from.x, end.y - from.y, end.z - from.z};
  const float l = length(d);
  // A zero length also leaves here, so the division below never sees l == 0.
  if (l <= kSegment) return;
  end = {from.x + d.x * kSegment / l, from.y + d.y * kSegment / l, from.z + d.z * kSegment / l};
}

// Forgets the swing but keeps the anchor and history_index, which the callers handle themselves.
void clear_swing(ChainWork& c) {
  std::memset(c.history, 0, sizeof c.history);
  std::memset(c.targets, 0, sizeof c.targets);
  std::memset(c.segments, 0, sizeof c.segments);
  std::memset(c.sway, 0, sizeof c.sway);
  c.drop = 0;
}

// The sum of the seven rotations about one axis, cut to 16 bits.
std::int32_t angle_sum(const ChainInput& in, int axis) {
  // Summed in 64 bits so that the 32-bit terms cannot overflow before s16 wraps the total.
  std::int64_t sum = in.angles[axis];
  for (int k = 0; k < 6; ++k) sum += static_cast<std::int32_t>(in.head_look[3 * k + axis]);
  for (int k = 0; k < 7; ++k) sum += saturate_cast<std::int32_t>(in.tree[3 * k + axis]);
  return s16(sum);
}

}  // namespace

std::int32_t reset_chain_work(ChainWork& chain, std::int32_t character) {
  chain = ChainWork{};
  // 129 is 0x81 and so contains kChainOn; with state 0 the next step that passes the checks does
  // the setup.
  chain.flags = 129;
  chain.state = 0;
  return character == 0 ? 1 : character == 3 ? 2 : 0;
}

bool chain_work_step(ChainWork& c, std::int32_t kind, const ChainInput& in, ChainOutput& out) {
  // Cleared before the first return, so a caller that gets false finds no angles of an earlier
  // tick.
  out = ChainOutput{};
  if (kind != kChainMoves || !(c.flags & kChainOn) || c.state == kChainOff) return false;

  NJS_VECTOR p;
  njCalcPoint(in.matrix, {in.offset[0], in.offset[1], in.offset[2]}, p);
  // The setup step moves nothing and returns false; the swing starts with the following step.
  if (c.state == 0) {
    c.flags |= 0x1000 | 0x100000;
    clear_swing(c);
    c.history_index = 0;
    c.state = 1;
    return false;
  }
  // Unlike the setup, a restart carries on with the step. Movement is then measured from a zeroed
  // anchor, and the clamp below limits it.
  if (in.restart) {
    std::memset(c.anchor, 0, sizeof c.anchor);
    std::memset(c.previous_anchor, 0, sizeof c.previous_anchor);
    std::memset(c.anchor_angles, 0, sizeof c.anchor_angles);
    std::memset(c.previous_angles, 0, sizeof c.previous_angles);
    std::memset(c.local_motion, 0, sizeof c.local_motion);
    clear_swing(c);
  }

  // How the attachment moved, seen in its own frame.
  std::copy(std::begin(c.anchor), std::end(c.anchor), c.previous_anchor);
  std::copy(std::begin(c.anchor_angles), std::end(c.anchor_angles), c.previous_angles);
  for (int axis = 0; axis < 3; ++axis) c.anchor_angles[axis] = angle_sum(in, axis);
  put(c.anchor, p);
  float m[16];
  matrix_unit(m);
  // The negated angles turn the world movement back into the attachment's frame. Only x and z go
  // through the matrix; the height difference is put in unrotated afterwards.
  matrix_rotate_y(m, -c.anchor_angles[1]);
  matrix_rotate_x(m, -c.anchor_angles[0]);
  matrix_rotate_z(m, -c.anchor_angles[2]);
  NJS_VECTOR moved;
  transform_vector(m, {p.x - c.previous_anchor[0], 0.0f, p.z - c.previous_anchor[2]}, moved);
  moved.y = p.y - c.previous_anchor[1];
  put(c.local_motion, moved);
  // A jump of 5 units in one tick counts as 1, so a sudden change of place cannot throw the chain
  // far.
  for (float& v : c.local_motion) v = std::clamp(v, -1.0f, 1.0f);

  // Sway eases by a third of the gap towards a quarter of the movement, reversed. Movement 1 from
  // rest gives 0.333 * -0.25 = -0.08325.
  for (int k = 0; k < 3; ++k) c.sway[k] += 0.333f * (-0.25f * c.local_motion[k] - c.sway[k]);
  std::copy(std::begin(c.sway), std::end(c.sway), c.history[c.history_index]);

  NJS_VECTOR axis_point, body_point;
  njCalcPoint(in.matrix, {0.0f, 1.0f, 0.0f}, axis_point);
  njCalcPoint(in.matrix, {0.0f, 1.8f, -0.3f}, body_point);
  float turn[16];
  matrix_unit(turn);
  matrix_rotate_y(turn, c.anchor_angles[1]);

  NJS_VECTOR e = p;
  std::int32_t yaw_sum = 0, pitch_sum = 0;
  for (int i = 0; i < 4; ++i) {
    // Segment 0 reads the entry just written. Adding 512 keeps the dividend positive: index 5 and
    // segment 3 give (5 - 9 + 512) % 128 = 124.
    const NJS_VECTOR h = v3(c.history[(c.history_index - kSegmentDelay * i + 128 * 4) % 128]);
    NJS_VECTOR target;
    if (in.flag) {
      target = {e.x, e.y - 1.0f, e.z};
    } else {
      NJS_VECTOR ht;
      transform_vector(turn, h, ht);
      // drop carries over between segments and ticks. With h.y at 0 it goes from 0 to -0.333 and
      // then stays at -0.5.
      c.drop = std::clamp(c.drop + h.y - 0.333f, -0.5f, 0.5f);
      target = {e.x + ht.x, e.y + ht.y + c.drop, e.z + ht.z};
    }
    keep_clear(target, axis_point, kAxisClearance);

    NJS_VECTOR end = v3(c.segments[i]);
    // segments[i] still holds the end of the last tick, which moves a third of the way to the
    // target.
    end = {end.x + (target.x - end.x) / 3.0f, end.y + (target.y - end.y) / 3.0f, end.z + (target.z - end.z) / 3.0f};
    cut(end, e);
    keep_clear(end, body_point, kBodyClearance);
    // keep_clear may have pushed the end out of reach, so the length is enforced last and wins
    // over the clearance.
    cut(end, e);

    float r[16];
    matrix_unit(r);
    // The sums hold the negated angles of the segments above, which makes this segment's angles
    // relative to its parent.
    matrix_rotate_x(r, pitch_sum);
    matrix_rotate_y(r, yaw_sum);
    NJS_VECTOR d;
    transform_vector(r, {end.x - e.x, end.y - e.y, end.z - e.z}, d);
    // The 0.1 damps yaw when the segment hangs almost straight: d.x 0.01 and d.z 0 give about 5.7
    // degrees instead of 90.
    const std::int32_t yaw = s16(saturate_cast<std::int32_t>(std::atan2(d.x, d.z + 0.1f) * kUnitsPerRadian));
    // Pitch is linear in height, not an arc: d.y of -0.5 gives 75 degrees, or 13653 units.
    const std::int32_t pitch = s16(saturate_cast<std::int32_t>(-d.y * 150.0f * kUnitsPerDegree));
    out.angles[i][0] = pitch;
    out.angles[i][1] = yaw;
    yaw_sum = s16(yaw_sum - yaw);
    pitch_sum = s16(pitch_sum - pitch);

    put(c.targets[i], target);
    put(c.segments[i], end);
    put(c.segment_out[i], end);
    c.angle_out[i][0] = pitch;
    c.angle_out[i][1] = yaw;
    e = end;
  }
  // Advanced only after the loop, because segment 0 reads the slot written in this tick.
  c.history_index = (c.history_index + 1) % 128;
  return true;
}

}  // namespace orvek
