/*
 * Runs orvek::gkSetMotion over a table of small synthetic clips and compares the posed nodes, the
 * motion state, the return value and the report text exactly. Key values are computed from channel
 * and frame, so a key taken from the wrong place shows up as a wrong number. The builders encode a
 * ClipLayout to bytes and pass it through the real decoder, and one case then trims the decoded
 * result. Two further tests cover absent clips and report sinks, and a blend in the other rotation
 * order, where rounding calls for a tolerance.
 */
#include "player/gk_set_motion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "assets/angles.h"
#include "assets/motion_clip.h"
#include "fixtures/bytes.h"
#include "fixtures/motion_clip_bytes.h"

namespace {

using fixtures::Bytes;
using fixtures::ClipChannel;
using fixtures::ClipLayout;
using orvek::DecodedMotion;
using orvek::ModelPose;
using orvek::ORVEK_MOTION_STATE;

constexpr std::uint8_t kFast = 0x40;     // neither per-channel translations nor sampling
constexpr std::uint8_t kPerChannel = 0x10;
constexpr std::uint8_t kSampled = 0x20;

// Keys of channel c at frame f: position (10c + f, 100 + f, -(c + 1)), angles
// (0x1000 f + c, 0x100 (c + 1), 0x2000 + f), all as 16-bit words.
std::array<float, 3> key_position(std::uint32_t c, std::uint32_t f) {
  // Channel 1 at frame 2 gives (12, 102, -2). The z value tells channels apart even where the x
  // values of two channels meet.
  return {float(10 * c + f), float(100 + f), -float(c + 1)};
}
std::array<std::uint16_t, 3> key_angles(std::uint32_t c, std::uint32_t f) {
  // The cast keeps the low 16 bits, so the first angle repeats every 16 frames: frame 32767 of
  // channel 0 gives 0xF000.
  return {std::uint16_t(0x1000 * f + c), std::uint16_t(0x100 * (c + 1)), std::uint16_t(0x2000 + f)};
}

// Switching off one kind of key leaves its list empty, which is how cases get a root without
// positions or a node without rotation keys.
ClipChannel keyed_channel(std::uint32_t c, std::uint32_t frames, bool positions = true, bool angles = true) {
  ClipChannel channel;
  for (std::uint32_t f = 0; f < frames; ++f) {
    if (positions) channel.positions.push_back(key_position(c, f));
    if (angles) channel.angles.push_back(key_angles(c, f));
  }
  return channel;
}

DecodedMotion decoded(const ClipLayout& layout) { return orvek::decode_player_motion(orvek::AssetView(fixtures::motion_clip(layout))); }

// Without a track the clip has no attribute list; the cases then expect the attribute to stay 0
// and no report about it.
DecodedMotion clip_of(std::uint8_t format, std::uint32_t frames, std::uint32_t channels,
                      std::optional<std::vector<std::int16_t>> track = std::nullopt) {
  ClipLayout layout;
  layout.format = format;
  layout.frames = frames;
  for (std::uint32_t c = 0; c < channels; ++c) layout.channels.push_back(keyed_channel(c, frames));
  layout.frame_track = track;
  return decoded(layout);
}

// One frame, one channel with the given key.
DecodedMotion single(std::array<float, 3> position, std::array<std::uint16_t, 3> angles) {
  ClipLayout layout;
  layout.format = kFast;
  layout.channels = {ClipChannel{{position}, {angles}}};
  return decoded(layout);
}

// Angles are 32 bits wide here, so 0xF000 and -0x1000 are different values although they point the
// same way. The comparison is exact, so an expected pose must use the form the routine leaves
// behind.
ModelPose pose(std::array<float, 3> p, std::array<std::int32_t, 3> a) {
  ModelPose m;
  for (int i = 0; i < 3; ++i) {
    m.position[i] = p[i];
    m.angle[i] = a[i];
  }
  return m;
}

// The node a key poses; mirrored: x position, y and z angles negated.
ModelPose key_pose(std::uint32_t c, std::uint32_t f, bool mirrored = false) {
  const auto p = key_position(c, f);
  const auto a = key_angles(c, f);
  const std::int32_t sign = mirrored ? -1 : 1;
  // Unblended angles are expected unsigned: frame 9 gives 0x9000, not -0x7000. Blended ones may
  // come out negative.
  return pose({sign * p[0], p[1], p[2]}, {a[0], sign * a[1], sign * a[2]});
}

// Keys hold whole numbers and a negative z, so a node still at 0.5 on every axis was not posed.
const ModelPose kRest = pose({0.5f, 0.5f, 0.5f}, {0, 0, 0});

ModelPose with_angles(ModelPose m, std::array<std::int32_t, 3> a) {
  for (int i = 0; i < 3; ++i) m.angle[i] = a[i];
  return m;
}

std::vector<std::int16_t> track_of_ten() {
  std::vector<std::int16_t> track;
  for (std::int16_t f = 0; f < 10; ++f) track.push_back(static_cast<std::int16_t>(100 + f));
  track[4] = -2;  // stored 0xFFFE: the attribute is unsigned
  return track;
}

// One row of the table. The rows are filled by position, so a new field belongs at the end; placed
// in between, it would shift the values of the existing rows.
struct Case {
  std::string name{};
  DecodedMotion clip{};
  ORVEK_MOTION_STATE state{};
  std::int32_t increment = 0;
  std::uint32_t mode = 0;
  // Read when mirroring: entry c names the node that channel c poses.
  std::vector<std::int8_t> tp{};
  std::vector<ModelPose> nodes{};
  std::vector<std::uint32_t> flags{};  // default: zeros, one per node
  // 1 when the position ran past the end and wrapped, -1 when it fell below the start, 0
  // otherwise, including the turns of ping-pong.
  int result = 0;
  // Members a row leaves out are zero and are still compared, so {0} also demands a finished blend
  // count and no attribute.
  ORVEK_MOTION_STATE after{};
  std::vector<ModelPose> posed{};
  std::string report{};
  int calls = 1;
  std::string initial_report{};
};

std::vector<Case> cases() {
  using orvek::kMotionLinearBlend;
  using orvek::kMotionMirrored;
  using orvek::kMotionPingPong;
  using orvek::kMotionSampled;
  using orvek::kMotionSetTranslation;
  const std::string objp = "gkSetMotion:objP/owP-Index ausserhalb des Modells";
  const DecodedMotion fast10 = clip_of(kFast, 10, 1);
  const DecodedMotion per_channel2 = clip_of(kPerChannel, 1, 2);
  const DecodedMotion per_channel3 = clip_of(kPerChannel, 1, 3);
  // 0xF800 reads as -0x800 in 16 bits. The components divide by 8, so the expected eighths are
  // whole numbers.
  const DecodedMotion blend_key = single({8, 16, -8}, {0x800, 0x1000, 0xF800});
  const ModelPose origin = pose({0, 0, 0}, {0, 0, 0});
  std::vector<Case> list;

  // Advancing the frame position.
  list.push_back({"the end wraps to the start", fast10, {9 << 16}, 0x10000, 0, {}, {kRest}, {}, 1, {0}, {key_pose(0, 9)}});
  // Positions are 16.16 fixed point. Frame 0 minus one frame is -1, and adding the ten frames
  // gives 9 << 16. The pose belongs to the position before the step, so key 0 is expected.
  list.push_back({"below the start wraps to the end", fast10, {0}, -0x10000, 0, {}, {kRest}, {}, -1, {9 << 16},
                  {key_pose(0, 0)}});
  list.push_back({"ping-pong flips at the last frame", fast10, {8 << 16}, 0x10000, kMotionPingPong, {}, {kRest}, {}, 0,
                  {9 << 16, -1}, {key_pose(0, 8)}});
  list.push_back({"reversed ping-pong counts down", fast10, {9 << 16, -1}, 0x10000, kMotionPingPong, {}, {kRest}, {}, 0,
                  {8 << 16, -1}, {key_pose(0, 9)}});
  list.push_back({"ping-pong flips again at zero", fast10, {1 << 16, -1}, 0x10000, kMotionPingPong, {}, {kRest}, {}, 0,
                  {0, 0}, {key_pose(0, 1)}});
  // 9 + 3 = 12 lies past the last frame, so the direction turns to -1, but the position stays at
  // 12 and the result is 0 because nothing wrapped.
  list.push_back({"ping-pong does not clamp", fast10, {9 << 16}, 0x30000, kMotionPingPong, {}, {kRest}, {}, 0,
                  {12 << 16, -1}, {key_pose(0, 9)}});
  // 0x7FFF0000 + 0x10000 no longer fits a signed 32-bit position. Frame 32767 is therefore the
  // last one reachable, although the clip has 40000.
  list.push_back({"a 40000-frame clip wraps where a word ends", clip_of(kFast, 40000, 1), {0x7FFF0000}, 0x10000, 0, {},
                  {kRest}, {}, 1, {0}, {key_pose(0, 32767)}});
  list.push_back({"a 65536-frame clip wraps back to the last frame a word holds", clip_of(kFast, 65536, 1), {0},
                  -0x10000, 0, {}, {kRest}, {}, -1, {0x7FFF0000}, {key_pose(0, 0)}});
  // The sum is -2^32; even with ten frames added it lies below the 32-bit range, so the lowest
  // value is kept. The pose uses key 0 for a negative frame.
  list.push_back({"a position beyond a word saturates", fast10, {std::numeric_limits<std::int32_t>::min()},
                  std::numeric_limits<std::int32_t>::min(), 0, {}, {kRest}, {}, -1,
                  {std::numeric_limits<std::int32_t>::min()}, {key_pose(0, 0)}});

  // Attributes.
  const DecodedMotion tracked = clip_of(kFast, 10, 1, track_of_ten());
  // Frame 4.5 poses key 4 and takes its attribute, with the fraction dropped. The step to 5.5
  // comes after, so the attribute of frame 5 must not appear.
  list.push_back({"the attribute of the posed frame, unsigned", tracked, {(4 << 16) | 0x8000}, 0x10000, 0, {}, {kRest},
                  {}, 0, {(5 << 16) | 0x8000, 0, 0, 0xFFFE}, {key_pose(0, 4)}});
  // -0.5 + 10 = 9.5 even with an increment of 0. The attribute keeps its old value 7 because the
  // lookup used the position before the wrap.
  list.push_back({"half a frame before the start poses key 0 and has no attribute", tracked, {-0x8000, 0, 0, 7}, 0, 0,
                  {}, {kRest}, {}, -1, {(9 << 16) | 0x8000, 0, 0, 7}, {key_pose(0, 0)},
                  "gkSetMotion:atrP ausserhalb von frm_num"});
  list.push_back({"a frame beyond the list poses the last key and has no attribute", tracked, {10 << 16, 0, 0, 7}, 0,
                  0, {}, {kRest}, {}, 1, {0, 0, 0, 7}, {key_pose(0, 9)}, "gkSetMotion:atrP ausserhalb von frm_num"});

  // Blending.
  list.push_back({"a linear blend of 8 steps lands on the clip pose after 8 calls", blend_key, {0, 0, 8}, 0,
                  kMotionLinearBlend, {}, {origin}, {}, 0, {0, 0, 0}, {pose({8, 16, -8}, {0x800, 0x1000, -0x800})}, "",
                  8});
  // A call covers 1/count of what is left: 1/8 first, then 1/7 of the remaining 7/8, and so on,
  // which makes equal steps. Seven calls reach 8 * 7/8 = 7 and 0x800 * 7/8 = 0x700, with the count
  // down from 8 to 1.
  list.push_back({"a linear blend of 8 steps is 7/8 there after 7 calls", blend_key, {0, 0, 8}, 0, kMotionLinearBlend,
                  {}, {origin}, {}, 0, {0, 0, 1}, {pose({7, 14, -7}, {0x700, 0xE00, -0x700})}, "", 7});
  // The rate is the share of the old pose that stays, with 0x10000 as one. At 0 the key is taken
  // whole, yet the count still drops to 7.
  list.push_back({"without a linear blend a rate of 0 lands at once", blend_key, {0, 0, 8}, 0, 0, {}, {origin}, {}, 0,
                  {0, 0, 7}, {pose({8, 16, -8}, {0x800, 0x1000, -0x800})}});
  list.push_back({"a rate of one half blends half way", blend_key, {0, 0, 2, 0, 0x8000}, 0, 0, {}, {origin}, {}, 0,
                  {0, 0, 1, 0, 0x8000}, {pose({4, 8, -4}, {0x400, 0x800, -0x400})}});
  list.push_back({"0x100 places the positions while the angles blend", blend_key, {0, 0, 4}, 0,
                  kMotionLinearBlend | kMotionSetTranslation, {}, {origin}, {}, 0, {0, 0, 3},
                  {pose({8, 16, -8}, {0x200, 0x400, -0x200})}});
  // From 0x1000 to 0xF000 the short way is -0x2000; half of it ends at 0. Blending the plain
  // numbers would end at 0x8000, on the opposite side.
  list.push_back({"a target more than half a turn away blends the short way", single({1, 2, 3}, {0xF000, 0, 0}),
                  {0, 0, 1, 0, 0x8000}, 0, 0, {}, {pose({1, 2, 3}, {0x1000, 0, 0})}, {}, 0, {0, 0, 0, 0, 0x8000},
                  {pose({1, 2, 3}, {0, 0, 0})}});
  // (0, 0x7000, 0) and (0x8000, 0x1000, 0x8000) are the same rotation: x and z gain half a turn
  // and y becomes 0x8000 - y. After the start is rewritten this way nothing is left to blend, so
  // half a step already shows the target.
  list.push_back({"the equivalent angle set nearer the target is taken first", single({1, 2, 3}, {0x8000, 0x1000, 0x8000}),
                  {0, 0, 1, 0, 0x8000}, 0, 0, {}, {pose({1, 2, 3}, {0, 0x7000, 0})}, {}, 0, {0, 0, 0, 0, 0x8000},
                  {pose({1, 2, 3}, {0x8000, 0x1000, 0x8000})}});

  // Node flags and the channel walk.
  list.push_back({"flag 0x2 keeps the angles", fast10, {2 << 16}, 0, 0, {}, {with_angles(kRest, {1, 2, 3})}, {2}, 0,
                  {2 << 16}, {with_angles(key_pose(0, 2), {1, 2, 3})}});
  list.push_back({"an undriven node takes no channel", per_channel2, {0}, 0, 0, {}, {kRest, kRest, kRest}, {0, 4, 0}, 0,
                  {0}, {key_pose(0, 0), kRest, key_pose(1, 0)}});
  // Compare the row above: here the undriven node uses up channel 1, so the third node receives
  // channel 2 instead of 1.
  list.push_back({"an undriven node takes a channel in the blending per-channel routine", per_channel3, {0, 0, 1}, 0, 0,
                  {}, {kRest, kRest, kRest}, {0, 4, 0}, 0, {0}, {key_pose(0, 0), kRest, key_pose(2, 0)}});
  list.push_back({"a node beyond the model takes a channel", per_channel2, {0}, 0, 0, {}, {kRest}, {}, 0, {0},
                  {key_pose(0, 0)}});
  list.push_back({"mirrored channels go through the table", per_channel2, {0}, 0, kMotionMirrored, {1, 0},
                  {kRest, kRest}, {}, 0, {0}, {key_pose(1, 0, true), key_pose(0, 0, true)}});
  // Channel 0 is the root and goes to node 1 with its position. Channel 1 goes to node 0 and
  // brings angles alone, so that node keeps the resting position.
  list.push_back({"the mirrored fast root is the table's first node", clip_of(kFast, 1, 2), {0}, 0, kMotionMirrored,
                  {1, 0}, {kRest, kRest}, {}, 0, {0},
                  {with_angles(kRest, {1, -0x200, -0x2000}), key_pose(0, 0, true)}});
  // The walk ends at the first bad entry. Channel 2 has a valid target, node 1, but is no longer
  // reached, while the node posed earlier keeps its pose.
  list.push_back({"a negative table entry stops the walk", per_channel3, {0}, 0, kMotionMirrored, {0, -1, 1},
                  {kRest, kRest}, {}, 0, {0}, {key_pose(0, 0, true), kRest}, objp});
  list.push_back({"a table shorter than the channels stops the walk", per_channel2, {0}, 0, kMotionMirrored, {0},
                  {kRest, kRest}, {}, 0, {0}, {key_pose(0, 0, true), kRest}, objp});
  list.push_back({"a negative root entry poses nothing", clip_of(kFast, 1, 2), {0}, 0, kMotionMirrored, {-1, 0},
                  {kRest, kRest}, {}, 0, {0}, {kRest, kRest}, objp});
  {
    // Without mirroring, channels pass through an identity table of 64 entries, so channels 0 to
    // 63 pose their nodes and the 65th stays at rest.
    Case wide{"channel position 64 is past the identity table", clip_of(kPerChannel, 1, 65), {0}};
    wide.nodes.assign(65, kRest);
    for (std::uint32_t c = 0; c < 64; ++c) wide.posed.push_back(key_pose(c, 0));
    wide.posed.push_back(kRest);
    wide.report = "gkSetMotion:NormalTbl[64] ueberschritten";
    list.push_back(wide);
  }
  {
    // Channel 1 still has positions, but its rotation list is gone. Node 1 must stay wholly at
    // rest, not take the position alone.
    DecodedMotion short_angles = per_channel2;
    short_angles.angles.pop_back();
    list.push_back({"a channel without its rotation channel stops the walk", short_angles, {0}, 0, 0, {}, {kRest, kRest},
                    {}, 0, {0}, {key_pose(0, 0), kRest}, "gkSetMotion:md2P ausserhalb der Motion"});
  }
  {
    ClipLayout rootless;
    rootless.format = kFast;
    rootless.channels = {keyed_channel(0, 1, false, true), keyed_channel(1, 1)};
    const DecodedMotion clip = decoded(rootless);
    list.push_back({"a fast clip without root keys poses nothing", clip, {0}, 0, 0, {}, {kRest, kRest}, {}, 0, {0},
                    {kRest, kRest}, "gkSetMotion:SetMtnFast ohne Wurzelschluessel"});
    list.push_back({"a blended fast clip without root keys poses nothing", clip, {0, 0, 2}, 0, 0, {}, {kRest, kRest}, {},
                    0, {0, 0, 1}, {kRest, kRest}, "gkSetMotion:SetMtnFastHokan ohne Wurzelschluessel"});
  }
  // With no nodes there is nothing to pose, yet the position still advances by one frame and the
  // report stays empty.
  list.push_back({"a root beyond the model poses nothing and says nothing", fast10, {0}, 0x10000, 0, {}, {}, {}, 0,
                  {1 << 16}, {}});
  {
    ClipLayout tail;
    tail.format = kPerChannel;
    tail.frames = 4;
    tail.channels = {keyed_channel(0, 4, false, true)};
    // Six words after the four frames form two more angle keys: the first three words serve frame
    // 4, the last three frame 5.
    fixtures::ByteWriter w;
    w.u16(0x1111).u16(0x2222).u16(0x3333).u16(0x4444).u16(0x5555).u16(0x6666);
    tail.tail = w.take();
    const DecodedMotion clip = decoded(tail);
    list.push_back({"a stored tail key is posed when asked", clip, {5 << 16}, 0, 0, {}, {kRest}, {}, 1, {1 << 16},
                    {with_angles(kRest, {0x4444, 0x5555, 0x6666})}});
    // Frame 6 has no tail key and falls back to frame 3, while the position wraps by the four real
    // frames: 6 - 4 = 2.
    list.push_back({"beyond the tail keys the last frame is posed", clip, {6 << 16}, 0, 0, {}, {kRest}, {}, 1, {2 << 16},
                    {with_angles(kRest, {0x3000, 0x100, 0x2003})}});
  }
  // Frame 3.5 mixes keys 3 and 0 evenly: x is (3 + 0) / 2 = 1.5, and the last angle, midway
  // between 0x2003 and 0x2000, is cut down to 0x2001.
  list.push_back({"the sampling routine runs from the last key toward key 0", clip_of(kSampled, 4, 1),
                  {(3 << 16) | 0x8000}, 0, 0, {}, {kRest}, {}, 0, {(3 << 16) | 0x8000},
                  {pose({1.5f, 101.5f, -1}, {0x1800, 0x100, 0x2001})}});
  list.push_back({"mode 0x8 samples a fast clip", fast10, {(2 << 16) | 0x4000}, 0, kMotionSampled, {}, {kRest}, {}, 0,
                  {(2 << 16) | 0x4000}, {pose({2.25f, 102.25f, -1}, {0x2400, 0x100, 0x2002})}});
  {
    ClipLayout no_angles;
    no_angles.format = kPerChannel;
    no_angles.channels = {keyed_channel(0, 1, true, false)};
    list.push_back({"the per-channel routine zeroes only x without rotation keys", decoded(no_angles), {0}, 0, 0, {},
                    {with_angles(kRest, {5, 6, 7})}, {}, 0, {0}, {with_angles(key_pose(0, 0), {0, 6, 7})}});
    no_angles.format = kSampled;
    list.push_back({"the sampling routine turns a node without rotation keys to zero", decoded(no_angles), {0}, 0, 0, {},
                    {with_angles(kRest, {5, 6, 7})}, {}, 0, {0}, {with_angles(key_pose(0, 0), {0, 0, 0})}});
  }

  // Reports: the first one of a call, never over an earlier text; the three
  // checks that end a call before it poses or advances.
  list.push_back({"only the first report of a call is kept", clip_of(kPerChannel, 10, 3, track_of_ten()), {10 << 16}, 0,
                  kMotionMirrored, {0, -1}, {kRest}, {}, 1, {0}, {key_pose(0, 9, true)}, objp});
  list.push_back({"a report already written is kept", tracked, {-0x10000}, 0, 0, {}, {kRest}, {}, -1, {9 << 16},
                  {key_pose(0, 0)}, "earlier", 1, "earlier"});
  {
    // The call ends before the state is touched, so even the blend count 5 and the increment leave
    // no trace.
    DecodedMotion empty;
    list.push_back({"a clip of no frames", empty, {3, 4, 5, 6, 7}, 0x10000, 0, {}, {kRest}, {}, 0, {3, 4, 5, 6, 7},
                    {kRest}, "gkSetMotion:frm_num 0"});
  }
  list.push_back({"mirroring without a table", fast10, {3, 4, 5, 6, 7}, 0x10000, kMotionMirrored, {}, {kRest}, {}, 0,
                  {3, 4, 5, 6, 7}, {kRest}, "gkSetMotion:mtn_tp fehlt bei mtn_md 0x2"});
  return list;
}

TEST(SetMotion, PosesAdvancesAndReportsByTheTable) {
  orvek::init_sine_table();
  for (Case c : cases()) {
    SCOPED_TRACE(c.name);
    if (c.flags.empty()) c.flags.assign(c.nodes.size(), 0);
    std::string report = c.initial_report;
    int result = 0;
    // State, nodes and report carry over from call to call; the result is that of the last call.
    for (int i = 0; i < c.calls; ++i)
      result = orvek::gkSetMotion(c.state, c.increment, c.mode, &c.clip, c.tp, c.nodes, c.flags, &report);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(c.state.frm_no, c.after.frm_no);
    EXPECT_EQ(c.state.mtn_rev, c.after.mtn_rev);
    EXPECT_EQ(c.state.hokan_count, c.after.hokan_count);
    EXPECT_EQ(c.state.mtn_atr, c.after.mtn_atr);
    EXPECT_EQ(c.state.hokan_rate, c.after.hokan_rate);
    EXPECT_EQ(report, c.report);
    // Stops the test on a size mismatch, since the loop below indexes both lists.
    ASSERT_EQ(c.nodes.size(), c.posed.size());
    for (std::size_t n = 0; n < c.nodes.size(); ++n) {
      SCOPED_TRACE("node " + std::to_string(n));
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.nodes[n].position[i], c.posed[n].position[i]) << "position " << i;
        EXPECT_EQ(c.nodes[n].angle[i], c.posed[n].angle[i]) << "angle " << i;
      }
    }
  }
}

