// The three model-byte walkers of the enemy modules (the vertex scale, the
// data block and the byte count) on arbitrary bytes held as a work's model:
// every answer is a refusal or lies inside the work's private copy, and no
// walk reads or writes outside it (AddressSanitizer watches the copy, which
// is sized exactly). The first byte picks the object and the counted value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bridge/bind_scope.h"
#include "bridge/module_model_services.h"
#include "fixtures/bare_world.h"
#include "fixtures/enemy_model_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::unique_ptr<orvek::PlayerAsset> asset = fixtures::asset_with_model_bytes({});
  const std::uint8_t pick = data[0];
  asset->model_bytes.assign(data + 1, data + size);

  fixtures::BareWorld b;
  orvek::WorldEntity& e = b.world.entity(orvek::kEntityCharacter, 1);
  e.has_enemy_work = 1;
  e.enemy_work.handle = reinterpret_cast<std::uint64_t>(&e);
  e.model = asset.get();
  e.node_poses = asset->rest_poses;
  b.world.install_services();
  e.enemy_work.svc = &b.world.enemy_services;
  orvek::OneShotEntry entry(b.world);
  ORVEK_ENEMY_WORK* work = &e.enemy_work;

  const orvek::NJS_VECTOR scale{2.0f, -1.0f, 0.5f};
  const std::int32_t object = pick & 0x7;
  gkEne13_ScaleModel(work, object % static_cast<std::int32_t>(e.node_poses.size()), &scale, &scale);
  if (!e.model_bytes_copy.empty() && e.model_bytes_copy.size() != asset->model_bytes.size()) std::abort();
  void* block = nullptr;
  std::int32_t length = 0;
  if (enemy_model_block(work, 0, object, &block, &length)) {
    const auto* at = static_cast<const std::uint8_t*>(block);
    const std::uint8_t* begin = e.model_bytes_copy.data();
    if (at < begin || at > begin + e.model_bytes_copy.size()) std::abort();
    if (static_cast<std::size_t>(length) != e.model_bytes_copy.size() - static_cast<std::size_t>(at - begin))
      std::abort();
  }
  const std::int32_t patched = en53_patch_model_ambient(work, 0, pick >> 3);
  if (patched != 0 && patched != 1) std::abort();
  return 0;
}
