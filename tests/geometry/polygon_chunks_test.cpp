// Polygon chunk lists: strips, their order and ids, materials, blends,
// textures, ambient runs and every refusal.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

#include "assets/mesh_decode.h"
#include "assets/pose.h"
#include "decode_helpers.h"

namespace {

using namespace geometry_test;
using namespace fixtures;
using orvek::AssetReader;
using orvek::Scene;
using orvek::SceneTriangle;

// Decodes the model at offset 0 of the file as object 3. The expectations on `object` and the
// matching `uv_object` below rely on that number, so changing it here breaks them. `instance` is
// only borrowed and may stay null, in which case no texture offset is set up.
Scene decode_chunk(const ChunkFile& file, const orvek::ModelInstance* instance = nullptr) {
  AssetReader reader(file.bytes);
  reader.model_base = 0;
  reader.current_object = 3;
  reader.instance = instance;
  orvek::decode_chunk_model(reader, 0, kIdentity);
  // `scene` is a member of the local reader, so a plain return would copy it. The move hands over
  // the triangle lists instead.
  return std::move(reader.scene);
}

// A polygon list built by `body`, over 64 numbered points.
Scene decode_list(auto&& body, int points = 64) {
  // The body writes just the chunks under test; the end marker is added here. A body that wrote
  // its own end marker would hide whatever follows it.
  ByteWriter p;
  body(p);
  poly_end(p);
  return decode_chunk(chunk_file(vertex_list_of(numbered_points(points)), p.take()));
}

// Gives the message of the refusal, or the text "(no error)" when the list decodes, so an
// unexpected success shows up as a mismatch.
std::string list_error(auto&& body, int points = 64) {
  return error_of([&] { decode_list(body, points); });
}

// Keeps the triangles in scene order and the corners in vertex order, so comparing the result
// checks winding as well as content.
std::vector<Corners> chunks_all_corners(const Scene& scene) {
  std::vector<Corners> out;
  for (const auto& t : scene.triangles) out.push_back(corners(t));
  return out;
}

// A strip of n vertices gives n - 2 triangles, and the winding alternates. In the forward strip of
// five, the second triangle uses points 1, 2, 3 but comes out as 2, 1, 3, with its first two
// corners swapped. A reversed strip starts with the swap, so 0, 1, 2 becomes 1, 0, 2 and the next
// triangle is unswapped.
TEST(PolygonChunks, StripOrderAndReversedFirstTriangle) {
  struct Case {
    const char* name;
    Strip strip;
    std::vector<Corners> expected;
  };
  const Case cases[] = {
      {"forward strip of five", strip_run(0, 5), {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}}},
      {"reversed strip of four", strip_run(0, 4, true), {{1, 0, 2}, {1, 2, 3}}},
      {"reversed strip of three", strip_run(5, 3, true), {{6, 5, 7}}},
  };
  for (const auto& c : cases) {
    // The three types differ in the texture data they carry per vertex, not in their topology, so
    // they must yield the same corners.
    for (int type : {64, 65, 66}) {
      Scene scene = decode_list([&](ByteWriter& p) { poly_strips(p, type, 0, {c.strip}); });
      EXPECT_EQ(chunks_all_corners(scene), c.expected) << c.name << " type " << type;
    }
  }
}

