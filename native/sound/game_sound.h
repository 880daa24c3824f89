#pragma once
// The running game's sound context: the sound driver and everything the
// game-facing sound requests keep between calls (slot tables in the console
// game's layout, host voices, reverb units, the loaded sound packs, the enemy
// and object sound bookkeeping, the room's sound environment) and the report
// lists "sequence_unavailable", "audio_played" and "audio_unavailable". The
// host creates one from the data root and the mods directory; it loads
// nothing until a room, a door or a sound asks for its packs.
//
// Every request is also kept in order in a log (the oldest dropped beyond
// kMaxRecordedSoundRequests) for the tests and the debug views. A request
// kept through record() is a stand-in: it plays nothing and names itself once
// as "<request>: not built yet" for the report at exit (no request of the
// game is one today).
#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/vector.h"
#include "sound/game_sound_records.h"
#include "sound/sound_driver.h"
#include "sound/sound_requests.h"
#include "sound/spu_reverb.h"

namespace orvek {

// One request as it was made.
struct SoundRequestRecord {
  enum class Kind : std::uint8_t {
    room_se,         // sound_play_se: bank, program, voice
    arms_slot10_se,  // sound_play_arms_slot10_se: attachment value, parameter; position
    background,      // sound_background_play: slot, parameter, fade
    host,            // every other request: its routine and up to six arguments
  };
  Kind kind = Kind::room_se;
  std::int32_t args[6] = {};
  NJS_VECTOR position{};
  std::string routine;  // the request's routine, for every kind
};

inline constexpr std::uint32_t kSoundMixRate = 48000;
inline constexpr std::uint32_t kMaxSoundMixFrames = 480000;
inline constexpr std::size_t kMaxRecordedSoundRequests = 4096;
inline constexpr std::uint32_t kFramesPerDriverUpdate = 200;  // 240 Hz
inline constexpr std::uint32_t kFramesPerRampStep = 800;      // 60 Hz
inline constexpr std::uint32_t kFramesPerGameTick = 1600;     // 30 Hz

class GameSound final : public SoundRequests {
 public:
  GameSound(std::filesystem::path data_root, std::filesystem::path mods_root);
  ~GameSound() override;
  GameSound(const GameSound&) = delete;
  GameSound& operator=(const GameSound&) = delete;

  const std::filesystem::path& data_root() const { return data_root_; }
  const std::filesystem::path& mods_root() const { return mods_root_; }

