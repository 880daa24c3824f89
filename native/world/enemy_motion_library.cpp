/*
 * Decodes enemy clips on first request and keeps them by clip number, and reads a motion block's
 * frame count without decoding the block.
 */
#include "world/enemy_motion_library.h"

namespace orvek {

std::string missing_clip_report(std::uint32_t clip) {
  return "MTN " + std::to_string(clip) + " missing from the room enemy library";
}

const DecodedMotion& EnemyMotionLibrary::decoded_clip(std::uint32_t clip, AssetView room_bytes) {
  const EnemyClip& place = clips.at(clip);
  if (place.length == 0) throw MissingEnemyClip("empty built-in enemy motion", clip);
  const auto found = decoded.find(clip);
  if (found != decoded.end()) return found->second;
  std::uint64_t clip_bytes = 0;
  DecodedMotion motion = budget ? decode_player_motion(room_bytes.sub(place.offset, place.length), clip_bytes, *budget)
                                : decode_player_motion(room_bytes.sub(place.offset, place.length), clip_bytes);
  // Map nodes stay put on later inserts, so references handed out earlier hold until their own
  // entry is erased.
  return decoded.emplace(clip, std::move(motion)).first->second;
}

std::uint32_t motion_block_frames(AssetView bytes) {
  for (std::uint64_t k = 0; k < 3; ++k)
    if (bytes.u8(k) != static_cast<std::uint8_t>("MTN"[k])) return 0;
  const std::uint64_t base = bytes.u16(4);
  bytes.check(base, 0);
  // Two hops lead to the header: the u16 at 4 gives a base, and the u32 at 8 counts from that
  // base.
  const std::uint64_t header = bytes.relative(base, bytes.u32(8), 12);
  return bytes.u32(header + 4);
}

}  // namespace orvek
