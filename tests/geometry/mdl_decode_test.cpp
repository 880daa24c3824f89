// MDL models: the object tree walk (transforms, flags, link checks, cycles,
// depth), vertex chunks of every type, poses, skins and edits, direct objects,
// item files.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

#include "assets/mdl_decode.h"
#include "assets/mesh_decode.h"
#include "decode_helpers.h"
#include "fixtures/allocation_count.h"
#include "fixtures/mdl.h"

namespace {

using namespace geometry_test;
using namespace fixtures;
using orvek::ModelInstance;
using orvek::Scene;

// One triangle at (0,0,0), (1,0,0), (0,1,0) as a chunk model.
ChunkModelData unit_triangle() { return strip_model({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, 64); }

// With no instance given, the stored transforms and flags alone decide the result.
Scene decode(const MdlLayout& mdl, const ModelInstance* instance = nullptr) {
  return orvek::decode_model_scene(mdl.bytes, 0, 0, instance);
}

// Takes raw bytes rather than a layout, so a damaged copy of a file can be passed. The scene of a
// decode that succeeds is dropped.
std::string decode_error(const Bytes& bytes, const ModelInstance* instance = nullptr) {
  return error_of([&] { orvek::decode_model_scene(bytes, 0, 0, instance); });
}

// The tolerance absorbs the rounding that a rotation by sine and cosine leaves in coordinates that
// should be whole numbers.
void expect_point(const orvek::SceneVertex& v, float x, float y, float z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-5) << what;
  EXPECT_NEAR(v.y, y, 1e-5) << what;
  EXPECT_NEAR(v.z, z, 1e-5) << what;
}

// Tells apart the two link kinds: object 1 takes on the transform of object 0, while object 2 must
// take on that of object 0 but not that of object 1.
TEST(MdlTree, ChildrenInheritSiblingsShareTheParent) {
  // 0 -> child 1 -> sibling 2; both 1 and 2 draw the unit triangle.
  std::vector<MdlObject> objects(3);
  objects[0].translation = {10, 0, 0};
  objects[0].child = 1;
  objects[1].translation = {0, 5, 0};
  objects[1].model = 0;
  objects[1].sibling = 2;
  objects[2].translation = {0, 0, 7};
  objects[2].scale = {2, 2, 2};
  objects[2].model = 0;
  Scene scene = decode(build_chunk_mdl(objects, {unit_triangle()}));
  EXPECT_EQ(scene.object_count, 3u);
  ASSERT_EQ(scene.triangles.size(), 2u);
  // Corner 1 is (1, 0, 0): the child adds (0, 5, 0) and the root (10, 0, 0), giving (11, 5, 0).
  expect_point(scene.triangles[0].v[1], 11, 5, 0, "child");
  EXPECT_EQ(scene.triangles[0].object, 1);
  // Corner 1 is doubled to (2, 0, 0), then moved by (0, 0, 7) and by the root's (10, 0, 0). A y of
  // 5 here would mean that the sibling had inherited from object 1.
  expect_point(scene.triangles[1].v[1], 12, 0, 7, "sibling, scaled");
  expect_point(scene.triangles[1].v[2], 10, 2, 7, "sibling, scaled");
  EXPECT_EQ(scene.triangles[1].object, 2);
  EXPECT_EQ(scene.triangles[1].room, 0);
}

TEST(MdlTree, EvaluationFlags) {
  struct Case {
    const char* name;
    std::uint32_t flags;
    float x, y, z;  // where corner (1, 0, 0) ends up
  };
  // Object: translate (3, 4, 5), rotate a quarter turn about z, scale 2.
  const Case cases[] = {
      {"all", 0, 3, 6, 5},
      {"no translation", orvek::kObjectNoTranslate, 0, 2, 0},
      {"no rotation", orvek::kObjectNoRotate, 5, 4, 5},
      {"no scale", orvek::kObjectNoScale, 3, 5, 5},
      {"none of them", 7, 1, 0, 0},
  };
  // With no flag set, corner (1, 0, 0) is scaled to (2, 0, 0), turned to (0, 2, 0) and then moved
  // to (3, 6, 5). Each flag drops one of these steps and leaves the others in order: without the
  // rotation the result is (2 + 3, 4, 5).
  for (const auto& c : cases) {
    MdlObject object;
    object.flags = c.flags;
    object.translation = {3, 4, 5};
    // Angles count 0x10000 to the full turn, so 0x4000 is a quarter.
    object.angle[2] = 0x4000;
    object.scale = {2, 2, 2};
    object.model = 0;
    Scene scene = decode(build_chunk_mdl({object}, {unit_triangle()}));
    ASSERT_EQ(scene.triangles.size(), 1u) << c.name;
    expect_point(scene.triangles[0].v[1], c.x, c.y, c.z, c.name);
  }
}

TEST(MdlTree, RotationOrders) {
  // A quarter turn about x and about z. Without flag 0x20 the point turns
  // about x first, then y, then z; with it about z, then x, then y.
  MdlObject object;
  object.angle[0] = 0x4000;
  object.angle[2] = 0x4000;
  object.model = 0;
  Scene zyx = decode(build_chunk_mdl({object}, {unit_triangle()}));
  object.flags = orvek::kObjectRotateYXZ;
  Scene yxz = decode(build_chunk_mdl({object}, {unit_triangle()}));
  // The turn about x leaves (1, 0, 0) where it is, and the turn about z then takes it to (0, 1,
  // 0).
  expect_point(zyx.triangles[0].v[1], 0, 1, 0, "x, y, z");
  // Here z comes first and gives (0, 1, 0), which the turn about x then lifts to (0, 0, 1). The
  // two orders end on different axes, so a swapped order cannot pass.
  expect_point(yxz.triangles[0].v[1], 0, 0, 1, "z, x, y");
}

TEST(MdlTree, HiddenObjectsStillWalkTheirChildren) {
  std::vector<MdlObject> objects(2);
  // Hiding drops only the object's own triangle. Its translation still counts, which is why the
  // child's corner at the origin is expected at x = 1.
  objects[0].flags = orvek::kObjectHide;
  objects[0].model = 0;
  objects[0].translation = {1, 0, 0};
  objects[0].child = 1;
  objects[1].model = 0;
  Scene scene = decode(build_chunk_mdl(objects, {unit_triangle()}));
  ASSERT_EQ(scene.triangles.size(), 1u);
  EXPECT_EQ(scene.triangles[0].object, 1);
  expect_point(scene.triangles[0].v[0], 1, 0, 0, "child of the hidden object");
}

TEST(MdlTree, SkippedChildrenComeBackWithAPose) {
  std::vector<MdlObject> objects(2);
  objects[0].flags = orvek::kObjectSkipChildren;
  objects[0].model = 0;
  objects[0].child = 1;
  objects[1].model = 0;
  const MdlLayout mdl = build_chunk_mdl(objects, {unit_triangle()});
  // Without a pose the flag holds: only the root's triangle is drawn and object 1 is never
  // reached.
  EXPECT_EQ(decode(mdl).triangles.size(), 1u);
  ModelInstance posed;
  // Poses are indexed by object and need one entry for each, so the root gets a default entry
  // although only object 1 is moved.
  posed.poses.resize(2);
  posed.poses[1].position[1] = 9;
  Scene scene = decode(mdl, &posed);
  ASSERT_EQ(scene.triangles.size(), 2u);
  expect_point(scene.triangles[1].v[0], 0, 9, 0, "posed child");
}

// Every source of a transform has its own mark in the result: the stored translation would show as
// 100, the stored scale as 3, the pose as 1 and the world matrix as 50.
TEST(MdlTree, PoseReplacesTranslationAndRotationButNotScale) {
  MdlObject object;
  object.flags = orvek::kObjectNoTranslate | orvek::kObjectNoRotate;  // ignored under a pose
  object.translation = {100, 100, 100};
  object.scale = {3, 3, 3};
  object.model = 0;
  ModelInstance instance;
  instance.poses.resize(1);
  instance.poses[0].position[0] = 1;
  instance.poses[0].angle[2] = 0x4000;
  // Elements 12 to 14 hold the translation, so this matrix only moves the model by 50 along z.
  instance.world = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 50, 1};
  Scene scene = decode(build_chunk_mdl({object}, {unit_triangle()}), &instance);
  // Corner (1, 0, 0) is scaled to (3, 0, 0), turned by the pose to (0, 3, 0), moved by the pose to
  // (1, 3, 0) and by the world matrix to (1, 3, 50).
  expect_point(scene.triangles[0].v[1], 1, 3, 50, "posed, scaled, in the world");
}

