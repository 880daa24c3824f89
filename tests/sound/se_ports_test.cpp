#include "sound/se_ports.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "fixtures/expect.h"
#include "fixtures/sound_bank_bytes.h"
#include "sound/sound_driver.h"

namespace {

using fixtures::error_of;
using orvek::SoundDriver;
using orvek::SoundDriverRequest;

// A waveform of `blocks` 16-byte frames at `rate`; with `loop` it loops.
fixtures::BankWaveform wave_of(std::uint32_t blocks, std::uint16_t rate = 22050, bool loop = false) {
  fixtures::BankWaveform wave;
  wave.rate = rate;
  wave.loop = loop ? 1 : 0;
  wave.adpcm = fixtures::spu_adpcm_encode(std::vector<std::int16_t>(28 * blocks, 0), loop);
  return wave;
}

std::shared_ptr<const orvek::SoundBytes> table_of(const fixtures::BankDesc& bank) {
  return std::make_shared<const orvek::SoundBytes>(fixtures::sony_bank(bank));
}

SoundDriverRequest start(std::uint32_t port, std::uint32_t slot, std::uint32_t tq, std::int32_t pitch = -1) {
  SoundDriverRequest r;
  r.type = 0;
  r.a = port;
  r.b = slot;
  r.c = tq;
  r.d = r.e = -1;
  r.f = pitch;
  return r;
}

// Updates until the slot is no longer active; the count of updates.
int updates_until_idle(SoundDriver& d, std::uint32_t port, std::uint32_t slot) {
  int n = 0;
  while (d.se_ports[port].active_mask & (1u << slot)) {
    orvek::se_ports_update(d);
    for (auto& u : d.units) u.commands.clear();
    if (++n > 100000) break;
  }
  return n;
}

TEST(SePorts, TheTqTableComesFromTheFirstSplitsSample) {
  fixtures::BankSample sample;
  sample.base_note = 64;
  fixtures::BankDesc bank = fixtures::one_to_one_bank({wave_of(4, 22050), wave_of(7, 11025, true)}, sample);
  bank.programs.push_back({});
  bank.programs.back().absent = true;
  const std::vector<orvek::TqEntry> tq = orvek::read_tq_table(fixtures::sony_bank(bank));
  ASSERT_EQ(tq.size(), 3u);
  EXPECT_EQ(tq[0].sample_rate, 22050);
  EXPECT_EQ(tq[0].key, 64);
  EXPECT_EQ(tq[0].looping, 0);
  EXPECT_EQ(tq[0].duration, 64u * 420 / 22050);  // 64 bytes to the next waveform
  EXPECT_EQ(tq[1].looping, 1);
  EXPECT_EQ(tq[1].duration, 112u * 420 / 11025);  // the last ends at the body's size
  EXPECT_EQ(tq[1].waveform_offset, 64u);
  EXPECT_EQ(tq[2].duration, 0u);  // an absent program stays zero
  EXPECT_EQ(tq[2].sample_rate, 0);
}

TEST(SePorts, LoadsAreRefusedWholeAndOutOfRangePortsThrow) {
  SoundDriver d;
  const auto good = table_of(fixtures::one_to_one_bank({wave_of(2)}));
  orvek::sound_load_se_bank(d, 2, good);
  orvek::se_ports_handle_request(d, start(2, 3, 0));
  fixtures::BankDesc rate0 = fixtures::one_to_one_bank({wave_of(2), wave_of(2, 0)});
  EXPECT_EQ(error_of([&] { orvek::sound_load_se_bank(d, 2, table_of(rate0)); }),
            "TSNDDRV SE table: Vagi rate 0 (divu break)");
  auto cut = std::make_shared<orvek::SoundBytes>(*good);
  cut->resize(40);
  EXPECT_EQ(error_of([&] { orvek::sound_load_se_bank(d, 2, cut); }).rfind("binary field outside asset", 0), 0u);
  EXPECT_EQ(error_of([&] { orvek::sound_load_se_bank(d, 6, good); }), "SE bank outside the six TQ ports");
  // The refused loads changed nothing: the table, the bank and the slot stay.
  EXPECT_EQ(d.se_ports[2].tq.size(), 1u);
  EXPECT_EQ(d.se_banks.at(2), good);
  EXPECT_EQ(d.se_ports[2].slots[3].flags & orvek::kSeSlotStop, 0u);
  // A load that succeeds stops what plays; an empty one unloads the port.
  orvek::sound_load_se_bank(d, 2, good);
  EXPECT_NE(d.se_ports[2].slots[3].flags & orvek::kSeSlotStop, 0u);
  orvek::sound_load_se_bank(d, 2, nullptr);
  EXPECT_FALSE(d.se_ports[2].loaded);
  EXPECT_EQ(d.se_banks.count(2), 0u);
}

TEST(SePorts, EffectsTimeOutAfterTheirLength) {
  struct Case {
    const char* name;
    std::uint32_t duration;  // driver updates
    std::int32_t pitch;
    int updates;
  };
  const Case cases[] = {
      {"duration 100", 100, -1, 107},
      {"twice the pitch", 100, 16383, 56},  // 31 a step instead of 16
      {"wrapped length", 4090, -1, 1},  // (4090 + 7) x 16 wraps to 16
      {"zero entry", 0, -1, 7},
  };
  for (const Case& c : cases) {
    SoundDriver d;
    orvek::sound_load_se_bank(d, 5, table_of(fixtures::one_to_one_bank({wave_of(1)})));
    d.se_ports[5].tq[0].duration = c.duration;
    orvek::se_ports_handle_request(d, start(5, 2, 0, c.pitch));
    EXPECT_EQ(updates_until_idle(d, 5, 2), c.updates) << c.name;
  }
}

TEST(SePorts, RequestsBecomeChannelCommands) {
  SoundDriver d;
  orvek::sound_load_se_bank(d, 1, table_of(fixtures::one_to_one_bank({wave_of(400, 22050, true)})));
  SoundDriverRequest r = start(1, 4, 0, 8192);
  r.d = 100;
  r.e = 30;
  orvek::se_ports_handle_request(d, r);
  EXPECT_EQ(d.se_ports[1].active_mask, 1u << 4);
  EXPECT_EQ(d.se_ports[1].slots[4].remaining, orvek::kSeEndless);
  orvek::se_ports_update(d);
  auto summary = [&] {
    std::vector<std::vector<std::uint32_t>> out;
    for (const orvek::SynthCommand& c : d.units[11].commands)
      out.push_back({c.kind, c.channel, c.value1, c.value2, c.tag});
    d.units[11].commands.clear();
    return out;
  };
  // Volume, program, note on with tag 1, then the level and the pan (the
  // pitch of 8192 is neutral but was asked for at the start).
  EXPECT_EQ(summary(), (std::vector<std::vector<std::uint32_t>>{{2, 4, 7, 127, 255},
                                                                {3, 4, 0, 0, 255},
                                                                {0, 4, 60, 127, 1},
                                                                {2, 4, 7, 100, 255},
                                                                {2, 4, 10, 30, 255},
                                                                {4, 4, 0, 64, 255}}));
  // A pan change to 64 stores it but sends nothing; a pitch change does.
  SoundDriverRequest change;
  change.type = 1;
  change.a = 1;
  change.b = 4;
  change.c = 0;
  change.d = -1;
  change.e = 64;
  change.f = 9000;
  orvek::se_ports_handle_request(d, change);
  orvek::se_ports_update(d);
  EXPECT_EQ(summary(), (std::vector<std::vector<std::uint32_t>>{{4, 4, 9000 & 127, 9000 >> 7, 255}}));
  EXPECT_EQ(d.se_ports[1].slots[4].pan, 64);
  // Stopping a slot that is not active does nothing; stopping this one ends it.
  SoundDriverRequest stop;
  stop.type = 2;
  stop.a = 1;
  stop.b = 5;
  orvek::se_ports_handle_request(d, stop);
  EXPECT_EQ(d.se_ports[1].slots[5].flags, 0u);
  stop.b = 4;
  orvek::se_ports_handle_request(d, stop);
  orvek::se_ports_update(d);
  EXPECT_EQ(summary(), (std::vector<std::vector<std::uint32_t>>{{2, 4, 120, 0, 255}}));
  EXPECT_EQ(d.se_ports[1].active_mask, 0u);
  // Out of range: a slot with bits 4..6, a TQ index past the table, an unloaded port.
  for (const SoundDriverRequest& bad : {start(1, 0x10, 0), start(1, 0, 1), start(3, 0, 0)}) {
    orvek::se_ports_handle_request(d, bad);
    EXPECT_EQ(d.se_ports[1].active_mask | d.se_ports[3].active_mask, 0u);
  }
}

TEST(SePorts, SyntheticEntriesPlayTheirClip) {
  SoundDriver d;
  auto clip = std::make_shared<orvek::PcmClip>();
  clip->sample_rate = 24000;
  clip->channels = 1;
  clip->samples.assign(2800, 0);
  orvek::sound_set_synthetic_se(d, 4, 126, clip);
  ASSERT_EQ(d.se_ports[4].tq.size(), 127u);
  EXPECT_TRUE(d.se_ports[4].loaded);
  EXPECT_EQ(d.se_ports[4].tq[126].key, 60);
  EXPECT_EQ(d.se_ports[4].tq[126].duration, 1600u * 420 / 24000);
  EXPECT_EQ(orvek::synth_note_clips(d, 14, 126, 60, 127).at(0), clip);
  for (const auto& call : {std::function<void()>([&] { orvek::sound_set_synthetic_se(d, 6, 0, clip); }),
                           std::function<void()>([&] { orvek::sound_set_synthetic_se(d, 0, 128, clip); }),
                           std::function<void()>([&] { orvek::sound_set_synthetic_se(d, 0, 0, nullptr); })})
    EXPECT_EQ(error_of(call), "synthetic SE entry outside the TQ table");
}

}  // namespace
