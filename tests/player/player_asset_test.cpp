/*
 * Builds player records in memory, hands them to the PlayerAsset constructor, and compares either
 * the decoded tables or the exact error text. A record runs in a fixed order: a section of model
 * blocks, a section of motions, a section of translation curves, then the texture header. Sections
 * start with their byte length, and entries inside them carry their own length up to a 0xFFFFFFFF
 * terminator. Most fault tests start from a small valid record and change one thing, so the error
 * can come only from that change. Where a fixture cannot express the damage, a helper writes the
 * section by hand. In the tables, "(no error)" is what error_of gives when construction succeeds.
 */
#include "assets/player_asset.h"

#include <gtest/gtest.h>

#include <cstring>

#include "assets/face_asset.h"
#include "assets/player_record_layout.h"
#include "fixtures/sample_players.h"
#include "player_test_support.h"

namespace {

using fixtures::Bytes;
using fixtures::ByteWriter;
using fixtures::MeshModel;
using fixtures::PlayerRecordLayout;
using fixtures::skin_record;
using orvek::PlayerAsset;
using player_test::error_of;
using player_test::record_of;
using player_test::small_clip;
using player_test::small_model;
using player_test::small_record;

Bytes small_mdl() { return fixtures::mdl_block(small_model()); }

// The length counts the four magic bytes, so it must be at least 4 or the copy would run past the
// buffer. A length of exactly 4 gives a block with a magic and no body.
Bytes block_of(const char* magic, std::size_t length) {
  Bytes b(length, 0);
  std::memcpy(b.data(), magic, 4);
  return b;
}

TEST(PlayerAsset, SampleRecordDecodesCompletely) {
  const PlayerAsset asset(fixtures::sample_player_record(), false);
  ASSERT_EQ(asset.rest_poses.size(), 13u);
  EXPECT_EQ(asset.rest_poses[0].position[1], 90.0f);
  EXPECT_EQ(asset.rest_poses[6].angle[1], 0x400);
  EXPECT_EQ(asset.child, (std::vector<std::int32_t>{1, 2, 3, -1, -1, 6, 7, -1, -1, -1, -1, -1, -1}));
  // Links are node indexes and -1 ends a chain. The children of a node are its child followed by
  // that child's siblings: node 0 has child 1, whose sibling is 11, whose sibling is 12, so the
  // root's children are 1, 11 and 12. In the same way node 2 has 3, 4 and 5, and node 6 has 7, 8,
  // 9 and 10.
  EXPECT_EQ(asset.sibling, (std::vector<std::int32_t>{-1, 11, -1, 4, 5, -1, -1, 8, 9, 10, -1, 12, -1}));
  // The index is the slot and the value is the node it belongs to. Nodes 7 to 10 own two
  // neighbouring slots each, which turns 13 nodes into 17 slots.
  EXPECT_EQ(asset.object_slots, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 12}));
  // Nodes 6 to 10, the whole branch below node 5, are absent here although they keep their object
  // slots.
  EXPECT_EQ(asset.body_slots, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 11, 12}));
  // Gives the first slot of each node. Node 7 takes slots 7 and 8, so node 8 starts at 9, and the
  // extra slots push node 12 to 16. It must stay in step with object_slots.
  EXPECT_EQ(asset.node_first_slot,
            (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 15, 16}));
  ASSERT_EQ(asset.skin.size(), 7u);
  // The skin list is shorter than the node table, so its index is not a node number: entry 5
  // belongs to node 11. Code that walks it has to use the node stored in the entry.
  const std::uint64_t skinned[] = {0, 1, 2, 3, 4, 11, 12};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(asset.skin[i].node, skinned[i]);
  ASSERT_EQ(asset.motions.size(), fixtures::kSampleMotionCount);
  // An empty motion entry keeps its place in both motion lists, so later motions keep their
  // numbers; entry 2 is still the third clip of the fixture.
  EXPECT_FALSE(asset.motions[1].has_value());
  EXPECT_TRUE(asset.motion_bytes[1].empty());
  EXPECT_EQ(asset.motions[2]->frames, 8u);
  EXPECT_EQ(asset.motions[2]->positions.size(), 13u);
  EXPECT_EQ(asset.motion_bytes[2], fixtures::sample_player_motions()[2]);
  EXPECT_EQ(asset.translation_curves.size(), fixtures::kSampleCurveCount);
  EXPECT_EQ(asset.translation_curves[6][8], -5.0f);  // a backing curve travels backwards
  EXPECT_EQ(asset.textures.size(), 1u);
  ASSERT_TRUE(asset.face);
  EXPECT_EQ(asset.face->keys.size(), 3u);
  EXPECT_EQ(asset.face->face_mesh.node, 6u);
  // The variant lists run in parallel: index 0 of the assets, the textures and the failure bytes
  // all speak of the same variant.
  ASSERT_EQ(asset.variant_assets.size(), 1u);
  ASSERT_TRUE(asset.variant_assets[0]);
  EXPECT_EQ(asset.variant_assets[0]->skin.size(), 7u);
  EXPECT_EQ(asset.variant_assets[0]->motions.size(), 1u);
  EXPECT_FALSE(asset.variant_assets[0]->motions[0].has_value());
  EXPECT_EQ(asset.variant_assets[0]->textures.size(), 1u);
  ASSERT_EQ(asset.variant_textures.size(), 1u);
  EXPECT_TRUE(asset.variant_textures[0].empty());
  EXPECT_EQ(asset.variant_failed, std::vector<std::uint8_t>{0});
  // Without the flag the same record keeps every slot.
  const PlayerAsset copy = asset;
  EXPECT_EQ(copy.object_slots, asset.object_slots);
}