TEST(SetMotion, NoClipAndNoReportSinkDoNothingWrong) {
  ORVEK_MOTION_STATE state{5 << 16, 0, 2, 9, 0};
  std::vector<ModelPose> nodes{kRest};
  const std::vector<std::uint32_t> flags{0};
  EXPECT_EQ(orvek::gkSetMotion(state, 0x10000, 0, nullptr, {}, nodes, flags, nullptr), 0);
  EXPECT_EQ(state.frm_no, 5 << 16);
  EXPECT_EQ(state.hokan_count, 2);

  // Without a sink the failures still pose what they can and advance.
  const DecodedMotion clip = clip_of(kPerChannel, 10, 2, track_of_ten());
  // The other members become zero, so no blend runs. Both the attribute lookup at frame 12 and the
  // -1 entry fail here, and the position still wraps to 12 - 10 = 2.
  state = {12 << 16};
  EXPECT_EQ(orvek::gkSetMotion(state, 0, orvek::kMotionMirrored, &clip, std::vector<std::int8_t>{0, -1}, nodes, flags,
                               nullptr),
            1);
  EXPECT_EQ(state.frm_no, 2 << 16);
  EXPECT_EQ(nodes[0].angle[1], -0x100);
}

TEST(SetMotion, ConvertedOrderBlendOfFullFactorLandsNearTheTarget) {
  // A node with flag 0x8 blends in the other rotation order: with a factor of
  // 1 it lands on the target up to the truncation of the two conversions.
  orvek::init_sine_table();
  const DecodedMotion clip = single({0, 0, 0}, {0x1234, 0x0F00, 0x0400});
  std::vector<ModelPose> nodes{pose({0, 0, 0}, {0, 0, 0})};
  const std::vector<std::uint32_t> flags{orvek::kNodeConvertedBlend};
  ORVEK_MOTION_STATE state{0, 0, 1, 0, 0};
  orvek::gkSetMotion(state, 0, 0, &clip, {}, nodes, flags, nullptr);
  // A full turn is 0x10000, so 4 units are about 0.02 degrees.
  EXPECT_NEAR(nodes[0].angle[0], 0x1234, 4);
  EXPECT_NEAR(nodes[0].angle[1], 0x0F00, 4);
  EXPECT_NEAR(nodes[0].angle[2], 0x0400, 4);
}

}  // namespace
