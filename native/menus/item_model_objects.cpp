/*
 * Turns the object table of an item model into a vector whose child and sibling links are indices
 * instead of byte offsets. The constructor checks the count and asks the view for the whole
 * table's range before it sizes the vector, so a bad header throws before storage is set aside for
 * it.
 */
#include "menus/item_model_objects.h"

#include <stdexcept>

namespace orvek {

namespace {

constexpr std::uint64_t kItemObjectBytes = 52;
constexpr std::uint32_t kItemObjectsMax = 4096;

// The index of the object a link points at, or none.
std::int32_t item_object_index(std::uint32_t link, std::uint64_t table, std::uint32_t count) {
  // Testing link < table first keeps the unsigned subtraction below from wrapping. With the table
  // at 100 and 3 objects, 152 gives 1; 150 and 256 give none.
  if (link == 0xFFFFFFFFu || link < table) return kNoItemObject;
  const std::uint64_t from_table = link - table;
  if (from_table % kItemObjectBytes != 0 || from_table / kItemObjectBytes >= count) return kNoItemObject;
  return std::int32_t(from_table / kItemObjectBytes);
}

}  // namespace

ItemModelObjects::ItemModelObjects(AssetView model) {
  const std::uint64_t data = 4 + std::uint64_t(model.u16(8));
  const std::uint32_t count = model.u16(10);
  if (count < 1 || count > kItemObjectsMax) throw std::runtime_error("invalid item model object count");
  const std::uint32_t table_offset = model.u32(16);
  const std::uint64_t table = model.relative(data, table_offset, std::uint64_t(count) * kItemObjectBytes);
  objects.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint64_t at = table + i * kItemObjectBytes;
    ItemModelObject& o = objects[i];
    o.flags = model.u32(at) & ~3u;
    for (int k = 0; k < 3; ++k) {
      o.position[k] = model.f32(at + 8 + 4 * k);
      o.angle[k] = model.s32(at + 20 + 4 * k);
    }
    o.child = item_object_index(model.u32(at + 44), table_offset, count);
    o.sibling = item_object_index(model.u32(at + 48), table_offset, count);
  }
}

}  // namespace orvek