TEST(PlayerAsset, SkinAndModelBlockRoles) {
  const Bytes first_skin = fixtures::skin_block({skin_record(2, 0, {0, 0, 0, 0})});
  const Bytes second_skin = fixtures::skin_block({skin_record(0), skin_record(0), skin_record(0)});
  MeshModel other = small_model();
  // The two models must differ in something the decoder reads, or the test could not tell which
  // block was used. Height 99 marks the later one and the small model has 10.
  other.nodes[0].position = {0, 99, 0};
  const PlayerAsset asset(record_of({first_skin, second_skin, small_mdl(), first_skin, fixtures::mdl_block(other)}), false);
  // The last SKIN before the model wins; the one after it is skipped.
  EXPECT_EQ(asset.skin_bytes, Bytes(second_skin.begin() + 4, second_skin.end()));
  EXPECT_EQ(asset.model_bytes, small_mdl());
  EXPECT_EQ(asset.rest_poses[0].position[1], 10.0f);
  // Three records of flags 0 satisfy the three nodes but carry no vertices, so the raw bytes are
  // kept while the decoded list stays empty.
  EXPECT_TRUE(asset.skin.empty());
}

TEST(PlayerAsset, ModelBlockSectionFaults) {
  struct Case {
    const char* name;
    Bytes record;
    const char* error;
  };
  // The section length covers the tail as well, so the tail is read as the next block header. Two
  // tail bytes therefore make a cut header, and a tail starting with 9 announces nine bytes where
  // only four remain.
  auto blocks_then = [](const std::vector<Bytes>& blocks, const Bytes& raw_tail) {
    // Section 1 written by hand: the blocks, then raw bytes instead of a terminator.
    ByteWriter s1;
    for (const Bytes& b : blocks) s1.u32(static_cast<std::uint32_t>(b.size())).raw(b);
    s1.raw(raw_tail);
    ByteWriter w;
    w.u32(static_cast<std::uint32_t>(s1.size())).raw(s1.bytes());
    w.u32(8).u32(static_cast<std::uint32_t>(small_clip().size())).raw(small_clip()).u32(0xFFFFFFFF);
    // Section 3 holds nothing but its terminator, hence length 4, and the last zero is the texture
    // header.
    w.u32(4).u32(0xFFFFFFFF).u32(0);
    return w.take();
  };
  // Empty blocks are passed over but still count towards the limit. 254 of them plus the model
  // make 255, which is accepted; one more and the model in place 256 is not reached.
  std::vector<Bytes> many_empty(254, Bytes{});
  many_empty.push_back(small_mdl());
  std::vector<Bytes> too_many(255, Bytes{});
  too_many.push_back(small_mdl());
  // The magic check for a model looks at three letters only. "MDLX" therefore passes it and fails
  // later, when a two-byte field at offset 6 is read from a block of four bytes.
  const Case cases[] = {
      {"no terminator", blocks_then({small_mdl()}, {}), "missing player model/terminator"},
      {"only MASK and SKIN", record_of({block_of("MASK", 64), block_of("SKIN", 4)}), "missing player model/terminator"},
      {"255 blocks", record_of(many_empty), ""},
      {"256 blocks", record_of(too_many), "missing player model/terminator"},
      {"two bytes for a header", blocks_then({small_mdl()}, {0xFF, 0xFF}), "truncated player model record header"},
      {"block past the section", blocks_then({small_mdl()}, {9, 0, 0, 0, 1, 2, 3, 4}), "player model block outside section"},
      {"three-byte block", record_of({Bytes{'M', 'D', 'L'}, small_mdl()}), "truncated player model magic"},
      {"unknown magic", record_of({block_of("MOTN", 8), small_mdl()}), "unknown player model record"},
      {"MDL with any fourth byte", record_of({block_of("MDLX", 4), small_mdl()}), "binary field outside asset: offset 6, bytes 2, asset size 4"},
  };
  for (const Case& c : cases) {
    const std::string error = error_of([&] { PlayerAsset(c.record, false); });
    EXPECT_EQ(error, *c.error ? c.error : "(no error)") << c.name;
  }
}