  // The members in the console game's order.
  std::vector<std::string> sequence_unavailable;  // sequences that failed to start
  std::int32_t companion_voice = -1;              // voice pack 0..3 of the partner, -1 none
  std::vector<std::string> audio_played;          // names of the sounds played, in order
  std::vector<std::string> audio_unavailable;     // sounds that could not play, packs that failed to load
  std::int32_t sound_mode = 0;                    // 0 stereo, 1 mono
  std::uint8_t movie_owns_streams = 0;
  std::int32_t pack_number = 0;  // 0: the pack set "1", else "2"
  SoundDriver driver;
  std::int32_t driver_update_counter = 0;  // frames 0..199 to the next driver update
  std::array<GsSlotInfoSe, kSeSlots> se_slots{};
  std::array<std::uint16_t, kSePorts> se_allocation{};  // per SE bank: voices 0..7 held by SE slots
  std::array<std::uint16_t, kSePorts> se_claims{};      // per SE bank: the voice started since the last flush
  std::array<MidiHandle, kMidiHandles> midi_handles{};
  std::array<std::uint16_t, 7> voice_status{};  // SE banks 0..5 and the sequence players: what sounds
  std::array<std::uint8_t, kSoundVoices> spu_clip_voices{};  // an SPU clip plays on the voice
  std::int32_t next_synthetic_program = 126;
  std::uint8_t common_se_loaded = 0;  // COMMON.MLT installed (or tried) as SE bank 0
  std::int32_t current_weapon_pack = -1;
  std::array<ReverbUnit, 2> reverb_units{};
  std::array<std::int32_t, 2> reverb_modes{};
  ReverbDepthRamp reverb_depth_ramp;
  std::array<AudioSlot, kSoundVoices> audio_slots{};
  std::int32_t system_se_toggle = 2;
  std::array<std::int32_t, 2> voice_window = {1, 4};  // object-request voices, room-sound voices
  std::int32_t bgm_number = -1;
  std::int32_t bgm_level = -127;
  // What the state dump reads of music and streams that nothing sets yet:
  // the music number asked for ahead of bgm_number and the ADX streams' sleep.
  std::int32_t bgm_request = -1;
  std::uint8_t adx_sleeping = 0;
  std::int32_t music_change_flags = 0;  // 8 new BGM waits, 2 new level waits, 1 stop at the next door
  std::map<std::uint32_t, SharedSoundBytes> se_table_records;   // kind 2 per SE bank
  std::map<std::uint32_t, SharedSoundBytes> sound_bank_records;  // kind 1 per sequence-file id
  std::map<std::uint32_t, SharedSoundBytes> sequence_records;    // kind 0 per sequence-file id
  std::int32_t room_pack_member = 0;
  std::map<std::uint32_t, std::uint32_t> se_bank_owners;  // which pack loaded each SE bank
  std::int32_t pending_room_sound_case = 0;  // set by event command 182 and snapshots, read by the next room load
  std::int32_t current_room_sound_case = 0;
  std::uint8_t room_load_hold = 0;
  std::array<std::int32_t, kBackgroundSlots> background_programs = {-1, -1, -1};
  std::array<std::int32_t, kBackgroundSlots> background_flags{};
  std::array<EnemyInfo, kEnemySoundEntries> enemy_info{};
  std::array<EnemyVoiceRequest, kEnemyVoices> enemy_voice_requests{};
  std::array<DeferredBackgroundStart, kBackgroundSlots> deferred_background{};
  std::array<std::uint8_t, kObjectVoices> object_se_toggles{};
  std::int32_t stage_sound_set = 0;
  std::map<std::int32_t, SharedSoundBytes> weapon_pack_cache;
  std::array<LevelRamp, kSoundRamps> ramps{};
  std::array<float, kStreamChannels> saved_music_levels{};  // per stream channel: the level a fade in aims at
  std::array<ObjectRequest, kObjectRequests> object_requests{};
  std::array<ObjectVoice, kObjectVoices> object_voices{};
  std::array<std::int32_t, kObjectRequests> object_request_order{};
  std::int32_t object_request_count = 0;
  std::int32_t host_update_counter = 0;  // frames 0..799 to the next ramp step
  SoundListener listener;
  std::array<std::uint8_t, 13> room_environment{};
  std::int32_t room_reverb_depth = 0;
  std::array<std::int32_t, kSeSlots> se_3d_flags{};
  std::array<std::int32_t, kMidiHandles> midi_3d_flags{};
  std::int32_t stream_3d_flag = 0;
  std::uint8_t arms_se_toggle = 0;  // 0: the next weapon sound on SE slot 8, 1: on 9
  std::uint8_t door_sound_started = 0;  // a door sound has played; it stays set

  // The SoundRequests the screens use.
  void sound_play_system_se(std::int32_t n) override;
  void sound_play_player_voice(std::int32_t n) override;
  void sound_play_adv_music(std::int32_t n) override;
  // Fades out (or, with 0 steps, stops) the music streams and forgets the
  // BGM; with `all` also every SE slot voice and every sequence handle,
  // the object requests and the background programs. Steps are ramp steps.
  void sound_fade_out_all(bool music, bool all, std::int32_t steps) override;
  void sound_play_system_midi(std::uint32_t word) override;

  // Once a frame, while no room is loading: the enemies' pending requests
  // onto the six enemy voices by priority and distance, then the listed
  // object requests onto the object window's handles; `occlusion` gives the
  // level change between the listener and a source.
  using OcclusionProbe = std::function<int(const NJS_VECTOR& from, const NJS_VECTOR& to)>;
  void sound_update_positional_voices(const OcclusionProbe& occlusion);
  void sound_update_object_requests(const OcclusionProbe& occlusion);

  // Every request so far (at most the last kMaxRecordedSoundRequests), in
  // the order made.
  const std::deque<SoundRequestRecord>& requests() const { return requests_; }
  void clear_requests() { requests_.clear(); }
  // "<request>: not built yet" for every stand-in asked for so far.
  const std::set<std::string, std::less<>>& not_built() const { return not_built_; }

