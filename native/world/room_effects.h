#pragma once
// Room effects: the fires, steam, lights and monitors a room file carries,
// alive from the moment the room is entered. While the World is built they
// become the first slots of the effect table with their kind-4 entities,
// take their textures from the room's texture-bundle table (shared with the
// room actors) and are linked to the player, a character, an object, an item
// or another room effect. The common effect file adds the effect models,
// textures and shadow models that every room shares.
#include <cstdint>
#include <string>

namespace orvek {

class World;
struct RoomTableCursor;

inline constexpr std::uint64_t kRoomEffectRecordBytes = 68;
inline constexpr std::uint32_t kMaxRoomEffects = 512;
// Largest common effect file read.
inline constexpr std::uint64_t kMaxCommonEffectFileBytes = 8388608;

// The room's effect table into eff, efid and effect_links, the effects'
// textures into effect_textures, then the links resolved against the
// entities built so far. `room_name` is the checked "RM_" and four digits.
// Throws "too many original room effects" above 512 records, the bounded-read
// errors and those of the texture bundle decoder and the texture overrides.
void build_room_effects(World& world, RoomTableCursor& cursor, const std::string& room_name);

// Reads data_root/archives/SYSTEM/0001.bin when it is a regular file: the
// four common group blocks, the common textures, the shadow models and the
// texture keys they provide. A missing file (or one of unknown type) is
// skipped; another failure of its status throws the file-system error of
// "status". Nothing happens without a data root.
void load_common_effect_assets(World& world);

}  // namespace orvek