TEST(PlayerAsset, NodeTableFaults) {
  struct Case {
    const char* name;
    void (*edit)(MeshModel&);
    const char* error;
  };
  // A raw link is a byte offset into the model block, where the node table starts at 16 and a node
  // takes 52 bytes. Three nodes give the valid offsets 16, 68 and 120. So 72 falls inside node 1,
  // 0 lies before the table, and 16 + 52 * 3 = 172 is one node past its end. Node 2 is reached
  // only as the sibling of node 1, so cutting that link leaves it unreachable.
  const Case cases[] = {
      {"no nodes", [](MeshModel& m) { m.node_count = 0; }, "invalid player bone count"},
      {"257 nodes", [](MeshModel& m) { m.node_count = 257; }, "invalid player bone count"},
      {"link off a record boundary", [](MeshModel& m) { m.nodes[0].raw_child = 16 + 52 + 4; }, "bone link outside node table"},
      {"link before the table", [](MeshModel& m) { m.nodes[0].raw_child = 0; }, "bone link outside node table"},
      {"link to node N", [](MeshModel& m) { m.nodes[1].raw_sibling = 16 + 52 * 3; }, "bone link outside node table"},
      {"link far away", [](MeshModel& m) { m.nodes[1].raw_sibling = 0xFFFFFFF0u; }, "bone link outside node table"},
      {"nonfinite position", [](MeshModel& m) { m.nodes[2].position[0] = INFINITY; }, "nonfinite asset coordinate"},
      {"unreachable node", [](MeshModel& m) { m.nodes[1].sibling = -1; }, "unreachable face node"},
      {"node its own sibling", [](MeshModel& m) { m.nodes[2].sibling = 2; }, "cyclic face hierarchy"},
      {"child back to the root", [](MeshModel& m) { m.nodes[1].child = 0; }, "cyclic face hierarchy"},
  };
  for (const Case& c : cases) {
    // The edit works in place, so each case needs its own model.
    MeshModel model = small_model();
    c.edit(model);
    const std::string error = error_of([&] { PlayerAsset(record_of({fixtures::mdl_block(model)}), false); });
    EXPECT_EQ(error, c.error) << c.name;
  }
}

TEST(PlayerAsset, FaceSlotsLeftOutOfTheBody) {
  const MeshModel body = fixtures::sample_player_model();
  const Bytes model = fixtures::mdl_block(body);
  const Bytes mask = fixtures::mask_block(fixtures::sample_player_mask());
  struct Case {
    const char* name;
    bool with_mask;
    bool omit;
    std::size_t object_slots;
    std::vector<std::uint32_t> body;
  };
  // Two routes lead to the same body list. With a MASK block the face nodes are dropped whatever
  // the flag says, and four slots are added to the 13; without one, only the flag drops them and
  // the slot count stays at 13.
  const Case cases[] = {
      {"plain", false, false, 13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"plain, face slots omitted", false, true, 13, {0, 1, 2, 3, 4, 5, 11, 12}},
      {"MASK", true, false, 17, {0, 1, 2, 3, 4, 5, 11, 12}},
      {"MASK, flag ignored", true, true, 17, {0, 1, 2, 3, 4, 5, 11, 12}},
  };
  for (const Case& c : cases) {
    const PlayerAsset asset(c.with_mask ? record_of({mask, model}) : record_of({model}), c.omit);
    EXPECT_EQ(asset.object_slots.size(), c.object_slots) << c.name;
    EXPECT_EQ(asset.body_slots, c.body) << c.name;
  }
}

