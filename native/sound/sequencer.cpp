/*
 * Plays parsed SQ event lists and turns them into commands for the synth unit that has the
 * player's number. Start and stop requests can span several calls, with their progress kept in the
 * driver's request_phase and hold, and a false result means the request is unfinished.
 * sequence_update_players moves active players through their events, while sequence_apply_params
 * passes on requested volume, pan and bend and retires players that have ended. A player's active
 * field says whether events run; player_mask and the parameter flags are the request side's view
 * of it.
 */
#include "sound/sequencer.h"

#include <stdexcept>
#include <string>

#include "sound/sound_driver.h"
#include "sound/spu_voice.h"

namespace orvek {

namespace {

// File ids run from 0 to 3; a start with a higher one is dropped.
constexpr std::uint32_t kSequenceFileIds = 4;
constexpr std::uint8_t kLoopFree = 255;
constexpr std::uint8_t kLoopUncounted = 255;
constexpr std::uint8_t kNoLoopMark = 255;
// Events one step may run. A sequence plays a few per tick; a loop whose end
// jumps back to its own tick would otherwise run without end inside one
// update, so a step that reaches this many ends the sequence.
constexpr std::uint32_t kSequenceStepBudget = 1u << 16;

void sequence_queue(SoundDriver& driver, std::uint32_t p, std::uint8_t kind, std::uint32_t channel,
                    std::uint32_t value1, std::uint32_t value2 = 0) {
  SynthCommand command;
  command.kind = kind;
  command.channel = channel & 15;
  command.value1 = value1;
  command.value2 = value2;
  driver.units[p].commands.push_back(std::move(command));
}

// Controller 6 with loop_nrpn 0: the loop record of this id, else a free one.
void sequence_mark_loop_start(SoundDriver& driver, SequencePlayer& player, std::uint8_t id) {
  // An id already in the table reuses its record, so a repeated mark replaces the position. The
  // position saved is the mark's own time and the index of the event after it, as sequence_step
  // has already moved next_index on.
  SequenceLoop* record = nullptr;
  for (SequenceLoop& loop : player.loops)
    if (loop.id == id) record = &loop;
  if (!record)
    for (SequenceLoop& loop : player.loops)
      if (!record && loop.id == kLoopFree) record = &loop;
  // With no record left the mark is dropped and the sequence plays on.
  if (!record) {
    driver.diagnostics.emplace_back("MODMIDI loop table full");
    return;
  }
  *record = {id, kLoopUncounted, player.next_time, player.next_index};
}

// Controller 38 with loop_nrpn 1: back to the loop start while counts remain.
void sequence_mark_loop_end(SoundDriver& driver, SequencePlayer& player, std::uint8_t value) {
  SequenceLoop* record = nullptr;
  for (SequenceLoop& loop : player.loops)
    if (loop.id == player.loop_data) record = &loop;
  if (!record) {
    driver.diagnostics.emplace_back("MODMIDI loop end without start");
    return;
  }
  const std::uint8_t n = value;
  // The first arrival takes the count from the event. With 2, the loop jumps back at counts 2 and
  // 1 and passes at 0, so its body plays three times.
  if (record->count == kLoopUncounted) record->count = n;
  // A value of 0 jumps back on each arrival, which makes an endless loop.
  if (n == 0 || record->count != 0) {
    // Both times return to the mark; sequence_step then adds the delta of the event at the
    // restored index, so the repeated events keep their spacing.
    player.current_tick = player.next_time = record->tick;
    player.next_index = record->index;
    if (n != 0) --record->count;
  } else {
    // Armed again, so that the loop counts afresh if an outer loop leads back into it.
    record->count = kLoopUncounted;
  }
}

void sequence_controller(SoundDriver& driver, std::uint32_t p, std::uint32_t c, std::uint8_t controller,
                         std::uint8_t value) {
  SequencePlayer& player = driver.players[p];
  std::uint32_t queued = value;
  switch (controller) {
    case 99:
      player.loop_nrpn = value;
      // Forgets the previous id: a loop end needs controller 99 with 1, then 6 with the id, then
      // 38 with the count.
      player.loop_data = kNoLoopMark;
      break;
    case 6:
      player.loop_data = value;
      if (player.loop_nrpn == 0) sequence_mark_loop_start(driver, player, value);
      break;
    case 38:
      if (player.loop_nrpn == 1 && player.loop_data != kNoLoopMark) sequence_mark_loop_end(driver, player, value);
      break;
    case 7:
      // The unscaled value is kept so that sequence_set_volume can scale it again when the master
      // volume changes.
      player.channel_volume[c] = value & 127;
      queued = scale_midi_volume(value & 127u, static_cast<std::uint32_t>(player.master_volume));
      break;
    case 32:
      driver.diagnostics.emplace_back("MODMIDI CC32 output routing not ported");
      break;
    default:
      break;
  }
  // Loop controllers are passed on to the synthesiser as well; only controller 7 has its value
  // altered.
  sequence_queue(driver, p, SynthCommand::control, c, controller, queued);
}

// Runs one event; false when it ends the sequence.
bool sequence_run_event(SoundDriver& driver, std::uint32_t p, const SqEvent& e) {
  SequencePlayer& player = driver.players[p];
  if (e.status == kSqMetaStatus) {
    if (e.data1 == kSqMetaEnd) return false;
    // The tempo is three bytes, highest first, in microseconds per quarter note: 07 A1 20 is
    // 500000.
    if (e.data1 == kSqMetaTempo && e.data.size() >= 3) {
      const std::uint32_t tempo = static_cast<std::uint32_t>(e.data[0]) << 16 |
                                  static_cast<std::uint32_t>(e.data[1]) << 8 | e.data[2];
      if (tempo == 0) throw std::runtime_error("SQ tempo 0");
      player.tempo = tempo;
      // The tick length is derived from the tempo and has to be renewed with it.
      player.tick_length = sequence_tick_length(player);
    }
    return true;
  }
  const std::uint32_t c = e.status & 15u;
  // Remembers which channels sequence_stop must silence. Meta events have returned by now and mark
  // none.
  player.used_channels = static_cast<std::uint16_t>(player.used_channels | 1u << c);
  switch (e.status >> 4) {
    case 0x8:
      sequence_queue(driver, p, SynthCommand::note_off, c, e.data1);
      break;
    case 0x9:
      // Velocity 0 is MIDI's other form of note-off.
      sequence_queue(driver, p, e.data2 == 0 ? SynthCommand::note_off : SynthCommand::note_on, c, e.data1, e.data2);
      break;
    case 0xC:
      sequence_queue(driver, p, SynthCommand::program, c, e.data1);
      break;
    case 0xE:
      sequence_queue(driver, p, SynthCommand::pitch_bend, c, e.data1, e.data2);
      break;
    case 0xB:
      sequence_controller(driver, p, c, e.data1, e.data2);
      break;
    default:
      break;  // 0xA and 0xD carry nothing the synthesiser takes
  }
  return true;
}

// A failed load's diagnostic: the player, the file id, the sequence number.
void sequence_report_load(SoundDriver& driver, const SoundDriverRequest& request, const char* what) {
  driver.diagnostics.push_back("BgmReq port " + std::to_string(request.a) + " bank " + std::to_string(request.c) +
                               " list " + std::to_string(request.b) + ": " + what);
}

// Step 2 of a start: locate and parse the sequence; false when it failed.
bool sequence_load(SoundDriver& driver, const SoundDriverRequest& request) {
  const std::uint32_t p = request.a;
  const std::uint32_t f = request.c;
  SequencePlayer& player = driver.players[p];
  // The id is recorded before the file is looked up, so it also names the file of a failed load;
  // sound_install_sequence_bank finds players by it.
  driver.player_params[p].file_id = static_cast<std::int32_t>(f);
  driver.units[p].sequence_id = static_cast<std::int32_t>(f);
  player.file_id = static_cast<std::int32_t>(f);
  // Cleared first, so a failure below leaves an empty, unloaded player.
  player.loaded = 0;
  player.events.clear();
  const auto file = driver.sequence_files.find(f);
  if (file == driver.sequence_files.end() || !file->second) return false;
  SqSequence sequence;
  try {
    sequence = locate_sq_sequence(*file->second, request.b);
  } catch (const std::runtime_error& error) {
    sequence_report_load(driver, request, error.what());
    return false;
  }
  // The player takes the new sequence only after it has parsed in full.
  player.events = std::move(sequence.events);
  player.ppqn = sequence.ppqn;
  player.sequence_number = request.b;
  player.loaded = 1;
  player.tempo = 500000;
  // 256 is normal speed, since sequence_tick_length multiplies by 256 before dividing by it.
  player.speed = 256;
  player.current_tick = 0;
  player.frac = 0;
  player.next_index = 0;
  player.channel_volume.fill(127);
  player.loop_nrpn = player.loop_data = kNoLoopMark;
  player.loops.fill(SequenceLoop{});
  player.tick_length = sequence_tick_length(player);
  // The first event waits for its own delta too.
  player.next_time = player.events.empty() ? 0 : static_cast<std::uint32_t>(player.events.front().delta);
  // The player is inactive here, so this only stores the master volume and queues nothing.
  sequence_set_volume(driver, p, request.d & 0xFF);
  return true;
}

// Phase 0 checks and stops, phase 1 loads, phase 2 activates. After a false result a later call
// resumes at the phase stored here.
bool sequence_start_request(SoundDriver& driver, const SoundDriverRequest& request) {
  const std::uint32_t p = request.a;
  SequencePlayer& player = driver.players[p];
  SequencePlayerParams& params = driver.player_params[p];
  switch (driver.request_phase) {
    case 0:
      // A missing bank or file ends the request and leaves the player as it was.
      if (!driver.sequence_banks.contains(request.c) || !driver.sequence_files.contains(request.c)) return true;
      // The running sequence is silenced and the request held before its events are replaced; an
      // idle player goes straight on to loading.
      if (player.active) {
        sequence_stop(driver, p);
        driver.request_phase = 1;
        driver.hold = 2;
        return false;
      }
      [[fallthrough]];
    case 1:
      if (!sequence_load(driver, request)) return true;
      driver.request_phase = 2;
      driver.hold = 1;
      return false;
    default:
      player.active = player.loaded;
      // Stored so that a later parameter request with the same volume counts as no change.
      params.volume = static_cast<std::uint8_t>(request.d & 0xFF);
      params.flags = static_cast<std::uint8_t>((params.flags & ~kPlayerStarting) | kPlayerPlaying | kPlayerJustStarted);
      driver.player_mask = static_cast<std::uint16_t>(driver.player_mask | 1u << p);
      return true;
  }
}

bool sequence_stop_request(SoundDriver& driver, const SoundDriverRequest& request) {
  // The second call has nothing left to do but report the stop as finished.
  if (driver.request_phase != 0) return true;
  const std::uint32_t p = request.a;
  if (driver.players[p].active) sequence_stop(driver, p);
  SequencePlayerParams& params = driver.player_params[p];
  // Flags and mask are cleared even for a player that had already ended by itself.
  params.flags &= static_cast<std::uint8_t>(~(kPlayerPlaying | kPlayerStarting | kPlayerPanned | kPlayerBent));
  driver.player_mask = static_cast<std::uint16_t>(driver.player_mask & ~(1u << p));
  driver.request_phase = 1;
  driver.hold = 1;
  return false;
}

void sequence_params_request(SoundDriver& driver, const SoundDriverRequest& request) {
  SequencePlayerParams& params = driver.player_params[request.a];
  // Parameters for a player that is not playing are ignored.
  if (!(params.flags & kPlayerPlaying)) return;
  const auto volume = static_cast<std::uint8_t>(request.d & 0xFF);
  if (volume != params.volume) {
    params.volume = volume;
    params.flags |= kPlayerVolumeChanged;
  } else {
    params.flags &= static_cast<std::uint8_t>(~kPlayerVolumeChanged);
  }
  params.pan = static_cast<std::uint8_t>(request.e & 0xFF);
  if (params.pan != 64)
    params.flags |= kPlayerPanned;
  else
    params.flags &= static_cast<std::uint8_t>(~kPlayerPanned);
  const auto pitch = static_cast<std::uint32_t>(request.f) & 0xFFFFu;
  // The 14-bit pitch is split into 7-bit halves: 8192 gives 64 and 0, which means no bend, and
  // 10240 gives 80 and 0.
  params.pitch_msb = static_cast<std::uint8_t>((pitch >> 7) & 127);
  params.pitch_lsb = static_cast<std::uint8_t>(pitch & 127);
  if (params.pitch_msb != 64 || params.pitch_lsb != 0)
    params.flags |= kPlayerBent;
  else
    params.flags &= static_cast<std::uint8_t>(~kPlayerBent);
}

}  // namespace

std::uint32_t sequence_tick_length(const SequencePlayer& player) {
  // Avoids dividing by zero; sequence_update_players counts a length of 0 as 1.
  if (player.ppqn == 0 || player.speed == 0) return 0;
  // The unit is 1/128 microsecond at normal speed: tempo 500000 with 480 ticks per quarter gives
  // 133333. A 24-bit tempo times 128 still fits in 32 bits.
  return ((player.tempo * 128u) / player.ppqn * 256u) / player.speed;
}

// Runs the events due at the current tick. True means the next one lies ahead; false means the
// sequence has ended, run out of events or used up its budget, and the caller must stop it.
bool sequence_step(SoundDriver& driver, std::uint32_t p) {
  SequencePlayer& player = driver.players[p];
  for (std::uint32_t budget = kSequenceStepBudget; budget > 0; --budget) {
    if (player.current_tick < player.next_time) return true;
    if (player.next_index >= player.events.size()) return false;
    // The index moves on before the event runs, because a loop end overwrites it and a loop start
    // saves it.
    const std::size_t index = static_cast<std::size_t>(player.next_index++);
    if (!sequence_run_event(driver, p, player.events[index])) return false;
    // Uses the index as the event left it, so after a jump the delta belongs to the first event of
    // the loop.
    if (player.next_index < player.events.size())
      player.next_time += static_cast<std::uint32_t>(player.events[static_cast<std::size_t>(player.next_index)].delta);
  }
  return false;
}

// Queues nothing for an inactive player, so calling it twice does no harm.
void sequence_stop(SoundDriver& driver, std::uint32_t p) {
  SequencePlayer& player = driver.players[p];
  if (player.active) {
    for (std::uint32_t c = 0; c < kSynthChannels; ++c) {
      if (!(player.used_channels & 1u << c)) continue;
      // The sustain pedal is released before all notes off; notes held by the pedal would
      // otherwise keep sounding.
      sequence_queue(driver, p, SynthCommand::control, c, 64, 0);
      sequence_queue(driver, p, SynthCommand::control, c, 123, 0);
    }
  }
  player.used_channels = 0;
  player.active = 0;
}

void sequence_set_volume(SoundDriver& driver, std::uint32_t p, std::int32_t volume) {
  SequencePlayer& player = driver.players[p];
  player.master_volume = volume;
  // For an inactive player the value just waits; later volume events are scaled with it.
  if (!player.active) return;
  for (std::uint32_t c = 0; c < kSynthChannels; ++c)
    sequence_queue(driver, p, SynthCommand::control, c, 7,
                   scale_midi_volume(player.channel_volume[c], static_cast<std::uint32_t>(volume)));
  // All channels have now received a command, so a later stop addresses all sixteen.
  player.used_channels = 0xFFFF;
}

void sequence_update_players(SoundDriver& driver) {
  for (std::uint32_t p = 0; p < kSequencePlayers; ++p) {
    SequencePlayer& player = driver.players[p];
    if (!player.active) continue;
    // Time left over from the last update is carried in frac. With 1000 units in hand and a tick
    // length of 300, three ticks pass and 100 units remain.
    std::uint64_t a = static_cast<std::uint64_t>(player.frac) + kSequenceUnitsPerUpdate;
    for (;;) {
      // Comes before the time check, so events due at the present tick run even in an update too
      // short for a whole tick.
      if (!sequence_step(driver, p)) {
        sequence_stop(driver, p);
        // An ended sequence leaves no time over for the next one.
        a = 0;
        break;
      }
      // A tempo event of the step counts from here on. A tick length of 0
      // (a tempo far below the ticks per quarter) advances one tick a pass,
      // so the loop still ends.
      const std::uint64_t length = player.tick_length == 0 ? 1 : player.tick_length;
      if (a < length) break;
      ++player.current_tick;
      a -= length;
    }
    player.frac = static_cast<std::uint32_t>(a);
  }
}

void sequence_apply_params(SoundDriver& driver) {
  for (std::uint32_t p = 0; p < kSequencePlayers; ++p) {
    if (!(driver.player_mask & 1u << p)) continue;
    SequencePlayerParams& params = driver.player_params[p];
    // The sequence ended by itself, so the request side is brought into line. A player just
    // started is spared for this one pass.
    if (!driver.players[p].active && !(params.flags & kPlayerJustStarted)) {
      params.flags &= static_cast<std::uint8_t>(~(kPlayerPlaying | kPlayerPanned | kPlayerBent));
      driver.player_mask = static_cast<std::uint16_t>(driver.player_mask & ~(1u << p));
      continue;
    }
    params.flags &= static_cast<std::uint8_t>(~(kPlayerJustStarted | kPlayerStarting));
    if (params.flags & kPlayerVolumeChanged) {
      sequence_set_volume(driver, p, params.volume);
      params.flags &= static_cast<std::uint8_t>(~kPlayerVolumeChanged);
    }
    // The pan and bend flags stay set, so both are queued again for all sixteen channels on each
    // call until a request or the end of the sequence clears them.
    if (params.flags & kPlayerPanned)
      for (std::uint32_t c = 0; c < kSynthChannels; ++c) sequence_queue(driver, p, SynthCommand::voice_pan, c, params.pan);
    if (params.flags & kPlayerBent)
      for (std::uint32_t c = 0; c < kSynthChannels; ++c)
        sequence_queue(driver, p, SynthCommand::voice_bend, c, params.pitch_lsb, params.pitch_msb);
  }
}

bool sequence_handle_request(SoundDriver& driver, const SoundDriverRequest& request) {
  // Unusable requests count as finished; false would leave them pending.
  if (request.a >= kSequencePlayers) return true;
  switch (request.type) {
    case 4:
      if (request.c >= kSequenceFileIds) return true;
      return sequence_start_request(driver, request);
    case 5:
      return sequence_stop_request(driver, request);
    case 6:
      sequence_params_request(driver, request);
      return true;
    default:
      return true;
  }
}

void sound_install_sequence_bank(SoundDriver& driver, std::uint32_t id,
                                 std::shared_ptr<const std::vector<std::uint8_t>> bank,
                                 std::shared_ptr<const std::vector<std::uint8_t>> file) {
  // Players that use this id are stopped before their bank is replaced.
  for (std::uint32_t p = 0; p < kSequencePlayers; ++p) {
    SequencePlayerParams& params = driver.player_params[p];
    if (params.file_id != static_cast<std::int32_t>(id)) continue;
    if (driver.players[p].active) sequence_stop(driver, p);
    params.flags &= static_cast<std::uint8_t>(~(kPlayerPlaying | kPlayerJustStarted | kPlayerPanned | kPlayerBent));
    driver.player_mask = static_cast<std::uint16_t>(driver.player_mask & ~(1u << p));
  }
  const auto old = driver.sequence_banks.find(id);
  // The driver forgets the old bank while the map still holds it, before it is overwritten or
  // erased.
  if (old != driver.sequence_banks.end()) sound_driver_forget_bank(driver, old->second);
  // An empty bank or file is removed rather than stored, so that finding the id in both maps tells
  // sequence_start_request there is data to play.
  if (bank && !bank->empty())
    driver.sequence_banks[id] = std::move(bank);
  else
    driver.sequence_banks.erase(id);
  if (file && !file->empty())
    driver.sequence_files[id] = std::move(file);
  else
    driver.sequence_files.erase(id);
}

}  // namespace orvek
