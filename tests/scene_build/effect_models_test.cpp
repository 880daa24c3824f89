// What a model's material list leaves in the console blend state, on
// polygon chunk lists written byte by byte.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/mdl.h"
#include "scene_build/effect_models.h"

namespace {

using namespace orvek;

// A model of two objects: object 0 with a chunk model whose polygon list is
// `polygons`, object 1 without a model.
Bytes material_test_model(const Bytes& polygons) {
  std::vector<fixtures::MdlObject> objects(2);
  objects[0].model = 0;
  return fixtures::build_chunk_mdl(objects, {fixtures::ChunkModelData{{}, polygons}}).bytes;
}

// A chunk flag byte of chunk blend indices (source, destination).
std::uint8_t blend_flag(std::uint8_t source, std::uint8_t destination) {
  return static_cast<std::uint8_t>(source << 3 | destination);
}

TEST(EffectModels, TheLastBlendChunkOfTheObjectSetsThePair) {
  struct Case {
    const char* name;
    Bytes polygons;
    std::uint32_t object;
    EffectBlendPair expected;
  };
  const Case cases[] = {
      {"no blend chunk: a 4-byte chunk, the end", {8, 0, 0, 0, 255, 0}, 0, {8, 6}},
      // Indices 2 and 3 are the modes 3 and 7.
      {"one blend chunk", {1, blend_flag(2, 3), 255, 0}, 0, {3, 7}},
      // The second, a type-17 chunk of one 16-bit word: indices 6 and 1 are 2 and 10.
      {"the second blend chunk wins", {1, blend_flag(2, 3), 17, blend_flag(6, 1), 1, 0, 0xAA, 0xBB, 255, 0}, 0, {2, 10}},
      {"a strip chunk's length is skipped", {64, 0, 2, 0, 1, 0x18, 0, 0, 1, blend_flag(2, 3), 255, 0}, 0, {3, 7}},
      {"an object without a model", {1, blend_flag(2, 3), 255, 0}, 1, {8, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EffectBlendPair blend{8, 6};
    material_blend_of_object(material_test_model(c.polygons), c.object, &blend);
    EXPECT_EQ(blend, c.expected);
  }
  // Without a blend state nothing is read.
  EXPECT_NO_THROW(material_blend_of_object(Bytes{}, 9, nullptr));
}

TEST(EffectModels, AnObjectBeyondTheTableOrAListWithoutItsEndThrows) {
  const auto thrown = [](const Bytes& model, std::uint32_t object) -> std::string {
    EffectBlendPair blend{8, 6};
    try {
      material_blend_of_object(model, object, &blend);
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(thrown(material_test_model({255, 0}), 2), "gkEff_ModelDraw: objP outside table");
  // The end as chunk 65536 is found; after 65536 chunks without one the walk stops.
  Bytes ended(2 * 65535, 0);
  ended.insert(ended.end(), {255, 0});
  EXPECT_EQ(thrown(material_test_model(ended), 0), "");
  Bytes endless(2 * 65536, 0);
  endless.insert(endless.end(), {255, 0});
  EXPECT_EQ(thrown(material_test_model(endless), 0), "gkEff_ModelDraw: unterminated material list");
  // A chunk that runs past the model's bytes is caught by the bounded reads.
  EXPECT_NE(thrown(material_test_model({17, 0, 0xFF, 0x7F}), 0), "");
}

}  // namespace
