#pragma once
// GameSound: the running game's sound context, and the sound requests the
// world makes of it.
//
// Stand-in: until the synthesiser, the sound banks and the mixer exist, the
// context is a recording null sound. Each request is kept in order, with its
// arguments, and nothing sounds; a request that reports whether it played
// answers that it did not. The state belongs to the instance, so a temporary
// world's sound never mixes with the running one's.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/vector.h"

namespace orvek {

// One request as it was made.
struct SoundRequestRecord {
  enum class Kind : std::uint8_t {
    room_se,         // sound_play_se: bank, program, channel, flag
    arms_slot10_se,  // sound_play_arms_slot10_se: attachment value, position, parameter
    background,      // sound_background_play: slot, parameter, fade
  };
  Kind kind = Kind::room_se;
  std::int32_t args[4] = {};
  NJS_VECTOR position{};
};

class GameSound {
 public:
  // The data root, the mods directory (empty without mods) and the disc
  // index (0, or 1 for the second disc).
  GameSound(std::filesystem::path data_root, std::filesystem::path mods_root, std::int32_t disc);

  const std::filesystem::path& data_root() const { return data_root_; }
  const std::filesystem::path& mods_root() const { return mods_root_; }
  std::int32_t disc() const { return disc_; }

  // Every request so far, in the order made.
  const std::vector<SoundRequestRecord>& requests() const { return requests_; }
  void clear_requests() { requests_.clear(); }
  // "<request>: not built yet" for every kind of request made so far.
  const std::set<std::string, std::less<>>& not_built() const { return not_built_; }

  void record(const SoundRequestRecord& request, std::string_view routine);

 private:
  std::filesystem::path data_root_;
  std::filesystem::path mods_root_;
  std::int32_t disc_ = 0;
  std::vector<SoundRequestRecord> requests_;
  std::set<std::string, std::less<>> not_built_;
};

// Plays program `program` of sound-effect bank `bank` on room effect channel
// `channel`; false when nothing was played.
bool sound_play_se(GameSound& sound, std::int32_t bank, std::int32_t program, std::int32_t channel,
                   std::int32_t flag);
// Plays the weapon's continuous sound (its attachment value) at a position on
// sound-effect slot 10.
void sound_play_arms_slot10_se(GameSound& sound, std::uint32_t attachment, const NJS_VECTOR& position,
                               std::uint32_t parameter);
// Starts or stops background sound slot 0..2 with a parameter and a fade time.
void sound_background_play(GameSound& sound, std::int32_t slot, std::int32_t parameter, std::int32_t fade);

}  // namespace orvek