  // The log keeps the requests made from outside: what a request asks of
  // other requests on its way is not logged again. A built request opens a
  // scope, which logs it when no other request is under way.
  class RequestScope {
   public:
    explicit RequestScope(GameSound& sound) : sound_(sound) { ++sound_.request_depth_; }
    ~RequestScope() { --sound_.request_depth_; }
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;

   private:
    GameSound& sound_;
  };
  [[nodiscard]] RequestScope request(SoundRequestRecord record, std::string_view routine);
  [[nodiscard]] RequestScope request(std::string_view routine, std::initializer_list<std::int64_t> arguments = {});
  // The same for a request made at a position.
  [[nodiscard]] RequestScope request_at(std::string_view routine, const NJS_VECTOR& position,
                                        std::initializer_list<std::int64_t> arguments);
  // Notes a request in the log (when no other request is under way).
  void log(SoundRequestRecord request, std::string_view routine);
  void log(std::string_view routine, std::initializer_list<std::int64_t> arguments = {});
  // Notes a request of a stand-in: in the log and as not built yet.
  void record(SoundRequestRecord request, std::string_view routine);
  void record(std::string_view routine, std::initializer_list<std::int64_t> arguments = {});
  // Names a stand-in part of a built routine as not built yet.
  void note_not_built(std::string_view part);

