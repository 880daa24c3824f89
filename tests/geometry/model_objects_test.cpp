// Object accessors on raw model bytes, the UV strip search and npSetOffsetUV.
#include <gtest/gtest.h>

#include "assets/model_objects.h"
#include "decode_helpers.h"
#include "fixtures/mdl.h"

namespace {

using namespace geometry_test;
using namespace fixtures;

// Object 0: a model with both lists; object 1: no model; object 2: a model
// with neither list.
MdlLayout three_objects(const Bytes& polygon_list, int vertex_type = 41) {
  // Four vertices, each with a normal. The type can be changed so that the same layout serves
  // chunks with and without normals.
  ByteWriter v;
  vertex_chunk(v, vertex_type, 0, numbered_points(4), {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}});
  vertex_list_end(v);
  std::vector<MdlObject> objects(3);
  objects[0].model = 0;
  // The siblings link all three objects into one chain from object 0.
  objects[0].sibling = 1;
  objects[1].sibling = 2;
  objects[2].model = 1;
  return build_chunk_mdl(objects, {{v.take(), polygon_list}, {}});
}

// Puts a null, blend, texture, material and sized chunk before the strip, so a search has to step
// over each by its own length. The strip has one user word, and its last vertex holds -1 and
// 0x7fff to test the edges of the 16-bit range.
Bytes uv_list() {
  ByteWriter p;
  poly_null(p);
  poly_blend(p, 4, 5);
  poly_texture(p, 3);
  poly_material(p, 19, 4, 5, 0xff102030, 0x808080);  // no byte 255 where the scan looks
  poly_sized(p, 30, 2);
  poly_strips(p, 66, 0, {{false, {{0, 10, 20}, {1, 30, 40}, {2, -1, 0x7fff}}}}, 1);
  poly_end(p);
  return p.take();
}

TEST(ModelObjects, ModelAndVertexList) {
  const MdlLayout mdl = three_objects(uv_list());
  // An object that has a model gives that model's offset in the file, and one without gives no
  // value.
  EXPECT_EQ(orvek::model_object_model(mdl.bytes, 0, 0), std::optional<std::uint64_t>(mdl.models[0]));
  EXPECT_EQ(orvek::model_object_model(mdl.bytes, 0, 1), std::nullopt);
  // The result is the number of vertices in the first chunk, here 4.
  EXPECT_EQ(orvek::model_object_vlist(mdl.bytes, 0, 0), std::optional<std::uint32_t>(4));
  EXPECT_EQ(orvek::model_object_vlist(mdl.bytes, 0, 1), std::nullopt);
  // A model without a vertex list is an error, while an object without a model only gives an empty
  // result. Callers have to treat the two cases differently.
  EXPECT_EQ(error_of([&] { orvek::model_object_vlist(mdl.bytes, 0, 2); }), "objP[n].model->vlist is NULL");
  EXPECT_EQ(error_of([&] { orvek::model_object_model(mdl.bytes, 0, 3); }),
            "objP index outside the model's object table");

  // The object names no model, yet the call is refused: the kind of file is checked before the
  // object is looked at.
  const MdlLayout basic = build_basic_mdl({MdlObject{}}, {});
  EXPECT_EQ(error_of([&] { orvek::model_object_model(basic.bytes, 0, 0); }), "objP[n].model on a Basic model");
  EXPECT_EQ(error_of([&] { orvek::model_object_vlist(basic.bytes, 0, 0); }),
            "objP[n].model->vlist on a Basic model");
  Bytes not_mdl = mdl.bytes;
  not_mdl[0] = 'X';
  EXPECT_EQ(error_of([&] { orvek::model_object_model(not_mdl, 0, 0); }), "unsupported model format (expected MDL)");
}

