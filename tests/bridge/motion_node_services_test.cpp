// The motion, node and joint services as an enemy family reaches them: the
// stub family calls the slots by position on a work whose entity holds the
// sample body, with World::set_motion's motion routine replaced by a
// recording fake.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "assets/player_asset.h"
#include "bridge/bind_scope.h"
#include "bridge_support.h"
#include "fixtures/bare_world.h"
#include "fixtures/sample_players.h"

namespace {

using orvek::World;
using orvek::WorldEntity;

// The asset is built once, on the first call, and then lives until the process ends. That is why
// e.model and world.player_asset can hold plain pointers to it across tests.
const orvek::PlayerAsset& node_sample_body() {
  static const orvek::PlayerAsset asset(fixtures::sample_player_record(0), false);
  return asset;
}

// What the fake motion routine saw on its last call, and what it does.
struct FakeMotion {
  // run is a static function with no object behind it, so its record has to live in static
  // members. These outlast a test: SetUp resets calls and gap, while nodes, flags and clip keep
  // the values of the last call and mean something only once calls shows that there was one.
  static inline int calls = 0;
  static inline std::size_t nodes = 0, flags = 0;
  static inline const orvek::DecodedMotion* clip = nullptr;
  static inline const char* gap = nullptr;  // written into the report when set

  // Each effect is a mark the tests can find again on the far side of the service. The step is
  // added to frm_no, hokan_count becomes 9, the first node's x becomes 42, and the 7 returned
  // differs from the 0 that a refused call gives.
  static int run(orvek::ORVEK_MOTION_STATE& state, std::int32_t step, std::uint32_t, const orvek::DecodedMotion* c,
                 std::span<const std::int8_t>, std::span<orvek::ModelPose> objects,
                 std::span<const std::uint32_t> node_flags, std::string* report) {
    ++calls;
    nodes = objects.size();
    flags = node_flags.size();
    clip = c;
    // The window may hold no nodes at all, as in the cases that expect 0 nodes, so the first pose
    // is touched only when there is one.
    if (!objects.empty()) objects[0].position[0] = 42.0f;
    state.frm_no += step;
    state.hokan_count = 9;
    if (gap && report) *report = gap;
    return 7;
  }
};

// The only entry of the room's motion list that SetUp fills. Other numbers the tests use, such as
// 4, 9 and 511, lie inside the list but have no frames.
constexpr std::int32_t kMotion = 3;
// The node chain {1, end} packed as the stub family reads it.
constexpr std::int32_t kChainOfNode1 = static_cast<std::int32_t>(0xFFFFFF01u);

// Gives every test an entity with the sample body at rest, a window starting at node 0, the fake
// motion routine and one small clip. Tests move node_base to shift the window: a slot's node n is
// then body node node_base + n.
class MotionNodeServices : public bridge_test::EnemyServiceTest {
 public:
  void SetUp() override {
    EnemyServiceTest::SetUp();
    FakeMotion::calls = 0;
    FakeMotion::gap = nullptr;
    world.set_motion_routine = &FakeMotion::run;
    e.node_base = 0;
    e.no_model = 0;
    const orvek::PlayerAsset& asset = node_sample_body();
    e.model = &asset;
    // This copies the poses, so writes through the slots change the entity and never the shared
    // asset, which the next test starts from again.
    e.node_poses = asset.rest_poses;
    // Flags, words and matrices get one entry per pose because a single node index addresses all
    // four lists.
    e.node_flags.assign(asset.rest_poses.size(), 0);
    e.node_words.assign(asset.rest_poses.size(), 0);
    e.node_matrices.assign(asset.rest_poses.size(), orvek::BoneMatrix{});
    e.motion_source = 1;
    // Motion kMotion of the room list: four frames of root keys.
    world.room_motions.resize(512);
    orvek::DecodedMotion& clip = world.room_motions[kMotion];
    clip.frames = 4;
    // Two channels: the root with four keys, one per frame, and a second with a single key. The
    // differences between root keys are chosen for easy lengths: (3, 4) gives 5, and from (4, 6)
    // to (10, 6) is 6.
    clip.positions = {{{3, 7, 4}, {4, 7, 6}, {10, 7, 6}, {0, 0, 0}}, {{0, 0, 0}}};
    // The first two angle words are the bit patterns of the floats 1.0 and 2.0, so a reader that
    // copies the bytes unchanged can be told from one that converts integers.
    clip.angles = {{{0x3F800000, 0x40000000, 0}}};
    work.mtn_no = kMotion;
    serve();
  }