TEST(MdlTree, NodeFlagsReplaceStoredFlags) {
  MdlObject object;
  object.flags = orvek::kObjectHide;
  object.model = 0;
  const MdlLayout mdl = build_chunk_mdl({object}, {unit_triangle()});
  EXPECT_TRUE(decode(mdl).triangles.empty());
  ModelInstance instance;
  // A zero must clear the stored hide flag. If the two sets of flags were combined instead, the
  // object would stay hidden.
  instance.node_flags = {0};
  EXPECT_EQ(decode(mdl, &instance).triangles.size(), 1u);
}

TEST(MdlTree, WorkMatricesReplaceTheWalk) {
  std::vector<MdlObject> objects(2);
  objects[0].model = 0;
  objects[0].translation = {5, 5, 5};
  objects[0].child = 1;
  objects[1].model = 0;
  ModelInstance instance;
  instance.work_matrices.resize(2);
  // Elements 0, 5, 10 and 15 form the diagonal, so both matrices start as the identity.
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 16; ++k) instance.work_matrices[i].m[k] = (k % 5 == 0) ? 1.0f : 0.0f;
  instance.work_matrices[1].m[12] = 20;
  Scene scene = decode(build_chunk_mdl(objects, {unit_triangle()}), &instance);
  ASSERT_EQ(scene.triangles.size(), 2u);
  // The stored translation (5, 5, 5) is gone, since the work matrix stands in for the object's
  // whole transform.
  expect_point(scene.triangles[0].v[0], 0, 0, 0, "object 0");
  // The matrix of object 1 is used as it stands. Neither its parent's matrix nor its parent's
  // stored translation is added.
  expect_point(scene.triangles[1].v[0], 20, 0, 0, "object 1");
}