 private:
  std::filesystem::path data_root_;
  std::filesystem::path mods_root_;
  std::deque<SoundRequestRecord> requests_;
  std::set<std::string, std::less<>> not_built_;
  std::uint32_t request_depth_ = 0;
};

// ---- The context ----

// Runs a sound step of a room load, a door or a screen: sound data never
// stops the game, so an error of the step is reported in audio_unavailable
// as "<step>: " + its text.
template <typename Step>
void sound_guarded(GameSound& sound, std::string_view step, Step&& run) {
  try {
    run(sound);
  } catch (const std::exception& e) {
    sound.audio_unavailable.push_back(std::string(step) + ": " + e.what());
  }
}

// Both reverb units to mode 5 at depth 0, the driver's reverb callback, the
// sequence players of the eight MIDI handles.
void sound_init_reverb(GameSound& sound);
// The voice of MIDI handle 0..7; above 7 throws "MIDI slot outside MidiHandle[8]".
std::int32_t midi_slot_voice(const GameSound& sound, std::uint32_t handle);
// The driver's sequence player of a voice (-1 for none) and the handle of a voice (-1 for none).
std::int32_t sound_voice_sequence_player(std::uint32_t voice);
std::int32_t sound_voice_midi_handle(std::uint32_t voice);
// Queues a stop of handle h's sequence player.
void sound_stop_midi_handle(GameSound& sound, std::uint32_t handle);
// "1" or "2": the pack set of the context's pack number.
char sound_pack_digit(const GameSound& sound);

// ---- Voices and slots ----

// The voice of SE slot 0..19; another slot throws "SE slot outside GsSlotInfoSe[20]".
std::int32_t se_slot_voice(std::uint32_t slot);
// The SE slot of a voice, -1 for none.
std::int32_t sound_voice_se_slot(std::uint32_t voice);
// Whether voice 0..32 sounds (or is about to): false above 32.
bool sound_slot_playing(const GameSound& sound, std::uint32_t voice);
// Starts an SE of `program` of `bank` on SE slot 0..19; false when refused.
bool sound_se_slot_start(GameSound& sound, std::uint32_t slot, std::int32_t bank, std::int32_t program);
void sound_set_stream_level(GameSound& sound, std::uint32_t channel, float level);
void sound_set_voice_level(GameSound& sound, std::uint32_t voice, float level);
void sound_set_voice_pan(GameSound& sound, std::uint32_t voice, float pan);
void sound_set_voice_pitch(GameSound& sound, std::uint32_t voice, std::int32_t pitch);
// A level ramp on a voice: from -1 keeps the current level.
void sound_voice_ramp(GameSound& sound, std::uint32_t voice, float from, float to, std::int32_t ticks);
// The byte a pan offset (0 centre) is sent as: trunc(int8(pan) / 2) + 64.
inline std::uint8_t sound_pan_byte(float pan) {
  const std::int8_t offset = static_cast<std::int8_t>(static_cast<std::int32_t>(pan));
  return static_cast<std::uint8_t>(offset / 2 + 64);
}
// The same for MIDI handle 0..7's ramp.
void sound_midi_ramp(GameSound& sound, std::uint32_t handle, float from, float to, std::int32_t ticks);
// A handle's level: a rising ramp aiming above it is re-aimed, a falling
// one is left alone.
void sound_set_midi_level(GameSound& sound, std::uint32_t handle, float level);
// A handle's pan, ignored while its pan ramp is idle and its level falls.
void sound_set_midi_pan(GameSound& sound, std::uint32_t handle, float pan);
// Kind 1 fades a ramp in from -127 to 0, kind 2 out to -127 from where it
// is, over `steps` ramp steps; the ramp's level state becomes the kind (the
// per-step ramps move it, another kind only aims it).
void sound_fade_ramp(LevelRamp& ramp, std::int32_t kind, std::int32_t steps);
// The same over a packed time, on MIDI handle 0..7 and on the voice of SE
// slot 0..19 (another slot throws "SE slot outside GsSlotInfoSe[20]").
void sound_midi_fade(GameSound& sound, std::uint32_t handle, std::int32_t kind, std::int32_t time);
void sound_se_slot_fade(GameSound& sound, std::uint32_t slot, std::int32_t kind, std::int32_t time);
// A pan ramp on a ramp record: from -1 keeps the current pan.
void sound_pan_ramp(LevelRamp& ramp, float from, float to, std::int32_t ticks);
// The volume byte a handle's level is sent as: level + 128 for -127..-1, else 127.
inline std::uint8_t sound_handle_volume_byte(float level) {
  const std::int32_t whole = static_cast<std::int32_t>(level);
  return static_cast<std::uint8_t>(whole >= -127 && whole <= -1 ? whole + 128 : 127);
}
// A level (0 full, -127 silent) as a linear gain.
float sound_level_gain(float level);
// Ramp steps of a packed time from game data: the hundreds count 30 steps,
// the rest 0.6 each, halved; at least 1.
std::int32_t sound_packed_steps(std::int32_t time);

// ---- The per-step flush and ramps ----

void sound_queue_request(SoundDriver& driver, const SoundDriverRequest& request);
void sound_flush_requests(GameSound& sound);
void sound_ramp_step(GameSound& sound);
void sound_reset_audio_slot(GameSound& sound, std::uint32_t slot);

// ---- The mixer ----

// Renders `frames` stereo frames of signed 16-bit samples at 48000 Hz into
// out (2 * frames values, left first), running the driver update every 200
// and the ramp step every 800 frames of the continuous count. More than
// 480000 frames throws "audio mix too large" before anything changes.
void sound_mix_frames(GameSound& sound, std::vector<std::int16_t>& out, std::uint32_t frames);

// ---- Sound effects ----

// Plays SE `program` of `bank` on SE voice 3..32; false when it cannot.
// Throws "invalid room effect channel" for another voice and "room SE on a
// host voice without SE slot" for a voice without an SE slot.
bool sound_play_se(GameSound& sound, std::int32_t bank, std::int32_t program, std::int32_t voice);
// Plays a decoded clip on voice 0..32 with a gain of 0..8, looping or not;
// throws "invalid audio channel/clip" for a clip or gain the mixer cannot play.
void sound_play_clip(GameSound& sound, std::uint32_t voice, std::shared_ptr<const PcmClip> clip, float gain, bool loop);
// Object and footstep sounds: program (a floor attribute for footsteps),
// kind 0..5, object slot 0..2, whether to play (clear: only the alternation
// of the slot's two SE slots moves), the position, and whether the sound is
// centred (level and pan 0). False when nothing was played.
bool sound_play_object_se(GameSound& sound, std::int32_t program, std::int32_t kind, std::uint32_t slot, bool play,
                          const NJS_VECTOR& position, bool centred);

// System sound effect `code` (bank in bits 8..11, program in 0..7) on
// voices 2 and 3 in turn; a negative code is a system sequence.
void sound_play_system_se(GameSound& sound, std::int32_t code);
// Voice line `code` of the partner from SE bank 5 while its voice pack is
// loaded, else the player's.
void sound_play_companion_voice(GameSound& sound, std::int32_t code);
// A weapon's sound `program` from its pack (SE bank 1) at a position: SE
// slots 8 and 9 in turn, slot 19 for the second kind; `fixed` plays it
// centred at the room's weapon level. False when the weapon has no pack.
bool sound_play_arms_se(GameSound& sound, std::int32_t weapon, std::int32_t program, const NJS_VECTOR& position,
                        bool second_kind, bool fixed);
// The weapon's continuous sound on SE slot 10; false when it has no pack.
bool sound_play_arms_slot10_se(GameSound& sound, std::int32_t weapon, const NJS_VECTOR& position,
                               std::int32_t program);
// An enemy's sound request, placed for the listener into its EnemyInfo
// entry for the per-step scheduler: enemy 0..127, the code, whether it
// starts the sound, fade-in ticks.
void RequestEnemySeBasic(GameSound& sound, std::int32_t enemy, const NJS_VECTOR& position, std::int32_t code,
                         std::int32_t start, std::int32_t fade_in);
// Whether an enemy voice request of the enemy is active (for a code of 0
// or below, one carrying exactly that code).
bool sound_se_active(const GameSound& sound, std::int32_t enemy, std::int32_t code);
// Starts (after stopping it) or moves enemy voice 0..5 (voice 18 + n).
void sound_enemy_voice_step(GameSound& sound, std::uint32_t enemy_voice, std::int32_t code, std::int32_t pan,
                            std::int32_t volume, bool start, std::int32_t fade_in);
// Starts or moves the sequence of object request `entry` on MIDI handle
// window slot + 3; `level_between` gives the level change between the
// entry and the listener.
void sound_object_request_step(GameSound& sound, std::uint32_t window_slot, std::uint32_t entry, bool start,
                               const GameSound::OcclusionProbe& level_between);

// Program `program` of SE bank 3 on enemy voice 18 + slot (slot 0..5, else
// "enemy sound slot outside original six voices"), placed by its position
// and the room's enemy level unless the slot's flags fix them.
bool sound_play_enemy_slot(GameSound& sound, std::int32_t slot, std::int32_t program, const NJS_VECTOR& position);
// Room sound n: sequence `sequence` of sequence-file id 2 on voice 12 - n,
// placed by its position unless `fixed`; true without a sound when n lies
// beyond the room window or 4.
bool sound_play_room_object_se(GameSound& sound, std::int32_t n, std::int32_t sequence, const NJS_VECTOR& position,
                               std::int32_t fixed);

// ---- Positional sound ----

struct SoundPlacement {
  std::int32_t pan = 0;
  std::int32_t level = 0;
  float distance = 0;
};
// Pan and level of a sound at `position` for the listener; `without_depth`
// leaves out the room's reverb depth term.
SoundPlacement sound_position_level(const GameSound& sound, const NJS_VECTOR& position, bool without_depth);

// ---- Packs ----

// The common sound-effect table COMMON.MLT as SE bank 0, once per context;
// a table that cannot be read is reported in audio_unavailable.
void sound_load_common_se_table(GameSound& sound);
// The room's pack: SE tables, sequence files and banks, its environment.
// Throws "invalid room sound key" and the pack's read and layout errors,
// before anything changes.
void sound_load_room_pack(GameSound& sound, std::uint32_t stage, std::uint32_t room, std::uint32_t sound_case);
// The partner's voice pack is dropped: no companion voice, no SE bank 5.
void sound_clear_companion_voice(GameSound& sound);
// A door's stage sound set: the stage pack's bank and COMMON.MLT's embedded
// sequences as sequence-file id 1. Throws the read and layout errors before
// anything changes; without a stage pack the driver keeps its data.
void sound_load_common_packs(GameSound& sound, std::uint32_t set);
// The weapon's sound-effect table as SE bank 1, read once per context;
// false when the weapon has no sounds.
bool sound_load_weapon_pack(GameSound& sound, std::int32_t weapon);
// The voice pack of the player's character (voice 0..3) as SE bank 4, and
// the partner's as SE bank 5 (refused while a room pack holds bank 5);
// false, with a note in audio_unavailable, when the pack or its table is
// missing. Throw "invalid player voice bank" / "invalid companion voice bank".
bool sound_load_player_voice_pack(GameSound& sound, std::int32_t voice);
bool sound_load_companion_voice_pack(GameSound& sound, std::int32_t voice);

// ---- Streams ----

// ADX stream `number` of `directory` on voice 0..32 at a gain, looping when
// asked and the stream has loop points, fading in over `fade_in` ticks.
// Throws "ADX stream requested while movie owns the streams", "audio fade
// too long" and the file and decoder errors.
void sound_play_adx_stream(GameSound& sound, std::uint32_t voice, std::string_view directory, std::uint32_t number,
                           float gain, bool loop, std::int32_t fade_in);
void sound_play_music_stream(GameSound& sound, std::string_view directory, std::uint32_t number, std::int32_t fade,
                             std::int32_t level);
// BGM n of the pack set's BGM directory with a fade time and a level.
void sound_play_bgm(GameSound& sound, std::int32_t n, std::int32_t fade, std::int32_t level);
// After a room change: the hold ends and the remembered music plays on.
void sound_resume_bgm(GameSound& sound);
// The directory name of a stream set in the context's pack set ("BGM" -> "BGM1").
std::string sound_stream_dir(const GameSound& sound, std::string_view name);
// The music of the next room: a new number waits (change flag 8), or a new
// level (flag 2); the stop waits for the next door (flag 1).
void sound_request_adv_music(GameSound& sound, std::int32_t n, std::int32_t level);
void sound_stop_adv_music(GameSound& sound);
// Stream channel 0..3 fades in (kind 1) to its remembered level or out
// (kind 2) over a packed time.
void sound_stream_fade(GameSound& sound, std::uint32_t channel, std::int32_t kind, std::int32_t time);
// Voice line `number` of the pack set's voice streams on voice 1: mode 0 at
// the level of where it is spoken, mode 1 at full level (fading in over
// `time` when given), mode 2 only moves a line that plays. A line that
// cannot play is reported as "VOICE/<number>: <error>" and gives false; a
// mode above 2 throws "PlayVoiceEx2 mode outside the original switch".
bool PlayVoiceEx2(GameSound& sound, std::int32_t number, const NJS_VECTOR& position, std::int32_t mode,
                  std::int32_t time);
// A movie takes stream voices 0 and 1 (what they play stops) and gives them
// back; its fade (0 down to -999) sets voice 7's volume.
void sound_open_movie_stream(GameSound& sound);
void sound_close_movie_stream(GameSound& sound);
void sound_set_movie_gain(GameSound& sound, std::int32_t level);

// ---- Fades, mode and reverb ----

// Stops voice 0..32 at once (ticks 0) or fades its host clip out over
// `ticks` game ticks. Throws "invalid audio slot", and the texts that send
// SE, SPU and MIDI voice fades to their own requests.
void sound_host_fade(GameSound& sound, std::uint32_t voice, std::int32_t ticks);
// The music stream (A, voice 0) or the voice-line stream (B, voice 1) fades
// out over a packed time (0 stops it at once); A also forgets the BGM.
void sound_fade_music_a(GameSound& sound, std::int32_t time);
void sound_fade_music_b(GameSound& sound, std::int32_t time);
// Output mode 0 stereo, 1 mono; above 1 throws "invalid sound mode".
void sound_set_mode(GameSound& sound, std::uint32_t mode);
// The reverb of units 1 (bit value 1) and 2 (bit value 2): mode and depth.
// A mode above 9 throws "SdrSetRev: mode invalid".
void SdrSetRev(GameSound& sound, std::int32_t units, std::int32_t mode, std::int32_t depth);
// Object-request voices 0..3 and room-sound voices; first + count above 5
// gives 1 and 4.
void sound_set_voice_window(GameSound& sound, std::uint32_t first, std::uint32_t count);

// ---- Sequence starts and background slots ----

// Whether sequence `sequence` of sequence-file id `bank` can play: its file
// and bank registered, the sequence in the table, every note after a
// program and an end; the programs it plays as "/prog5/prog7" go to
// `suffix`. A refusal goes to sequence_unavailable with its reason.
bool sound_check_sequence(GameSound& sound, std::int32_t bank, std::int32_t sequence, std::string* suffix = nullptr);
// Starts the sequence on the MIDI handle of voice `voice` (a voice without
// one throws "sequence on a host voice without MIDI handle"), stopping what
// the handle's player sounds; the BGM handle moves on to its next player.
// False when the check refuses it.
bool sound_play_sequence(GameSound& sound, std::int32_t bank, std::int32_t sequence, std::int32_t voice);
// Door sound `door` of bank 1 (the stage pack's) on the BGM handle, reset
// toward centre and full level; "DOOR/<set>/<door>" is played or refused.
bool sound_prepare_door(GameSound& sound, std::int32_t door);
// When a door leaves the room: stops a door sound still playing on the BGM handle.
void sound_door_notify_stream(GameSound& sound);
// Background slot 0..2 (another throws "background sound slot outside
// original three") plays program & 0xFF of sequence-file id 3 on its
// handle, fading in over `fade` (packed) when not 0. While a room loads the
// start waits for sound_resume_bgm; true then.
bool sound_background_play(GameSound& sound, std::int32_t slot, std::int32_t program, std::int32_t fade);
// A program for the next room (a negative one asks for a stop); another slot
// throws "background sound request outside original slots".
void sound_background_request(GameSound& sound, std::int32_t slot, std::int32_t program);
void sound_background_stop(GameSound& sound, std::int32_t slot, std::int32_t time);
// The slot's voice sounds and a background start made it live; false above 2.
bool sound_background_active(const GameSound& sound, std::uint32_t slot);
// sound_resume_bgm's part: slots 0 and 1 start their changed program with
// `fade`, else their deferred start; their requests are then cleared.
void sound_resume_background(GameSound& sound, std::int32_t fade);

// ---- Source flags and object requests ----

// The positional flags (2: the level is the script's, 4: the pan is) of a
// sound source: type 0..10 and its index (types 1, 5, 6, 7 and 8 have a
// range of them; one outside it throws "Set3dSoundFlag slot outside
// original table"); other types are ignored. A flag that fixes the level
// or the pan sets it to 0 at once.
void Set3dSoundFlag(GameSound& sound, std::int32_t type, std::int32_t index, std::int32_t value);
// One SE slot's part of it: slot 0..19 (another throws the fixed-table
// error) keeps the flags; a fixed level sets its voice's level to 0, a
// fixed pan the voice's pan to 0 and the slot's pan byte to the centre.
void sound_set_se_slot_3d_flag(GameSound& sound, std::uint32_t slot, std::int32_t value);
// Every source's flags back to 0, the music stream back at the BGM level.
void sound_clear_3d_sound_flags(GameSound& sound);
// Object request entry 0..15 (another throws the fixed-table error) at a
// position with a sequence code (played from sequence-file id 2) and a
// value kept with it; listed once. Its place in the list when listed
// already, else the new count; a 17th throws "ObjectReqList overflow".
std::int32_t sound_request_object_se(GameSound& sound, std::int32_t entry, const NJS_VECTOR& position,
                                     std::int32_t code, std::int32_t value);
// Takes the entry off the list and stops the object voice that plays it.
void sound_clear_object_request(GameSound& sound, std::int32_t entry);
// The scripts' level ramp (from -1 keeps the level) on a source whose level
// flag is set, and their pan ramp on one whose pan flag is set; false for
// a source outside its type's range (and, for levels, types 9 and above 10).
bool sound_voice_slot_command(GameSound& sound, std::int32_t type, std::int32_t index, std::int32_t from,
                              std::int32_t to, std::int32_t ticks);
bool sound_se_slot_command(GameSound& sound, std::int32_t type, std::int32_t index, std::int32_t from,
                           std::int32_t to, std::int32_t ticks);

// ---- Group fades and voice stops ----

void sound_fade_enemy_voices(GameSound& sound);
// On a door or room change: fades out the door's voice groups.
void sound_door_fade_out(GameSound& sound);
// Fades voice groups in (kind 1) or out (kind 2) over a packed time.
void sound_group_fade(GameSound& sound, std::int32_t kind, std::int32_t groups, std::int32_t time);
bool sound_stop_room_object_se(GameSound& sound, std::int32_t n);
void sound_stop_enemy_slot(GameSound& sound, std::int32_t slot);

// The object voice records cleared, every object request entry back to its
// initial state (window slot -1, everything else 0), the active list empty.
void sound_reset_object_requests(GameSound& sound);

// A room's sound start: the room-load hold set (the room load's
// sound_resume_bgm ends it), voices 8..12 stopped at once, the event voice
// window back to first 1, count 4, the object requests reset and every
// positional flag cleared.
void reset_room_sound_state(GameSound& sound);

}  // namespace orvek
