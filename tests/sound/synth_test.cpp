/*
 * Drives one synthesizer channel with note, controller, program and bend commands and checks the
 * voice queues, channel fields and diagnostics they leave behind. The fixture's run() builds a
 * command and executes it at once on unit 10; a note-on puts a voice index at the front of the
 * channel's sounding queue, and a note-off moves it to sustained or released. The voice data
 * itself stays in the driver's shared synth_voices array. A new voice is pending until
 * synth_apply_keys runs, so tests call key_on() before a release they want to see queued.
 */
#include "sound/synth.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "fixtures/sound_bank_bytes.h"
#include "sound/sound_driver.h"

namespace {

using orvek::SoundDriver;
using orvek::SynthCommand;

constexpr std::uint32_t kUnit = 10;  // sound-effect port 0

// A driver whose port 0 holds a bank of two programs.
struct Synth : testing::Test {
  SoundDriver d;

  void SetUp() override {
    fixtures::BankWaveform wave;
    wave.adpcm = fixtures::spu_adpcm_encode(fixtures::tone_samples(500, 22050, 560, 8000), false);
    orvek::sound_load_se_bank(d, 0, std::make_shared<const orvek::SoundBytes>(
                                        fixtures::sony_bank(fixtures::one_to_one_bank({wave, wave}))));
    run(SynthCommand::program, 0);
  }