// A direct decode draws the one object named and follows no links, so neither the parent nor the
// sibling of object 1 shows up in the result.
TEST(MdlTree, DirectObject) {
  std::vector<MdlObject> objects(3);
  objects[0].child = 1;
  objects[0].model = 0;
  objects[1].model = 0;
  objects[1].sibling = 2;
  objects[1].flags = orvek::kObjectHide;  // the direct decode ignores the flags
  const MdlLayout mdl = build_chunk_mdl(objects, {unit_triangle()});
  ModelInstance instance;
  instance.direct_object = 1;
  // Corner 0 lies at the origin, so the expected point shows the translation of the world matrix
  // and nothing else.
  instance.world[12] = 4;
  Scene scene = decode(mdl, &instance);
  ASSERT_EQ(scene.triangles.size(), 1u);
  EXPECT_EQ(scene.triangles[0].object, 1);
  expect_point(scene.triangles[0].v[0], 4, 0, 0, "world matrix");
  // An object without a model is a valid choice and gives an empty scene, not an error.
  instance.direct_object = 2;  // no model
  EXPECT_TRUE(decode(mdl, &instance).triangles.empty());
  // The table holds objects 0 to 2, so 3 is the first index outside it.
  instance.direct_object = 3;
  EXPECT_EQ(decode_error(mdl.bytes, &instance), "direct model object outside table");
}

// No object has a model, so the error has to come from following the links and not from drawing.
TEST(MdlTree, CyclesAndRepeats) {
  struct Case {
    const char* name;
    std::vector<MdlObject> objects;
  };
  std::vector<MdlObject> self_sibling(1);
  // Index 0 is a real link, not a mark for the end of a chain.
  self_sibling[0].sibling = 0;
  std::vector<MdlObject> child_is_parent(2);
  child_is_parent[0].child = 1;
  child_is_parent[1].child = 0;
  // This graph has no cycle: object 1 is reached once from object 0 and again from object 2.
  // Checking only the ancestors of an object would miss it, so the walk must refuse any object it
  // has already visited.
  std::vector<MdlObject> shared_child(3);
  shared_child[0].child = 1;
  shared_child[0].sibling = 2;
  shared_child[2].child = 1;
  // The loop runs 0, 1, 2, 1 and never returns to the object where the walk began.
  std::vector<MdlObject> sibling_loop(3);
  sibling_loop[0].sibling = 1;
  sibling_loop[1].sibling = 2;
  sibling_loop[2].sibling = 1;
  const Case cases[] = {{"object 0 is its own sibling", self_sibling},
                        {"child points back to the parent", child_is_parent},
                        {"two parents share a child", shared_child},
                        {"sibling chain loops", sibling_loop}};
  for (const auto& c : cases)
    EXPECT_EQ(decode_error(build_chunk_mdl(c.objects, {}).bytes), "cyclic or repeated object link") << c.name;
}

TEST(MdlTree, DepthLimit) {
  // Only the last object has a model, so a single triangle proves that the walk got to the end of
  // the chain.
  auto chain = [](int length) {
    std::vector<MdlObject> objects(length);
    for (int i = 0; i + 1 < length; ++i) objects[i].child = i + 1;
    objects[length - 1].model = 0;
    return build_chunk_mdl(objects, {unit_triangle()});
  };
  EXPECT_EQ(decode(chain(257)).triangles.size(), 1u);  // depths 0 to 256
  // The 258th object would sit at depth 257, one past the deepest level allowed.
  EXPECT_EQ(decode_error(chain(258).bytes), "model hierarchy too deep");
  // A long sibling chain is not deep.
  std::vector<MdlObject> siblings(4096);
  // Moving to a sibling must not add to the depth, or this chain would fail at its 258th object.
  // Its length is also the largest object count that the header accepts.
  for (int i = 0; i + 1 < 4096; ++i) siblings[i].sibling = i + 1;
  siblings[4095].model = 0;
  EXPECT_EQ(decode(build_chunk_mdl(siblings, {unit_triangle()})).triangles.size(), 1u);
}

TEST(MdlTree, LinkValidation) {
  std::vector<MdlObject> objects(2);
  objects[0].child = 1;
  const MdlLayout mdl = build_chunk_mdl(objects, {unit_triangle()});
  // Links are stored relative to the model's base, so the table's position is turned into the same
  // form before the bad links are built from it.
  const std::uint32_t table = static_cast<std::uint32_t>(mdl.object_table - mdl.base);
  struct Case {
    const char* name;
    std::uint32_t link;
  };
  // An object record takes 52 bytes. So table + 26 points into the middle of record 0, table - 52
  // is a whole record too early, and table + 104 is record 2 in a table of two, aligned but past
  // the count.
  const Case cases[] = {{"not a whole record", table + 26},
                        {"before the table", table - 52},
                        {"index beyond the count", table + 104},
                        {"far away", 0x7FFFFFF0u}};
  for (const auto& c : cases) {
    ByteWriter w;
    w.raw(mdl.bytes);
    // Overwrites a link word in the record of object 0. The file is copied afresh for each case,
    // so one bad link never carries over to the next.
    w.put_u32(mdl.objects[0] + 44, c.link);
    EXPECT_EQ(decode_error(w.bytes()), "object link outside model table") << c.name;
  }
}

