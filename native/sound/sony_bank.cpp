/*
 * Finds the sounds of one note by walking a bank from its record header to the version and head
 * chunks, then through the four tables. The program gives splits chosen by key, each split a
 * sample set and its samples chosen by velocity, and each sample a waveform that is decoded and
 * given its playing parameters. Nothing is kept between calls. Damage or a refused feature throws
 * std::runtime_error, and the clips gathered so far are then lost.
 */
#include "sound/sony_bank.h"

#include <cstring>
#include <stdexcept>

#include "sound/spu_adpcm.h"
#include "sound/spu_voice.h"

namespace orvek {

namespace {

constexpr std::uint32_t kBankMaxTableIndex = 4096;
// Marks an unused program entry in the table, and a waveform descriptor whose start is missing.
constexpr std::uint32_t kBankAbsent = 0xFFFFFFFFu;
constexpr std::uint64_t kBankProgramBytes = 40;
constexpr std::uint64_t kBankSampleSetBytes = 4;
constexpr std::uint64_t kBankSampleBytes = 42;
constexpr std::uint64_t kBankWaveformBytes = 8;
// The split loop reads up to byte 19 of a split, so a smaller stride would run into the next one.
constexpr std::uint32_t kBankMinSplitBytes = 20;

[[noreturn]] void bank_refuse(const char* text) { throw std::runtime_error(text); }

void bank_check_tag(AssetView bank, std::uint64_t at, const char* tag) {
  // The check has to come first, because memcmp reads the raw bytes without bounds of its own.
  bank.check(at, 8);
  if (std::memcmp(bank.data + at, tag, 8) != 0) bank_refuse("invalid Sony sound-bank section");
}

// One table chunk of the header: its entries are offsets from its start.
struct BankTable {
  AssetView bank;
  std::uint64_t start = 0;
  std::uint32_t size = 0;
  std::uint32_t highest = 0;

  BankTable(AssetView b, std::uint64_t at, const char* tag) : bank(b), start(at) {
    bank_check_tag(bank, at, tag);
    size = bank.u32(at + 8);
    bank.check(at, size);
    // This is the last valid index and not a count: a value of 2 means three entries, 12 bytes
    // from start + 16. The limit also bounds the scan in bank_waveform_end.
    highest = bank.u32(at + 12);
    if (highest > kBankMaxTableIndex) bank_refuse("Sony sound-bank table too large");
    bank.check(at + 16, 4 * (std::uint64_t{highest} + 1));
  }

  // Requires i <= highest, as the constructor checked the entry words only that far.
  std::uint32_t offset(std::uint32_t i) const { return bank.u32(start + 16 + 4 * std::uint64_t{i}); }

