#pragma once
// The running game's sound context: what the host, the world and the screens
// ask of the sound, and the 48 kHz stereo mix the host hands to the audio
// device every tick.
//
// Stand-in: the synthesiser, the sound banks and packs, the voices and the
// streams come with the sound subsystem. Until then a GameSound keeps the
// fields its users read and write, mixes silence (nothing it could play is
// loaded), and is a recording null sound: every request is kept in order with
// its arguments (the oldest dropped beyond kMaxRecordedSoundRequests), a
// request that reports whether it played answers that it did not, and each
// kind of request is named once as "<request>: not built yet" for the report
// at exit. The state belongs to the instance, so a temporary world's sound
// never mixes with the running one's.
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assets/vector.h"
#include "sound/sound_requests.h"

namespace orvek {

// Where sounds are heard from, written by the host each tick.
struct SoundListener {
  float eye_x = 0, eye_y = 0, eye_z = 0;
  float player_x = 0, player_y = 0, player_z = 0;
  std::uint32_t camera_angle = 0;
};

// The progress of one ADX stream slot.
struct AdxStreamProgress {
  std::uint64_t samples_played = 0;
  std::uint32_t sample_rate = 0;
};

// One request as it was made.
struct SoundRequestRecord {
  enum class Kind : std::uint8_t {
    room_se,         // sound_play_se: bank, program, channel, flag
    arms_slot10_se,  // sound_play_arms_slot10_se: attachment value, parameter; position
    background,      // sound_background_play: slot, parameter, fade
    host,            // every other request: its routine and up to four arguments
  };
  Kind kind = Kind::room_se;
  std::int32_t args[6] = {};
  NJS_VECTOR position{};
  std::string routine;  // the request's routine, for every kind
};

inline constexpr std::uint32_t kSoundMixRate = 48000;
inline constexpr std::uint32_t kMaxSoundMixFrames = 480000;
inline constexpr std::size_t kMaxRecordedSoundRequests = 4096;

class GameSound final : public SoundRequests {
 public:
  // The data root, the mods directory (empty without mods) and the disc
  // index (0, or 1 for the second disc). Reads nothing yet.
  GameSound(std::filesystem::path data_root, std::filesystem::path mods_root, std::int32_t disc);

  const std::filesystem::path& data_root() const { return data_root_; }
  const std::filesystem::path& mods_root() const { return mods_root_; }
  std::int32_t disc() const { return disc_; }

  std::uint8_t second_disc = 0;
  std::uint32_t room_sound_case = 0;
  std::int32_t companion_character = -1;
  std::uint32_t output_mode = 0;  // 0 stereo, 1 mono
  std::uint32_t voice_first = 1;  // the event voice group
  std::uint32_t voice_count = 4;
  SoundListener listener;
  std::array<AdxStreamProgress, 2> streams{};
  // Requests that found nothing to play, as texts for the state dump.
  std::vector<std::string> unavailable_requests;
  // The sound pack word the next room load passes on, then clears.
  std::int32_t room_entry_pack = 0;

  // Per-frame volume and pan of the positional voices and of the object
  // requests, with `occlusion` between a source and the listener.
  // Stand-in: the voice scheduler comes with the sound system; each call is
  // noted as not built yet.
  using OcclusionProbe = std::function<int(const NJS_VECTOR& from, const NJS_VECTOR& to)>;
  void sound_update_positional_voices(const OcclusionProbe& occlusion);
  void sound_update_object_requests(const OcclusionProbe& occlusion);

  // The SoundRequests the screens use.
  void sound_play_system_se(std::int32_t n) override;
  void sound_play_player_voice(std::int32_t n) override;
  void sound_play_adv_music(std::int32_t n) override;
  void sound_fade_out_all(bool music, bool reset, std::int32_t ticks) override;
  void sound_play_system_midi(std::uint32_t word) override;

