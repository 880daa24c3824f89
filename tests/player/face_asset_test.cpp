/*
 * Checks how a face rig is decoded from a player record and how it then deforms the model. The
 * tests encode a MaskLayout and a MeshModel into blocks, join them into a record and let the
 * PlayerAsset constructor decode it, which either fills asset.face or throws the text that the
 * fault tests compare. The deformation tests pass a copy of asset.model_bytes to FaceAsset::apply,
 * which rewrites vertices in place, so the asset's own bytes remain the reference. To look at one
 * effect alone they copy the rig and empty its other parts first.
 */
#include "assets/face_asset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "assets/player_asset.h"
#include "fixtures/sample_players.h"
#include "player_test_support.h"

namespace {

using fixtures::Bytes;
using fixtures::MaskLayout;
using fixtures::MeshModel;
using orvek::FaceAsset;
using orvek::FacialKey;
using orvek::PlayerAsset;
using player_test::error_of;
using player_test::record_of;

// Fills the sine table before each test body runs, and so before a PlayerAsset is built: decoding
// already works with angles, for the gaze signs and the jaw axis.
class FaceRig : public ::testing::Test {
 protected:
  void SetUp() override { orvek::init_sine_table(); }
};

// Encodes the mask block ahead of the model block. The mesh numbers in the mask refer to the model
// that goes with it, so a test that changes one may have to change the other.
Bytes rig_record(const MaskLayout& mask, const MeshModel& model = fixtures::sample_player_model()) {
  return record_of({fixtures::mask_block(mask), fixtures::mdl_block(model)});
}

// Builds the asset just for what its constructor throws; a record that decodes gives "(no error)",
// which the fault table uses for its valid case.
std::string rig_error(const MaskLayout& mask, const MeshModel& model = fixtures::sample_player_model()) {
  return error_of([&] { PlayerAsset(rig_record(mask, model), false); });
}

// Copies the four bytes out because an offset into a byte array promises no alignment for a float.
// The caller must keep at + 4 within the model.
float model_float(const Bytes& model, std::uint64_t at) {
  float f;
  std::memcpy(&f, model.data() + at, 4);
  return f;
}

// Position of a face vertex in the model bytes.
std::array<float, 3> face_point(const FaceAsset& face, const Bytes& model, std::uint32_t vertex) {
  // The mesh's data is an offset from the start of the model bytes, and each vertex begins with
  // its position. With stride 32, vertex 3 lies 96 bytes past data. The stride is widened first so
  // that the product is formed in 64 bits.
  const std::uint64_t at = face.face_mesh.data + std::uint64_t(face.face_mesh.stride) * vertex;
  return {model_float(model, at), model_float(model, at + 4), model_float(model, at + 8)};
}

TEST_F(FaceRig, SampleRigDecodes) {
  const PlayerAsset asset(fixtures::sample_player_record(), false);
  const FaceAsset& face = *asset.face;
  EXPECT_EQ(face.face_mesh.node, 6u);
  EXPECT_EQ(face.face_mesh.count, 8u);
  EXPECT_EQ(face.face_mesh.stride, 32u);
  EXPECT_EQ(face.face_mesh.normal_offset, 16u);
  EXPECT_EQ(face.face_mesh.data, fixtures::mesh_vertex_offset(fixtures::sample_player_model(), 6, 0));
  // Angles count 65536 to a full turn, so 0x400 is 5.625 degrees.
  EXPECT_EQ(face.face_mesh.angle[1], 0x400);
  EXPECT_EQ(face.face_mesh.position[1], 6.0f);
  EXPECT_EQ(face.tongue_mesh.node, 8u);
  EXPECT_TRUE(face.jaw_mesh.found);
  EXPECT_EQ(face.jaw_mesh.node, 7u);
  EXPECT_EQ(face.gaze_meshes[0].node, 9u);
  EXPECT_EQ(face.gaze_meshes[1].node, 10u);
  // A gaze slot without a mesh is no error: it is marked as not found and its sign is 1.
  EXPECT_FALSE(face.gaze_meshes[2].found);
  EXPECT_EQ(face.gaze_meshes[2].sign, 1);
  // The eyes: kind 41, stride 24 with normals at 12.
  EXPECT_EQ(face.gaze_meshes[0].stride, 24u);
  EXPECT_EQ(face.gaze_meshes[0].normal_offset, 12u);
  ASSERT_EQ(face.influences.size(), 3u);
  EXPECT_EQ(face.influences[0].vertex, 2u);
  ASSERT_EQ(face.influences[0].connections.size(), 2u);
  EXPECT_EQ(face.influences[0].connections[1].muscle, 5u);
  EXPECT_EQ(face.influences[0].connections[1].weight, 0.5f);
  // The X bytes (1, 0 and 2) left three unread words before the connections.
  EXPECT_EQ(face.influences[2].connections[0].muscle, 31u);
  EXPECT_EQ(face.influences[2].connections[0].weight, 2.0f);
  EXPECT_EQ(face.jaw_vertices.size(), 3u);
  EXPECT_EQ(face.tongue_vertices[2].weight, 0.25f);
  EXPECT_EQ(face.keys.size(), 3u);
  EXPECT_EQ(face.keys[2].jaw_angle, 20.0f);
}

TEST_F(FaceRig, RigFaults) {
  // One fault each: edit changes the sample mask, and error is the exact text expected from
  // decoding it.
  struct Case {
    const char* name;
    void (*edit)(MaskLayout&);
    const char* error;
  };
  // Index 255 stands for an absent mesh, while 12 is an index past the list; the two give
  // different errors. The face has 8 vertices, so 8 is the first bad vertex number. The sample's
  // entries use four connections in all: with five declared one is left over, with three they run
  // out.
  const Case cases[] = {
      {"no face", [](MaskLayout& m) { m.face_mesh = 255; }, "MASK has no face mesh"},
      {"no tongue, no tongue vertices", [](MaskLayout& m) { m.tongue_mesh = 255; m.tongue.clear(); }, "(no error)"},
      {"tongue vertices without tongue", [](MaskLayout& m) { m.tongue_mesh = 255; }, "MASK tongue vertex outside mesh"},
      {"tongue vertex past the tongue", [](MaskLayout& m) { m.tongue[0].vertex = 3; }, "MASK tongue vertex outside mesh"},
      {"mesh index past the list", [](MaskLayout& m) { m.gaze_meshes[4] = 12; }, "MASK mesh index outside hierarchy"},
      {"connections one short", [](MaskLayout& m) { m.connection_count = 5; m.connections.push_back({}); },
       "MASK unused connections"},
      {"connections one over", [](MaskLayout& m) { m.connection_count = 3; }, "MASK connection count mismatch"},
      {"muscle 32", [](MaskLayout& m) { m.connections[2].muscle = 32; }, "MASK muscle outside parameters"},
      {"influenced vertex past the face", [](MaskLayout& m) { m.influences[1].vertex = 8; }, "MASK vertex outside face"},
      {"jaw vertex past the face", [](MaskLayout& m) { m.jaw[2].vertex = 8; }, "MASK jaw vertex outside face"},
      {"jaw axis past the face", [](MaskLayout& m) { m.jaw_end = 8; }, "MASK jaw axis outside face"},
      {"no keys", [](MaskLayout& m) { m.keys.clear(); }, "MASK has no parameters"},
      {"nonfinite weight", [](MaskLayout& m) { m.jaw[0].weight = NAN; }, "nonfinite asset coordinate"},
      {"nonfinite displacement", [](MaskLayout& m) { m.connections[0].dy = INFINITY; }, "nonfinite asset coordinate"},
  };
  for (const Case& c : cases) {
    // A fresh mask for each case keeps one edit from hiding the next.
    MaskLayout mask = fixtures::sample_player_mask();
    c.edit(mask);
    EXPECT_EQ(rig_error(mask), c.error) << c.name;
  }
}

TEST_F(FaceRig, UnreadWordsShiftTheConnections) {
  // Entries with X = 2 and 3 leave five words (20 bytes) between the entries
  // and the connections.
  MaskLayout mask = fixtures::sample_player_mask();
  // Each entry is vertex, connection count and X; the X values 2 and 3 add up to the five skipped
  // words.
  mask.influences = {{2, 1, 2}, {3, 1, 3}};
  mask.connections = {{4, 1, 2, 3, 0.5f}, {9, 4, 5, 6, 0.25f}};
  const Bytes block = fixtures::mask_block(mask);
  // The terms are the header (64), two entries of 4 bytes, the 20 unread bytes, two connections of
  // 20, three jaw and three tongue vertices of 8 each, and three keys of 164.
  ASSERT_EQ(block.size(), 64 + 8 + 20 + 40 + 24 + 24 + 3 * 164u);
  const PlayerAsset asset(rig_record(mask), false);
  ASSERT_EQ(asset.face->influences.size(), 2u);
  EXPECT_EQ(asset.face->influences[0].connections[0].muscle, 4u);
  EXPECT_EQ(asset.face->influences[0].connections[0].dz, 3.0f);
  EXPECT_EQ(asset.face->influences[1].connections[0].muscle, 9u);
  EXPECT_EQ(asset.face->influences[1].connections[0].weight, 0.25f);
}

TEST_F(FaceRig, ConnectionsMustBeInsideTheBlock) {
  MaskLayout mask = fixtures::sample_player_mask();
  // Without keys the tongue vertices end the block, so cutting one byte damages them. The range
  // error must also come before "MASK has no parameters", which a whole block without keys would
  // give.
  mask.keys.clear();
  Bytes block = fixtures::mask_block(mask);
  block.resize(block.size() - 1);  // the last tongue vertex loses a byte
  // The offset is 64 + 3 entries of 4 + 3 unread words of 4 = 88. The 128 bytes cover four
  // connections (80), the jaw vertices (24) and the tongue vertices (24) in one check. They would
  // end at 216, one byte past the 215 present.
  EXPECT_TRUE(player_test::starts_with(
      error_of([&] { PlayerAsset(record_of({block, fixtures::mdl_block(fixtures::sample_player_model())}), false); }),
      "binary field outside asset: offset 88, bytes 128, asset size 215"));
}

TEST_F(FaceRig, VertexChunkKinds) {
  struct Case {
    std::uint8_t kind;
    std::uint32_t stride;
    std::uint32_t normal_offset;
  };
  // Kind 34 has a stride of 12, just enough for a position, so a normal offset of 0 means that the
  // vertex carries no normals.
  const Case cases[] = {{32, 16, 0}, {33, 32, 16}, {34, 12, 0}, {38, 16, 0}, {41, 24, 12},
                        {45, 28, 12}, {48, 16, 0}, {50, 20, 0}, {51, 32, 16}};
  for (const Case& c : cases) {
    MeshModel model = fixtures::sample_player_model();
    model.nodes[6].chunk_kind = c.kind;
    const PlayerAsset asset(rig_record(fixtures::sample_player_mask(), model), false);
    EXPECT_EQ(asset.face->face_mesh.stride, c.stride) << int(c.kind);
    EXPECT_EQ(asset.face->face_mesh.normal_offset, c.normal_offset) << int(c.kind);
    EXPECT_EQ(asset.face->face_mesh.data, fixtures::mesh_vertex_offset(model, 6, 0)) << int(c.kind);
  }
  MeshModel model = fixtures::sample_player_model();
  // An unknown kind has no known stride, so decoding stops instead of reading vertices at guessed
  // places.
  model.nodes[6].chunk_kind = 52;
  EXPECT_EQ(rig_error(fixtures::sample_player_mask(), model), "unsupported MASK vertex chunk");
}

TEST_F(FaceRig, GazeSignFollowsTheNodeFacing) {
  // The head turned half a turn about Y makes the eyes (its children) face backwards.
  MeshModel model = fixtures::sample_player_model();
  const PlayerAsset forward(rig_record(fixtures::sample_player_mask(), model), false);
  EXPECT_EQ(forward.face->gaze_meshes[0].sign, 1);
  // 0x8000 is half of 65536, hence half a turn. The sign is worked out while decoding, so each
  // pose needs a new asset.
  model.nodes[6].angle = {0, 0x8000, 0};
  const PlayerAsset backward(rig_record(fixtures::sample_player_mask(), model), false);
  EXPECT_EQ(backward.face->gaze_meshes[0].sign, -1);
  EXPECT_EQ(backward.face->gaze_meshes[1].sign, -1);
  // An eye's own rotation is left out of its facing.
  model = fixtures::sample_player_model();
  model.nodes[9].angle = {0, 0x8000, 0};
  const PlayerAsset own(rig_record(fixtures::sample_player_mask(), model), false);
  EXPECT_EQ(own.face->gaze_meshes[0].sign, 1);
}

TEST_F(FaceRig, NeutralMusclesLeaveTheFace) {
  const PlayerAsset asset(fixtures::sample_player_record(), false);
  Bytes model = asset.model_bytes;
  FacialKey key{};
  // The neutral gaze is a direction, straight ahead, and the neutral tongue length is 1, so
  // neither is left at zero.
  key.gaze[2] = 1;
  key.tongue_length = 1;
  // With jaw, tongue and gaze taken out of the copy, the muscles are the part under test.
  // Comparing the whole model afterwards also catches a change to normals or to other meshes.
  FaceAsset no_jaw = *asset.face;
  no_jaw.jaw_vertices.clear();
  no_jaw.tongue_vertices.clear();
  no_jaw.jaw_mesh.found = 0;
  no_jaw.gaze_meshes = {};
  no_jaw.apply(model, key);
  EXPECT_EQ(model, asset.model_bytes);
}

TEST_F(FaceRig, OneMuscleMovesItsVertices) {
  const PlayerAsset asset(fixtures::sample_player_record(), false);
  FaceAsset rig = *asset.face;
  rig.jaw_vertices.clear();
  rig.tongue_vertices.clear();
  rig.jaw_mesh.found = 0;
  rig.gaze_meshes = {};
  FacialKey key{};
  key.muscle[1] = 2;  // vertex 3 alone: one connection (-0.5, 1, 0), weight 1
  key.muscle[0] = -1;  // vertex 2: muscle 0 (0.5, 1, 0) weight 1 with muscle 5 at 0
  Bytes model = asset.model_bytes;
  // Each muscle adds value * displacement * |value| * weight, and the total is divided by the sum
  // of |value| * weight. Vertex 3 moves by (-2, 4, 0) / 2 = (-1, 2, 0), vertex 2 by (-0.5, -1, 0)
  // / 1. A muscle at 0, like muscle 5 here, adds nothing to either sum.
  rig.apply(model, key);
  // Vertex 3 at (1, 2, 3): d = 2 * (-0.5, 1, 0) * 2 * 1 = (-2, 4, 0), sum = 2.
  EXPECT_EQ(face_point(rig, model, 3), (std::array<float, 3>{0, 4, 3}));
  // Vertex 2 at (-1, 2, 3): d = -1 * (0.5, 1, 0) * 1 * 1, sum = 1.
  EXPECT_EQ(face_point(rig, model, 2), (std::array<float, 3>{-1.5f, 1, 3}));
  EXPECT_EQ(face_point(rig, model, 6), (std::array<float, 3>{0, 4, 3}));
}

TEST_F(FaceRig, ZeroGazeAndCoincidentJawAxisGiveNoNaN) {
  // Both jaw-axis vertices at the same point: yaw and pitch are 0 / 0.
  MaskLayout mask = fixtures::sample_player_mask();
  mask.jaw_end = 0;
  const PlayerAsset asset(rig_record(mask), false);
  const FaceAsset& rig = *asset.face;
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(rig.jaw_to_local[i])) << i;
  // No rotation: only the translation to the axis start (-3, -1, 2) is left.
  EXPECT_EQ(rig.jaw_to_local[0], 1.0f);
  EXPECT_EQ(rig.jaw_to_local[5], 1.0f);
  // The translation sits in elements 12 to 14 and is the axis start negated, so the matrix carries
  // that point to the origin.
  EXPECT_EQ(rig.jaw_to_local[12], 3.0f);
  EXPECT_EQ(rig.jaw_to_local[13], 1.0f);
  EXPECT_EQ(rig.jaw_to_local[14], -2.0f);

