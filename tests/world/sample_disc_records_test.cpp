// The World records the sample disc carries: the common effect file in
// SYSTEM.AFS member 0001 and the event cameras and lights of its rooms.
#include <gtest/gtest.h>

#include "assets/room_source.h"
#include "assets/texture_bundle.h"
#include "fixtures/export_sample.h"
#include "fixtures/sample_furnished_rooms.h"
#include "fixtures/sample_room_events.h"
#include "fixtures/shadow_model.h"
#include "world/event_camera.h"
#include "world/room_light.h"
#include "world/shadow_geometry.h"

namespace {

using orvek::Bytes;

// Reads records back from the generated sample disc with the loaders of the World and compares
// them with the fixtures they were written from. The first test follows the common effect file
// from its shadow groups to the font bundle behind them; the second walks all 205 rooms, finding
// each room header first and reading cameras and both light tables from it.
TEST(SampleDiscRecords, CommonEffectFileHoldsTheShadowModelAndTheFonts) {
  const fixtures::ExportSample sample = fixtures::export_sample();
  const Bytes& file = sample.system_members.at(1);
  const std::vector<orvek::ShadowGeometry> shadows = orvek::load_shadow_geometry(file);
  ASSERT_EQ(shadows.size(), 3u);
  EXPECT_EQ(shadows[0].triangles.size(), 36u);
  // An empty group keeps its place in the list, so the third stays at index 2.
  EXPECT_TRUE(shadows[1].vertices.empty());
  EXPECT_EQ(shadows[2].vertices.size(), 4u);

  // Four groups behind their lengths, the end marker, then the font bundle
  // at the next multiple of 32.
  std::uint64_t end = 0;
  for (const Bytes& group : fixtures::sample_common_effect_groups()) end += 4 + group.size();
  const std::int64_t bundle = orvek::first_chunk_offset(file);
  // Adds 4 for the end marker and rounds up: an end of 100 gives 128, while 60 gives 64, already a
  // multiple.
  EXPECT_EQ(bundle, std::int64_t((end + 4 + 31) / 32 * 32));
  const auto fonts = orvek::decode_texture_bundle(file, static_cast<std::uint64_t>(bundle));
  ASSERT_EQ(fonts.size(), sample.fonts.size());
  for (std::size_t i = 0; i < fonts.size(); ++i) EXPECT_EQ(fonts[i].width, sample.fonts[i].width) << i;
}

TEST(SampleDiscRecords, EveryRoomHasEventCamerasAndLights) {
  const fixtures::ExportSample sample = fixtures::export_sample();
  ASSERT_EQ(sample.rooms.size(), 205u);
  std::size_t with_cut_lights = 0;
  for (std::uint32_t index = 0; index < sample.rooms.size(); ++index) {
    const Bytes& room = sample.rooms[index];
    const std::uint64_t header = orvek::parse_rdt_info(room).room_header_offset;
    const auto cameras = orvek::read_event_cameras(orvek::AssetView(room), header);
    ASSERT_EQ(cameras.size(), fixtures::sample_room_event_cameras(index).size()) << index;
    std::vector<orvek::RoomLight> lights, cut;
    orvek::read_room_lights(orvek::AssetView(room), header, orvek::kRoomLightTable, lights);
    orvek::read_room_lights(orvek::AssetView(room), header, orvek::kCutLightTable, cut);
    EXPECT_GE(lights.size(), 4u) << index;
    // The lit and the furnished rooms' three lamps.
    const std::size_t lamps = fixtures::sample_furnished_room_lamp_count(index);
    // Three lamps on top of eight lights make the higher limit of 11.
    EXPECT_LE(lights.size(), fixtures::has_sample_lamps(index) || lamps != 0 ? 11u : 8u) << index;
    EXPECT_EQ(lights.size(), fixtures::sample_room_lights(index).size() + lamps) << index;
    EXPECT_EQ(cut.size(), fixtures::sample_cut_lights(index).size()) << index;
    // Adds one for each room that has cut lights.
    with_cut_lights += !cut.empty();
  }
  EXPECT_GT(with_cut_lights, 150u);
}

}  // namespace