  // Every request so far (at most the last kMaxRecordedSoundRequests), in
  // the order made.
  const std::deque<SoundRequestRecord>& requests() const { return requests_; }
  void clear_requests() { requests_.clear(); }
  // "<request>: not built yet" for every kind of request made so far.
  const std::set<std::string, std::less<>>& not_built() const { return not_built_; }

  // Notes a request made by `routine`.
  void record(SoundRequestRecord request, std::string_view routine);
  // Notes a host request with up to six arguments.
  void record(std::string_view routine, std::initializer_list<std::int64_t> arguments = {});

 private:
  std::filesystem::path data_root_;
  std::filesystem::path mods_root_;
  std::int32_t disc_ = 0;
  std::deque<SoundRequestRecord> requests_;
  std::set<std::string, std::less<>> not_built_;
};

// Plays program `program` of sound-effect bank `bank` on room effect channel
// `channel`; false when nothing was played.
bool sound_play_se(GameSound& sound, std::int32_t bank, std::int32_t program, std::int32_t channel,
                   std::int32_t flag);
// Plays the weapon's continuous sound (its attachment value) at a position on
// sound-effect slot 10.
// Whether it played (nothing can play yet).
bool sound_play_arms_slot10_se(GameSound& sound, std::uint32_t attachment, const NJS_VECTOR& position,
                               std::uint32_t parameter);
// The player's weapon sound word with two words, at a position; `event`
// plays it as an event's sound. Whether it played (nothing can play yet).
bool sound_play_arms_se(GameSound& sound, std::uint32_t word, std::int32_t a, const NJS_VECTOR& position,
                        std::int32_t b, bool event);
// Starts or stops background sound slot 0..2 with a parameter and a fade
// time; whether it played (nothing can play yet).
bool sound_background_play(GameSound& sound, std::int32_t slot, std::int32_t parameter, std::int32_t fade);
// Plays object or door sound `number` of kind 0..5 on object slot 0..2 at a
// position, the two voices of a slot taking turns; false when nothing was
// played (nothing can be yet: the request is recorded with its number, kind,
// slot, extra word and muffled flag and the position). A muffled sound
// plays as heard through a wall.
bool sound_play_object_se(GameSound& sound, std::int32_t number, std::int32_t kind, std::int32_t slot,
                          const NJS_VECTOR& position, std::int32_t extra, bool muffled = false);

// Renders `frames` stereo frames of signed 16-bit samples at 48000 Hz into
// out (2 * frames values). Nothing is loaded that could sound, so the mix is
// silence. More than 480000 frames throws "audio mix too large".
void sound_mix_frames(GameSound& sound, std::vector<std::int16_t>& out, std::uint32_t frames);

// Output mode 0 stereo, 1 mono; above 1 throws "invalid sound mode".
void sound_set_mode(GameSound& sound, std::uint32_t mode);

// The requests below are recorded and do nothing else yet.
void sound_play_system_se(GameSound& sound, std::int32_t n);
void sound_load_room_pack(GameSound& sound, std::uint32_t stage, std::uint32_t room, std::uint32_t sound_case);
void sound_load_player_voice_pack(GameSound& sound, std::int32_t character);
void sound_load_companion_voice_pack(GameSound& sound, std::int32_t character);
void sound_load_se_bank(GameSound& sound, std::uint32_t bank, const std::vector<std::uint8_t>& table);
void sound_resume_bgm(GameSound& sound);
// Starts BGM n with a fade and a volume offset; fades music channel A out.
void sound_play_bgm(GameSound& sound, std::int32_t n, std::int32_t fade, std::int32_t volume);
void sound_fade_music_a(GameSound& sound, std::int32_t ticks);
void sound_host_fade(GameSound& sound, std::uint32_t slot, std::int32_t ticks);
void sound_fade_enemy_voices(GameSound& sound);
// Stores the disc selector of a door packet and loads that disc's common packs.
void sound_load_common_packs(GameSound& sound, std::uint32_t disc);
// Prepares the sounds of door sound `door`; false when the door has none
// (none can be prepared yet).
bool sound_prepare_door(GameSound& sound, std::int32_t door);
// On a door or room change: fades out the door's voice groups.
void sound_door_fade_out(GameSound& sound);
// On a skipped door: tells the driver the music stream of the current mode.
void sound_door_notify_stream(GameSound& sound);
// Entry `entry` of the stream set `set` ("ADV" and the like) on stream slot
// `slot`, at a volume of 0..1, fading in over `fade` ticks.
void sound_play_adx_stream(GameSound& sound, std::uint32_t slot, std::string_view set, std::uint32_t entry,
                           float volume, std::int32_t fade);
// An enemy sound request: sound `se` of the enemy in table slot `enemy` at
// a position, with a priority word and an extra word.
void RequestEnemySeBasic(GameSound& sound, std::int32_t enemy, const NJS_VECTOR& position, std::int32_t se,
                         std::int32_t priority, std::int32_t extra);
// Whether sound `se` of `owner` still plays: nothing sounds yet.
bool sound_se_active(const GameSound& sound, std::int32_t owner, std::int32_t se);
// Voice line n of the partner.
void sound_play_companion_voice(GameSound& sound, std::int32_t n);
// Whether audio slot 0..32 is sounding: nothing sounds yet; false above 32.
bool sound_slot_playing(const GameSound& sound, std::uint32_t slot);
// First voice 0..3 and count of the event voice group; first + count above 5
// gives 1 and 4.
void sound_set_voice_window(GameSound& sound, std::uint32_t first, std::uint32_t count);

// The event sound requests. Each is recorded; those that report whether
// they played answer that they did not (nothing can play yet).
// Music channel B fades out over `ticks` (0 stops it at once).
void sound_fade_music_b(GameSound& sound, std::int32_t ticks);
// Room sound n with program `program` at a position.
bool sound_play_room_object_se(GameSound& sound, std::int32_t n, std::int32_t program, const NJS_VECTOR& position,
                               std::int32_t mode);
bool sound_stop_room_object_se(GameSound& sound, std::int32_t n);
// Voice line `voice` at a position with a mode and a fade time.
void PlayVoiceEx2(GameSound& sound, std::int32_t voice, const NJS_VECTOR& position, std::int32_t mode,
                  std::int32_t time);
void sound_background_stop(GameSound& sound, std::int32_t slot, std::int32_t time);
// A background sound program for slot 0..2; a negative program stops it.
void sound_background_request(GameSound& sound, std::int32_t slot, std::int32_t program);
// Object sounds 0..15; outside them both throw "ObjectInfo[16] outside
// original table".
void sound_clear_object_request(GameSound& sound, std::int32_t object);
std::int32_t sound_request_object_se(GameSound& sound, std::int32_t object, const NJS_VECTOR& position,
                                     std::int32_t level, std::int32_t flags);
// The positional flags of slot `slot` of sound type 0..10; another type
// throws "Set3dSoundFlag slot outside original table".
void Set3dSoundFlag(GameSound& sound, std::int32_t type, std::int32_t slot, std::int32_t flags);
void sound_clear_3d_sound_flags(GameSound& sound);
bool sound_voice_slot_command(GameSound& sound, std::int32_t type, std::int32_t slot, std::int32_t a, std::int32_t b,
                              std::int32_t c);
bool sound_se_slot_command(GameSound& sound, std::int32_t type, std::int32_t slot, std::int32_t a, std::int32_t b,
                           std::int32_t c);
// Enemy sound slots 0..5.
bool sound_play_enemy_slot(GameSound& sound, std::int32_t slot, std::int32_t se, const NJS_VECTOR& position);
void sound_stop_enemy_slot(GameSound& sound, std::int32_t slot);
void sound_stop_adv_music(GameSound& sound);
void sound_request_adv_music(GameSound& sound, std::int32_t n, std::int32_t level);

// A room's sound start: nine default channel records, the voices of MIDI
// slots 3..7 stopped, the event voice window back to first voice 1, count 4.
void reset_room_sound_state(GameSound& sound);

}  // namespace orvek
