/*
 * Turns a SAVEFILE into its fixed 0x838-byte form and back. savefile_serialize and savefile_parse
 * walk the fields in the same order, and since the bytes carry no tags, that order is the format:
 * a field moved, added or resized in one must change in the other. Going field by field keeps
 * struct padding and the machine's byte order out of the file.
 */
#include "session/savefile.h"

#include <stdexcept>

#include "session/save_bytes.h"

namespace orvek {

void savefile_reset(SAVEFILE& record) { record = SAVEFILE{}; }

std::vector<std::uint8_t> savefile_serialize(const SAVEFILE& r) {
  std::vector<std::uint8_t> out;
  out.reserve(kSavefileSize);
  SaveBytesWriter w(out);
  w.u32(r.version);
  w.u32(r.save_count);
  for (const std::uint8_t b : {r.player, r.stage, r.room, r.variant, r.spawn, r.camera, r.floor_level, r.reserved_15})
    w.u8(b);
  w.u32(r.game_mode);
  // The banks are stored in the order 1, 7, 9, 3, 2, 8, not by number; sorting these lines would
  // break existing saves.
  w.words(r.bank1);
  w.words(r.bank7);
  w.words(r.bank9);
  w.words(r.bank3);
  w.words(r.bank2);
  w.words(r.bank8);
  w.words(r.items);
  w.words(r.status);
  w.f32(r.x);
  w.f32(r.y);
  w.f32(r.z);
  w.u32(r.facing);
  w.bytes(r.weapons.data(), r.weapons.size());
  // The cast keeps the bits, so -1 is stored as FF FF and the signed cast in the parse restores
  // it.
  for (const std::int16_t hp : r.hp) w.u16(static_cast<std::uint16_t>(hp));
  w.u32(r.enemy_position_slots);
  w.u32(r.game_time);
  w.u32(r.play_time);
  w.u16(static_cast<std::uint16_t>(r.item20_uses));
  w.u16(static_cast<std::uint16_t>(r.retry_count));
  w.u16(r.reserved_2096);
  w.u16(r.reserved_2098);
  w.u32(r.reserved_2100);
  return out;
}

SAVEFILE savefile_parse(const std::uint8_t* bytes, std::size_t size) {
  // The size must match exactly, so a longer input is refused as well as a shorter one.
  if (size != kSavefileSize) throw std::runtime_error("SAVEFILE must be 0x838 bytes");
  SaveBytesReader in(bytes, size, "SAVEFILE must be 0x838 bytes");
  SAVEFILE r;
  savefile_reset(r);
  r.version = in.u32();
  r.save_count = in.u32();
  for (std::uint8_t* b : {&r.player, &r.stage, &r.room, &r.variant, &r.spawn, &r.camera, &r.floor_level, &r.reserved_15})
    *b = in.u8();
  r.game_mode = in.u32();
  in.words(r.bank1);
  in.words(r.bank7);
  in.words(r.bank9);
  in.words(r.bank3);
  in.words(r.bank2);
  in.words(r.bank8);
  in.words(r.items);
  in.words(r.status);
  r.x = in.f32();
  r.y = in.f32();
  r.z = in.f32();
  r.facing = in.u32();
  // The container's own size sets how many bytes are taken, here as in the words calls.
  for (std::uint8_t& wno : r.weapons) wno = in.u8();
  for (std::int16_t& hp : r.hp) hp = static_cast<std::int16_t>(in.u16());
  r.enemy_position_slots = in.u32();
  r.game_time = in.u32();
  r.play_time = in.u32();
  r.item20_uses = static_cast<std::int16_t>(in.u16());
  r.retry_count = static_cast<std::int16_t>(in.u16());
  r.reserved_2096 = in.u16();
  r.reserved_2098 = in.u16();
  r.reserved_2100 = in.u32();
  return r;
}

SAVEFILE savefile_parse(const std::vector<std::uint8_t>& bytes) { return savefile_parse(bytes.data(), bytes.size()); }

SaveSpawn savefile_room_spawn(const SAVEFILE& r) {
  // The initialisers go by position: floor_level comes before spawn and camera here, unlike in the
  // saved bytes.
  return SaveSpawn{r.x, r.y, r.z, r.facing, r.floor_level, r.spawn, r.camera};
}

}  // namespace orvek