  std::size_t nodes() const { return e.node_poses.size(); }
};

// Each row spoils one precondition of slot 23 and states whether the routine still runs, on how
// many nodes, and what is reported. A report does not imply a refusal: the body without a model is
// both reported and played.
TEST_F(MotionNodeServices, SetMotionRunsOnTheWindowOrReports) {
  struct Case {
    const char* name;
    void (*set)(MotionNodeServices&);
    std::int64_t result;
    const char* report;  // "" none
    int calls;
    std::ptrdiff_t nodes;  // nodes handed to the routine; -1 the whole body
  };
  const Case cases[] = {
      {"motion 511 runs", [](MotionNodeServices& t) { t.work.mtn_no = 511; }, 7, "", 1, -1},
      {"motion 512 reports", [](MotionNodeServices& t) { t.work.mtn_no = 512; }, 0,
       "gkSetMotion: mtn_no ausserhalb mnwP[512]", 0, 0},
      {"window at the node count runs on no nodes",
       [](MotionNodeServices& t) { t.e.node_base = static_cast<std::int32_t>(t.nodes()); }, 7, "", 1, 0},
      {"window past the node count reports",
       [](MotionNodeServices& t) { t.e.node_base = static_cast<std::int32_t>(t.nodes() + 1); }, 0,
       "gkSetMotion: objP-Fenster ausserhalb des Modells", 0, 0},
      {"no model", [](MotionNodeServices& t) { t.e.model = nullptr; }, 0, "gkSetMotion: mlwP fehlt (kein Modell)", 0,
       0},
      {"no_model body plays without nodes",
       [](MotionNodeServices& t) {
         // A missing model alone stops the call. With no_model set as well, the routine runs on an
         // empty span and returns its 7, and the report is still made.
         t.e.model = nullptr;
         t.e.no_model = 1;
       },
       7, "gkSetMotion: Motion ohne Modell (SetMtn schreibt nach objP NULL)", 1, 0},
      {"no_model body without the motion is silent",
       [](MotionNodeServices& t) {
         t.e.model = nullptr;
         t.e.no_model = 1;
         // Motion 4 is inside the list but its clip is empty. The routine is therefore not called,
         // and for a body without a model nothing is reported either.
         t.work.mtn_no = 4;
       },
       0, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Runs the fixture's setup again for each row, since a row may have removed the model or moved
    // the window, and the call counter has to start at 0.
    SetUp();
    world.diagnostics.clear();
    c.set(*this);
    work.frm_no = 0x10000;
    // Taken after the row's change and before the call, so it shows exactly what the call itself
    // did to the nodes.
    const std::vector<orvek::ModelPose> before = e.node_poses;
    const auto a = run({{STUB_ENEMY, 23, 0x8000, 0, 0, 0, {}}});
    EXPECT_EQ(a[0].result, c.result);
    EXPECT_EQ(FakeMotion::calls, c.calls);
    if (*c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_TRUE(world.diagnostics.empty());
    // A row's -1 stands for the whole body, whose size comes from the asset; the other values are
    // literal node counts.
    const std::size_t expected = c.nodes < 0 ? nodes() : static_cast<std::size_t>(c.nodes);
    if (c.calls) {
      EXPECT_EQ(FakeMotion::nodes, expected);
      // The slot's first argument is the step: 0x10000 + 0x8000 = 0x18000. A refused call leaves
      // frm_no at 0x10000.
      EXPECT_EQ(work.frm_no, 0x18000) << "the motion words come back";
      EXPECT_EQ(work.hokan_count, 9);
    } else {
      EXPECT_EQ(work.frm_no, 0x10000);
    }
    if (c.calls && expected) EXPECT_EQ(e.node_poses[0].position[0], 42.0f) << "the nodes come back";
    else EXPECT_EQ(e.node_poses[0].position[0], before[0].position[0]);
  }
}

// An entity with a model_owner has no nodes of its own to move, so the routine must be given the
// owner's lists, cut by the owner's window and not by the child's.
TEST_F(MotionNodeServices, AChildPlaysOnItsOwnersNodesAndMirrorsItsFrame) {
  const std::size_t count = nodes();
  WorldEntity& owner = world.entity(orvek::kEntityCharacter, 2);
  // Copies the entity with its node lists, giving the owner a full body. The work is then blanked
  // so that the owner does not carry the child's work along.
  owner = e;
  owner.enemy_work = ORVEK_ENEMY_WORK{};
  e.model_owner = &owner;
  // With the child's own list empty, nodes reaching the routine can only be the owner's.
  e.node_poses.clear();
  owner.node_base = 2;
  work.frm_no = 0x20000;
  const auto a = run({{STUB_ENEMY, 23, 1, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 7);
  // The owner's window starts at 2 and the child's at 0, so count - 2 shows whose window was used.
  // The first node handed over is then owner node 2, where the 42 appears.
  EXPECT_EQ(FakeMotion::nodes, count - 2);
  EXPECT_EQ(FakeMotion::flags, count - 2);
  EXPECT_EQ(owner.node_poses[2].position[0], 42.0f);
  // The mirror holds 0x20000, the frame word set before the call, although the fake's step of 1
  // takes the motion state to 0x20001.
  EXPECT_EQ(e.motion_frame_mirror, 0x20000);
  EXPECT_EQ(e.motion_frame_mirror_on, 1);
  EXPECT_EQ(owner.motion_frame_mirror_on, 0);
}

// The trace line is written only if the routine filled in its report and ORVEK_MTN_DBG is set. The
// rows switch the variable on and off within one process, so it has to be looked up anew and not
// remembered from the first call.
TEST_F(MotionNodeServices, TheMotionTraceNeedsAGapAndTheSwitch) {
  struct Case {
    const char* gap;
    bool traced;
  };
  const Case cases[] = {{"gkSetMotion:frm_num 0", true}, {nullptr, true}, {"gkSetMotion:frm_num 0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap ? c.gap : "no gap");
    FakeMotion::gap = c.gap;
    if (c.traced) setenv("ORVEK_MTN_DBG", "1", 1);
    else unsetenv("ORVEK_MTN_DBG");
    work.id = 12;
    // Every run adds 0x10000 to the frame word. Starting from 0 each time keeps the traced value
    // at frm=65536, the frame after the step.
    work.frm_no = 0;
    testing::internal::CaptureStderr();
    run({{STUB_ENEMY, 23, 0x10000, 0x2, 0, 0, {}}});
    const std::string err = testing::internal::GetCapturedStderr();
    // The environment belongs to the whole process, so the switch is removed again before later
    // tests can pick it up.
    unsetenv("ORVEK_MTN_DBG");
    if (c.gap && c.traced) {
      EXPECT_TRUE(world.diagnostics.contains(c.gap));
      const std::string n = std::to_string(nodes());
      EXPECT_EQ(err, "MTNDBG id=12 mtn=3 frm=65536 md=2 obj=" + n + " owp=" + n +
                         " window=0 chans=2 frames=4 gap=gkSetMotion:frm_num 0\n");
    } else {
      EXPECT_EQ(err, "");
    }
  }
}

// With the window at 1, slot node 1 is body node 2 and slot node 0 is body node 1. The calls of
// one run are made in order, so the four reads at the front see the pose as set here, before the
// writes change it.
TEST_F(MotionNodeServices, NodeAccessorsReadAndWriteInsideTheWindow) {
  e.node_base = 1;
  e.node_poses[2] = orvek::ModelPose{{1, 2, 3}, {4, 5, 6}};
  const auto a = run({
      {STUB_EN01, 22, 1, 0, 0, 0, {}},
      {STUB_ZONZON, 8, 1, 0, 0, 0, {}},
      {STUB_EN04, 8, 1, 0, 0, 0, {}},
      {STUB_EN01, 40, 1, 2, 0, 0, {}},
      {STUB_EN01, 24, 1, 1, 9.5f, 0, {}},
      {STUB_EN04, 9, 1, 2, -1.0f, 0, {}},
      {STUB_EN01, 41, 1, 0, 0x1234, 0, {}},
      {STUB_EN04, 10, 1, 1, 0x4321, 0, {}},
      {STUB_EN01, 23, 0, 0, 0, 0, {}},
      {STUB_ENEMY, 31, 1, 1, 0, 0, {}},
      {STUB_EN01, 45, 1, 0x30, 0, 0, {}},
      {STUB_EN01, 44, 0, 0, 2.0f, 0, {}},
      {STUB_ENEMY, 20, 0, 0, 0, 0, {}},
      {STUB_ENEMY, 30, 0, 0, 0, 0, {}},
  });
  for (int i : {0, 1, 2}) {
    SCOPED_TRACE(i);
    float p[3];
    std::int32_t ang[3];
    std::memcpy(p, a[i].out, sizeof p);
    // The 24 bytes written are three position floats followed by three angle integers, so the
    // angles begin at byte 12. All three families' readers share this layout.
    std::memcpy(ang, a[i].out + 12, sizeof ang);
    EXPECT_EQ(a[i].result, 1);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[2], 3.0f);
    EXPECT_EQ(ang[1], 5);
  }
  // Slot 40 returns a single angle component: component 2 of (4, 5, 6) is 6.
  EXPECT_EQ(a[3].result, 6);
  EXPECT_EQ(e.node_poses[2].position[1], 9.5f);
  EXPECT_EQ(e.node_poses[2].position[2], -1.0f);
  EXPECT_EQ(e.node_poses[2].angle[0], 0x1234);
  EXPECT_EQ(e.node_poses[2].angle[1], 0x4321);
  // Slot 23 was given node 0, so it zeroes the position of body node 1. Body node 2, which the
  // other writes hit, keeps its values.
  EXPECT_EQ(e.node_poses[1].position[0], 0.0f);
  EXPECT_EQ(e.node_flags[2], 0x8u);
  EXPECT_EQ(e.node_words[2], 0x30u);
  EXPECT_EQ(e.node_matrices[1].m[7], 2.0f);
  EXPECT_EQ(a[11].result, 1);
  // Slot 20 counts the nodes from the window's start to the end of the body, one fewer than the
  // body has because the window starts at 1.
  EXPECT_EQ(a[12].result, static_cast<std::int64_t>(nodes() - 1));
  EXPECT_EQ(a[13].result, 1);
  EXPECT_TRUE(world.diagnostics.empty());

  run({{STUB_ENEMY, 31, 1, 0, 0, 0, {}}});
  EXPECT_EQ(e.node_flags[2], 0u) << "on 0 clears the hide flag";
}

// Covers three ways to miss: a node past the end, a negative node and a component above 2.
// Whatever the miss, the result is 0 and neither the output nor the entity changes.
TEST_F(MotionNodeServices, NodeAccessorsOutsideTheModelReportAndWriteNothing) {
  e.node_base = 3;
  // 3 + (count - 3) = count, the first index after the last node, so this catches a bound that is
  // off by one. Node -1 would land on body node 2, which exists, but it lies before the window and
  // is refused too.
  const std::int32_t past = static_cast<std::int32_t>(nodes()) - 3;  // node = count - window
  struct Case {
    StubCall call;
    const char* report;  // "" none
  };
  // The pose readers in the first two rows fail silently. The other slots, including the angle
  // read at slot 40, leave a report naming the field they could not reach.
  const Case cases[] = {
      {{STUB_EN01, 22, past, 0, 0, 0, {}}, ""},
      {{STUB_EN04, 8, -1, 0, 0, 0, {}}, ""},
      {{STUB_EN01, 23, past, 0, 0, 0, {}}, "mlwP->objP[node].pos ausserhalb des Modells"},
      {{STUB_EN01, 24, past, 0, 1, 0, {}}, "mlwP->objP[node].pos ausserhalb des Modells"},
      {{STUB_EN01, 24, 0, 3, 1, 0, {}}, "mlwP->objP[node].pos ausserhalb des Modells"},
      {{STUB_EN04, 9, 0, 3, 1, 0, {}}, "mlwP->objP[node].pos ausserhalb des Modells"},
      {{STUB_EN01, 40, past, 0, 0, 0, {}}, "mlwP->objP[node].ang ausserhalb des Modells"},
      {{STUB_EN01, 40, 0, 3, 0, 0, {}}, "mlwP->objP[node].ang ausserhalb des Modells"},
      {{STUB_EN01, 41, -1, 0, 5, 0, {}}, "mlwP->objP[node].ang ausserhalb des Modells"},
      {{STUB_EN04, 10, 0, 3, 5, 0, {}}, "mlwP->objP[node].ang ausserhalb des Modells"},
      {{STUB_ENEMY, 31, past, 1, 0, 0, {}}, "mlwP->objP[node].evalflags ausserhalb des Modells"},
      {{STUB_EN01, 44, past, 0, 2, 0, {}}, "mlwP->owP[joint].mtx ausserhalb des Modells"},
      {{STUB_EN01, 45, past, 1, 0, 0, {}}, "mlwP->owP[joint].flg ausserhalb des Modells"},
  };
  const WorldEntity before = e;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.call.table) + " slot " + std::to_string(c.call.slot));
    world.diagnostics.clear();
    const auto a = run({c.call});
    EXPECT_EQ(a[0].result, 0);
    EXPECT_TRUE(bridge_test::output_untouched(a[0], 24));
    if (*c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_TRUE(world.diagnostics.empty());
    EXPECT_EQ(std::memcmp(e.node_poses.data(), before.node_poses.data(), nodes() * sizeof(orvek::ModelPose)), 0);
    EXPECT_EQ(e.node_flags, before.node_flags);
    EXPECT_EQ(e.node_words, before.node_words);
    EXPECT_EQ(std::memcmp(e.node_matrices.data(), before.node_matrices.data(), nodes() * 64), 0);
  }
}

TEST_F(MotionNodeServices, MotionRecordsAndJointsThroughTheSlots) {
  // Joint slots take a control number, which the asset translates into a node; the matrix has to
  // be placed on that node for control 0 to find it.
  orvek::BoneMatrix& control0 = e.node_matrices[node_sample_body().control_node(0)];
  control0.m[12] = 5.0f;
  // A unit matrix that also moves by 5 along x, so the point (1, 2, 3) given to slot 26 comes out
  // with x = 6 and z = 3.
  control0.m[0] = control0.m[5] = control0.m[10] = control0.m[15] = 1.0f;
  const auto a = run({
      {STUB_ENEMY, 21, kMotion, 0, 0, 0, {}},
      {STUB_ENEMY, 22, kMotion, 0, 0, 0, {}},
      {STUB_ENEMY, 21, 9, 0, 0, 0, {}},
      {STUB_ENEMY, 28, kMotion, 2, 0, 0, {}},
      {STUB_ENEMY, 28, kMotion, 4, 0, 0, {}},
      {STUB_ENEMY, 29, kMotion, 0, 0, 0, {}},
      {STUB_ENEMY, 26, 0, 0, 0, 0, {1, 2, 3}},
      {STUB_ENEMY, 25, 100000, 0, 0, 0, {}},
  });
  // Four frames and two channels for kMotion, and 0 for motion 9, whose clip is empty.
  EXPECT_EQ(a[0].result, 4);
  EXPECT_EQ(a[1].result, 2);
  EXPECT_EQ(a[2].result, 0);
  float key[3];
  std::memcpy(key, a[3].out, sizeof key);
  EXPECT_EQ(a[3].result, 1);
  // Key 2 of the root is (10, 7, 6). Key 4 is one past the four keys, so the next call returns 0
  // and leaves its output alone.
  EXPECT_EQ(key[0], 10.0f);
  EXPECT_EQ(a[4].result, 0);
  EXPECT_TRUE(bridge_test::output_untouched(a[4], 12));
  std::memcpy(key, a[5].out, sizeof key);
  EXPECT_EQ(key[0], 1.0f) << "the key's bytes as they are";
  EXPECT_EQ(key[1], 2.0f);
  std::memcpy(key, a[6].out, sizeof key);
  EXPECT_EQ(a[6].result, 1);
  EXPECT_EQ(key[0], 6.0f);
  EXPECT_EQ(key[2], 3.0f);
  EXPECT_EQ(a[7].result, 0) << "a control that names no node";
  EXPECT_TRUE(bridge_test::output_untouched(a[7], 64));
}

// Variant 2 turns the root's step on the ground plane into a speed, while variant 1 moves the work
// itself. From frame 1 on the step is the key less the one before: frame 1 gives (4 - 3, 6 - 4) =
// (1, 2), a length of 2.236068.
TEST_F(MotionNodeServices, TranslateMotionAppliesTheRootStep) {
  struct Case {
    const char* name;
    std::int32_t variant, frame, frm_no, change;
    float px, py, pz, spd;
    const char* report;
  };
  // The upper half of frm_no is the current frame, so 0x18000 is frame 1. Asking for that frame
  // does nothing unless the change word is set.
  const Case cases[] = {
      {"frame 0 uses the first key", 2, 0, 0x30000, 0, 0, 0, 0, 5.0f, ""},
      {"a later frame the step between keys", 2, 2, 0, 0, 0, 0, 0, 6.0f, ""},
      {"variant 1 keeps two decimals of the height", 1, 1, 0, 0, 1.0f, 1.23f, 2.0f, 0, ""},
      {"the current frame without a change does nothing", 2, 1, 0x18000, 0, 0, 1.2345f, 0, 0, ""},
      {"a change word runs the current frame too", 2, 1, 0x18000, 1, 0, 1.2345f, 0, 2.236068f, ""},
      {"negative frame", 2, -1, 0, 0, 0, 1.2345f, 0, 0, "gkEne_GetTranslateMtn: frm < 0"},
      {"past the motion", 2, 4, 0, 0, 0, 1.2345f, 0, 0,
       "gkEne_GetTranslateMtn: md2P->p[0][frm] ausserhalb der Motion"},
      {"unknown variant", 3, 1, 0, 0, 0, 1.2345f, 0, 0, "gkEne_GetTranslateMtn: unbekannte Variante"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.diagnostics.clear();
    work.px = 0;
    work.py = 1.2345f;
    work.pz = 0;
    work.ay = 0;
    work.spd = 0;
    work.frm_no = c.frm_no;
    work.family_280 = static_cast<std::uint32_t>(c.change);
    run({{STUB_EN01, 36, c.variant, c.frame, 0, 0, {}}});
    EXPECT_FLOAT_EQ(work.spd, c.spd);
    EXPECT_FLOAT_EQ(work.px, c.px);
    // The height column counts only for variant 1, which cuts 1.2345 to 1.23; for the others the
    // height must stay at 1.2345, whatever the row holds.
    EXPECT_FLOAT_EQ(work.py, c.variant == 1 ? c.py : 1.2345f);
    EXPECT_FLOAT_EQ(work.pz, c.pz);
    if (*c.report) EXPECT_TRUE(world.diagnostics.contains(c.report));
    else EXPECT_TRUE(world.diagnostics.empty());
  }
  // A height no integer holds saturates instead of reaching an undefined conversion.
  work.py = 1e30f;
  // The last row left frm_no at 0, so frame 0 is the current frame, and the change word is needed
  // for the call to do anything.
  work.family_280 = 1;
  run({{STUB_EN01, 36, 1, 0, 0, 0, {}}});
  EXPECT_FLOAT_EQ(work.py, 2147483647.0f / 100.0f);
}

TEST_F(MotionNodeServices, SpeedAndChainOffsetsMatchTheNumpyReference) {
  // References from tests/fixtures/console_math.py in numpy float32.
  work.px = 1;
  work.pz = 2;
  work.ay = 0x1000;
  work.spd = 3;
  // The argument is added to the heading: 0x1000 + 0x1800 = 0x2800, or 56.25 degrees with 0x10000
  // to a full turn. The work moves against that direction, so x is about 1 - 3 * 0.8315 = -1.494
  // and z about 2 - 3 * 0.5555 = 0.334.
  run({{STUB_EN01, 37, 0x1800, 0, 0, 0, {}}});
  EXPECT_FLOAT_EQ(work.px, -1.4944090843200684f);
  EXPECT_FLOAT_EQ(work.pz, 0.3335282802581787f);

  // Work at (1, 2, 3) turned (0, 0x4000, 0x1000), node 2 of window 1 at
  // (0, 0, 2) turned (0x800, 0, 0), its joint a translation by (0.5, 0, 0),
  // offset (1, 0.5, 0).
  work = ORVEK_ENEMY_WORK{};
  // Blanking the work also wiped its link to the entity and to the service table, and the slots
  // need both restored.
  work.handle = reinterpret_cast<std::uint64_t>(&e);
  work.svc = &world.enemy_services;
  work.px = 1, work.py = 2, work.pz = 3;
  work.ay = 0x4000, work.az = 0x1000;
  e.node_base = 1;
  e.node_poses[2] = orvek::ModelPose{{0, 0, 2}, {0x800, 0, 0}};
  orvek::BoneMatrix joint;
  joint.m[0] = joint.m[5] = joint.m[10] = joint.m[15] = 1;
  joint.m[12] = 0.5f;
  e.node_matrices[2] = joint;
  // The joint matrix counts as computed only when this is set; without it the call ends in the
  // owP[last].mtx report, as the last failing row shows.
  e.model_ready = 1;
  auto a = run({{STUB_EN01, 34, kChainOfNode1, 1, 0, 0, {1, 0.5f, 0}}});
  float out[3];
  std::memcpy(out, a[0].out, sizeof out);
  EXPECT_NEAR(out[0], 1.25014066696167f, 1e-5f);
  EXPECT_NEAR(out[1], 2.755733013153076f, 1e-5f);
  EXPECT_NEAR(out[2], 2.0f, 1e-5f);

  // A chain whose joint is the rebuilt matrix moves by nothing.
  work.ay = work.az = 0;
  e.node_poses[2] = orvek::ModelPose{{0, 0, 2}, {0, 0, 0}};
  // With no turns, the work at (1, 2, 3) and the node at (0, 0, 2) add up to (1, 2, 5). The joint
  // is placed exactly there, so the two agree and the offset is 0 for whatever vector is passed.
  e.node_matrices[2].m[12] = 1, e.node_matrices[2].m[13] = 2, e.node_matrices[2].m[14] = 5;
  a = run({{STUB_EN01, 34, kChainOfNode1, 1, 0, 0, {4, -3, 7}}});
  std::memcpy(out, a[0].out, sizeof out);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_EQ(out[2], 0.0f);

  struct Fail {
    std::int32_t chain;
    bool ready;
    const char* report;
  };
  // The window still starts at 1, so this node number lands on the body's node count, the first
  // index outside. It is packed into the lowest byte of the chain.
  const std::int32_t past = static_cast<std::int32_t>(nodes() - 1);
  // The chain is read from its lowest byte up and 0xFF ends it. So -1 is empty from the start, and
  // 0xFFFF0201 names nodes 1 and 2, which are valid, leaving the missing joint matrices as the
  // only reason to fail.
  const Fail fails[] = {
      {-1, true, "gkCalcFixOffset: leere Knotenkette"},
      {static_cast<std::int32_t>(0xFFFFFF00u | static_cast<std::uint32_t>(past)), true,
       "gkCalcFixOffset: mlwP->objP[node] ausserhalb des Modells"},
      {static_cast<std::int32_t>(0xFFFF0201u), false, "gkCalcFixOffset: mlwP->owP[last].mtx"},
  };
  for (const Fail& f : fails) {
    SCOPED_TRACE(f.report);
    world.diagnostics.clear();
    e.model_ready = f.ready ? 1 : 0;
    a = run({{STUB_EN01, 34, f.chain, 0, 0, 0, {}}});
    EXPECT_TRUE(bridge_test::output_untouched(a[0], 12));
    EXPECT_TRUE(world.diagnostics.contains(f.report));
  }
}

TEST_F(MotionNodeServices, WeaponLineColourMatrixAndPlayerLink) {
  // Each node's matrix carries its own index as x, so the end points of the weapon line tell which
  // nodes they were taken from.
  for (std::size_t i = 0; i < nodes(); ++i) e.node_matrices[i].m[12] = static_cast<float>(i);
  work.mtx[5] = 3.0f;
  // The first call comes before the matrices count as computed: it is reported and the radius
  // stays 0. The same call succeeds once model_ready is set.
  run({{STUB_ENEMY, 61, 1, 2, 0.75f, 0, {}}});
  EXPECT_TRUE(world.diagnostics.contains("gkEne_SetWeponAtr: owP ausserhalb/noch nicht berechnet"));
  EXPECT_EQ(work.cap_r, 0.0f);
  e.model_ready = 1;
  const auto a = run({
      {STUB_ENEMY, 61, 1, 2, 0.75f, 0, {}},
      {STUB_EN01, 4, static_cast<std::int32_t>(0x80FF0000u), 0, 0, 0, {}},
      {STUB_EN04, 7, 0x11223344, 0, 0, 0, {}},
      {STUB_EN01, 46, 0, 0, 0, 0, {}},
      {STUB_EN01, 47, 5, 0, 0, 0, {}},
  });
  EXPECT_EQ(work.cap_p0[0], 1.0f);
  EXPECT_EQ(work.cap_p1[0], 2.0f);
  EXPECT_EQ(work.cap_r, 0.75f);
  EXPECT_EQ(e.tint_on, 1);
  // Both families' colour slots write the same field, so the later call's value is the one left.
  EXPECT_EQ(e.tint, 0x11223344u);
  float m[16];
  std::memcpy(m, a[3].out, sizeof m);
  EXPECT_EQ(a[3].result, 1);
  EXPECT_EQ(m[5], 3.0f);
  EXPECT_EQ(a[4].result, 1);
  // The slot was given 5, yet the link is stored as 1.
  EXPECT_EQ(work.lk_pl, 1);
}

TEST_F(MotionNodeServices, FrameCountOfTheCurrentEnemyOrThePlayer) {
  world.enemy_table.ene[2] = &work;
  world.enemy_table.cur = 2;
  // The enemy is already in the table and current, but without a player asset the count is still
  // 0.
  auto a = run({{STUB_ENEMY, 52, kMotion, 1, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 0) << "no player asset";
  world.player_asset = &node_sample_body();
  a = run({{STUB_ENEMY, 52, kMotion, 1, 0, 0, {}}, {STUB_ENEMY, 52, 9, 1, 0, 0, {}}, {STUB_ENEMY, 52, 100000, 0, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 4);
  EXPECT_EQ(a[1].result, 0);
  EXPECT_EQ(a[2].result, 0);
  // An index outside the enemy table. The asset and the motion that gave 4 above are still in
  // place, so the 0 comes from the index alone.
  world.enemy_table.cur = 128;
  a = run({{STUB_ENEMY, 52, kMotion, 1, 0, 0, {}}});
  EXPECT_EQ(a[0].result, 0);
}

}  // namespace

namespace {

// A position written into a node whose channel of the current clip has no
// position keys is drawn there too (a node override); a keyed channel's node
// gets none, as its clip places it again at the next step.
TEST_F(MotionNodeServices, AnUnkeyedNodeKeepsItsWrittenPlaceInTheDrawnBody) {
  orvek::DecodedMotion& clip = world.room_motions[kMotion];
  // Leaves channel 1 without position keys while channel 0 keeps its four, giving one node of each
  // kind.
  clip.positions[1].clear();
  // The map leads from a clip's channel to the body's node for a clip of two channels. When it is
  // empty, the channel number serves as the node number.
  const std::vector<std::uint32_t> map = node_sample_body().motion_node_map(2);
  const std::uint32_t keyed = map.empty() ? 0 : map[0], unkeyed = map.empty() ? 1 : map[1];
  run({{STUB_EN01, 24, static_cast<std::int32_t>(unkeyed), 0, 5.5f, 0, {}},
       {STUB_EN01, 24, static_cast<std::int32_t>(keyed), 0, 7.0f, 0, {}}});
  EXPECT_EQ(e.node_poses[unkeyed].position[0], 5.5f);
  EXPECT_EQ(e.node_poses[keyed].position[0], 7.0f);
  // Has to stop the test on failure: the index operator below would otherwise create the missing
  // entry and check a default one.
  ASSERT_EQ(e.node_overrides.count(unkeyed), 1u);
  EXPECT_TRUE(e.node_overrides[unkeyed].use_position);
  EXPECT_FALSE(e.node_overrides[unkeyed].use_angle);
  EXPECT_EQ(e.node_overrides[unkeyed].position[0], 5.5f);
  // Only x was written, but the override replaces the whole position, so y has to be taken over
  // from the node's pose.
  EXPECT_EQ(e.node_overrides[unkeyed].position[1], e.node_poses[unkeyed].position[1]);
  EXPECT_EQ(e.node_overrides.count(keyed), 0u);
}

}  // namespace
