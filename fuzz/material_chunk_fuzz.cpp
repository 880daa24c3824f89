// Fuzzed bytes as the polygon list of family 22's model parts: the walk to
// the n-th material chunk and the colour wave's writes over every part stay
// inside the list, whatever its chunk types and sizes (the 16-bit size is
// unsigned, type 255 ends the list, a header past the end gives no chunk).
//
// Input: u8 chunk number, u8 ring-attack frame, then the list's bytes. The
// list is copied into a buffer of exactly its size, so that AddressSanitizer
// sees any read or write past it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en22.h"
#include "enemies/module_bindings.h"

namespace {

std::uint8_t* list = nullptr;
std::int32_t list_size = 0;

std::int32_t polygon_list(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t, void** out, std::int32_t* size) {
  *out = list;
  *size = list_size;
  return 1;
}
std::int32_t start_effect(const void*, const orvek::NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t) {
  return 3;
}
void set_effect(std::int32_t, std::uint32_t, const void*) {}
void ignore_report(const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t n = data[0];
  const std::int32_t frame = data[1] % 80;
  const std::size_t bytes = size - 2;
  std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes ? bytes : 1]);
  if (bytes) std::memcpy(copy.get(), data + 2, bytes);
  list = copy.get();
  list_size = static_cast<std::int32_t>(bytes);

  ORVEK_EN22_CHUNK chunk{};
  if (orvek_en22_find_material_chunk(list, list_size, n, &chunk)) {
    // The chunk's colour and the bytes after its header lie inside the list.
    if (chunk.colour < list || chunk.bytes < 0 || chunk.colour + chunk.bytes > list + list_size) std::abort();
    if (chunk.type < 17 || chunk.type > 23) std::abort();
  }

  ORVEK_ENEMY_SERVICES services{};
  services.report = &ignore_report;
  ORVEK_EN22_SERVICES table{};
  table.slot[0] = reinterpret_cast<void (*)()>(&start_effect);
  table.slot[1] = reinterpret_cast<void (*)()>(&set_effect);
  table.slot[5] = reinterpret_cast<void (*)()>(&polygon_list);
  orvek_en22_set_services(&table);
  ORVEK_ENEMY_WORK work{};
  work.id = 22;
  work.svc = &services;
  ORVEK_EN22_EXP0 record{};
  record.wave = n % 40;
  work.exp0 = &record;
  gkEne22_GetDengekiColorAddr(&work, 0);
  gkEne22_GetDengekiColorAddr(&work, frame);
  gkEne22_GetMaterialChunk(&work, 1 + n % 6, n, &chunk);
  orvek_en22_set_services(nullptr);
  return 0;
}