  // Tag 255 is the default because a note-off with it matches a note of any tag, while tags such
  // as 1 and 2 have to agree.
  void run(std::uint8_t kind, std::uint32_t v1, std::uint32_t v2 = 0, std::uint32_t tag = 255, std::uint32_t ch = 0) {
    SynthCommand c;
    c.kind = kind;
    c.channel = ch;
    c.value1 = v1;
    c.value2 = v2;
    c.tag = tag;
    orvek::synth_execute_command(d, kUnit, c);
  }
  void cc(std::uint32_t controller, std::uint32_t value) { run(SynthCommand::control, controller, value); }
  orvek::SynthChannel& channel() { return d.units[kUnit].channels[0]; }
  std::vector<std::int32_t> keys(const orvek::VoiceQueue& q) {
    std::vector<std::int32_t> out;
    for (const std::int32_t v : q) out.push_back(d.synth_voices[v].key);
    return out;
  }
  // Keys the pending voices on, so that releases key them off instead of freeing them.
  void key_on() { orvek::synth_apply_keys(d); }
};

TEST_F(Synth, NoteOffsMatchTheirTag) {
  run(SynthCommand::note_on, 60, 100, 1);
  run(SynthCommand::note_on, 60, 100, 2);
  run(SynthCommand::note_on, 62, 100, 2);
  key_on();
  run(SynthCommand::note_off, 60, 0, 1);
  // Only the 60 with tag 1 leaves; the 60 with tag 2 stays behind the newer 62.
  EXPECT_EQ(keys(channel().sounding), (std::vector<std::int32_t>{62, 60}));
  EXPECT_EQ(keys(channel().released), (std::vector<std::int32_t>{60}));
  run(SynthCommand::note_off, 62, 0, 255);
  EXPECT_EQ(keys(channel().sounding), (std::vector<std::int32_t>{60}));
  // Velocity 0 is a note off of any tag.
  run(SynthCommand::note_on, 60, 0, 7);
  EXPECT_TRUE(channel().sounding.empty());
  EXPECT_EQ(channel().released.size(), 3u);
}

TEST_F(Synth, SustainHoldsNotesUntilItIsReleased) {
  key_on();
  cc(64, 1);
  run(SynthCommand::note_on, 60, 100, 1);
  run(SynthCommand::note_on, 61, 100, 1);
  key_on();
  run(SynthCommand::note_off, 60, 0, 255);
  run(SynthCommand::note_off, 61, 0, 255);
  // Each note-off pushes to the front: 60 first, then 61, giving {61, 60}. Letting go of the pedal
  // turns the order round to {60, 61}.
  EXPECT_EQ(keys(channel().sustained), (std::vector<std::int32_t>{61, 60}));
  // Equality, not a bit test: no other flag, such as held or key-on pending, may remain.
  for (const std::int32_t v : channel().sustained) EXPECT_EQ(d.synth_voices[v].flags, orvek::kVoiceSustained);
  cc(64, 127);  // still on: nothing changes
  EXPECT_EQ(channel().sustained.size(), 2u);
  cc(64, 0);
  EXPECT_TRUE(channel().sustained.empty());
  EXPECT_EQ(keys(channel().released), (std::vector<std::int32_t>{60, 61}));
  // All notes off releases what sounds and what is sustained; all sound off
  // frees everything at once.
  run(SynthCommand::note_on, 64, 100, 1);
  key_on();
  cc(123, 0);
  EXPECT_TRUE(channel().sounding.empty());
  EXPECT_EQ(channel().released.size(), 3u);
  cc(120, 0);
  EXPECT_TRUE(channel().released.empty());
  EXPECT_EQ(d.units[kUnit].voice_count, 0u);
  // Voice 23 is the first one handed out, so it is the voice that played key 60.
  EXPECT_EQ(d.spu_voices[23].envelope.adsr2, 0xC021);
}

TEST_F(Synth, ControllersSetTheChannelOrAreReported) {
  // Controllers 99 and 98 select parameter 2/5 and controller 6 sends data to it. Two data entries
  // give one diagnostic; the later 1/0 gives none.
  cc(99, 2);
  cc(98, 5);
  cc(6, 1);
  cc(6, 1);
  cc(99, 1);
  cc(98, 0);
  cc(6, 1);
  cc(1, 10);
  cc(121, 0);
  EXPECT_EQ(d.diagnostics, (std::vector<std::string>{"MODHSYN NRPN 2/5 not ported", "MODHSYN CC1 not ported",
                                                     "MODHSYN CC121 not ported"}));
  struct Pan {
    std::uint32_t value;
    std::int32_t pan;
  };
  // Pan is the value less 64, held at -63: 0 would give -64, so 0 and 1 both land on -63.
  for (const Pan p : {Pan{0, -63}, Pan{1, -63}, Pan{64, 0}, Pan{127, 63}}) {
    cc(10, p.value);
    EXPECT_EQ(channel().pan, p.pan) << p.value;
  }
  cc(7, 127);
  cc(11, 64);
  EXPECT_EQ(channel().volume, 128);
  EXPECT_EQ(channel().expression, 64);
  // A bend reaches the channel and its voices.
  run(SynthCommand::note_on, 60, 100, 1);
  // The second value is the high seven bits: 96 * 128 = 12288, less the centre 8192, is 4096.
  run(SynthCommand::pitch_bend, 0, 96);
  EXPECT_EQ(channel().bend, 96 * 128 - 8192);
  EXPECT_EQ(d.synth_voices[channel().sounding.front()].bend, 4096);
}

TEST_F(Synth, AProgramTheBankLacksIsReportedOnceAndSilent) {
  run(SynthCommand::program, 7);
  run(SynthCommand::note_on, 60, 100, 1);
  run(SynthCommand::note_on, 60, 100, 1);
  run(SynthCommand::program, 1);
  // Program 1 exists, but key 200 is outside 0..127; the second try must not add a second
  // diagnostic.
  run(SynthCommand::note_on, 200, 100, 1);
  run(SynthCommand::note_on, 200, 100, 1);
  EXPECT_TRUE(channel().sounding.empty());
  EXPECT_EQ(d.diagnostics,
            (std::vector<std::string>{"MODHSYN note-on port 10 program 1 key 200: MIDI note-on key outside 0..127"}));
  // Program 7 is beyond the table: no clips, nothing to report.
  EXPECT_EQ(d.clip_cache.size(), 2u);
}

TEST_F(Synth, ABendOutsideThePitchTablesStopsItsVoiceOnce) {
  auto clip = std::make_shared<orvek::PcmClip>();
  clip->sample_rate = 22050;
  clip->channels = 1;
  clip->samples.assign(28000, 100);
  clip->synth_voice = 1;
  clip->key_tracked_pitch = 1;
  clip->base_note = clip->note = 60;
  clip->bend_range_up = 40000;
  clip->adsr1 = 0x00FF;
  clip->adsr2 = 0x1FC0;
  clip->spu_attribute = 3;
  orvek::synth_note_on(d, kUnit, 0, 60, 100, 1, {clip});
  run(SynthCommand::pitch_bend, 127, 127);  // the full bend up
  // Three updates, because a pitch that failed on each of them would be reported three times if
  // the voice kept playing.
  for (int update = 0; update < 3; ++update) {
    orvek::synth_apply_keys(d);
    orvek::synth_reclaim_and_update(d);
  }
  EXPECT_EQ(d.diagnostics, (std::vector<std::string>{
                               "MODHSYN voice 23: Sony note pitch outside the original lookup tables"}));
  EXPECT_TRUE(d.spu_voices[23].stopped);
  // The silent voice goes back to the free list.
  EXPECT_TRUE(d.playing_voices[0].empty());
}

TEST_F(Synth, HostVoiceOperations) {
  EXPECT_FALSE(orvek::synth_channel_busy(d, 3, 0));
  auto clip = std::make_shared<orvek::PcmClip>();
  orvek::synth_play_clip(d, 3, 0, clip, 127);
  // Busy as soon as the play command is queued; nothing has been keyed on yet.
  EXPECT_TRUE(orvek::synth_channel_busy(d, 3, 0));
  EXPECT_FALSE(orvek::synth_channel_busy(d, 3, 1));
  orvek::synth_sound_off(d, 3, 0);
  ASSERT_EQ(d.units[3].commands.size(), 2u);
  EXPECT_EQ(d.units[3].commands[1].value1, 120u);
  EXPECT_EQ(fixtures::error_of([&] { orvek::synth_sound_off(d, 16, 0); }), "invalid array<T, N> subscript");
  EXPECT_EQ(fixtures::error_of([&] { orvek::synth_channel_busy(d, 16, 0); }), "invalid array<T, N> subscript");
}

}  // namespace
