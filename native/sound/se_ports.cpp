/*
 * Turns sound-effect requests into synthesiser commands in two stages. A request only edits slot
 * fields and flags; se_ports_update later walks the slots marked in active_mask, queues the
 * commands those flags stand for and counts the playing time down. Both stages share the SePort
 * records in the driver. A start copies key and length out of the port's TQ table, so a bank or
 * synthetic entry has to be in place before the request arrives.
 */
#include "sound/se_ports.h"

#include <algorithm>
#include <stdexcept>

#include "assets/asset_view.h"
#include "sound/sound_driver.h"

namespace orvek {

namespace {

constexpr std::uint32_t kTqAbsentProgram = 0xFFFFFFFFu;
// Driver updates per 16 bytes of SPU-ADPCM at 1 Hz: 28 samples per 16 bytes
// at 240 updates a second.
constexpr std::uint32_t kTqUpdatesPerBlockHz = 420;
constexpr std::uint8_t kSeNoteTag = 1;

void se_queue(SoundDriver& driver, std::uint32_t port, std::uint32_t slot, std::uint8_t kind, std::uint32_t value1,
              std::uint32_t value2 = 0, std::uint32_t tag = kAnyNoteTag) {
  SynthCommand command;
  command.kind = kind;
  command.channel = slot;
  command.value1 = value1;
  command.value2 = value2;
  command.tag = tag;
  driver.units[kFirstSeUnit + port].commands.push_back(std::move(command));
}

// A request's slot: bits 4..6 must be clear; the low seven bits give 0..15.
bool se_request_slot(std::uint32_t b, std::uint32_t& slot) {
  // The test leaves bit 7 and everything above it out, so 0x85 is accepted as slot 5 while 0x15 is
  // refused.
  if (b & 0x70) return false;
  slot = b & 0x7F;
  return true;
}

void se_flag(std::uint32_t& flags, std::uint32_t bit, bool set) { flags = set ? flags | bit : flags & ~bit; }

// Only flags the slots; they stay active until the next se_ports_update sends the cut and frees
// them.
void se_stop_active(SePort& port) {
  for (std::uint32_t s = 0; s < kSeSlotsPerPort; ++s)
    if (port.active_mask & (1u << s)) port.slots[s].flags |= kSeSlotStop;
}

// An unloaded port, an index past the table or a bad slot drops the request without a report. A
// negative level, pan or pitch selects the neutral value.
void se_start(SePort& port, const SoundDriverRequest& r) {
  std::uint32_t s = 0;
  if (!port.loaded || r.c >= port.tq.size() || !se_request_slot(r.b, s)) return;
  const TqEntry& entry = port.tq[r.c];
  SeSlot& slot = port.slots[s];
  slot.key = entry.key;
  // Seven updates are added to the sample's length. At the neutral pitch an update takes 16 off,
  // so a duration of 53 gives 960 and lasts 60 updates.
  slot.remaining = entry.looping ? kSeEndless : static_cast<std::uint16_t>((entry.duration + 7) * 16);
  slot.tq_index = static_cast<std::uint8_t>(r.c);
  slot.slot_number = static_cast<std::uint8_t>(r.b & 0x7F);
  slot.level = static_cast<std::uint8_t>(r.d < 0 ? 127 : r.d);
  slot.pan = static_cast<std::uint8_t>(r.e < 0 ? 64 : r.e);
  slot.pitch = static_cast<std::uint16_t>(r.f < 0 ? 8192 : r.f);
  slot.volume = 127;
  slot.pan_offset = 64;
  slot.base_pitch = 8192;
  port.active_mask = static_cast<std::uint16_t>(port.active_mask | 1u << s);
  // 0xE5 is active, start and the three send flags together, so the first update also sends level,
  // pan and pitch. A stop left over from the slot's previous effect is dropped.
  slot.flags = (slot.flags | 0xE5u) & ~kSeSlotStop;
}

// Reaches active slots whose table index and slot number both match; a negative operand leaves its
// value as it is.
void se_change(SePort& port, const SoundDriverRequest& r) {
  for (std::uint32_t s = kSeSlotsPerPort; s-- > 0;) {
    SeSlot& slot = port.slots[s];
    if (!(port.active_mask & (1u << s)) || slot.tq_index != (r.c & 127) || slot.slot_number != (r.b & 127)) continue;
    if (r.d >= 0) {
      slot.level = static_cast<std::uint8_t>(r.d);
      slot.flags |= kSeSlotSendVolume;
    }
    // A pan or pitch back at the neutral value is stored but not sent.
    if (r.e >= 0) {
      slot.pan = static_cast<std::uint8_t>(r.e);
      se_flag(slot.flags, kSeSlotSendPan, r.e != 64);
    }
    if (r.f >= 0) {
      slot.pitch = static_cast<std::uint16_t>(r.f);
      se_flag(slot.flags, kSeSlotSendPitch, r.f != 8192);
    }
  }
}

// The flag and the mask bit go together, since the update pass picks its slots by the mask.
void se_slot_end(SePort& port, std::uint32_t s) {
  port.slots[s].flags &= ~kSeSlotActive;
  port.active_mask = static_cast<std::uint16_t>(port.active_mask & ~(1u << s));
}

}  // namespace

// Follows each program's record to a sample number m, which then selects both the waveform record
// (start, rate, looping) and the sample record (key).
std::vector<TqEntry> read_tq_table(const std::vector<std::uint8_t>& data) {
  std::vector<TqEntry> tq;
  if (data.empty()) return tq;
  const AssetView table(data);
  const std::uint64_t h = table.u32(0);
  // The end of the last waveform, which has no following start to measure against.
  const std::uint32_t body = table.u32(h + 0x20);
  const std::uint64_t programs = h + table.u32(h + 0x24);
  const std::uint64_t samples = h + table.u32(h + 0x2c);
  const std::uint64_t waveforms = h + table.u32(h + 0x30);
  const std::uint64_t highest_waveform = table.u32(waveforms + 12);
  // Every start is read (the reads bound the count by the table's size).
  std::vector<std::uint32_t> starts;
  for (std::uint64_t i = 0; i <= highest_waveform; ++i)
    starts.push_back(table.u32(waveforms + table.u32(waveforms + 16 + 4 * i)));
  // The table stores the highest index, hence the added one.
  const std::uint64_t count = std::uint64_t{table.u32(programs + 12)} + 1;
  table.check(programs + 16, 4 * count);
  tq.resize(count);
  for (std::uint64_t j = 0; j < count; ++j) {
    const std::uint32_t offset = table.u32(programs + 16 + 4 * j);
    // Absent programs keep a default entry, so that an entry's index remains its program number.
    if (offset == kTqAbsentProgram) continue;
    const std::uint64_t record = programs + offset;
    const std::uint32_t m = table.u16(record + table.u32(record));
    // Also keeps starts[m] below within its range.
    if (m > highest_waveform) continue;
    const std::uint64_t waveform = waveforms + table.u32(waveforms + 16 + 4 * std::uint64_t{m});
    TqEntry& entry = tq[j];
    entry.waveform_offset = table.u32(waveform);
    entry.sample_rate = table.u16(waveform + 4);
    entry.looping = table.u8(waveform + 6);
    entry.key = table.u8(samples + table.u32(samples + 16 + 4 * std::uint64_t{m}) + 11);
    if (entry.sample_rate == 0) throw std::runtime_error("TSNDDRV SE table: Vagi rate 0 (divu break)");
    const std::uint32_t next = m == highest_waveform ? body : starts[m + 1];
    // 28 samples per 16 bytes at 240 updates a second makes 420 per byte: 8000 bytes at 14000 Hz
    // hold 14000 samples and give 240 updates, one second.
    entry.duration = (next - starts[m]) * kTqUpdatesPerBlockHz / entry.sample_rate;
  }
  return tq;
}

void sound_load_se_bank(SoundDriver& driver, std::uint32_t port, std::shared_ptr<const std::vector<std::uint8_t>> table) {
  if (port >= kSePorts) throw std::runtime_error("SE bank outside the six TQ ports");
  // The whole table is read before anything changes: a table that throws
  // leaves the port as it was.
  std::vector<TqEntry> tq = table ? read_tq_table(*table) : std::vector<TqEntry>{};
  SePort& p = driver.se_ports[port];
  p.tq = std::move(tq);
  // Tested before the table pointer is moved from further down.
  p.loaded = table && !table->empty() ? 1 : 0;
  const auto old = driver.se_banks.find(port);
  if (old != driver.se_banks.end()) {
    // The driver must let go of the old bank while the map entry still holds it; erasing first
    // would invalidate the iterator.
    sound_driver_forget_bank(driver, old->second);
    driver.se_banks.erase(old);
  }
  if (p.loaded) driver.se_banks[port] = std::move(table);
  // Slots carry their own copy of key and remaining time, so replacing the table under them is
  // harmless until this stop is carried out.
  se_stop_active(p);
}

void sound_set_synthetic_se(SoundDriver& driver, std::uint32_t port, std::uint32_t index,
                            std::shared_ptr<const PcmClip> clip) {
  if (port >= kSePorts || index > kMaxSyntheticSeEntry || !clip)
    throw std::runtime_error("synthetic SE entry outside the TQ table");
  SePort& p = driver.se_ports[port];
  // Lets se_start accept the port even when no bank was ever loaded into it.
  p.loaded = 1;
  // Growing fills the gap with default entries and keeps the existing ones.
  if (p.tq.size() <= index) p.tq.resize(index + 1);
  TqEntry& entry = p.tq[index];
  entry = TqEntry{};
  entry.sample_rate = static_cast<std::uint16_t>(clip->sample_rate);
  entry.looping = clip->loop_start < clip->loop_end ? 1 : 0;
  entry.key = 60;
  // Converts frames to the ADPCM byte count that the duration formula expects: 22050 frames give
  // 12600, and at 22050 Hz that becomes 240 updates.
  const std::uint32_t blocks = static_cast<std::uint32_t>(clip->frames() * 16 / 28);
  entry.duration = blocks * kTqUpdatesPerBlockHz / std::max<std::uint32_t>(entry.sample_rate, 1);
  // Moved last, because the lines above still read the clip.
  entry.clip = std::move(clip);
}

void se_ports_handle_request(SoundDriver& driver, const SoundDriverRequest& r) {
  // Stopping everything ignores the port operand, so it comes before the port check.
  if (r.type == 3) {
    for (SePort& port : driver.se_ports) se_stop_active(port);
    return;
  }
  if (r.a >= kSePorts) return;
  SePort& port = driver.se_ports[r.a];
  std::uint32_t s = 0;
  switch (r.type) {
    case 0:
      se_start(port, r);
      break;
    case 1:
      se_change(port, r);
      break;
    default:  // 2
      // A stop for an idle slot is ignored.
      if (se_request_slot(r.b, s) && (port.active_mask & (1u << s))) port.slots[s].flags |= kSeSlotStop;
      break;
  }
}

// For each active slot the order is stop, start, countdown, then pending changes, so a start and
// its level, pan and pitch go out in one update.
void se_ports_update(SoundDriver& driver) {
  for (std::uint32_t p = 0; p < kSePorts; ++p) {
    SePort& port = driver.se_ports[p];
    if (port.active_mask == 0) continue;
    for (std::uint32_t s = 0; s < kSeSlotsPerPort; ++s) {
      if (!(port.active_mask & (1u << s))) continue;
      SeSlot& slot = port.slots[s];
      if (slot.flags & kSeSlotStop) {
        se_queue(driver, p, s, SynthCommand::control, 120);
        slot.flags &= ~kSeSlotStop;
        // With a start pending as well, the cut goes out first and the slot carries on into the
        // start below.
        if (!(slot.flags & kSeSlotStart)) {
          se_slot_end(port, s);
          slot.remaining = 0;
          continue;
        }
      }
      if (slot.flags & kSeSlotStart) {
        // Volume and program precede the note so that it begins with both in effect.
        se_queue(driver, p, s, SynthCommand::control, 7, slot.volume & 127u);
        se_queue(driver, p, s, SynthCommand::program, slot.tq_index & 127u);
        se_queue(driver, p, s, SynthCommand::note_on, slot.key & 127u, 127, kSeNoteTag);
        slot.flags &= ~kSeSlotStart;
      }
      // The countdown follows the pitch: 8192 takes 16 per update, 4096 takes 8 and so lasts twice
      // as long. Endless slots are left alone.
      if (slot.remaining != kSeEndless)
        slot.remaining = static_cast<std::uint16_t>(std::max<std::int32_t>(slot.remaining - (slot.pitch >> 9), 0));
      if (slot.remaining != 0) {
        if (slot.flags & kSeSlotSendVolume) {
          // A volume of 64 with level 100 sends 6400 / 127 = 50.
          se_queue(driver, p, s, SynthCommand::control, 7, std::min<std::uint32_t>(slot.volume * slot.level / 127u, 127));
          slot.flags &= ~kSeSlotSendVolume;
        }
        if (slot.flags & kSeSlotSendPan) {
          // 64 is neutral in both terms: pan 100 with offset 94 would be 130 and is held at 127.
          se_queue(driver, p, s, SynthCommand::control, 10,
                   static_cast<std::uint32_t>(std::clamp(slot.pan + slot.pan_offset - 64, 0, 127)));
          slot.flags &= ~kSeSlotSendPan;
        }
        if (slot.flags & kSeSlotSendPitch) {
          const std::uint32_t bend =
              static_cast<std::uint32_t>(std::clamp(slot.base_pitch + slot.pitch - 8192, 0, 16383));
          // The 14-bit bend travels as two 7-bit halves, low one first: 12288 becomes 0 and 96.
          se_queue(driver, p, s, SynthCommand::pitch_bend, bend & 127, bend >> 7);
          slot.flags &= ~kSeSlotSendPitch;
        }
      } else {
        // The time has run out: the voice is cut and changes still pending are not sent.
        se_queue(driver, p, s, SynthCommand::control, 120);
        se_slot_end(port, s);
      }
    }
  }
}

}  // namespace orvek