  // The record of entry i (which must be in the table) of `length` bytes.
  std::uint64_t entry(std::uint32_t i, std::uint64_t length) const {
    const std::uint32_t at = offset(i);
    // Testing at > size first keeps size - at from wrapping. With size 100 and length 40, an
    // offset of 60 passes and 61 is refused.
    if (at > size || size - at < length) bank_refuse("Sony sound-bank entry outside section");
    return start + at;
  }
};

// Where a waveform starting at `start` ends: at the next greater start of any
// present waveform, else at the end of the body.
std::uint32_t bank_waveform_end(const BankTable& waveforms, std::uint32_t start, std::uint32_t body_size) {
  std::uint32_t end = body_size;
  bool found = false;
  for (std::uint32_t i = 0; i <= waveforms.highest; ++i) {
    const std::uint32_t other = waveforms.bank.u32(waveforms.entry(i, kBankWaveformBytes));
    // Skipping equal starts passes over the waveform itself and others sharing its data. With
    // starts 0, 64, 64, 160 and a body of 200, start 64 ends at 160 and start 160 at 200.
    if (other == kBankAbsent || other <= start) continue;
    if (!found || other < end) end = other;
    found = true;
  }
  return end;
}

bool bank_in_range(std::uint32_t value, std::uint32_t low, std::uint32_t high) { return low <= value && value <= high; }

}  // namespace

std::vector<PcmClip> sound_bank_note_clips(AssetView bank, std::int32_t program, std::uint32_t key,
                                           std::uint32_t velocity) {
  if (key > 127) bank_refuse("MIDI note-on key outside 0..127");
  if (velocity > 127) bank_refuse("MIDI velocity outside 0..127");
  bank.check(0, 24);
  const std::uint32_t hd = bank.u32(0), hd_size = bank.u32(4);
  const std::uint32_t bd = bank.u32(8), bd_size = bank.u32(12);
  bank.check(hd, hd_size);
  bank.check(bd, bd_size);

  bank_check_tag(bank, hd, kBankVersionTag);
  // The sum is made in 64 bits so that a huge offset reaches the bounds check instead of wrapping
  // round to a valid one.
  const std::uint64_t head = std::uint64_t{hd} + bank.u32(std::uint64_t{hd} + 8);
  bank_check_tag(bank, head, kBankHeadTag);
  // The offsets stored in the head chunk count from the header start hd, not from the head chunk.
  const BankTable programs(bank, std::uint64_t{hd} + bank.u32(head + 20), kBankProgramsTag);
  const BankTable sample_sets(bank, std::uint64_t{hd} + bank.u32(head + 24), kBankSampleSetsTag);
  const BankTable samples(bank, std::uint64_t{hd} + bank.u32(head + 28), kBankSamplesTag);
  const BankTable waveforms(bank, std::uint64_t{hd} + bank.u32(head + 32), kBankWaveformsTag);

  std::vector<PcmClip> clips;
  // A negative program becomes a huge unsigned number, so the range test below returns the empty
  // list for it.
  const std::uint32_t number = static_cast<std::uint32_t>(program);
  // The absent mark must be tested before entry(), which would take it for an offset outside the
  // section and throw.
  if (number > programs.highest || programs.offset(number) == kBankAbsent) return clips;
  const std::uint64_t record = programs.entry(number, kBankProgramBytes);
  if (bank.u8(record + 4) == 0) return clips;
  const std::uint32_t split_count = bank.u8(record + 4);
  const std::uint32_t split_size = bank.u8(record + 5);
  if (split_size < kBankMinSplitBytes) bank_refuse("invalid Sony program split table");
  if (bank.u8(record + 12) & 1) bank_refuse("Sony phase-inverted program pan not ported");
  const std::uint32_t program_volume = bank.u8(record + 6);
  const std::int32_t program_pan = bank.s8(record + 7);
  const std::int32_t program_transpose = bank.s8(record + 8);
  const std::int32_t program_detune = bank.s8(record + 9);
  const std::int32_t program_follow_pan = bank.s8(record + 10);
  const std::int32_t program_follow_centre = bank.u8(record + 11);
  // The split offset counts from the program record, not from the start of the chunk.
  const std::uint64_t splits = record + bank.u32(record);
  bank.check(splits, std::uint64_t{split_count} * split_size);

  for (std::uint32_t n = 0; n < split_count; ++n) {
    const std::uint64_t split = splits + std::uint64_t{n} * split_size;
    // The raw bytes are kept because bit 7 is a flag tested further down; the low seven bits are
    // the key limits.
    const std::uint8_t low_key = bank.u8(split + 2), high_key = bank.u8(split + 4);
    if (!bank_in_range(key, low_key & 0x7Fu, high_key & 0x7Fu)) continue;
    const std::uint32_t set_index = bank.u16(split);
    // An index past the table skips just this split, and likewise a sample below, while a bad
    // waveform index refuses the note.
    if (set_index > sample_sets.highest) continue;
    const std::uint64_t set = sample_sets.entry(set_index, kBankSampleSetBytes);
    if (!bank_in_range(velocity, bank.u8(set + 1), bank.u8(set + 2))) continue;
    const std::uint32_t sample_count = bank.u8(set + 3);
    bank.check(set + 4, 2 * std::uint64_t{sample_count});
    for (std::uint32_t k = 0; k < sample_count; ++k) {
      const std::uint32_t sample_index = bank.u16(set + 4 + 2 * std::uint64_t{k});
      if (sample_index > samples.highest) continue;
      const std::uint64_t sample = samples.entry(sample_index, kBankSampleBytes);
      const std::uint8_t low_velocity = bank.u8(sample + 2), high_velocity = bank.u8(sample + 4);
      if (!bank_in_range(velocity, low_velocity & 0x7Fu, high_velocity & 0x7Fu)) continue;
      const std::uint32_t waveform_index = bank.u16(sample);
      if (waveform_index > waveforms.highest) bank_refuse("Sony sound-bank index outside table");
      const std::uint64_t waveform = waveforms.entry(waveform_index, kBankWaveformBytes);
      const std::uint32_t start = bank.u32(waveform);
      if (start == kBankAbsent) continue;
      const std::uint32_t end = bank_waveform_end(waveforms, start, bd_size);
      if (start >= end) bank_refuse("invalid Sony sound-bank waveform range");
      PcmClip clip = decode_spu_adpcm(bank.sub(std::uint64_t{bd} + start, end - start), bank.u16(waveform + 4));
      const std::uint8_t loop = bank.u8(waveform + 6);
      // A one-shot drops any loop bounds the decoder found, whereas a looping waveform must have
      // brought them.
      if (loop == 0) {
        clip.loop_start = clip.loop_end = 0;
      } else if (loop == 1) {
        if (clip.loop_end == 0) bank_refuse("Sony looping Vagi without explicit sounding loop bounds unsupported");
      } else {
        bank_refuse("unsupported Sony Vagi attribute");
      }
      // These refusals come after the key, velocity and waveform tests, so a bank holding such a
      // sample still plays the notes that do not reach it.
      for (std::uint64_t follow = 22; follow <= 30; follow += 2)
        if (bank.u8(sample + follow) != 0) bank_refuse("Sony sample key-follow ADSR not ported");
      if (bank.u8(sample + 14) != 0) bank_refuse("Sony sample exclusive group not ported");
      if (bank.u8(set) != 0) bank_refuse("Sony velocity curve not ported");
      if ((low_key | high_key | low_velocity | high_velocity) & 0x80)
        bank_refuse("Sony split/sample crossfade not ported");
      if (bank.u8(sample + 40) & 0x70) bank_refuse("Sony amplitude LFO not ported");

      const std::uint32_t split_volume = bank.u8(split + 16);
      const std::int32_t split_pan = bank.s8(split + 17);
      // Each follow value is the pan shift per twelve keys from its centre: 10 with centre 60
      // gives +10 at key 72. The terms are added before the one division, so 6 and 6 make 1, where
      // dividing each would give 0.
      const std::int32_t follow = (bank.s8(split + 14) * (static_cast<std::int32_t>(key) - bank.u8(split + 15)) +
                                   program_follow_pan * (static_cast<std::int32_t>(key) - program_follow_centre)) /
                                  12;
      clip.base_note = bank.u8(sample + 11);
      // Key 60 with transposes of -12 and +2 gives 50. The sum is not clamped here, so it can
      // leave 0..127.
      clip.note = static_cast<std::int32_t>(key) + program_transpose + bank.s8(split + 18);
      clip.detune = bank.s8(sample + 12) + program_detune + bank.s8(split + 19);
      clip.bend_range_down = bank.u16(split + 6);
      clip.bend_range_up = bank.u16(split + 8);
      clip.key_tracked_pitch = 1;
      clip.synth_voice = 1;
      clip.adsr1 = bank.u16(sample + 18);
      clip.adsr2 = bank.u16(sample + 20);
      clip.spu_attribute = bank.u8(sample + 41);
      clip.priority = bank.u8(sample + 15);
      clip.volume = static_cast<float>(program_volume) / 127.0f * static_cast<float>(split_volume) / 127.0f;
      // The product of three bytes is at most 255 * 255 * 255 = 16581375, which fits in 32 signed
      // bits. The sample's volume byte enters here and not in the float volume above.
      clip.level = static_cast<std::int32_t>(program_volume * split_volume * bank.u8(sample + 16));
      clip.pan = spu_pan_combine(program_pan, split_pan, bank.s8(sample + 13), follow);
      clips.push_back(std::move(clip));
    }
  }
  return clips;
}

}  // namespace orvek
