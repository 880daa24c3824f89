// Scales object 0 of a model written by the MDL builder through
// gkEne13_ScaleModel for model_bytes_crosscheck.py, which recomputes the
// result with numpy from the layout. Prints, one per line: the model bytes as
// hex, the private copy after the scale as hex, the data block's offset and
// size from enemy_model_block, the answer of en53_patch_model_ambient for
// `value`, and the private copy after that patch as hex.
//
//   model-bytes-probe sx sy sz value
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "bridge/bind_scope.h"
#include "bridge/module_model_services.h"
#include "fixtures/bare_world.h"
#include "fixtures/enemy_model_bytes.h"

namespace {

void print_hex(const std::vector<std::uint8_t>& bytes) {
  for (std::uint8_t b : bytes) std::printf("%02x", b);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const orvek::NJS_VECTOR scale{std::strtof(argv[1], nullptr), std::strtof(argv[2], nullptr),
                                std::strtof(argv[3], nullptr)};
  const std::int32_t value = std::atoi(argv[4]);
  std::vector<fixtures::Vec3> positions;
  for (int i = 0; i < 9; ++i) positions.push_back({1.25f * i - 3.0f, 0.1f * i * i, -7.5f + i / 3.0f});
  const fixtures::MdlLayout mdl = fixtures::enemy_model_mdl(
      {{positions, {5, 1, 5, 0xFF, 5}}, {{{1, 1, 1}, {2, 2, 2}}, {18, 0, 2, 0, 1, 1, 1, 1, 2, 0, 19, 0, 3, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0xFF, 0}}});
  const std::unique_ptr<orvek::PlayerAsset> asset = fixtures::asset_with_model_bytes(mdl.bytes);

  fixtures::BareWorld b;
  orvek::WorldEntity& e = b.world.entity(orvek::kEntityCharacter, 1);
  e.has_enemy_work = 1;
  e.enemy_work.handle = reinterpret_cast<std::uint64_t>(&e);
  e.model = asset.get();
  e.node_poses = asset->rest_poses;
  b.world.install_services();
  e.enemy_work.svc = &b.world.enemy_services;
  orvek::OneShotEntry entry(b.world);

  const orvek::NJS_VECTOR unit{1, 1, 1};
  if (gkEne13_ScaleModel(&e.enemy_work, 0, &unit, &scale) != 1) return 3;
  print_hex(mdl.bytes);
  print_hex(e.model_bytes_copy);
  void* block = nullptr;
  std::int32_t size = 0;
  if (enemy_model_block(&e.enemy_work, 0, 0, &block, &size) != 1) return 4;
  std::printf("%td %d\n", static_cast<const std::uint8_t*>(block) - e.model_bytes_copy.data(), size);
  std::printf("%d\n", en53_patch_model_ambient(&e.enemy_work, 0, value));
  print_hex(e.model_bytes_copy);
  return 0;
}