TEST(ModelObjects, FirstVertexChunkUntransformed) {
  for (int type : {34, 41, 51}) {
    const MdlLayout mdl = three_objects({}, type);
    // No polygon list is needed, since the vertices are read straight from the chunk.
    auto chunk = orvek::decode_vertex_chunks(mdl.bytes, 0, 0);
    ASSERT_TRUE(chunk) << type;
    EXPECT_EQ(chunk->type, type);
    ASSERT_EQ(chunk->positions.size(), 4u);
    // The numbered points step by 100 in z, so the fourth has 300.
    EXPECT_EQ(chunk->positions[3].z, 300.0f);
    if (type == 34) {
      EXPECT_TRUE(chunk->normals.empty());
    } else {
      ASSERT_EQ(chunk->normals.size(), 4u);
      EXPECT_EQ(chunk->normals[1].x, 1.0f);
    }
    EXPECT_EQ(orvek::decode_vertex_chunks(mdl.bytes, 0, 1), std::nullopt);  // no model
    // Unlike the vertex count above, a missing vertex list is no error here.
    EXPECT_EQ(orvek::decode_vertex_chunks(mdl.bytes, 0, 2), std::nullopt);  // no vertex list
  }
  ByteWriter empty;
  vertex_list_end(empty);
  const MdlLayout mdl = build_chunk_mdl({MdlObject{.model = 0}}, {{empty.take(), {}}});
  // A list that holds nothing but its end mark gives a chunk of type 255 and not an empty result.
  // Callers must check the type before they use the positions.
  EXPECT_EQ(orvek::decode_vertex_chunks(mdl.bytes, 0, 0)->type, 255);
  EXPECT_EQ(orvek::model_object_vlist(mdl.bytes, 0, 0), std::optional<std::uint32_t>(0));
  ByteWriter bad;
  bad.u8(60).u8(0).u16(1).u16(0).u16(0);
  const MdlLayout bad_mdl = build_chunk_mdl({MdlObject{.model = 0}}, {{bad.take(), {}}});
  EXPECT_EQ(error_of([&] { orvek::decode_vertex_chunks(bad_mdl.bytes, 0, 0); }), "unsupported vertex chunk 60");
}

TEST(ModelObjects, FindUvStrip) {
  const MdlLayout mdl = three_objects(uv_list());
  auto found = orvek::find_uv_strip(mdl.bytes, 0, 0);
  ASSERT_TRUE(found);
  // Here the result says both that a type-66 strip was found and that no other strip came before
  // it.
  EXPECT_TRUE(found->found);
  EXPECT_TRUE(found->first);
  EXPECT_EQ(found->user_words, 1u);
  // null 2 + blend 2 + texture 4 + material 12 + sized 8 = 28
  EXPECT_EQ(found->position, 28u);
  // No value means that there was no polygon list to search, either for want of a model or for
  // want of a list.
  EXPECT_EQ(orvek::find_uv_strip(mdl.bytes, 0, 1), std::nullopt);
  EXPECT_EQ(orvek::find_uv_strip(mdl.bytes, 0, 2), std::nullopt);

  // A type-65 strip before the type-66 one: found, but not first.
  ByteWriter p;
  poly_strips(p, 65, 0, {strip_run(0, 3)}, 1);  // 28 bytes
  // The size written so far is the offset of the second strip from the start of the list, the same
  // measure that the search returns.
  const std::size_t second = p.size();
  poly_strips(p, 66, 0, {strip_run(0, 3)}, 2);
  poly_end(p);
  ASSERT_EQ(second % 4, 0u);
  auto later = orvek::find_uv_strip(three_objects(p.take()).bytes, 0, 0);
  ASSERT_TRUE(later);
  EXPECT_TRUE(later->found);
  EXPECT_FALSE(later->first);
  // The user word count belongs to the type-66 strip. The strip before it has 1, so a 2 shows
  // which one was read.
  EXPECT_EQ(later->user_words, 2u);
  EXPECT_EQ(later->position, second);

  // No type 66 before the end.
  ByteWriter q;
  poly_strips(q, 64, 0, {strip_run(0, 4)});  // 16 bytes, then the end
  poly_end(q);
  // The list was searched to its end, so there is a result, but it is marked as not found. That
  // differs from the empty result for an object without a list.
  auto none = orvek::find_uv_strip(three_objects(q.take()).bytes, 0, 0);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->found);
}

TEST(NpSetOffsetUV, ObjectsWithoutGeometryAreLeftAlone) {
  const MdlLayout mdl = three_objects(uv_list());
  Bytes bytes = mdl.bytes;
  EXPECT_FALSE(orvek::npSetOffsetUV(bytes, 0, 1, 5, 5));
  EXPECT_FALSE(orvek::npSetOffsetUV(bytes, 0, 2, 5, 5));
  // A false return promises that not one byte of the model has changed.
  EXPECT_EQ(bytes, mdl.bytes);
}

TEST(NpSetOffsetUV, ScrollsAfterNullBlendTextureAndSizedChunks) {
  const MdlLayout mdl = three_objects(uv_list());
  Bytes bytes = mdl.bytes;
  ASSERT_TRUE(orvek::npSetOffsetUV(bytes, 0, 0, 1, -2));
  const orvek::AssetView view(bytes);
  // The strip chunk begins 28 bytes into the list. Its vertices follow after 4 bytes of header, 2
  // of count and 2 of length. Each takes 6 bytes: the index at 0, then the two coordinates at 2
  // and 4.
  const std::uint64_t strip = mdl.polygon_lists[0] + 28 + 8;  // chunk header, count word, strip length
  // The first vertex goes from 10 and 20 to 10 + 1 = 11 and 20 - 2 = 18.
  EXPECT_EQ(view.s16(strip + 2), 11);
  EXPECT_EQ(view.s16(strip + 4), 18);
  EXPECT_EQ(view.s16(strip + 8), 31);
  EXPECT_EQ(view.s16(strip + 10), 38);
  EXPECT_EQ(view.s16(strip + 14), 0);        // -1 + 1
  EXPECT_EQ(view.s16(strip + 16), 0x7ffd);   // 0x7fff - 2
  // Nothing but the six coordinates changed.
  int changed = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) changed += bytes[i] != mdl.bytes[i];
  // Six coordinates of two bytes each make 12 at most. The count can be lower, because a small
  // change often leaves the high byte as it was.
  EXPECT_LE(changed, 12);
}

