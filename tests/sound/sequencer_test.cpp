#include "sound/sequencer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "fixtures/sound_bank_bytes.h"
#include "fixtures/sq_bytes.h"
#include "sound/sound_driver.h"

namespace {

using fixtures::Bytes;
using fixtures::SqStream;
using orvek::SoundDriver;
using orvek::SoundDriverRequest;
using orvek::SynthCommand;

constexpr std::uint32_t kSeqTestPlayer = 3;
constexpr std::uint32_t kSeqTestFile = 1;

std::shared_ptr<const Bytes> sequencer_bank() {
  fixtures::BankWaveform wave;
  wave.adpcm = fixtures::spu_adpcm_encode(fixtures::tone_samples(440, 22050, 2240, 8000), true);
  return std::make_shared<const Bytes>(fixtures::sony_bank(fixtures::one_to_one_bank({wave})));
}

SoundDriverRequest sequencer_start(std::uint32_t sequence, std::int32_t volume = 127,
                                   std::uint32_t file = kSeqTestFile) {
  SoundDriverRequest r;
  r.type = 4;
  r.a = kSeqTestPlayer;
  r.b = sequence;
  r.c = file;
  r.d = volume;
  return r;
}

SoundDriverRequest sequencer_request(std::uint8_t type, std::int32_t d = 0, std::int32_t e = 0, std::int32_t f = 0) {
  SoundDriverRequest r;
  r.type = type;
  r.a = kSeqTestPlayer;
  r.d = d;
  r.e = e;
  r.f = f;
  return r;
}

// A driver with sequence file 1 holding the streams, started on player 3 and
// run up to its activation.
struct SequencerRig {
  explicit SequencerRig(const std::vector<std::optional<Bytes>>& blocks, std::uint32_t sequence = 0) {
    orvek::sound_install_sequence_bank(d, kSeqTestFile, sequencer_bank(),
                                       std::make_shared<const Bytes>(fixtures::sq_file(blocks)));
    d.incoming_requests.push_back(sequencer_start(sequence));
    orvek::sound_driver_submit(d);
    while (!d.pending_requests.empty()) orvek::sound_driver_update(d);
    d.units[kSeqTestPlayer].commands.clear();
  }
  // One timing pass; the note-on keys it queued.
  std::vector<std::uint32_t> pass() {
    orvek::sequence_update_players(d);
    std::vector<std::uint32_t> keys;
    for (const SynthCommand& c : d.units[kSeqTestPlayer].commands)
      if (c.kind == SynthCommand::note_on) keys.push_back(c.value1);
    d.units[kSeqTestPlayer].commands.clear();
    return keys;
  }
  // The pass (1-based) at which each note-on of the first `count` was queued.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> onsets(std::uint32_t passes) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (std::uint32_t n = 1; n <= passes; ++n)
      for (std::uint32_t key : pass()) out.emplace_back(n, key);
    return out;
  }
  SoundDriver d;
};

Bytes sequencer_block(const SqStream& s, std::uint16_t ppqn = 480) { return fixtures::sq_block(s.bytes, ppqn); }

// The update (counting from 1) in which the tick clock reaches `ticks`:
// 533376 units an update against tick_length units a tick.
std::uint32_t sequencer_update_of_tick(std::uint64_t ticks, std::uint64_t tick_length) {
  return static_cast<std::uint32_t>((ticks * tick_length + 533375) / 533376);
}

TEST(Sequencer, TickLengthFollowsTempoAndPpqn) {
  struct Case {
    std::uint32_t tempo, ppqn, speed, length;
  };
  for (const Case& c : std::vector<Case>{{500000, 480, 256, 133333},
                                         {500000, 96, 256, 666666},
                                         {250000, 480, 256, 66666},
                                         {500000, 480, 512, 66666},
                                         {1, 480, 256, 0}}) {
    orvek::SequencePlayer p;
    p.tempo = c.tempo;
    p.ppqn = c.ppqn;
    p.speed = c.speed;
    EXPECT_EQ(orvek::sequence_tick_length(p), c.length) << c.tempo << " " << c.ppqn;
  }
}

TEST(Sequencer, NotesFallOnTheTickClock) {
  // 480 ticks at tempo 500000 and 480 a quarter: half a second, 120 updates.
  SequencerRig plain({sequencer_block(SqStream().program(0, 0, 0).note_on(0, 0, 60, 100).note_on(480, 0, 61, 100).end(0))});
  EXPECT_EQ(plain.d.players[kSeqTestPlayer].tick_length, 133333u);
  const auto onsets = plain.onsets(130);
  ASSERT_EQ(onsets.size(), 2u);
  EXPECT_EQ(onsets[0], std::make_pair(1u, 60u));
  EXPECT_EQ(onsets[1], std::make_pair(sequencer_update_of_tick(480, 133333), 61u));
  EXPECT_NEAR((onsets[1].first - onsets[0].first) / 240.0, 0.5, 1 / 240.0);
  // The end event stops the player.
  EXPECT_EQ(plain.d.players[kSeqTestPlayer].active, 0);

  // A tempo change halves the time of what follows; ppqn 96 multiplies it by five.
  SequencerRig faster({sequencer_block(SqStream().tempo(0, 250000).note_on(0, 0, 60, 1).note_on(480, 0, 62, 1))});
  EXPECT_EQ(faster.onsets(70).back(), std::make_pair(sequencer_update_of_tick(480, 66666), 62u));
  SequencerRig slower({sequencer_block(SqStream().note_on(0, 0, 60, 1).note_on(96, 0, 62, 1), 96)});
  EXPECT_EQ(slower.onsets(130).back(), std::make_pair(sequencer_update_of_tick(96, 666666), 62u));
}