TEST(MdlHeader, Refusals) {
  const MdlLayout mdl = build_chunk_mdl({MdlObject{.model = 0}}, {unit_triangle()});
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    std::string error;
  };
  // Numbers are little-endian. Bytes 0x01 and 0x10 at offset 6 read as 0x1001, which is 4097.
  // Setting byte 14 adds 0x100000 to the table offset stored at 12: 1048576 + 32 = 1048608. Bytes
  // 4 and 5 hold the base, 65535 once both are 0xff. The last case sets the top byte of the
  // object's model offset.
  const Case cases[] = {
      {"magic", [](Bytes& b) { b[2] = 'X'; }, "unsupported room model format (expected MDL)"},
      {"zero objects", [](Bytes& b) { b[6] = 0; b[7] = 0; }, "invalid model object count"},
      {"4097 objects", [](Bytes& b) { b[6] = 0x01; b[7] = 0x10; }, "invalid model object count"},
      {"object table outside", [](Bytes& b) { b[14] = 0x10; },
       "binary relative offset outside asset: base 16, offset 1048608, asset size " + std::to_string(mdl.bytes.size())},
      {"base outside", [](Bytes& b) { b[4] = 0xff; b[5] = 0xff; },
       "binary relative offset outside asset: base 0, offset 65535, asset size " + std::to_string(mdl.bytes.size())},
      {"truncated header", [](Bytes& b) { b.resize(15); }, "binary field outside asset: offset 0, bytes 16, asset size 15"},
      {"model outside", [&](Bytes& b) { b[mdl.objects[0] + 7] = 0x7f; },
       "binary relative offset outside asset: base 16, offset "},
  };
  for (const auto& c : cases) {
    Bytes bytes = mdl.bytes;
    c.damage(bytes);
    // Only the start of the message is compared, because the last case leaves out the offset and
    // the size that end it.
    EXPECT_EQ(decode_error(bytes).substr(0, c.error.size()), c.error) << c.name;
  }
}

// An empty vector means that the caller supplies nothing of that kind. One that is not empty must
// have an entry for each of the two objects, and both too few and too many are refused.
TEST(MdlInstance, PerObjectVectorsMustMatchTheCount) {
  const MdlLayout mdl = build_chunk_mdl(std::vector<MdlObject>(2), {});
  struct Case {
    const char* name;
    std::function<void(ModelInstance&)> set;
    std::string error;
  };
  const Case cases[] = {
      {"poses", [](ModelInstance& i) { i.poses.resize(3); }, "pose does not match model object count"},
      {"flags", [](ModelInstance& i) { i.node_flags.resize(1); }, "flags do not match model object count"},
      {"work matrices", [](ModelInstance& i) { i.work_matrices.resize(5); },
       "work matrices do not match model object count"},
      {"skin", [](ModelInstance& i) { i.skin_positions.resize(1); }, "skin does not match model object count"},
      {"skin normals", [](ModelInstance& i) { i.skin_normals.resize(1); },
       "normal skin does not match model object count"},
      {"vertex edits", [](ModelInstance& i) { i.edit_positions.resize(3); },
       "local vertex edit does not match model object count"},
      {"normal edits", [](ModelInstance& i) { i.edit_normals.resize(3); },
       "local normal edit does not match model object count"},
      // Checked in this order: the first mismatch is reported.
      {"flags and skin", [](ModelInstance& i) { i.skin_positions.resize(1); i.node_flags.resize(1); },
       "flags do not match model object count"},
  };
  for (const auto& c : cases) {
    // A new instance for each case keeps a mismatch set earlier from being reported in place of
    // the one under test.
    ModelInstance instance;
    c.set(instance);
    EXPECT_EQ(decode_error(mdl.bytes, &instance), c.error) << c.name;
  }
}

// Any number of objects may name one model record, each drawing it again;
// a model decode stops at one triangle per byte of its input.
TEST(MdlTriangleBudget, SharedRecordsAreBoundByTheInputSize) {
  // A strip of 490 points gives 490 - 2 = 488 triangles for each object that draws it.
  std::vector<Vec3> points;
  for (int k = 0; k < 490; ++k) points.push_back({float(k % 7), float(k), 0});
  auto siblings = [&](int count) {
    std::vector<MdlObject> objects(count);
    for (int i = 0; i < count; ++i) {
      objects[i].model = 0;
      // The value -1 marks the end of the sibling chain.
      objects[i].sibling = i + 1 < count ? i + 1 : -1;
    }
    return build_chunk_mdl(objects, {strip_model(points, 0, 64)});
  };
  // The object counts below are chosen for a limit of one triangle per byte. If the constant
  // changes, the test stops here and they have to be chosen again.
  ASSERT_EQ(orvek::kMaxModelTrianglesPerByte, 1u);
  const MdlLayout few = siblings(4);
  // Four objects give 4 x 488 = 1952 triangles. This check and the one for 32 objects confirm
  // which side of the limit each file lies on before the decode is judged.
  ASSERT_LT(4u * 488u, few.bytes.size());
  EXPECT_EQ(decode(few).triangles.size(), 4u * 488u);
  // Each further object adds a 52-byte record to the file but 488 triangles to the scene, so the
  // triangles outgrow the bytes: 32 x 488 = 15616.
  const MdlLayout many = siblings(32);
  ASSERT_GT(32u * 488u, many.bytes.size());
  EXPECT_EQ(decode_error(many.bytes), "model triangle count exceeds limit for model size");
  // Posing an instance does not lift the bound.
  ModelInstance posed;
  // There must be a pose for each of the 32 objects, or the count mismatch would be reported
  // before the limit is reached.
  posed.poses.resize(32);
  EXPECT_EQ(decode_error(many.bytes, &posed), "model triangle count exceeds limit for model size");
}