// The second strip is what catches a wrong word count. If the decoder skipped one word too many or
// too few in the first strip, it would read the next strip's length from the wrong place and 10,
// 11, 12 would not come out.
TEST(PolygonChunks, UserWordsAreSkippedFromTheThirdVertexOn) {
  for (int user = 0; user < 4; ++user) {
    Scene scene = decode_list([&](ByteWriter& p) { poly_strips(p, 65, 0, {strip_run(0, 5), strip_run(10, 3)}, user); });
    EXPECT_EQ(chunks_all_corners(scene), (std::vector<Corners>{{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {10, 11, 12}}))
        << user << " user words";
  }
}

// A strip takes one id per started group of 58 triangles. Its 61 vertices make 59 triangles, one
// more than a group holds, so the long strip needs two ids while the three-vertex strips need one
// each.
TEST(PolygonChunks, StripIdsAreReservedPerFiftyEightTriangles) {
  // Strips of 3, 61 and 3 vertices reserve 1, 2 and 1 ids.
  Scene scene = decode_list(
      [](ByteWriter& p) { poly_strips(p, 65, 0, {strip_run(0, 3), strip_run(0, 61), strip_run(0, 3)}); });
  ASSERT_EQ(scene.triangles.size(), 1u + 59u + 1u);
  // The id counter outlives a single decode, so the starting value depends on what ran before. The
  // checks are therefore relative to the first id found.
  const std::uint64_t first = scene.triangles[0].strip_id;
  EXPECT_NE(first, 0u);
  // Index 0 belongs to the first short strip, so the long strip covers indices 1 to 59. Its first
  // 58 triangles, 1 to 58, share one id.
  for (int k = 0; k < 58; ++k) EXPECT_EQ(scene.triangles[1 + k].strip_id, first + 1) << k;
  EXPECT_EQ(scene.triangles[1 + 58].strip_id, first + 2);  // the 59th triangle of the long strip
  EXPECT_EQ(scene.triangles[60].strip_id, first + 3);
  // The next reservation continues after the four ids taken above.
  EXPECT_EQ(orvek::reserve_strip_ids(1), first + 4);
}

TEST(PolygonChunks, UntexturedStripsTakeNoIds) {
  // Reserving zero ids returns the next free one without taking it, which makes it a way to peek
  // at the counter. The strip below has 61 vertices, enough to take two ids if it were textured.
  const std::uint32_t before = orvek::reserve_strip_ids(0);
  Scene scene = decode_list([](ByteWriter& p) { poly_strips(p, 64, 0, {strip_run(0, 61)}); });
  EXPECT_EQ(orvek::reserve_strip_ids(0), before);
  for (const auto& t : scene.triangles) {
    EXPECT_EQ(t.strip_id, 0u);
    EXPECT_EQ(t.textured, 0);
    EXPECT_EQ(t.v[0].u, 0.0f);
    EXPECT_EQ(t.v[2].v, 0.0f);
  }
}

// Four threads with 20 rounds each make 80 decodes, so 240 different ids must come out. Two
// threads that read the same counter value before either advanced it would show up as a duplicate.
TEST(PolygonChunks, StripIdRangesAreDisjointAcrossThreads) {
  ByteWriter p;
  poly_strips(p, 66, 0, {strip_run(0, 61), strip_run(0, 3)});
  poly_end(p);
  const ChunkFile file = chunk_file(vertex_list_of(numbered_points(64)), p.take());
  constexpr int kThreads = 4, kRounds = 20;
  // The outer vector gets its full size before the threads start. Each thread then appends to its
  // own element, so no lock is needed and no element moves while another thread uses it.
  std::vector<std::vector<std::set<std::uint64_t>>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference and stays alive until the joins below.
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        Scene scene = decode_chunk(file);
        std::set<std::uint64_t> mine;
        for (const auto& triangle : scene.triangles) mine.insert(triangle.strip_id);
        ids[t].push_back(mine);
      }
    });
  }
  // The results may be read only after the joins; before that the threads may still be appending.
  for (auto& t : threads) t.join();
  // Every decode holds three ids (two for the long strip, one for the short);
  // no id appears in two decodes.
  std::set<std::uint64_t> taken;
  for (const auto& per_thread : ids) {
    for (const auto& mine : per_thread) {
      EXPECT_EQ(mine.size(), 3u);
      // `insert` reports false in `second` when the id is already present, so this fails on the
      // first id shared by two decodes.
      for (std::uint64_t id : mine) EXPECT_TRUE(taken.insert(id).second) << id;
    }
  }
}

// Type 65 divides the stored signed values by 255 and type 66 by 1023, so the same 255 is 1.0 in
// one and about 0.25 in the other. Values are not clamped to the unit range: 1023 in type 65 gives
// about 4.01.
TEST(PolygonChunks, TextureCoordinatesByType) {
  // Each vertex is written as point index, u, v. The leading false marks the strip as not
  // reversed.
  std::vector<Strip> strips = {{false, {{0, 255, -255}, {1, 1023, 510}, {2, -1023, 0}}}};
  Scene s65 = decode_list([&](ByteWriter& p) { poly_strips(p, 65, 0, strips); });
  Scene s66 = decode_list([&](ByteWriter& p) { poly_strips(p, 66, 0, strips); });
  ASSERT_EQ(s65.triangles.size(), 1u);
  const SceneTriangle& a = s65.triangles[0];
  EXPECT_FLOAT_EQ(a.v[0].u, 1.0f);
  EXPECT_FLOAT_EQ(a.v[0].v, -1.0f);
  EXPECT_FLOAT_EQ(a.v[1].u, 1023.0f / 255.0f);
  EXPECT_FLOAT_EQ(a.v[2].u, -1023.0f / 255.0f);
  const SceneTriangle& b = s66.triangles[0];
  EXPECT_FLOAT_EQ(b.v[0].u, 255.0f / 1023.0f);
  EXPECT_FLOAT_EQ(b.v[1].u, 1.0f);
  EXPECT_FLOAT_EQ(b.v[1].v, 510.0f / 1023.0f);
  EXPECT_FLOAT_EQ(b.v[2].u, -1.0f);
  EXPECT_EQ(a.textured, 1);
  EXPECT_EQ(b.textured, 1);
}