TEST(Sequencer, LoopMarksRepeatASection) {
  // Value 2 plays the section three times, then what follows.
  SqStream counted;
  counted.loop_start(0, 0, 4).note_on(0, 0, 70, 1).loop_end(100, 0, 4, 2).note_on(0, 0, 71, 1).end(10);
  SequencerRig three({sequencer_block(counted)});
  std::vector<std::uint32_t> keys;
  for (const auto& [pass, key] : three.onsets(400)) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::uint32_t>{70, 70, 70, 71}));
  EXPECT_EQ(three.d.players[kSeqTestPlayer].active, 0);
  EXPECT_TRUE(three.d.diagnostics.empty());

  // Value 0 loops without end.
  SqStream endless;
  endless.note_on(0, 0, 50, 1).loop_start(0, 0, 1).note_on(0, 0, 70, 1).loop_end(40, 0, 1, 0).end(0);
  SequencerRig forever({sequencer_block(endless)});
  const auto onsets = forever.onsets(2400);
  EXPECT_GT(onsets.size(), 200u);
  EXPECT_EQ(forever.d.players[kSeqTestPlayer].active, 1);

  // A ninth loop id finds the table full; an end without its start is named.
  SqStream crowded;
  for (std::uint8_t id = 0; id < 9; ++id) crowded.loop_start(0, 0, id);
  crowded.loop_end(0, 0, 20, 1).note_on(1, 0, 60, 1);
  SequencerRig full({sequencer_block(crowded)});
  EXPECT_EQ(full.onsets(4).size(), 1u);
  EXPECT_EQ(full.d.diagnostics,
            (std::vector<std::string>{"MODMIDI loop table full", "MODMIDI loop end without start"}));

  // A loop that jumps back to its own tick ends the sequence instead of
  // running without end inside one update.
  SqStream stuck;
  stuck.loop_start(0, 0, 1).loop_end(0, 0, 1, 0);
  SequencerRig spin({sequencer_block(stuck)});
  spin.pass();
  EXPECT_EQ(spin.d.players[kSeqTestPlayer].active, 0);
}

TEST(Sequencer, StartOnAnActivePlayerStopsItsChannelsAndWaits) {
  SqStream s;
  s.program(0, 2, 0).note_on(0, 2, 60, 100).note_on(0, 5, 64, 100).note_on(2000, 0, 1, 1);
  SequencerRig rig({sequencer_block(s), sequencer_block(SqStream().note_on(0, 9, 72, 100))});
  rig.pass();
  SoundDriver& d = rig.d;
  // The stop sends sustain off and all notes off on each channel the
  // sequence used (2 and 5), in channel order.
  d.incoming_requests.push_back(sequencer_start(1, 100));
  orvek::sound_driver_submit(d);
  const auto& stop = d.units[kSeqTestPlayer].commands;
  ASSERT_EQ(stop.size(), 4u);
  const std::uint32_t channels[] = {2, 5};
  for (std::uint32_t k = 0; k < 2; ++k) {
    EXPECT_EQ(stop[2 * k].channel, channels[k]);
    EXPECT_EQ(stop[2 * k].value1, 64u);
    EXPECT_EQ(stop[2 * k + 1].channel, channels[k]);
    EXPECT_EQ(stop[2 * k + 1].value1, 123u);
    EXPECT_EQ(stop[2 * k + 1].value2, 0u);
  }
  const orvek::SequencePlayer& player = d.players[kSeqTestPlayer];
  EXPECT_EQ(player.active, 0);
  EXPECT_EQ(d.hold, 2u);
  // Two updates, then the load; one more, then it plays from tick 0.
  orvek::sound_driver_update(d);
  EXPECT_EQ(player.sequence_number, 0u);
  orvek::sound_driver_update(d);
  EXPECT_EQ(player.sequence_number, 1u);
  EXPECT_EQ(player.loaded, 1);
  EXPECT_EQ(player.active, 0);
  EXPECT_EQ(player.master_volume, 100);
  orvek::sound_driver_update(d);
  EXPECT_EQ(player.active, 1);
  EXPECT_EQ(d.player_mask, 1u << kSeqTestPlayer);
  EXPECT_EQ(d.player_params[kSeqTestPlayer].flags & 0x05, 0x05);
  d.units[kSeqTestPlayer].commands.clear();
  EXPECT_EQ(rig.pass(), (std::vector<std::uint32_t>{72}));
  EXPECT_EQ(player.active, 0);  // nothing follows its one note
}