// Lists that many objects name are walked once per object; a model decode
// walks at most 16 bytes of chunk lists and mesh sets per byte of its input,
// whatever the lists hold: ambient materials (one run each), vertex chunks
// (work for every vertex) or Basic mesh sets of no polygon.
TEST(MdlWalkBudget, SharedListsAreBoundByTheInputSize) {
  ByteWriter ambient;
  for (int k = 0; k < 1000; ++k) poly_material(ambient, 18, 0, 0, 0, 0x102030);
  poly_end(ambient);
  ByteWriter vertices;
  vertex_chunk(vertices, 34, 0, numbered_points(600));
  vertex_list_end(vertices);
  BasicModelData empty_sets;
  empty_sets.points = numbered_points(3);
  empty_sets.materials = {{}};
  // The sets hold no polygons and so add no triangles. The triangle limit cannot stop them, and
  // only the walk limit applies.
  empty_sets.meshsets.assign(300, BasicMeshset{0, 0, {}, {}});

  // Every object names model 0, so the file holds one list however many times it is walked.
  auto shared = [](int count) {
    std::vector<MdlObject> objects(count);
    for (int i = 0; i < count; ++i) {
      objects[i].model = 0;
      objects[i].sibling = i + 1 < count ? i + 1 : -1;
    }
    return objects;
  };
  struct Case {
    const char* what;
    std::function<MdlLayout(int)> build;
  };
  const Case cases[] = {
      {"ambient materials", [&](int n) { return build_chunk_mdl(shared(n), {{{}, ambient.bytes()}}); }},
      {"vertex chunks", [&](int n) { return build_chunk_mdl(shared(n), {{vertices.bytes(), {}}}); }},
      {"Basic mesh sets", [&](int n) { return build_basic_mdl(shared(n), {empty_sets}); }},
  };
  ASSERT_EQ(orvek::kMaxModelWalksPerByte, 16u);
  for (const Case& c : cases) {
    // Eight walks of one list come to at most 8 bytes walked per byte of the file, under the limit
    // of 16.
    EXPECT_NO_THROW(decode(c.build(8))) << c.what;
    // Here the list is walked 64 times while the file grows by only 52 bytes per object. For a
    // list much longer than the object table the ratio passes 16.
    const MdlLayout many = c.build(64);
    EXPECT_EQ(decode_error(many.bytes), "model chunk data exceeds limit for model size") << c.what;
  }
  // Each of those objects walking lists of its own stays inside the bound.
  std::vector<MdlObject> own = shared(64);
  std::vector<ChunkModelData> models;
  for (int i = 0; i < 64; ++i) {
    // Model i belongs to object i alone, so the file grows along with the walking and the ratio
    // stays low although the total work matches the refused case.
    own[i].model = i;
    models.push_back({{}, ambient.bytes()});
  }
  // Each of the 1000 materials in a list leaves one run, and the 64 lists together leave 64000.
  EXPECT_EQ(decode(build_chunk_mdl(own, models)).ambient_runs.size(), 64u * 1000u);
}

// A decode into a caller's scene that throws leaves that scene as it was.
TEST(MdlDecodeInto, AFailedDecodeKeepsTheCallersScene) {
  std::vector<MdlObject> objects(2);
  objects[0].model = 0;
  objects[0].child = 1;
  objects[1].model = 0;
  const MdlLayout mdl = build_chunk_mdl(objects, {unit_triangle()});
  // The store is handed to every call, including the one that fails, so the test also covers what
  // a failure leaves behind in it.
  orvek::ModelDecodeStore store;
  Scene out;
  orvek::decode_model_scene_into(out, mdl.bytes, 0, 0, nullptr, store);
  ASSERT_EQ(out.triangles.size(), 2u);
  // These sizes differ from anything this model decodes to, so clearing, refilling or appending to
  // the scene during the failed call would show.
  out.textures.resize(2);
  out.triangles.resize(24, out.triangles[0]);
  ModelInstance mismatched;
  // Three flags for two objects make the next decode throw.
  mismatched.node_flags.resize(3);
  EXPECT_EQ(error_of([&] { orvek::decode_model_scene_into(out, mdl.bytes, 0, 0, &mismatched, store); }),
            "flags do not match model object count");
  EXPECT_EQ(out.triangles.size(), 24u);
  EXPECT_EQ(out.textures.size(), 2u);
  EXPECT_EQ(out.ambient_runs.size(), 0u);
  // The store still serves the next decode, which replaces the scene whole.
  orvek::decode_model_scene_into(out, mdl.bytes, 0, 0, nullptr, store);
  // Two triangles, not 26: the marks set above are replaced and not added to.
  EXPECT_EQ(out.triangles.size(), 2u);
  EXPECT_TRUE(out.textures.empty());
  // A second successful decode in a row checks that nothing piles up in the scene or the store.
  orvek::decode_model_scene_into(out, mdl.bytes, 0, 0, nullptr, store);
  EXPECT_EQ(out.triangles.size(), 2u);
}

// ---- vertex chunks -------------------------------------------------------

MdlLayout one_object(const Bytes& vertex_list, const Bytes& polygon_list, MdlObject object = {}) {
  // Callers choose only the transform and the flags. The model index is always set here, so a
  // default object draws too.
  object.model = 0;
  return build_chunk_mdl({object}, {{vertex_list, polygon_list}});
}

// Builds a single strip over consecutive cache indices, which gives count - 2 triangles. The
// indices are 16 bits wide.
Bytes strip_over(int first, int count) {
  ByteWriter p;
  poly_strips(p, 64, 0, {strip_run(static_cast<std::uint16_t>(first), count)});
  poly_end(p);
  return p.take();
}