TEST(NpSetOffsetUV, WrapsModulo65536) {
  ByteWriter p;
  poly_strips(p, 65, 0, {{false, {{0, -1, 0x7fff}}}});
  poly_end(p);
  const MdlLayout mdl = three_objects(p.take());
  Bytes bytes = mdl.bytes;
  // Only the low 16 bits of the offset matter, so 0x10001 acts as 1. Then -1 + 1 gives 0, and
  // 0x7fff + 1 gives 0x8000 without being held at the largest signed value.
  ASSERT_TRUE(orvek::npSetOffsetUV(bytes, 0, 0, 0x10001, 1));
  const orvek::AssetView view(bytes);
  const std::uint64_t vertex = mdl.polygon_lists[0] + 8;
  EXPECT_EQ(view.u16(vertex + 2), 0u);
  EXPECT_EQ(view.u16(vertex + 4), 0x8000u);
}

TEST(NpSetOffsetUV, Refusals) {
  struct Case {
    const char* name;
    std::function<void(ByteWriter&)> list;
    std::string error;
  };
  // The size is read as a signed number, so -30000 moves the position back by about 60000 bytes,
  // to before the model. The unterminated case has an end mark after its 65536 null chunks, but
  // the search gives up before it gets there.
  const Case cases[] = {
      {"unterminated", [](ByteWriter& p) { for (int i = 0; i < 65536; ++i) poly_null(p); },
       "npSetOffsetUV: unterminated polygon list"},
      {"material stepping backwards", [](ByteWriter& p) { p.u8(17).u8(0).s16(-30000); },
       "npSetOffsetUV: polygon offset before model"},
      {"type 64 stepping backwards", [](ByteWriter& p) { p.u8(64).u8(0).s16(-30000); },
       "npSetOffsetUV: polygon offset before model"},
      {"a chunk type no list may hold", [](ByteWriter& p) { p.u8(70).u8(0).u16(0); }, "unsupported polygon chunk 70"},
      {"user words past the end", [](ByteWriter& p) { p.u8(66).u8(0).u16(5).u16(0xC001).s16(1).u16(0).u16(0).u16(0); },
       "binary field outside asset: offset "},
  };
  for (const auto& c : cases) {
    ByteWriter p;
    c.list(p);
    poly_end(p);
    const MdlLayout mdl = build_chunk_mdl({MdlObject{.model = 0}}, {{{}, p.take()}});
    Bytes bytes = mdl.bytes;
    // Cuts the file right behind the strip's only vertex: 4 bytes of header, 2 of count, 2 of
    // length and 6 of vertex make 14.
    if (std::string(c.name) == "user words past the end") bytes.resize(mdl.polygon_lists[0] + 14);
    const std::string error = error_of([&] { orvek::npSetOffsetUV(bytes, 0, 0, 1, 1); });
    // The offset and sizes at the end of the read error depend on the layout, so only the start of
    // the message is compared.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.name;
  }
}

TEST(NpSetOffsetUV, StepsTypeSixtyFourBySixPlusItsLength) {
  // The console routine steps a type-64 chunk by 6 + 2 x length, two bytes
  // more than the chunk holds; a null chunk pair after it absorbs that.
  ByteWriter p;
  // With a length of 0 the step is 6 bytes: these 4 and the 2 of the null chunk.
  p.u8(64).u8(0).u16(0);  // an empty type-64 chunk: 4 bytes
  poly_null(p);           // skipped by the extra two bytes
  poly_strips(p, 66, 0, {{false, {{0, 5, 5}}}});
  poly_end(p);
  const MdlLayout mdl = build_chunk_mdl({MdlObject{.model = 0}}, {{{}, p.take()}});
  Bytes bytes = mdl.bytes;
  ASSERT_TRUE(orvek::npSetOffsetUV(bytes, 0, 0, 1, 1));
  // The type-66 chunk starts at 6 and its first vertex 8 bytes later, with the coordinate 2 bytes
  // into it. The value 5 + 1 = 6 shows that the step landed exactly on the chunk.
  EXPECT_EQ(orvek::AssetView(bytes).u16(mdl.polygon_lists[0] + 6 + 8 + 2), 6u);
}

}  // namespace