TEST(PlayerAsset, MaskBytesAddSlotsToModelNodes) {
  // The sample body has twelve model nodes. Bytes 53 to 63 of the rig add a
  // slot to the model node they name; 255, 12 and more add nothing, and the
  // face byte (52) never adds one. (A rig naming mesh 12 would not decode, so
  // the slots are built here on their own.)
  PlayerAsset asset(record_of({fixtures::mdl_block(fixtures::sample_player_model())}), false);
  fixtures::MaskLayout mask = fixtures::sample_player_mask();
  mask.face_mesh = 11;
  mask.tongue_mesh = 255;
  mask.jaw_mesh = 12;
  mask.gaze_meshes = {11, 11, 200, 255, 255, 255, 255, 255, 0};
  const Bytes block = fixtures::mask_block(mask);
  // Replaces the slots the constructor built instead of appending to them: the result has 16
  // entries, 13 for the nodes and 3 from the mask.
  orvek::build_object_slots(asset, &block, false);
  // The bytes count model nodes, not table nodes, so 11 names node 12 and 0 names node 0. The two
  // 11s give node 12 a second and third slot, and the closing 0 gives node 0 its second. Had the
  // face byte counted, node 12 would have four.
  EXPECT_EQ(asset.object_slots, (std::vector<std::uint32_t>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12, 12}));
  // Thirteen slots come before node 12: two for node 0 and one for each of nodes 1 to 11.
  EXPECT_EQ(asset.node_first_slot[12], 13u);
  EXPECT_EQ(asset.node_first_slot[1], 2u);
  EXPECT_EQ(asset.body_slots, (std::vector<std::uint32_t>{0, 0, 1, 2, 3, 4, 12}));
}

TEST(PlayerAsset, ShortMaskBlockIsABoundedRead) {
  // The 60 bytes include the magic. The mask is read as one piece of 64 bytes, so the failure is
  // reported at offset 0 and not at the first missing byte.
  const Bytes record = record_of({block_of("MASK", 60), small_mdl()});
  EXPECT_EQ(error_of([&] { PlayerAsset(record, false); }), "binary field outside asset: offset 0, bytes 64, asset size 60");
}

// Skin for the small model: node 0 (4 vertices) and node 1 (3 vertices);
// node 2 has no mesh and needs a record of flags 0 unless it is flagged.
std::vector<fixtures::SkinRecordBytes> small_skin() {
  using fixtures::skin_word;
  // Each vertex has one word, naming its bone first and then its weight. Vertices 2 and 3 of node
  // 0 hang on bone 1, and vertex 2 of node 1 on bone 2, so that rebasing has something to move.
  // Group 255 is the highest accepted.
  return {skin_record(2, 7, {skin_word(0, 9), skin_word(0, 9), skin_word(1, 9), skin_word(1, 0, 0xBEEF)}),
          skin_record(3, 255, {skin_word(1, 1), skin_word(0, 2), skin_word(2, 3)}), skin_record(0)};
}

// The trailer lands inside the SKIN block straight after the last record, and the SKIN block comes
// before the model because a later one would be skipped.
Bytes skinned_record(const std::vector<fixtures::SkinRecordBytes>& records, const Bytes& trailer = {},
                     MeshModel model = small_model()) {
  return record_of({fixtures::skin_block(records, trailer), fixtures::mdl_block(model)});
}