TEST(VertexChunks, EveryTypeLoadsItsPositions) {
  for (int type = 32; type <= 51; ++type) {
    ByteWriter v;
    // The points are loaded at index 100 and the strip reads from 100, so a decoder that ignored
    // the index offset would find no vertices.
    vertex_chunk(v, type, 100, numbered_points(3));
    vertex_list_end(v);
    Scene scene = decode(one_object(v.take(), strip_over(100, 3)));
    ASSERT_EQ(scene.triangles.size(), 1u) << type;
    EXPECT_EQ(corners(scene.triangles[0]), (Corners{0, 1, 2})) << type;
    // The numbered points step by 100 in z, so the third must lie at 200. The z of a point is read
    // as well as its x for each type.
    EXPECT_FLOAT_EQ(scene.triangles[0].v[2].z, 200.0f) << type;
    // Types 41 and 51 are the ones expected to deliver a normal here. For the others it must stay
    // zero.
    const bool has_normal = type == 41 || type == 51;
    EXPECT_EQ(scene.triangles[0].v[0].ny, has_normal ? 1.0f : 0.0f) << type;
  }
}

TEST(VertexChunks, ChunksFillTheCacheAtTheirIndexOffsets) {
  ByteWriter v;
  // Three points from 65533 fill entries 65533, 65534 and 65535, the last that a 16-bit index can
  // name.
  vertex_chunk(v, 41, 65533, {{7, 0, 0}, {8, 0, 0}, {9, 0, 0}});
  vertex_chunk(v, 33, 0, numbered_points(2), {}, 3);  // three spare words at the end
  vertex_list_end(v);
  ByteWriter p;
  // The strip mixes both chunks: entry 65533 holds x = 7, entry 0 comes from the second chunk with
  // x = 0, and entry 65535 holds x = 9. Loading the second chunk must therefore leave the first
  // one's entries in place.
  poly_strips(p, 64, 0, {{false, {{65533}, {0}, {65535}}}});
  poly_end(p);
  Scene scene = decode(one_object(v.take(), p.take()));
  EXPECT_EQ(corners(scene.triangles.at(0)), (Corners{7, 0, 9}));
}

// Decodes on one thread share its vertex cache: a later decode allocates no
// new cache, and sees none of the vertices an earlier decode loaded.
TEST(VertexChunks, DecodesOnOneThreadReuseAClearedCache) {
  ByteWriter loads;
  vertex_chunk(loads, 32, 65533, {{7, 0, 0}, {8, 0, 0}, {9, 0, 0}});
  vertex_list_end(loads);
  const MdlLayout loading = one_object(loads.take(), strip_over(65533, 3));
  ByteWriter none;
  vertex_list_end(none);
  // This model loads nothing but draws the entries that the first model fills, so it can succeed
  // only with leftovers.
  const MdlLayout borrowing = one_object(none.take(), strip_over(65533, 3));
  ByteWriter loads_then_fails;
  vertex_chunk(loads_then_fails, 32, 65533, {{7, 0, 0}, {8, 0, 0}, {9, 0, 0}});
  vertex_list_end(loads_then_fails);
  // The vertices go to 65533 and up while the strip reads 0 to 2, so the decode fails after the
  // cache has been written.
  const MdlLayout failing = one_object(loads_then_fails.take(), strip_over(0, 3));
  constexpr std::size_t kCacheBytes = orvek::kVertexCacheEntries * sizeof(orvek::CachedVertex);

  // A new thread starts without a cache, whatever other tests have run before. Joining it at once
  // keeps the captured locals alive for as long as it uses them.
  std::thread([&] {
    EXPECT_EQ(decode(loading).triangles.size(), 1u);
    // The first decode has already paid for the cache. Resetting the record here leaves only what
    // the second decode allocates, and no single block of that may reach the size of a cache.
    fixtures::reset_largest_allocation();
    EXPECT_EQ(decode(loading).triangles.size(), 1u);
    EXPECT_LT(fixtures::largest_allocation(), kCacheBytes);
    // If entries 65533 to 65535 were still marked as loaded, this would draw the triangle 7, 8, 9
    // instead of failing.
    EXPECT_EQ(decode_error(borrowing.bytes), "polygon references unloaded vertex");
    // A decode that loads the vertices and then fails hands the cache back
    // cleared as well.
    EXPECT_EQ(decode_error(failing.bytes), "polygon references unloaded vertex");
    EXPECT_EQ(decode_error(borrowing.bytes), "polygon references unloaded vertex");
  }).join();
}

