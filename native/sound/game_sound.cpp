#include "sound/game_sound.h"

#include <utility>

namespace orvek {

GameSound::GameSound(std::filesystem::path data_root, std::filesystem::path mods_root, std::int32_t disc)
    : data_root_(std::move(data_root)), mods_root_(std::move(mods_root)), disc_(disc) {}

void GameSound::record(const SoundRequestRecord& request, std::string_view routine) {
  requests_.push_back(request);
  std::string text(routine);
  text += ": not built yet";
  if (!not_built_.contains(text)) not_built_.insert(std::move(text));
}

bool sound_play_se(GameSound& sound, std::int32_t bank, std::int32_t program, std::int32_t channel,
                   std::int32_t flag) {
  sound.record({SoundRequestRecord::Kind::room_se, {bank, program, channel, flag}, {}}, "sound_play_se");
  return false;
}

void sound_play_arms_slot10_se(GameSound& sound, std::uint32_t attachment, const NJS_VECTOR& position,
                               std::uint32_t parameter) {
  sound.record({SoundRequestRecord::Kind::arms_slot10_se,
                {static_cast<std::int32_t>(attachment), static_cast<std::int32_t>(parameter), 0, 0},
                position},
               "sound_play_arms_slot10_se");
}

void sound_background_play(GameSound& sound, std::int32_t slot, std::int32_t parameter, std::int32_t fade) {
  sound.record({SoundRequestRecord::Kind::background, {slot, parameter, fade, 0}, {}}, "sound_background_play");
}

}  // namespace orvek
