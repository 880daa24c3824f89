// Music and voice lines from ADX files: decoded whole and played as host
// clips on the two stream voices, voice 0 for the music, voice 1 for voice
// lines; the music of a room is remembered for the next one.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "assets/fs_error.h"
#include "assets/texture_overrides.h"
#include "sound/adx.h"
#include "sound/fixed_index.h"
#include "sound/game_sound.h"

namespace orvek {

namespace {

constexpr std::uint64_t kMaxStreamBytes = 0x2000000;  // 32 MiB
constexpr std::int32_t kMaxStreamFadeTicks = 18000;
constexpr std::uint32_t kMusicVoice = 0;
constexpr std::size_t kMusicRamp = kFirstStreamRamp;
// These three values are what music_change_flags takes here: the request and stop functions write
// 8, 2 or 1, and sound_resume_bgm reads the field and sets it back to 0.
constexpr std::int32_t kMusicNewNumber = 8;
constexpr std::int32_t kMusicNewLevel = 2;
constexpr std::int32_t kResumeFadeTime = 120;
constexpr std::int32_t kResumeLevelSteps = 42;
constexpr std::int32_t kResumeBgmHandleSteps = 45;
constexpr std::uint32_t kVoiceLineVoice = 1;
constexpr std::int32_t kAdvMusicOffset = 8;
constexpr std::int32_t kAdvMusicLevel = -45;
constexpr std::int32_t kMusicStop = 1;
constexpr std::uint32_t kMovieVolumeSlot = 7;

// A mod's .adx replaces the archive's .bin only when it is a regular file; a directory of that
// name falls through to the data root. The archive path is returned without a check, so a missing
// file shows up only when it is read.
std::filesystem::path streams_file(const GameSound& sound, std::string_view directory, std::uint32_t number) {
  const std::string stem = archive_entry_name(number);
  if (!sound.mods_root().empty()) {
    const std::filesystem::path mod = sound.mods_root() / "audio" / std::string(directory) / (stem + ".adx");
    if (fs_status(mod).type() == std::filesystem::file_type::regular) return mod;
  }
  return sound.data_root() / "archives" / std::string(directory) / (stem + ".bin");
}

}  // namespace

std::string sound_stream_dir(const GameSound& sound, std::string_view name) {
  return std::string(name) + sound_pack_digit(sound);
}

void sound_play_adx_stream(GameSound& sound, std::uint32_t voice, std::string_view directory, std::uint32_t number,
                           float gain, bool loop, std::int32_t fade_in) {
  const auto scope =
      sound.request("sound_play_adx_stream", {voice, number, static_cast<std::int64_t>(gain * 100.0f), loop, fade_in});
  // Voices 0 and 1 are the ones sound_open_movie_stream resets and claims, so a request for either
  // throws until sound_close_movie_stream gives them back.
  if (voice <= 1 && sound.movie_owns_streams)
    throw std::runtime_error("ADX stream requested while movie owns the streams");
  if (fade_in > kMaxStreamFadeTicks) throw std::runtime_error("audio fade too long");
  // Reading and decoding come before sound_play_clip, so a file that fails here throws while the
  // voice's slot is still untouched.
  auto clip = std::make_shared<PcmClip>(decode_adx(read_asset(streams_file(sound, directory, number), kMaxStreamBytes)));
  // A clip with an empty loop range plays once even when the caller asks for a loop.
  const bool looping = loop && clip->loop_start < clip->loop_end;
  sound_play_clip(sound, voice, std::move(clip), gain, looping);
  // This must follow sound_play_clip, which is handed the full gain; the slot is then put back to
  // 0 for the fade. Zero and negative fades skip it, which also keeps the unsigned cast below in
  // range.
  if (fade_in > 0) {
    AudioSlot& slot = sound.audio_slots[voice];
    slot.gain = 0;
    slot.gain_frames = static_cast<std::uint32_t>(fade_in) * kFramesPerGameTick;
  }
  sound.audio_played.push_back(std::string(directory) + "/" + archive_entry_name(number));
}

// A fade of -1 leaves the ramp as it stands and starts the new file at its current level. Any
// other fade drops the stream to -127 and sets the ramp rising to the target.
void sound_play_music_stream(GameSound& sound, std::string_view directory, std::uint32_t number, std::int32_t fade,
                             std::int32_t level) {
  const auto scope = sound.request("sound_play_music_stream", {number, fade, level});
  LevelRamp& ramp = sound.ramps[kMusicRamp];
  if (fade != -1) {
    // Levels are raised by 20 and capped at 0: -45 gives -25, while -20 and above give 0. The
    // result is kept because sound_stream_fade later rises to it.
    sound.saved_music_levels[0] = static_cast<float>(level < -20 ? level + 20 : 0);
    sound_set_stream_level(sound, 0, -127);
    ramp.level_target = sound.saved_music_levels[0];
    ramp.level_ticks = sound_packed_steps(fade + 1);
    // The step is what one tick takes off the level, so a rise has a negative step: from -127 to
    // -25 over 51 ticks it is -2.
    ramp.level_step = (ramp.level - ramp.level_target) / static_cast<float>(ramp.level_ticks);
    ramp.level_state = kRampRising;
  }
  sound_play_adx_stream(sound, kMusicVoice, directory, number, 1.0f, true, 0);
  // The clip was started at gain 1.0, so the ramp's level has to be applied after it.
  sound_set_stream_level(sound, 0, ramp.level);
}

void sound_play_bgm(GameSound& sound, std::int32_t n, std::int32_t fade, std::int32_t level) {
  const auto scope = sound.request("sound_play_bgm", {n, fade, level});
  sound_play_music_stream(sound, sound_stream_dir(sound, "BGM"), static_cast<std::uint32_t>(n), fade, level);
  // Number and level are recorded only once the stream has started; if it throws, the previous
  // ones remain.
  sound.bgm_number = n;
  sound.bgm_level = level;
}

// Carries out what sound_request_adv_music or sound_stop_adv_music left pending. A new number
// takes precedence over a new level, and a stop matches neither branch, so it starts nothing. If
// the new stream throws, the flags stay set and the fades below are not reached.
void sound_resume_bgm(GameSound& sound) {
  const auto scope = sound.request("sound_resume_bgm");
  sound.room_load_hold = 0;
  if (sound.music_change_flags & kMusicNewNumber) {
    sound_play_music_stream(sound, sound_stream_dir(sound, "BGM"), static_cast<std::uint32_t>(sound.bgm_number),
                            kResumeFadeTime, sound.bgm_level);
  } else if (sound.music_change_flags & kMusicNewLevel) {
    LevelRamp& ramp = sound.ramps[kMusicRamp];
    // The fraction is dropped towards zero before the step is worked out: -30.7 becomes -30, and a
    // target of -72 then gives a step of exactly 1.
    ramp.level = std::trunc(ramp.level);
    ramp.level_target = static_cast<float>(sound.bgm_level);
    ramp.level_ticks = kResumeLevelSteps;
    ramp.level_step = (ramp.level - ramp.level_target) / static_cast<float>(kResumeLevelSteps);
    ramp.level_state = kRampRising;
  }
  sound.music_change_flags = 0;
  sound_resume_background(sound, kResumeFadeTime);
  sound_group_fade(sound, kRampRising, 0xA3, kResumeFadeTime);
  // What a door left on the BGM handle fades out.
  LevelRamp& bgm = sound.ramps[kFirstMidiRamp + 2];
  bgm.level_target = -127;
  bgm.level_ticks = kResumeBgmHandleSteps;
  // This is level minus target with the target at -127: from level 0 the step is 127 / 45, about
  // 2.82.
  bgm.level_step = (bgm.level + 127) / static_cast<float>(kResumeBgmHandleSteps);
  bgm.level_state = kRampFalling;
}

void GameSound::sound_play_adv_music(std::int32_t n) {
  const auto scope = request("sound_play_adv_music", {n});
  // The game-over screen's music: a file that cannot play is reported, the screen goes on.
  sound_guarded(*this, "sound_play_adv_music", [n](GameSound& sound) {
    // The offset shifts n within the ADV directory: n = 2 plays number 10. Both assignments after
    // the call are skipped if it throws, so the old number and level survive a failed file.
    sound_play_music_stream(sound, "ADV", static_cast<std::uint32_t>(n + kAdvMusicOffset), 1, kAdvMusicLevel);
    sound.bgm_number = n + kAdvMusicOffset;
    sound.bgm_level = kAdvMusicLevel;
  });
}

// Plays nothing itself: it notes the change for sound_resume_bgm. Asking again for the current
// number and level leaves the flags alone. The flags are assigned, not combined, so a new number
// after a stop replaces the stop.
void sound_request_adv_music(GameSound& sound, std::int32_t n, std::int32_t level) {
  const auto scope = sound.request("sound_request_adv_music", {n, level});
  if (n != sound.bgm_number) {
    sound.bgm_number = n;
    sound.music_change_flags = kMusicNewNumber;
  } else if (level != sound.bgm_level) {
    sound.music_change_flags = kMusicNewLevel;
  }
  // Stored last, because the comparison above needs the old level.
  sound.bgm_level = level;
}

void sound_stop_adv_music(GameSound& sound) {
  const auto scope = sound.request("sound_stop_adv_music");
  sound.music_change_flags = kMusicStop;
  sound.bgm_number = -1;
  sound.bgm_level = -127;
}

// Rising aims at the channel's saved level and falling at -127; any other kind keeps the target
// already there. The step comes last since it depends on both target and ticks: falling from -27
// over 50 ticks gives 2.
void sound_stream_fade(GameSound& sound, std::uint32_t channel, std::int32_t kind, std::int32_t time) {
  LevelRamp& ramp = fixed_at(sound.ramps, std::size_t{kFirstStreamRamp} + channel);
  ramp.level_ticks = sound_packed_steps(time);
  if (kind == kRampRising) ramp.level_target = sound.saved_music_levels[channel];
  if (kind == kRampFalling) ramp.level_target = -127;
  ramp.level_state = kind;
  ramp.level_step = (ramp.level - ramp.level_target) / static_cast<float>(ramp.level_ticks);
}

// Mode 0 plays the line at the level of its position, mode 1 plays it with a fade or at level 0,
// and mode 2 only updates the level of whatever the voice holds. The result is false only when
// starting the line failed; a bad mode throws.
bool PlayVoiceEx2(GameSound& sound, std::int32_t number, const NJS_VECTOR& position, std::int32_t mode,
                  std::int32_t time) {
  const auto scope = sound.request_at("PlayVoiceEx2", position, {number, mode, time});
  if (mode < 0 || mode > 2) throw std::runtime_error("PlayVoiceEx2 mode outside the original switch");
  LevelRamp& line = sound.ramps[kFirstStreamRamp + kVoiceLineVoice];
  if (mode == 0 || mode == 2) {
    // Where the speaker stands: the direction and distance terms alone.
    line.level = static_cast<float>(sound_position_level(sound, position, true).level);
  } else if (time != 0) {
    sound_stream_fade(sound, kVoiceLineVoice, kRampRising, time);
  } else {
    line.level = 0;
  }
  AudioSlot& slot = sound.audio_slots[kVoiceLineVoice];
  if (mode != 2) {
    // This also catches the refusal while a movie owns the streams. The level or ramp set above
    // stays changed after a failure.
    try {
      sound_play_adx_stream(sound, kVoiceLineVoice, sound_stream_dir(sound, "VOICE"), static_cast<std::uint32_t>(number),
                            1.0f, false, 0);
    } catch (const std::exception& e) {
      sound.audio_unavailable.push_back("VOICE/" + std::to_string(number) + ": " + e.what());
      return false;
    }
  }
  // Applied after the start, which used gain 1.0. In mode 2 the slot may hold no clip; then
  // nothing changes and the call still returns true.
  if (slot.clip) slot.gain = sound_level_gain(line.level);
  return true;
}

void sound_open_movie_stream(GameSound& sound) {
  const auto scope = sound.request("sound_open_movie_stream");
  if (sound.movie_owns_streams) return;
  sound_reset_audio_slot(sound, 0);
  sound_reset_audio_slot(sound, 1);
  sound.movie_owns_streams = 1;
}

void sound_close_movie_stream(GameSound& sound) {
  const auto scope = sound.request("sound_close_movie_stream");
  if (!sound.movie_owns_streams) return;
  // Idle ramps keep a fade begun before or during the movie from carrying on into the next stream.
  // Nothing is restarted here.
  for (std::uint32_t c = 0; c < 2; ++c) sound.ramps[kFirstStreamRamp + c].level_state = kRampIdle;
  sound.movie_owns_streams = 0;
}

void sound_set_movie_gain(GameSound& sound, std::int32_t level) {
  const std::int32_t whole = std::clamp(level, -999, 0);
  // Maps -999..0 to 0..32767, which fits 16 bits: level 0 gives 999 * 32.8 = 32767.2, cut to
  // 32767, a volume just under 1; -500 gives 16367, about 0.4995.
  const auto word = static_cast<std::uint16_t>(static_cast<std::int32_t>((whole + 999) * 32.8));
  sound.audio_slots[kMovieVolumeSlot].volume = static_cast<float>(word) / 32768.0f;
}

}  // namespace orvek