  // A zero gaze turns the gaze meshes like the gaze straight ahead.
  FacialKey ahead = rig.keys[0];
  ahead.gaze[0] = ahead.gaze[1] = 0;
  ahead.gaze[2] = 1;
  FacialKey zero = ahead;
  zero.gaze[2] = 0;
  Bytes a = asset.model_bytes, z = asset.model_bytes;
  rig.apply(a, ahead);
  rig.apply(z, zero);
  EXPECT_EQ(a, z);
  const orvek::FaceMesh& eye = rig.gaze_meshes[0];
  // Equal bytes alone would not rule out the same NaN in both results, so the turned positions are
  // checked as well.
  for (std::uint32_t i = 0; i < eye.count; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(model_float(z, eye.data + eye.stride * i + 4 * k)));
}

TEST_F(FaceRig, GazeBehindTurnsFromYawZero) {
  const PlayerAsset asset(fixtures::sample_player_record(), false);
  FaceAsset rig = *asset.face;
  rig.jaw_vertices.clear();
  rig.tongue_vertices.clear();
  rig.jaw_mesh.found = 0;
  FacialKey key = rig.keys[0];
  const orvek::FaceMesh& eye = rig.gaze_meshes[0];
  // Eye vertex 1 is (1, 0, 0) in the eye's frame; the eye node has no rotation.
  auto eye_x = [&](float gz) {
    key.gaze[0] = 0;
    key.gaze[1] = 0;
    key.gaze[2] = gz;
    // Starts from the untouched model on each call, since apply writes in place and a second turn
    // would add to the first.
    Bytes model = asset.model_bytes;
    rig.apply(model, key);
    return model_float(model, eye.data + eye.stride);
  };
  EXPECT_FLOAT_EQ(eye_x(1), -1.0f);   // yaw base 32768: half a turn
  EXPECT_FLOAT_EQ(eye_x(-1), 1.0f);   // yaw base 0: no turn
}