TEST(Sequencer, RequestsWaitForTheStartBeforeThemAndBadStartsDrop) {
  SoundDriver d;
  orvek::sound_install_sequence_bank(d, kSeqTestFile, sequencer_bank(),
                                     std::make_shared<const Bytes>(fixtures::sq_file(
                                         {sequencer_block(SqStream().note_on(0, 0, 60, 1)), std::nullopt})));
  // A stop behind a start waits for the start's last step.
  d.incoming_requests.push_back(sequencer_start(0));
  d.incoming_requests.push_back(sequencer_request(5));
  orvek::sound_driver_submit(d);
  EXPECT_EQ(d.players[kSeqTestPlayer].loaded, 1);
  EXPECT_EQ(d.pending_requests.size(), 2u);
  orvek::sound_driver_update(d);  // activates, then the stop's first step
  EXPECT_EQ(d.pending_requests.size(), 1u);
  EXPECT_EQ(d.players[kSeqTestPlayer].active, 0);
  EXPECT_EQ(d.player_mask, 0u);
  orvek::sound_driver_update(d);
  EXPECT_TRUE(d.pending_requests.empty());

  // A file id without a bank, and one out of range, drop without a word; an
  // empty slot names the player, the file and the sequence.
  d.incoming_requests.push_back(sequencer_start(0, 127, 2));
  d.incoming_requests.push_back(sequencer_start(0, 127, 7));
  d.incoming_requests.push_back(sequencer_start(1));
  orvek::sound_driver_submit(d);
  EXPECT_TRUE(d.pending_requests.empty());
  EXPECT_EQ(d.diagnostics, (std::vector<std::string>{"BgmReq port 3 bank 1 list 1: empty sequence"}));
  EXPECT_EQ(d.players[kSeqTestPlayer].loaded, 0);
  EXPECT_EQ(d.players[kSeqTestPlayer].active, 0);
}

TEST(Sequencer, ParametersReachEveryChannelWhileLive) {
  SequencerRig rig({sequencer_block(SqStream().note_on(0, 0, 60, 1).note_on(5000, 0, 61, 1))});
  SoundDriver& d = rig.d;
  auto count_kind = [&](std::uint8_t kind) {
    std::size_t n = 0;
    for (const SynthCommand& c : d.units[kSeqTestPlayer].commands) n += c.kind == kind;
    return n;
  };
  d.incoming_requests.push_back(sequencer_request(6, 90, 20, 8192 + 300));
  orvek::sound_driver_submit(d);
  const orvek::SequencePlayerParams& params = d.player_params[kSeqTestPlayer];
  EXPECT_EQ(params.flags & 0xE0, 0xE0);
  EXPECT_EQ(params.pitch_msb, (8192 + 300) >> 7);
  EXPECT_EQ(params.pitch_lsb, (8192 + 300) & 127);
  orvek::sound_driver_update(d);
  // Volume once (controller 7 at scale_midi_volume(127, 90) = 89), pan and
  // pitch on all sixteen channels at every update.
  EXPECT_EQ(count_kind(SynthCommand::voice_pan), 16u);
  EXPECT_EQ(count_kind(SynthCommand::voice_bend), 16u);
  std::size_t volumes = 0;
  for (const SynthCommand& c : d.units[kSeqTestPlayer].commands)
    if (c.kind == SynthCommand::control && c.value1 == 7 && c.value2 == 89) ++volumes;
  EXPECT_EQ(volumes, 16u);
  orvek::sound_driver_update(d);
  EXPECT_EQ(count_kind(SynthCommand::voice_pan), 16u);
  EXPECT_EQ(count_kind(SynthCommand::control), 0u);
  // Centre and neutral clear the flags; a player that is not playing ignores the request.
  d.incoming_requests.push_back(sequencer_request(6, 90, 64, 8192));
  orvek::sound_driver_submit(d);
  EXPECT_EQ(params.flags & 0xE0, 0);
  d.incoming_requests.push_back(sequencer_request(5));
  orvek::sound_driver_submit(d);
  orvek::sound_driver_update(d);
  d.incoming_requests.push_back(sequencer_request(6, 10, 0, 0));
  orvek::sound_driver_submit(d);
  EXPECT_EQ(params.flags & 0xE0, 0);
  EXPECT_EQ(params.volume, 90);
}

TEST(Sequencer, InstallingAFileStopsItsPlayers) {
  SequencerRig rig({sequencer_block(SqStream().note_on(0, 4, 60, 1).note_on(5000, 0, 61, 1))});
  rig.pass();
  orvek::sound_install_sequence_bank(rig.d, kSeqTestFile, nullptr, nullptr);
  EXPECT_EQ(rig.d.players[kSeqTestPlayer].active, 0);
  EXPECT_EQ(rig.d.player_mask, 0u);
  EXPECT_EQ(rig.d.player_params[kSeqTestPlayer].flags & 0x05, 0);
  EXPECT_FALSE(rig.d.sequence_files.contains(kSeqTestFile));
}

}  // namespace