TEST(PolygonChunks, UvOffsetAppliesToTheNamedChunkOfTheNamedObject) {
  // Two type-66 chunks; the instance names the second by its position.
  ByteWriter p;
  poly_strips(p, 66, 0, {strip_run(0, 3)});
  // The position is a byte offset within the polygon list, so it has to be taken before the second
  // chunk is written.
  const std::size_t second = p.size();
  poly_strips(p, 66, 0, {{false, {{0, 32767, 0}, {1, 0, 0}, {2, 0, 0}}}});
  poly_end(p);
  const ChunkFile file = chunk_file(vertex_list_of(numbered_points(8)), p.take());
  orvek::ModelInstance instance;
  instance.uv_object = 3;  // decode_chunk decodes as object 3
  instance.uv_chunk = second;
  instance.uv_offset_u = 1;
  // The stored v is 0, so the sum is -1023 and the division by 1023 gives exactly -1.
  instance.uv_offset_v = -1023;
  Scene scene = decode_chunk(file, &instance);
  ASSERT_EQ(scene.triangles.size(), 2u);
  EXPECT_FLOAT_EQ(scene.triangles[0].v[0].u, 0.0f);  // first chunk untouched
  // 32767 + 1 wraps to -32768 before the sign is taken.
  EXPECT_FLOAT_EQ(scene.triangles[1].v[0].u, -32768.0f / 1023.0f);
  EXPECT_FLOAT_EQ(scene.triangles[1].v[0].v, -1.0f);
  // The chunk position still matches but the object does not, so the stored 32767 must come
  // through without the offset or the wrap.
  instance.uv_object = 2;
  Scene other = decode_chunk(file, &instance);
  EXPECT_FLOAT_EQ(other.triangles[1].v[0].u, 32767.0f / 1023.0f);
}

// Texture, colour and blend are state of the list: a chunk sets them and later strips use them
// until another chunk replaces them. The three strips sample that state at three moments, and each
// block of expectations covers one triangle.
TEST(PolygonChunks, ListStateFlowsIntoTriangles) {
  Scene scene = decode_list([](ByteWriter& p) {
    poly_strips(p, 65, 0, {strip_run(0, 3)});         // defaults
    // The top four bits of the word are dropped: 0xF123 becomes texture 0x123.
    poly_texture(p, 0xF123);                           // low 12 bits
    poly_material(p, 17, 0, 1, 0x80402010, 0);         // colour, blend 11/10
    poly_strips(p, 65, 8, {strip_run(0, 3)});          // alpha-blended strip
    // No strip follows before the next material chunk sets the blend again, so this 2/7 pair must
    // not appear in any triangle.
    poly_blend(p, 6, 3);                               // 2/7
    poly_material(p, 18, 4, 5, 0, 0x00102030);         // blend back to 8/6, no colour
    poly_strips(p, 64, 1, {strip_run(0, 3)});
  });
  ASSERT_EQ(scene.triangles.size(), 3u);
  const SceneTriangle& a = scene.triangles[0];
  EXPECT_EQ(a.color, 0xffb2b2b2u);
  // Tells whether the colour came from a material chunk: 0 while the default colour is in force, 1
  // after the type 17 chunk.
  EXPECT_EQ(a.material_color, 0);
  EXPECT_EQ(a.texture, 0);
  EXPECT_EQ(a.blend_src, 8);
  EXPECT_EQ(a.blend_dst, 6);
  EXPECT_EQ(a.gs_alpha, 0x44u);
  EXPECT_EQ(a.blend_mode, 0u);
  EXPECT_EQ(a.chunk, 1);
  EXPECT_EQ(a.strip_flags, 0);
  EXPECT_EQ(a.object, 3);
  EXPECT_EQ(a.room, 1);
  const SceneTriangle& b = scene.triangles[1];
  EXPECT_EQ(b.color, 0x80402010u);
  EXPECT_EQ(b.material_color, 1);
  EXPECT_EQ(b.texture, 0x123);
  EXPECT_EQ(b.blend_src, 11);
  EXPECT_EQ(b.blend_dst, 10);
  EXPECT_EQ(b.gs_alpha, 0x46u);
  // Flag 8 on the strip raises the mode from 0 to 3. The blend factors alone do not.
  EXPECT_EQ(b.blend_mode, 3u);
  EXPECT_EQ(b.strip_flags, 8);
  const SceneTriangle& c = scene.triangles[2];
  EXPECT_EQ(c.color, 0x80402010u);  // an ambient-only material keeps the colour
  EXPECT_EQ(c.blend_src, 8);
  EXPECT_EQ(c.blend_dst, 6);
  EXPECT_EQ(c.textured, 0);
  EXPECT_EQ(c.lighting, 0);
}