TEST_F(FaceRig, JawOpensTheChinAndTurnsTheJawMesh) {
  const PlayerAsset asset(fixtures::sample_player_record(), false);
  const FaceAsset& rig = *asset.face;
  FacialKey key = rig.keys[0];
  // The jaw angle is in degrees, unlike the 16-bit node angles.
  key.jaw_angle = 90;
  Bytes model = asset.model_bytes;
  rig.apply(model, key);
  // The axis runs along X through y = -1, z = 2; the chin (1, -3, 2) turns a
  // quarter about it to (1, -1, 4) or (1, -1, 0).
  const auto chin = face_point(rig, model, 5);
  EXPECT_NEAR(chin[0], 1.0f, 1e-4);
  EXPECT_NEAR(chin[1], -1.0f, 1e-4);
  // The chin starts 2 below the axis, so after a quarter turn it is 2 away in z; fabs accepts
  // either direction of turning.
  EXPECT_NEAR(std::fabs(chin[2] - 2.0f), 2.0f, 1e-4);
  // The jaw mesh moved as a whole; the brow did not move.
  const std::uint64_t tip = rig.jaw_mesh.data + 2 * rig.jaw_mesh.stride;  // (0, 2, 2); X-axis points stay
  // Twelve bytes are the position of one vertex. The one chosen lies off the axis, because a point
  // on it would stay put even when the jaw turns.
  EXPECT_NE(Bytes(model.begin() + tip, model.begin() + tip + 12),
            Bytes(asset.model_bytes.begin() + tip, asset.model_bytes.begin() + tip + 12));
  EXPECT_EQ(face_point(rig, model, 6), face_point(rig, asset.model_bytes, 6));
}

TEST_F(FaceRig, ApplyRefusesNonFiniteModelData) {
  const PlayerAsset asset(fixtures::sample_player_record(), false);
  Bytes model = asset.model_bytes;
  // Vertex 2 is the first influenced vertex, so apply has to read the NaN put into its x.
  const std::uint64_t at = asset.face->face_mesh.data + asset.face->face_mesh.stride * 2;
  const float nan = NAN;
  std::memcpy(model.data() + at, &nan, 4);
  EXPECT_EQ(error_of([&] { asset.face->apply(model, asset.face->keys[1]); }), "nonfinite asset coordinate");
  // apply checks the bytes it is given, not those the asset was decoded from: a model cut to 40
  // bytes must end in the range error, not in a read past its end.
  Bytes cut(asset.model_bytes.begin(), asset.model_bytes.begin() + 40);
  EXPECT_TRUE(player_test::starts_with(error_of([&] { asset.face->apply(cut, asset.face->keys[1]); }),
                                       "binary field outside asset"));
}

}  // namespace