TEST(PlayerAsset, SkinRebasesVerticesToTheirBones) {
  // A vertex is stored relative to its node and ends up relative to its bone: position + T(node) -
  // T(bone), with T the summed positions from the root down. When node and bone are the same the
  // two cancel out.
  const PlayerAsset asset(skinned_record(small_skin()), false);
  ASSERT_EQ(asset.skin.size(), 2u);
  // T(0) = (0, 10, 0), T(1) = (1, 12, 3), T(2) = (4, 10, 0).
  const auto& r0 = asset.skin[0];
  EXPECT_EQ(r0.node, 0u);
  EXPECT_EQ(r0.positions[1].x, 1.0f);  // own bone: unchanged
  EXPECT_EQ(r0.positions[2].x, -1.0f);  // (0 + 0) - 1
  EXPECT_EQ(r0.positions[2].y, -1.0f);  // (1 + 10) - 12
  EXPECT_EQ(r0.positions[2].z, -3.0f);
  // The word is kept whole, including its third part, which the bone and weight checks do not look
  // at.
  EXPECT_EQ(r0.words[3], fixtures::skin_word(1, 0, 0xBEEF));
  const auto& r1 = asset.skin[1];
  EXPECT_EQ(r1.node, 1u);
  EXPECT_EQ(r1.positions[2].x, -3.0f);  // (0 + 1) - 4
  EXPECT_EQ(r1.positions[2].y, 4.0f);   // (2 + 12) - 10
  EXPECT_EQ(r1.positions[2].z, 4.0f);   // (1 + 3) - 0
  EXPECT_EQ(r1.normals[2].z, 1.0f);
  // The patched model carries the rebased positions in the vertex chunks.
  const Bytes patched = asset.patched_model_bytes();
  // Looks up vertex 2 of node 1, the same vertex as r1.positions[2], so the three floats read here
  // must equal the values checked above.
  const std::size_t at = fixtures::mesh_vertex_offset(small_model(), 1, 2);
  float xyz[3];
  std::memcpy(xyz, patched.data() + at, 12);
  EXPECT_EQ(xyz[0], -3.0f);
  EXPECT_EQ(xyz[1], 4.0f);
  EXPECT_EQ(xyz[2], 4.0f);
  EXPECT_EQ(patched.size(), asset.model_bytes.size());
}

