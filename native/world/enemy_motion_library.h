#pragma once
// Enemy motion libraries: per character identity, the places of its motion
// clips in the World's room bytes. A clip is decoded the first time it is
// asked for and then held at a fixed address for the World's life; the split
// clips of the first enemy family are joined once per key and held as well.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/asset_view.h"
#include "assets/motion_clip.h"

namespace orvek {

struct EnemyClip {
  std::uint64_t offset = 0;   // of the clip's bytes in the room bytes
  std::uint32_t length = 0;   // 0: an empty clip
};

// A clip the room's enemy library does not hold: an empty entry, a clip
// past its end, no library for the character, or the missing upper half of
// a split clip. `clip` names the clip that is missing. Callers that can go
// on without the clip catch this type; decoding errors of clips that are
// there are other exceptions.
struct MissingEnemyClip : std::runtime_error {
  MissingEnemyClip(const std::string& text, std::uint32_t missing) : std::runtime_error(text), clip(missing) {}
  std::uint32_t clip;
};

// The gap text for a clip the room's enemy library lacks.
std::string missing_clip_report(std::uint32_t clip);

struct EnemyMotionLibrary {
  std::vector<EnemyClip> clips;                   // the clip number is the index
  std::map<std::uint32_t, DecodedMotion> decoded;  // clips decoded so far
  std::map<std::uint32_t, DecodedMotion> merged;   // key = upper clip + lower clip * 1024
  SharedMotionBudget* budget = nullptr;            // the World's decode budget, when it set one

  // The clip decoded from the room bytes, cached. A clip outside `clips` is
  // std::out_of_range, an empty one "empty built-in enemy motion" (as a
  // MissingEnemyClip); a clip
  // leaving the room bytes and decoding errors pass through, and a failed
  // decode caches nothing. With a budget, a clip that would take it past its
  // limit is refused before it is decoded.
  const DecodedMotion& decoded_clip(std::uint32_t clip, AssetView room_bytes);
};

// The frame count of a motion block, or 0 when it does not start with "MTN".
// A motion header outside the bytes throws the bounded-read errors.
std::uint32_t motion_block_frames(AssetView bytes);

}  // namespace orvek