TEST(VertexChunks, Refusals) {
  struct Case {
    const char* name;
    std::function<void(ByteWriter&)> list;
    std::string error;
  };
  // The size word counts units of 4 bytes. A size of 3 gives 12 bytes, too few for two points of
  // 12 bytes each. The type 51 chunk has a size of 1 and is refused even with no vertices, because
  // its header alone is longer. The overrun case starts at 65535 with two points, so the second
  // would need entry 65536.
  const Case cases[] = {
      {"type 31", [](ByteWriter& v) { v.u8(31).u8(0).u16(1).u16(0).u16(0); }, "unsupported vertex chunk 31"},
      {"type 52", [](ByteWriter& v) { v.u8(52).u8(0).u16(1).u16(0).u16(0); }, "unsupported vertex chunk 52"},
      {"type 0", [](ByteWriter& v) { v.u8(0).u8(0).u16(1).u16(0).u16(0); }, "unsupported vertex chunk 0"},
      {"cache overrun", [](ByteWriter& v) { vertex_chunk(v, 34, 65535, numbered_points(2)); },
       "vertex cache index outside bounds"},
      {"payload longer than the chunk",
       [](ByteWriter& v) { v.u8(34).u8(0).u16(3).u16(0).u16(2).f32(0).f32(0).f32(0).f32(0).f32(0).f32(0); },
       "vertex chunk payload exceeds chunk"},
      {"type 51 header longer than the chunk", [](ByteWriter& v) { v.u8(51).u8(0).u16(1).u16(0).u16(0); },
       "vertex chunk payload exceeds chunk"},
      {"nonfinite position",
       [](ByteWriter& v) { vertex_chunk(v, 34, 0, {{0, 0, 0}, {0, std::numeric_limits<float>::infinity(), 0}}); },
       "nonfinite asset coordinate"},
      {"nonfinite normal",
       [](ByteWriter& v) { vertex_chunk(v, 41, 0, numbered_points(1), {{std::nanf(""), 0, 0}}); },
       "nonfinite asset coordinate"},
  };
  for (const auto& c : cases) {
    ByteWriter v;
    c.list(v);
    vertex_list_end(v);
    // There is no polygon list, so each error comes from loading the vertices and not from drawing
    // them.
    EXPECT_EQ(decode_error(one_object(v.take(), {}).bytes), c.error) << c.name;
  }
}

TEST(VertexChunks, ListLimit) {
  auto list_of = [](int chunks) {
    ByteWriter v;
    // The chunks hold no vertices, so the number of chunks is the only thing that can trip the
    // limit.
    for (int i = 0; i < chunks; ++i) vertex_chunk(v, 34, 0, {});
    vertex_list_end(v);
    return v.take();
  };
  // The end mark counts too: 65535 chunks put it in place 65536, the last one looked at. One chunk
  // more pushes it out of reach, and the list counts as unterminated although the mark is there.
  EXPECT_TRUE(decode(one_object(list_of(65535), {})).triangles.empty());
  EXPECT_EQ(decode_error(one_object(list_of(65536), {}).bytes), "unterminated vertex list");
}