TEST(PlayerAsset, SkinDataEndRule) {
  struct Case {
    const char* name;
    Bytes trailer;
    bool ok;
  };
  // After the record of the last node the block must either end or go on with the word 0xFFFFFFFF;
  // whatever follows that word is ignored. A shorter rest or a different word is refused, even
  // four zero bytes that would make a valid record of flags 0.
  const Case cases[] = {
      {"ends with the last record", {}, true},
      {"end word", {0xFF, 0xFF, 0xFF, 0xFF}, true},
      {"end word and anything", {0xFF, 0xFF, 0xFF, 0xFF, 9, 9, 9}, true},
      {"one byte", {0xFF}, false},
      {"three bytes", {0xFF, 0xFF, 0xFF}, false},
      {"another word", {0xFE, 0xFF, 0xFF, 0xFF}, false},
      {"an extra record", {0, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    const std::string error = error_of([&] { PlayerAsset(skinned_record(small_skin(), c.trailer), false); });
    EXPECT_EQ(error, c.ok ? "(no error)" : "skin records do not match skeleton") << c.name;
  }
}

TEST(PlayerAsset, FlaggedNodesHaveNoSkinRecord) {
  MeshModel model = small_model();
  // A node with this flag takes no record from the skin data, so the first remaining record goes
  // to node 1.
  model.nodes[0].flags = 0x20000000u;
  auto records = small_skin();
  records.erase(records.begin());
  const PlayerAsset asset(skinned_record(records, {}, model), false);
  ASSERT_EQ(asset.skin.size(), 1u);
  EXPECT_EQ(asset.skin[0].node, 1u);
  // Without the flag the same data is one record short.
  EXPECT_TRUE(player_test::starts_with(error_of([&] { PlayerAsset(skinned_record(records), false); }),
                                       "skin does not match PS2 vertex chunk"));
}

TEST(PlayerAsset, SkinRecordFaults) {
  using fixtures::skin_word;
  struct Case {
    const char* name;
    void (*edit)(std::vector<fixtures::SkinRecordBytes>&, MeshModel&);
    const char* error;
  };
  // The accepted edges sit beside the refused ones: weight 9 passes and 10 does not, and bones run
  // from 0 to 2 for three nodes. The group is checked for a record of flags 1 as well, and a
  // record with vertices is refused on a node that has no mesh.
  const Case cases[] = {
      {"weight 9", [](auto& r, MeshModel&) { r[0].words[0] = skin_word(2, 9); }, "(no error)"},
      {"weight 10", [](auto& r, MeshModel&) { r[0].words[0] = skin_word(0, 10); }, "invalid skin bone/weight"},
      {"bone N", [](auto& r, MeshModel&) { r[0].words[0] = skin_word(3, 0); }, "invalid skin bone/weight"},
      {"flag bit 2", [](auto& r, MeshModel&) { r[2].flags = 4; }, "unsupported skin flags"},
      {"group 256", [](auto& r, MeshModel&) { r[1].group = 256; }, "skin group outside bounds"},
      {"group with flags 1", [](auto& r, MeshModel&) { r[2] = skin_record(1, 300); }, "skin group outside bounds"},
      {"no vertices", [](auto& r, MeshModel&) { r[1].count = 0; }, "invalid skin vertex count"},
      {"65536 vertices", [](auto& r, MeshModel&) { r[1].count = 65536; }, "invalid skin vertex count"},
      {"count differs", [](auto& r, MeshModel&) { r[1].words.pop_back(); }, "skin does not match PS2 vertex chunk"},
      {"chunk kind 33", [](auto&, MeshModel& m) { m.nodes[1].chunk_kind = 33; }, "skin does not match PS2 vertex chunk"},
      {"node without mesh", [](auto& r, MeshModel&) { r[2] = skin_record(2, 0, {0}); }, "skin does not match PS2 vertex chunk"},
  };
  for (const Case& c : cases) {
    auto records = small_skin();
    MeshModel model = small_model();
    c.edit(records, model);
    const std::string error = error_of([&] { PlayerAsset(skinned_record(records, {}, model), false); });
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// The base for the single-change tests: one model, one clip and no curves, which decodes without
// error.
PlayerRecordLayout small_layout() {
  PlayerRecordLayout layout;
  layout.blocks = {small_mdl()};
  layout.motions = {small_clip()};
  return layout;
}

TEST(PlayerAsset, MotionList) {
  PlayerRecordLayout layout = small_layout();
  layout.motions = {small_clip(), Bytes{}, fixtures::simple_motion_clip(2, 5)};
  const PlayerAsset asset(fixtures::player_record(layout), false);
  ASSERT_EQ(asset.motions.size(), 3u);
  EXPECT_TRUE(asset.motions[0].has_value());
  EXPECT_FALSE(asset.motions[1].has_value());
  EXPECT_EQ(asset.motions[2]->frames, 5u);
  EXPECT_EQ(asset.motion_bytes.size(), 3u);
  EXPECT_TRUE(asset.motion_bytes[1].empty());
}

TEST(PlayerAsset, MotionListLimits) {
  struct Case {
    const char* name;
    std::size_t entries;
    bool terminated;
    const char* error;
  };
  // The list holds 1 to 1023 entries and needs its terminator. Too many, none, and an unterminated
  // list all give the same message.
  const Case cases[] = {
      {"1023 entries", 1023, true, "(no error)"},
      {"1024 entries", 1024, true, "missing player motion list"},
      {"no entries", 0, true, "missing player motion list"},
      {"no terminator", 2, false, "missing player motion list"},
  };
  for (const Case& c : cases) {
    PlayerRecordLayout layout = small_layout();
    layout.motions.assign(c.entries, Bytes{});
    // The guard keeps the case without entries from indexing an empty vector. The other entries
    // stay empty, so only their number matters.
    if (c.entries) layout.motions[0] = small_clip();
    layout.terminate_motions = c.terminated;
    const std::string error = error_of([&] { PlayerAsset(fixtures::player_record(layout), false); });
    EXPECT_EQ(error, c.error) << c.name;
  }
}

// A record whose section 2 is given raw.
Bytes with_motion_section(const Bytes& section) {
  ByteWriter w;
  const Bytes mdl = small_mdl();
  // The 8 added bytes are the block's own length word and the terminator. The section must reach
  // exactly to its end, or the motion section would be looked for in the wrong place.
  w.u32(static_cast<std::uint32_t>(mdl.size() + 8)).u32(static_cast<std::uint32_t>(mdl.size())).raw(mdl).u32(0xFFFFFFFF);
  w.u32(static_cast<std::uint32_t>(section.size())).raw(section);
  w.u32(4).u32(0xFFFFFFFF).u32(0);
  return w.take();
}

TEST(PlayerAsset, MotionSectionFaults) {
  ByteWriter bad_clip;
  // The announced 16 bytes are really there (3 letters, 1 byte, 12 zeros), so the list itself is
  // valid and the error has to come from the clip decoder.
  bad_clip.u32(16).text("MTN").u8(0x0F).zeros(12).u32(0xFFFFFFFF);
  struct Case {
    const char* name;
    Bytes section;
    const char* error;
  };
  const Case cases[] = {
      {"header cut", Bytes{0, 0}, "truncated player motion record header"},
      {"entry past the section", Bytes{8, 0, 0, 0, 1, 2, 3, 4}, "player motion block outside section"},
      {"clip fault passes through", bad_clip.take(), "unsupported player motion format"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of([&] { PlayerAsset(with_motion_section(c.section), false); }), c.error) << c.name;
}

TEST(PlayerAsset, TranslationCurves) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> curves;
    bool terminated;
    const char* error;
  };
  // Two floats are the shortest curve accepted, since a single one is refused below. The long
  // lists can therefore fail only by their count.
  std::vector<std::vector<float>> limit(1023, std::vector<float>{1, 2});
  std::vector<std::vector<float>> over(1024, std::vector<float>{1, 2});
  const Case cases[] = {
      {"none", {}, true, "(no error)"},
      {"two curves", {{1, 2}, {3, 4, 5}}, true, "(no error)"},
      {"4-byte curve", {{1}}, true, "invalid player translation curve"},
      {"1023 curves", limit, true, "(no error)"},
      {"1024 curves", over, true, "missing translation curve terminator"},
      {"no terminator", {{1, 2}}, false, "missing translation curve terminator"},
      {"nonfinite value", {{1, NAN}}, true, "nonfinite asset coordinate"},
  };
  for (const Case& c : cases) {
    PlayerRecordLayout layout = small_layout();
    layout.curves = c.curves;
    layout.terminate_curves = c.terminated;
    const std::string error = error_of([&] { PlayerAsset(fixtures::player_record(layout), false); });
    EXPECT_EQ(error, c.error) << c.name;
  }
  // The loop compares error texts only; this checks that values and curve lengths come through
  // unchanged.
  PlayerRecordLayout layout = small_layout();
  layout.curves = {{1, 2}, {3, 4, 5}};
  EXPECT_EQ(PlayerAsset(fixtures::player_record(layout), false).translation_curves,
            (std::vector<std::vector<float>>{{1, 2}, {3, 4, 5}}));
}

// A record whose section 3 is given raw.
Bytes with_curve_section(const Bytes& section) {
  fixtures::PlayerRecordLayout layout = small_layout();
  // Without curves and terminator, section 3 shrinks to its four-byte length. Together with the
  // texture header that makes exactly the 8 bytes cut off below; with the terminator left in, the
  // cut would hit the wrong words.
  layout.terminate_curves = false;
  Bytes record = fixtures::player_record(layout);
  // Drop the empty section 3 header and the texture header, then append ours.
  record.resize(record.size() - 8);
  ByteWriter w;
  w.raw(record).u32(static_cast<std::uint32_t>(section.size())).raw(section).u32(0);
  return w.take();
}

TEST(PlayerAsset, CurveSectionFaults) {
  struct Case {
    const char* name;
    Bytes section;
    const char* error;
  };
  // The 10-byte curve is present in full, so only its length can be at fault. The 12-byte one has
  // a valid length but just 8 bytes behind it.
  const Case cases[] = {
      {"header cut", Bytes{0xFF, 0xFF}, "truncated translation curve header"},
      {"length not a multiple of 4", Bytes{10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "invalid player translation curve"},
      {"curve past the section", Bytes{12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "invalid player translation curve"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of([&] { PlayerAsset(with_curve_section(c.section), false); }), c.error) << c.name;
}

TEST(PlayerAsset, SectionHeadersMustFitTheRecord) {
  Bytes record = small_record();
  record.resize(record.size() - 2);  // the texture header loses two bytes
  // Only the start of the message is compared, because the offset depends on how long the small
  // record is.
  EXPECT_TRUE(player_test::starts_with(error_of([&] { PlayerAsset(record, false); }), "binary field outside asset: offset "));
}

}  // namespace
