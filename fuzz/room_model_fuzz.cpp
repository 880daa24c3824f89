// Room bytes driving the free functions over skinned and plain room models:
// the skinned-model record (decoded further as a player asset), the object
// colour painting and the object hierarchy walk. Every failure must be a
// std::exception; painting must stay inside the bytes and a walk must give
// one matrix per pose.
//
// Input: u32 block offset, u32 motion chunk list offset, u32 plain model
// offset, u16 object count, u16 first object, then the room bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "assets/player_asset.h"
#include "world/model_colors.h"
#include "world/object_hierarchy.h"
#include "world/room_model_block.h"

namespace {

std::uint32_t u32_at(const std::uint8_t* data) {
  std::uint32_t v;
  std::memcpy(&v, data, 4);
  return v;
}

constexpr std::size_t kHeader = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kHeader) return 0;
  const std::uint32_t block = u32_at(data);
  const std::uint32_t chunks = u32_at(data + 4);
  const std::uint32_t model = u32_at(data + 8);
  const std::uint16_t objects = static_cast<std::uint16_t>(data[12] | data[13] << 8);
  const std::uint16_t first = static_cast<std::uint16_t>(data[14] | data[15] << 8);
  orvek::Bytes room(data + kHeader, data + size);
  const orvek::AssetView view(room);

  try {
    const orvek::Bytes record = orvek::extract_room_model_block(view, block, chunks, chunks / 2);
    const orvek::PlayerAsset asset(record, false);
    if (asset.rest_poses.empty()) std::abort();
  } catch (const std::exception&) {
  }

  try {
    const std::size_t before = room.size();
    orvek::model_set_object_colors(room, model, objects, first, 4, 0x80FF4020u);
    if (room.size() != before) std::abort();
  } catch (const std::exception&) {
  }

  try {
    const std::uint32_t count = objects % 512;
    std::vector<orvek::ModelPose> poses(count);
    for (std::uint32_t i = 0; i < count; ++i) poses[i].angle[1] = static_cast<std::int32_t>(i * 977);
    orvek::ModelNodeOverrides overrides;
    if (first & 1) overrides[first % 7].use_angle = true;
    const float root[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<orvek::BoneMatrix> out;
    orvek::walk_object_hierarchy(view, model, poses, overrides, root, out);
    if (out.size() != count) std::abort();
  } catch (const std::exception&) {
  }
  return 0;
}
