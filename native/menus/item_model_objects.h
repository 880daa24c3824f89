#pragma once
// The object tree of an item model, as the item view and the file folder
// need it: each object's flags, position, angles and its first-child and
// next-sibling links turned into object indices.
//
// Item file layout: the model data starts at byte 4 + the u16 at byte 8; the
// u16 at byte 10 is the object count (1..4096); the u32 at byte 16 is the
// object table's offset from the model data start. An object is 52 bytes:
// u32 flags, f32 x, y, z at 8, three u32 angles at 20, and the first-child
// and next-sibling links at 44 and 48 (offsets from the model data start,
// 0xFFFFFFFF none; a link that does not land exactly on an object of the
// table counts as none).
#include <cstdint>
#include <vector>

#include "assets/asset_view.h"

namespace orvek {

inline constexpr std::int32_t kNoItemObject = -1;
inline constexpr std::uint32_t kItemObjectHidden = 0x8;  // object flag: not drawn

struct ItemModelObject {
  std::uint32_t flags = 0;  // bits 0 and 1 are cleared when read
  float position[3] = {};
  std::int32_t angle[3] = {};
  std::int32_t child = kNoItemObject;
  std::int32_t sibling = kNoItemObject;
};

struct ItemModelObjects {
  std::vector<ItemModelObject> objects;

  ItemModelObjects() = default;
  // Reads the table; throws "invalid item model object count", "nonfinite
  // asset coordinate" or the asset view's bounds errors.
  explicit ItemModelObjects(AssetView model);
};

}  // namespace orvek