TEST(VertexChunks, NormalLengths) {
  // Scale 2: type 41 normals keep the doubled length; type 51 normals are
  // normalised unless a direct object is decoded.
  MdlObject object;
  object.scale = {2, 2, 2};
  auto normal_of = [&](int type, const ModelInstance* instance) {
    ByteWriter v;
    vertex_chunk(v, type, 0, numbered_points(3), {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    vertex_list_end(v);
    Scene scene = decode(one_object(v.take(), strip_over(0, 3), object), instance);
    // The normals point along y, so this component is the whole length of the normal after the
    // transform.
    return scene.triangles.at(0).v[0].ny;
  };
  EXPECT_FLOAT_EQ(normal_of(41, nullptr), 2.0f);
  EXPECT_FLOAT_EQ(normal_of(51, nullptr), 1.0f);
  ModelInstance direct;
  direct.direct_object = 0;
  direct.work_matrices.resize(1);
  // A uniform scale of 3 with element 15 left at 1. It replaces the object's own scale of 2, so
  // the last result tells a kept length (3) from a normalised one (1) and from the stored scale
  // (2).
  for (int k = 0; k < 16; ++k) direct.work_matrices[0].m[k] = (k % 5 == 0) ? (k == 15 ? 1.0f : 3.0f) : 0.0f;
  EXPECT_FLOAT_EQ(normal_of(51, &direct), 3.0f);
}

TEST(VertexChunks, SkinPositionsAndNormals) {
  ByteWriter v;
  vertex_chunk(v, 51, 0, numbered_points(3), {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
  vertex_list_end(v);
  MdlObject object;
  // A large offset makes it plain if the object's transform is applied to the skin positions by
  // mistake.
  object.translation = {1000, 0, 0};
  const MdlLayout mdl = one_object(v.take(), strip_over(0, 3), object);
  ModelInstance instance;
  // The outer list has an entry per object and the inner one an entry per vertex of its chunk.
  instance.skin_positions = {{{5, 0, 0}, {6, 0, 0}, {7, 0, 0}}};
  instance.skin_normals = {{{0, 0, 4}, {0, 0, 4}, {0, 0, 4}}};
  Scene scene = decode(mdl, &instance);
  EXPECT_EQ(corners(scene.triangles.at(0)), (Corners{5, 6, 7}));  // untransformed
  EXPECT_FLOAT_EQ(scene.triangles[0].v[0].nz, 1.0f);              // not rotated, normalised
  // Two positions remain for a chunk of three vertices.
  instance.skin_positions[0].pop_back();
  EXPECT_EQ(decode_error(mdl.bytes, &instance), "skin vertex count does not match PS2 chunk");
  // The short position list is taken away, so the next error can only come from the normals, now
  // four for three vertices.
  instance.skin_positions = {};
  instance.skin_normals[0].push_back({});
  EXPECT_EQ(decode_error(mdl.bytes, &instance), "skin normal count does not match PS2 chunk");
  // Skin on a chunk of another type.
  ByteWriter plain;
  vertex_chunk(plain, 34, 0, numbered_points(3));
  vertex_list_end(plain);
  ModelInstance skinned;
  // The count of three matches the chunk, yet it is refused: type 34 takes no skin.
  skinned.skin_positions = {{{5, 0, 0}, {6, 0, 0}, {7, 0, 0}}};
  EXPECT_EQ(decode_error(one_object(plain.take(), {}).bytes, &skinned), "skin vertex count does not match PS2 chunk");
}

TEST(VertexChunks, LocalEditsApplyToTheFirstChunkOnly) {
  ByteWriter v;
  vertex_chunk(v, 41, 0, numbered_points(3), {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
  // The second chunk has as many vertices as the first, so edits applied to it by mistake would
  // fit without an error and show up only in the values.
  vertex_chunk(v, 41, 3, {{30, 0, 0}, {40, 0, 0}, {50, 0, 0}}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
  vertex_list_end(v);
  ByteWriter p;
  poly_strips(p, 64, 0, {strip_run(0, 3), strip_run(3, 3)});
  poly_end(p);
  MdlObject object;
  object.translation = {0, 0, 1};
  const MdlLayout mdl = one_object(v.take(), p.take(), object);
  ModelInstance instance;
  instance.edit_positions = {{{10, 0, 0}, {11, 0, 0}, {12, 0, 0}}};
  instance.edit_normals = {{{0, 0, 2}, {0, 0, 2}, {0, 0, 2}}};
  Scene scene = decode(mdl, &instance);
  ASSERT_EQ(scene.triangles.size(), 2u);
  EXPECT_EQ(corners(scene.triangles[0]), (Corners{10, 11, 12}));
  EXPECT_FLOAT_EQ(scene.triangles[0].v[0].z, 1.0f);   // edits are transformed
  EXPECT_FLOAT_EQ(scene.triangles[0].v[0].nz, 2.0f);  // and not normalised (type 41)
  // The second chunk keeps its own positions, and its normals still point along x.
  EXPECT_EQ(corners(scene.triangles[1]), (Corners{30, 40, 50}));
  EXPECT_FLOAT_EQ(scene.triangles[1].v[0].nx, 1.0f);
  instance.edit_positions[0].push_back({});
  EXPECT_EQ(decode_error(mdl.bytes, &instance), "local vertex edit does not match PS2 chunk");
  // Emptied so that the short list of normals is the only mismatch left.
  instance.edit_positions = {};
  instance.edit_normals[0].pop_back();
  EXPECT_EQ(decode_error(mdl.bytes, &instance), "local normal edit does not match PS2 chunk");
}

// ---- item files -------------------------------------------------------------

TEST(ItemAsset, BundleOffset) {
  // An MDL of exactly 100 bytes: header, gap, one object without a model.
  const Bytes model = build_chunk_mdl({MdlObject{}}, {}).bytes;
  // The sum is 16 + 32 + 52 for the header, the gap and the object record. The offsets below
  // depend on it: a 4-byte length, 100 bytes of model and a 4-byte word end at 108.
  ASSERT_EQ(model.size(), 100u);
  // With bit 7 of the byte at L + 7 the bundle starts at 128, not 108; the
  // bytes between carry a record no bundle accepts.
  auto item = [&](std::uint32_t word, bool filler) {
    ByteWriter w;
    w.u32(100).raw(model).u32(word);
    // Adds 4 + 16 = 20 bytes, which moves what follows from 108 to 128.
    if (filler) w.u32(0x12345678).zeros(16);
    w.u32(0xFFFFFFFFu).zeros(28);
    return w.take();
  };
  // Byte 107 is the top byte of the little-endian word at 104, so 0x80000000 sets exactly its bit
  // 7.
  EXPECT_EQ(orvek::decode_item_asset(item(0x80000000u, true), nullptr).object_count, 1u);
  EXPECT_EQ(orvek::decode_item_asset(item(0, false), nullptr).object_count, 1u);
  // With the bit clear the bundle is read at 108, where the filler lies, and its first word is
  // refused. This shows that the bit selects the start and that no search for a valid record takes
  // place.
  EXPECT_EQ(error_of([&] { orvek::decode_item_asset(item(0, true), nullptr); }), "unsupported PVP record");
  // The fixture has to place the bundle the same way: 128 bytes before it and 32 in it make 160.
  EXPECT_EQ(build_item_file(model, {0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0},
                            true)
                .size(),
            160u);
}

TEST(ItemAsset, Refusals) {
  const Bytes model = build_chunk_mdl({MdlObject{}}, {}).bytes;
  Bytes good = build_item_file(model, {0xff, 0xff, 0xff, 0xff}, false);
  Bytes no_mdl = good;
  // The model starts after the 4-byte length, so index 5 is the second letter of its tag.
  no_mdl[5] = 'O';
  EXPECT_EQ(error_of([&] { orvek::decode_item_asset(no_mdl, nullptr); }), "item asset contains no MDL");
  Bytes long_length = good;
  // The length becomes 0xFFFF, or 65535. It is measured from offset 4, where the model starts, and
  // runs past the end of the file.
  long_length[0] = 0xff;
  long_length[1] = 0xff;
  EXPECT_EQ(error_of([&] { orvek::decode_item_asset(long_length, nullptr); }),
            "binary relative offset outside asset: base 4, offset 65535, asset size " + std::to_string(good.size()));
  // Two bytes cannot hold the 4-byte length, so the read of that field fails first.
  EXPECT_EQ(error_of([&] { orvek::decode_item_asset(Bytes{1, 0}, nullptr); }),
            "binary field outside asset: offset 0, bytes 4, asset size 2");
  // The length can be read here, but a single byte is left after it, too few for the tag.
  EXPECT_EQ(error_of([&] { orvek::decode_item_asset(Bytes{0, 0, 0, 0, 'M'}, nullptr); }),
            "item asset contains no MDL");
}

}  // namespace