// Bit 0 turns lighting off for the three strip types. Bits 1 and 2 together, value 6, also turn it
// off, but only for the textured types 65 and 66, so flags 6 leave type 64 lit. One of the two
// bits is not enough, as 2 shows, and bit 3 has no effect on lighting: 14 is unlit because it
// contains 6, while 8 stays lit.
TEST(PolygonChunks, LightingFromStripFlags) {
  struct Case {
    int type;
    std::uint8_t flags;
    std::uint8_t lighting;
  };
  const Case cases[] = {{64, 0, 1}, {64, 1, 0}, {64, 6, 1}, {64, 7, 0}, {65, 0, 1}, {65, 1, 0},
                        {65, 6, 0}, {66, 6, 0}, {66, 2, 1}, {66, 14, 0}, {65, 8, 1}};
  for (const auto& c : cases) {
    Scene scene = decode_list([&](ByteWriter& p) { poly_strips(p, c.type, c.flags, {strip_run(0, 3)}); });
    EXPECT_EQ(scene.triangles.at(0).lighting, c.lighting) << "type " << c.type << " flags " << int(c.flags);
  }
}

// A run records how many triangles exist when its material chunk is read. The strip of four gives
// two triangles, so the first run starts at 2; one more triangle puts the second at 3, although
// nothing follows it. Triangles before the first ambient chunk get no run of their own.
TEST(PolygonChunks, AmbientMaterialsAppendRuns) {
  Scene scene = decode_list([](ByteWriter& p) {
    poly_strips(p, 64, 0, {strip_run(0, 4)});
    poly_material(p, 19, 4, 5, 0xff000000, 0x00ff8000);  // ambient at +8
    poly_strips(p, 64, 0, {strip_run(0, 3)});
    poly_material(p, 22, 4, 5, 0, 0x000033ff);           // ambient at +4
  });
  ASSERT_EQ(scene.ambient_runs.size(), 2u);
  const auto& r0 = scene.ambient_runs[0];
  EXPECT_EQ(r0.first_triangle, 2u);
  EXPECT_FLOAT_EQ(r0.r, 1.0f);
  // The channels are the bytes of 0x00ff8000 divided by 255: red 0xff, green 0x80 (128), blue 0.
  // The second run's 0x33 is 51, which gives 0.2.
  EXPECT_FLOAT_EQ(r0.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(r0.b, 0.0f);
  EXPECT_EQ(r0.object, 3u);
  EXPECT_EQ(r0.room, 1);
  EXPECT_EQ(r0.layer, 0u);
  const auto& r1 = scene.ambient_runs[1];
  EXPECT_EQ(r1.first_triangle, 3u);
  EXPECT_FLOAT_EQ(r1.r, 0.0f);
  EXPECT_FLOAT_EQ(r1.g, 0.2f);
  EXPECT_FLOAT_EQ(r1.b, 1.0f);
}

// The strip at the end proves the lengths of the chunks before it: one wrong step would leave the
// reader in the middle of a chunk and the strip would be lost or refused.
TEST(PolygonChunks, IgnoredAndSizedChunksAreSteppedOver) {
  Scene scene = decode_list([](ByteWriter& p) {
    // These chunks are two bytes long, with no size word. Types 1 and 8 are left out of the two
    // loops.
    for (int type = 0; type < 8; ++type)
      if (type != 1) p.u8(type).u8(0xff);
    // These are four bytes long. If 0xffff were taken for a length, the step would lead far past
    // the end of the file.
    for (int type = 9; type < 16; ++type) p.u8(type).u8(0).u16(0xffff);
    poly_sized(p, 16, 3);
    poly_sized(p, 24, 0);
    poly_sized(p, 55, 5);
    poly_strips(p, 65, 0, {strip_run(0, 3)});
  });
  ASSERT_EQ(scene.triangles.size(), 1u);
  EXPECT_EQ(scene.triangles[0].gs_alpha, 0x44u);  // the 0xff flag bytes set no blend
}

TEST(PolygonChunks, ChunkLimit) {
  // 65535 chunks before the end are accepted; one more is not.
  Scene fine = decode_list([](ByteWriter& p) {
    for (int i = 0; i < 65535; ++i) poly_null(p);
  });
  EXPECT_TRUE(fine.triangles.empty());
  // `list_error` still adds the end marker after the 65536 chunks, so the refusal comes from the
  // limit and not from running out of data.
  EXPECT_EQ(list_error([](ByteWriter& p) {
              for (int i = 0; i < 65536; ++i) poly_null(p);
            }),
            "unterminated polygon list");
}

// The size word of a chunk counts the 16-bit words after its four-byte header. Size 1 holds just a
// strip count, so the two strips it promises have no data. Size 4 holds the count, the length 5
// and two of the five indices. Size 2 on type 19 ends after the colour at +4, so the ambient at +8
// lies outside.
TEST(PolygonChunks, Refusals) {
  struct Case {
    const char* name;
    // The lambdas all have different types; `std::function` lets them share one table.
    std::function<void(ByteWriter&)> body;
    std::string error;
  };
  const Case cases[] = {
      {"type 56", [](ByteWriter& p) { p.u8(56).u8(0).u16(0); }, "unsupported polygon chunk 56"},
      {"type 63", [](ByteWriter& p) { p.u8(63).u8(0).u16(0); }, "unsupported polygon chunk 63"},
      {"type 67", [](ByteWriter& p) { p.u8(67).u8(0).u16(0); }, "unsupported polygon chunk 67"},
      {"type 254", [](ByteWriter& p) { p.u8(254).u8(0).u16(0); }, "unsupported polygon chunk 254"},
      {"strip of two", [](ByteWriter& p) { poly_strips(p, 65, 0, {strip_run(0, 2)}); }, "invalid triangle strip length"},
      {"reversed strip of two", [](ByteWriter& p) { poly_strips(p, 64, 0, {strip_run(0, 2, true)}); },
       "invalid triangle strip length"},
      {"empty strip", [](ByteWriter& p) { poly_strips(p, 66, 0, {Strip{}}); }, "invalid triangle strip length"},
      {"vertex beyond the loaded ones", [](ByteWriter& p) { poly_strips(p, 65, 0, {strip_run(100, 3)}); },
       "polygon references unloaded vertex"},
      {"strip count larger than the chunk",
       [](ByteWriter& p) { p.u8(65).u8(0).u16(1).u16(2); },
       "strip data outside polygon chunk"},
      {"no count word", [](ByteWriter& p) { p.u8(64).u8(0).u16(0); }, "strip data outside polygon chunk"},
      {"strip longer than the chunk",
       [](ByteWriter& p) { p.u8(64).u8(0).u16(4).u16(1).s16(5).u16(0).u16(1); },
       "strip data outside polygon chunk"},
      {"ambient outside its chunk",
       [](ByteWriter& p) { p.u8(19).u8(0x25).u16(2).u32(0xffffffff); },
       "ambient material outside chunk"},
      {"unsupported blend pair",
       [](ByteWriter& p) {
         // The blend chunk passes on its own. The refusal comes with the triangle that would use
         // the pair, so the strip is needed here.
         poly_blend(p, 7, 7);
         poly_strips(p, 64, 0, {strip_run(0, 3)});
       },
       "unsupported original Ninja chunk blend pair"},
  };
  for (const auto& c : cases) EXPECT_EQ(list_error(c.body), c.error) << c.name;
}

TEST(PolygonChunks, UnsupportedBlendPairWithoutTrianglesIsHarmless) {
  Scene scene = decode_list([](ByteWriter& p) {
    poly_blend(p, 7, 7);
    // A strip chunk with a count of zero makes no triangle, so the 7/7 pair is never looked up.
    // The next blend chunk replaces it before the real strip.
    poly_strips(p, 65, 0, {});
    poly_blend(p, 4, 5);
    poly_strips(p, 65, 0, {strip_run(0, 3)});
  });
  EXPECT_EQ(scene.triangles.size(), 1u);
}

TEST(PolygonChunks, ChunkPastTheFileEnd) {
  ByteWriter p;
  p.u8(16).u8(0).u16(0x4000);  // claims 32 KiB
  const ChunkFile file = chunk_file(vertex_list_of(numbered_points(3)), p.take());
  // `rfind` with position 0 returns 0 exactly when the message starts with this text. The rest,
  // the offset and sizes, depends on the file layout and is not compared.
  EXPECT_EQ(error_of([&] { decode_chunk(file); }).rfind("binary field outside asset: offset ", 0), 0u);
}

}  // namespace
