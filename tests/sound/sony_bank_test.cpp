/*
 * Builds Sony sound banks in memory from a BankDesc, asks sound_bank_note_clips for the clips of
 * one program, key and velocity, and compares the clips or the error text. Small helpers make
 * waveforms whose first sample tells them apart. A test edits the description before sony_bank
 * turns it into bytes; where the finished header itself must be wrong, chunk_at and put_u32 patch
 * those bytes. The tests share no state, since each builds its own banks.
 */
#include "sound/sony_bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/expect.h"
#include "fixtures/sound_bank_bytes.h"
#include "fixtures/sound_bytes.h"

namespace {

using fixtures::BankDesc;
using fixtures::BankWaveform;
using fixtures::error_of;
using orvek::Bytes;
using orvek::PcmClip;

// A one-shot waveform of `frames` frames whose first sample is `first`.
BankWaveform plain_wave(std::uint32_t frames = 2, int first = 1, std::uint16_t rate = 22050) {
  // Filter 0 with shift 12 decodes a nibble to its own value, so `first` must fit a signed nibble,
  // -8 to 7. Just the last frame gets flag 1, the end mark. Two frames of 28 samples give a clip
  // of 56.
  BankWaveform wave;
  wave.rate = rate;
  for (std::uint32_t f = 0; f < frames; ++f) {
    std::array<int, 28> nibbles{};
    nibbles[0] = f == 0 ? first : 0;
    const Bytes frame = fixtures::spu_frame(0, 12, f + 1 == frames ? 1 : 0, nibbles);
    wave.adpcm.insert(wave.adpcm.end(), frame.begin(), frame.end());
  }
  return wave;
}

// Frames without an end flag: the waveform runs to the end of its range.
BankWaveform open_wave(std::uint32_t frames) {
  BankWaveform wave;
  for (std::uint32_t f = 0; f < frames; ++f) {
    const Bytes frame = fixtures::spu_frame(0, 12, 0);
    wave.adpcm.insert(wave.adpcm.end(), frame.begin(), frame.end());
  }
  return wave;
}

// Flag 4 marks the loop start and 3 the end with repeat, so this single frame loops on itself.
// plain_wave supplies just the sample rate here, as its ADPCM is replaced.
BankWaveform looping_wave() {
  BankWaveform wave = plain_wave(1);
  wave.adpcm = fixtures::spu_frame(0, 12, 4 | 3);
  wave.loop = 1;
  return wave;
}

// Where a chunk starts in a built bank (its tag is unique in the header).
std::size_t chunk_at(const Bytes& bank, const char* tag) {
  // The search compares exactly eight characters, so a tag needs at least that many. A tag that
  // isn't found gives bank.size(), which is no offset to patch.
  const auto it = std::search(bank.begin(), bank.end(), tag, tag + 8);
  return static_cast<std::size_t>(it - bank.begin());
}

// Lowest byte first: 4097 is stored as 01 10 00 00. The caller must leave four bytes from `at`
// inside the buffer.
void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::vector<PcmClip> clips(const Bytes& bank, std::int32_t program = 0, std::uint32_t key = 60,
                           std::uint32_t velocity = 100) {
  return orvek::sound_bank_note_clips(bank, program, key, velocity);
}

TEST(SonyBank, NoteClipCarriesTheBanksPlayingParameters) {
  // Sample, split and program get different values wherever they share a kind of field, so a value
  // taken from the wrong record shows up.
  fixtures::BankSample sample;
  sample.base_note = 57;
  sample.detune = 5;
  sample.pan = 70;
  sample.priority = 9;
  sample.volume = 90;
  sample.adsr1 = 0x1234;
  sample.adsr2 = 0x5678;
  sample.spu_attribute = 0x13;
  fixtures::BankSplit split;
  split.bend_down = 200;
  split.bend_up = 1536;
  split.volume = 80;
  split.pan = 60;
  split.transpose = 3;
  split.detune = -2;
  split.follow_pan = 6;
  split.follow_centre = 48;
  BankDesc desc = fixtures::one_to_one_bank({plain_wave(2, 3)}, sample, split);
  desc.programs[0].volume = 100;
  desc.programs[0].pan = 64;
  desc.programs[0].transpose = -1;
  desc.programs[0].detune = 7;
  const std::vector<PcmClip> got = clips(fixtures::sony_bank(desc), 0, 60, 100);
  ASSERT_EQ(got.size(), 1u);
  const PcmClip& c = got[0];
  EXPECT_EQ(c.sample_rate, 22050u);
  EXPECT_EQ(c.samples.size(), 56u);
  EXPECT_EQ(c.samples[0], 3);
  EXPECT_EQ(c.base_note, 57);
  // The transposes of program and split move the played note, here to 62, while the base note
  // stays at the sample's 57.
  EXPECT_EQ(c.note, 60 - 1 + 3);
  EXPECT_EQ(c.detune, 5 + 7 - 2);
  EXPECT_EQ(c.bend_range_down, 200);
  EXPECT_EQ(c.bend_range_up, 1536);
  EXPECT_EQ(c.key_tracked_pitch, 1);
  EXPECT_EQ(c.synth_voice, 1);
  EXPECT_EQ(c.adsr1, 0x1234);
  EXPECT_EQ(c.adsr2, 0x5678);
  EXPECT_EQ(c.spu_attribute, 0x13);
  EXPECT_EQ(c.priority, 9);
  EXPECT_FLOAT_EQ(c.volume, 100.0f / 127.0f * 80.0f / 127.0f);
  // The sample's volume of 90 enters `level`, which is 720000 here, but not the float `volume`
  // above, which is about 0.496.
  EXPECT_EQ(c.level, 100 * 80 * 90);
  // 64 + 60 + 70 + 6 * (60 - 48) / 12 - 128.
  EXPECT_EQ(c.pan, 72);
  EXPECT_EQ(c.loop_end, 0u);
}

TEST(SonyBank, PansAddAroundTheCentreAndClamp) {
  struct Case {
    std::int8_t program, split, sample;
    std::int32_t pan;
  };
  // The sum less 128 is held to 0..127: 127 + 127 + 64 - 128 = 190 gives 127, and three zeros give
  // -128, so 0. A program pan of -64 must give the same 64 as +64; adding it as it stands would
  // give -64 and clamp to 0.
  for (const Case& k : {Case{64, 64, 64, 64}, Case{127, 127, 64, 127}, Case{0, 0, 0, 0}, Case{-64, 64, 64, 64}}) {
    fixtures::BankSample sample;
    sample.pan = k.sample;
    fixtures::BankSplit split;
    split.pan = k.split;
    BankDesc desc = fixtures::one_to_one_bank({plain_wave()}, sample, split);
    desc.programs[0].pan = k.program;
    // The braces widen the std::int8_t values to int, since a stream would print them as
    // characters.
    EXPECT_EQ(clips(fixtures::sony_bank(desc)).at(0).pan, k.pan) << int{k.program} << " " << int{k.split};
  }
}

TEST(SonyBank, SplitsAndSamplesMatchInclusiveRangesInOrder) {
  // Program 0: two splits for keys 50..60 and 60..70, each with a set of two
  // samples for velocities 0..100 and 100..127.
  BankDesc desc;
  // Waveform w starts with sample w + 1, so the first sample of a clip names the waveform it came
  // from.
  for (int w = 0; w < 4; ++w) desc.waveforms.push_back(plain_wave(1, w + 1));
  for (int s = 0; s < 4; ++s) {
    fixtures::BankSample sample;
    sample.waveform = static_cast<std::uint16_t>(s);
    sample.low_velocity = s % 2 ? 100 : 0;
    sample.high_velocity = s % 2 ? 127 : 100;
    desc.samples.push_back(sample);
  }
  desc.sample_sets = {{0, 0, 127, {0, 1}}, {0, 0, 127, {2, 3}}};
  fixtures::BankProgram program;
  program.splits = {{0, 50, 60}, {1, 60, 70}};
  desc.programs = {program};
  const Bytes bank = fixtures::sony_bank(desc);
  auto firsts = [&](std::uint32_t key, std::uint32_t velocity) {
    std::vector<int> out;
    for (const PcmClip& c : clips(bank, 0, key, velocity)) out.push_back(c.samples[0]);
    return out;
  };
  // Key 60 lies in both splits and velocity 100 in both samples of each set, so all four clips
  // come back, ordered by split and then by sample.
  EXPECT_EQ(firsts(60, 100), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(firsts(50, 100), (std::vector<int>{1, 2}));
  // Key 70 is in the second split alone and velocity 0 in the first sample of its set alone, which
  // leaves waveform 2, whose first sample is 3.
  EXPECT_EQ(firsts(70, 0), (std::vector<int>{3}));
  EXPECT_TRUE(firsts(71, 50).empty());
  EXPECT_TRUE(firsts(49, 50).empty());
}

TEST(SonyBank, MissingProgramsAndSkippedIndexesGiveNoClips) {
  BankDesc desc = fixtures::one_to_one_bank({plain_wave(), plain_wave()});
  desc.programs[1].absent = true;
  desc.programs.push_back({});  // program 2: no splits
  fixtures::BankProgram beyond_sets;
  beyond_sets.splits = {{9}};  // sample set 9 does not exist
  desc.programs.push_back(beyond_sets);
  // This is sample set 2, after the two made for the waveforms; program 4 reaches it below.
  desc.sample_sets.push_back({0, 0, 127, {7}});  // sample 7 does not exist
  fixtures::BankProgram beyond_samples;
  beyond_samples.splits = {{2}};
  desc.programs.push_back(beyond_samples);
  // A split outside the key that would be refused further down.
  fixtures::BankProgram excluded;
  // Key 60 is outside 0..10, so the split must be passed over before its sample 0, given an
  // exclusive group below, is looked at. Checking the sample first would raise an error instead of
  // giving no clips.
  excluded.splits = {{0, 0, 10}};
  excluded.split_size = 20;
  desc.samples[0].group = 1;
  desc.programs.push_back(excluded);
  const Bytes bank = fixtures::sony_bank(desc);
  // Programs 1 to 5 are the ones set up above, 6 is past the table and -1 is below it. Program 0
  // isn't asked for, as its own sample now has the exclusive group.
  for (const std::int32_t program : {1, 2, 3, 4, 5, 6, -1}) EXPECT_TRUE(clips(bank, program).empty()) << program;
}

TEST(SonyBank, WaveformsEndAtTheNextGreaterStartOrTheBody) {
  // Without end flags the decoded length depends on the range alone: each 16-byte frame inside it
  // yields 28 samples, so a wrong end changes the count.
  BankDesc desc = fixtures::one_to_one_bank({open_wave(2), open_wave(3), open_wave(2)});
  desc.waveforms.push_back(plain_wave(1, 1));
  desc.waveforms.back().absent = true;  // ignored by the end scan
  desc.waveforms.push_back(plain_wave(1, 1));
  // An equal start must not count as an end, or both waveforms would have empty ranges. Program 3
  // plays this one and gets the full 56 samples of waveform 0, not the 28 of its own single frame.
  desc.waveforms.back().start = 0;  // same start as waveform 0
  desc.samples.push_back({});
  desc.samples.back().waveform = 4;
  desc.sample_sets.push_back({0, 0, 127, {3}});
  desc.programs.push_back({});
  desc.programs.back().splits = {{3}};
  const Bytes bank = fixtures::sony_bank(desc);
  EXPECT_EQ(clips(bank, 0).at(0).samples.size(), 56u);
  EXPECT_EQ(clips(bank, 1).at(0).samples.size(), 84u);
  EXPECT_EQ(clips(bank, 2).at(0).samples.size(), 56u);  // the last ends at the body's size
  EXPECT_EQ(clips(bank, 3).at(0).samples, clips(bank, 0).at(0).samples);
}

TEST(SonyBank, LoopAttributeFollowsTheWaveformRecord) {
  BankWaveform loops = looping_wave();
  BankWaveform one_shot_of_loop = looping_wave();
  // The ADPCM keeps its loop flags, so the record's attribute alone must turn the loop off.
  one_shot_of_loop.loop = 0;
  const Bytes bank = fixtures::sony_bank(fixtures::one_to_one_bank({loops, one_shot_of_loop}));
  EXPECT_EQ(clips(bank, 0).at(0).loop_end, 28u);
  EXPECT_EQ(clips(bank, 1).at(0).loop_end, 0u);
  EXPECT_EQ(clips(bank, 1).at(0).loop_start, 0u);
}

TEST(SonyBank, RefusesWhatItDoesNotCarryOut) {
  struct Case {
    const char* name;
    std::function<void(BankDesc&)> change;
    std::function<void(Bytes&)> patch;
    const char* error;
  };
  // `change` edits the description before the bank is built and `patch` the bytes afterwards; an
  // empty one is skipped. Some values depend on plain_wave's two frames: a start of 32 is the end
  // of its 32-byte body, and 24 bytes are one and a half frames. The high bit, 0x80, on a key or
  // velocity bound asks for a crossfade.
  const std::vector<Case> cases = {
      {"version tag", [](BankDesc& d) { d.tags[0] = "IECSsreX"; }, {}, "invalid Sony sound-bank section"},
      {"waveform tag", [](BankDesc& d) { d.tags[5] = "IECSigaX"; }, {}, "invalid Sony sound-bank section"},
      {"table too large", {}, [](Bytes& b) { put_u32(b, chunk_at(b, "IECSlpmS") + 12, 4097); },
       "Sony sound-bank table too large"},
      {"split size", [](BankDesc& d) { d.programs[0].split_size = 19; }, {}, "invalid Sony program split table"},
      {"inverted pan", [](BankDesc& d) { d.programs[0].attribute = 1; }, {},
       "Sony phase-inverted program pan not ported"},
      {"waveform index", [](BankDesc& d) { d.samples[0].waveform = 5; }, {}, "Sony sound-bank index outside table"},
      {"entry outside", {}, [](Bytes& b) { put_u32(b, chunk_at(b, "IECSigaV") + 16, 0x1000); },
       "Sony sound-bank entry outside section"},
      {"start at body end", [](BankDesc& d) { d.waveforms[0].start = 32; }, {},
       "invalid Sony sound-bank waveform range"},
      {"loop without flags", [](BankDesc& d) { d.waveforms[0].loop = 1; }, {},
       "Sony looping Vagi without explicit sounding loop bounds unsupported"},
      {"loop attribute 2", [](BankDesc& d) { d.waveforms[0].loop = 2; }, {}, "unsupported Sony Vagi attribute"},
      {"key-follow ADSR", [](BankDesc& d) { d.samples[0].follow[3] = 1; }, {}, "Sony sample key-follow ADSR not ported"},
      {"exclusive group", [](BankDesc& d) { d.samples[0].group = 2; }, {}, "Sony sample exclusive group not ported"},
      {"velocity curve", [](BankDesc& d) { d.sample_sets[0].curve = 1; }, {}, "Sony velocity curve not ported"},
      {"key crossfade", [](BankDesc& d) { d.programs[0].splits[0].high_key = 0x80 | 127; }, {},
       "Sony split/sample crossfade not ported"},
      {"velocity crossfade", [](BankDesc& d) { d.samples[0].low_velocity = 0x80; }, {},
       "Sony split/sample crossfade not ported"},
      {"amplitude LFO", [](BankDesc& d) { d.samples[0].lfo = 0x10; }, {}, "Sony amplitude LFO not ported"},
      {"waveform length", [](BankDesc& d) { d.waveforms[0].adpcm.resize(24); }, {}, "invalid SPU-ADPCM dimensions"},
      {"short record", {}, [](Bytes& b) { b.resize(20); }, "binary field outside asset: offset 0, bytes 24, asset size 20"},
  };
  for (const Case& c : cases) {
    // A fresh bank for each case keeps one refusal from hiding another.
    BankDesc desc = fixtures::one_to_one_bank({plain_wave()});
    if (c.change) c.change(desc);
    Bytes bank = fixtures::sony_bank(desc);
    if (c.patch) c.patch(bank);
    EXPECT_EQ(error_of([&] { clips(bank); }), c.error) << c.name;
  }
  // With an empty bank, the range errors can come out only if key and velocity are checked before
  // any bank bytes are read.
  const Bytes nothing;
  EXPECT_EQ(error_of([&] { clips(nothing, 0, 128, 0); }), "MIDI note-on key outside 0..127");
  EXPECT_EQ(error_of([&] { clips(nothing, 0, 0, 128); }), "MIDI velocity outside 0..127");
}

}  // namespace
