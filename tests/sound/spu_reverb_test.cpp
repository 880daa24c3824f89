#include "sound/spu_reverb.h"
#include "sound/spu_reverb_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fixtures/bytes.h"
#include "fixtures/run_program.h"

namespace {

using orvek::ReverbUnit;

ReverbUnit reverb_unit(std::uint32_t mode, std::int16_t depth) {
  ReverbUnit unit;
  orvek::spu_reverb_set_mode(unit, mode, depth, true);
  return unit;
}

// What the unit gives for these inputs one frame at a time, each input
// clamped to 16 bits first as the block form does.
std::pair<std::vector<float>, std::vector<float>> frame_by_frame(ReverbUnit& unit, const std::vector<float>& left,
                                                                 const std::vector<float>& right) {
  std::vector<float> out_l(left.size()), out_r(left.size());
  for (std::size_t f = 0; f < left.size(); ++f) {
    const auto l = static_cast<std::int32_t>(std::clamp(left[f], -32768.0f, 32767.0f));
    const auto r = static_cast<std::int32_t>(std::clamp(right[f], -32768.0f, 32767.0f));
    const auto [lo, ro] = orvek::spu_reverb_process(unit, l, r);
    out_l[f] = static_cast<float>(lo);
    out_r[f] = static_cast<float>(ro);
  }
  return {out_l, out_r};
}

std::int64_t reverb_recount(const ReverbUnit& unit) {
  std::int64_t n = 0;
  for (std::int16_t s : unit.work) n += s != 0;
  for (const auto* ring : {&unit.in_left, &unit.in_right, &unit.out_left, &unit.out_right})
    for (std::int16_t s : *ring) n += s != 0;
  return n;
}

// Impulse and step responses of every mode, judged by a model typed from
// the register table and the half-band filter.
TEST(SpuReverb, ImpulseAndStepResponsesMatchTheModel) {
  fixtures::ByteWriter cases;
  constexpr std::uint32_t kFrames = 3000;
  for (std::uint32_t mode = 0; mode < orvek::kReverbModes; ++mode) {
    for (int kind = 0; kind < 3; ++kind) {
      const std::int16_t depth = kind == 2 ? -32768 : 0x6000;
      ReverbUnit unit = reverb_unit(mode, depth);
      cases.u8(mode).s16(depth).u32(kFrames);
      std::vector<std::pair<std::int32_t, std::int32_t>> inputs;
      for (std::uint32_t f = 0; f < kFrames; ++f) {
        std::int32_t l = 0, r = 0;
        if (kind == 0) {
          l = f == 0 ? 30000 : 0;
          r = f == 3 ? -20000 : 0;
        } else {
          l = f < 1500 ? 32767 : 0;  // a loud step, to reach the clamps
          r = f < 1500 ? -32768 : 0;
        }
        inputs.emplace_back(l, r);
        cases.s16(l).s16(r);
      }
      for (const auto& [l, r] : inputs) {
        const auto [lo, ro] = orvek::spu_reverb_process(unit, l, r);
        cases.s32(lo).s32(ro);
      }
      EXPECT_EQ(unit.nonzero, reverb_recount(unit)) << "mode " << mode;
    }
  }
  fixtures::TempDir dir;
  fixtures::write_file(dir / "cases.bin", cases.take());
  const fixtures::ProgramResult judged = fixtures::run_program(
      "/usr/bin/python3", {std::string(ORVEK_SOURCE_DIR) + "/tests/sound/reverb_model.py", (dir / "cases.bin").string()});
  EXPECT_EQ(judged.status, 0) << judged.err;
  EXPECT_NE(judged.out.find("30 cases, 0 differ"), std::string::npos) << judged.out;
}

TEST(SpuReverb, SilenceAndTails) {
  // Mode 0 has no input volume: nothing ever comes out.
  ReverbUnit off = reverb_unit(0, 0x7FFF);
  for (int f = 0; f < 500; ++f) EXPECT_EQ(orvek::spu_reverb_process(off, 20000, -20000), std::make_pair(0, 0));

  // A tail after an impulse ends; the unit then skips its work but its base,
  // side and ring position keep moving.
  ReverbUnit unit = reverb_unit(1, 0x7FFF);
  orvek::spu_reverb_process(unit, 30000, 30000);
  bool heard = false;
  std::uint64_t frames = 1;
  while (unit.nonzero != 0 && frames < 4'000'000) {
    const auto [l, r] = orvek::spu_reverb_process(unit, 0, 0);
    heard |= l != 0 || r != 0;
    ++frames;
  }
  EXPECT_TRUE(heard);
  ASSERT_EQ(unit.nonzero, 0);
  const std::uint64_t base = unit.base;
  const std::uint32_t phase = unit.phase, ring = unit.ring_pos;
  for (int f = 0; f < 5; ++f) EXPECT_EQ(orvek::spu_reverb_process(unit, 0, 0), std::make_pair(0, 0));
  EXPECT_EQ(unit.ring_pos, (ring + 5) & 63);
  EXPECT_EQ(unit.phase, phase ^ 1);
  EXPECT_EQ(unit.base, (base + (phase ? 3 : 2)) % unit.work.size());

  // Input volume -32768 inverts: a positive impulse enters the work area negative.
  ReverbUnit inverted = reverb_unit(5, 0x4000);
  orvek::spu_reverb_process(inverted, 20000, 20000);
  for (int f = 0; f < 60; ++f) orvek::spu_reverb_process(inverted, 0, 0);
  std::int64_t sum = 0;
  for (std::int16_t s : inverted.work) sum += s;
  EXPECT_LT(sum, -10000);
}

TEST(SpuReverb, ModeChangesResizeTheWorkArea) {
  ReverbUnit unit = reverb_unit(7, 0x2000);
  EXPECT_EQ(unit.work.size(), 49184u);
  std::mt19937 rng(7);
  // Long enough for the writes, far ahead of the base, to wrap into the start of the area.
  for (int f = 0; f < 70001; ++f) orvek::spu_reverb_process(unit, static_cast<std::int32_t>(rng() % 20000) - 10000, 0);
  ASSERT_GE(unit.base, 4000u);
  const std::vector<std::int16_t> before(unit.work.begin(), unit.work.begin() + 4000);
  // 7 to 2 without clearing: 4000 samples kept, base back to 0, the count exact.
  orvek::spu_reverb_set_mode(unit, 2, 0x1000, false);
  EXPECT_EQ(unit.work, before);
  EXPECT_EQ(unit.base, 0u);
  EXPECT_EQ(unit.mode, 2u);
  EXPECT_EQ(unit.depth, 0x1000);
  EXPECT_EQ(unit.registers[0], 51);
  EXPECT_EQ(unit.nonzero, reverb_recount(unit));
  EXPECT_GT(unit.nonzero, 1000);
  // A base inside the new area stays; growing appends zeros.
  for (int f = 0; f < 301; ++f) orvek::spu_reverb_process(unit, 1000, 1000);
  const std::uint64_t base = unit.base;
  orvek::spu_reverb_set_mode(unit, 6, 0x1000, false);
  EXPECT_EQ(unit.base, base);
  EXPECT_EQ(unit.work.size(), 4u * 7896);
  EXPECT_EQ(unit.work.back(), 0);
  // Clearing empties the area but keeps the rings.
  orvek::spu_reverb_set_mode(unit, 6, 0x1000, true);
  EXPECT_EQ(unit.nonzero, reverb_recount(unit));
  // Mode 10 is refused before anything changes.
  try {
    orvek::spu_reverb_set_mode(unit, 10, 5, true);
    ADD_FAILURE() << "mode 10 taken";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "SPU reverb mode outside libsd table");
  }
  EXPECT_EQ(unit.mode, 6u);
  EXPECT_EQ(unit.depth, 0x1000);
}

// The mixer's block form gives what the frame form gives, across quiet runs
// that the silent unit skips, in every mode (the smallest work areas wrap
// their addresses more than once) and with block lengths of either parity.
TEST(SpuReverb, BlocksMatchFrames) {
  for (std::uint32_t mode = 0; mode < orvek::kReverbModes; ++mode) {
    ReverbUnit framed = reverb_unit(mode, mode % 2 ? -0x5000 : 0x5000);
    ReverbUnit blocked = framed;
    std::mt19937 rng(3 + mode);
    for (int block = 0; block < 40; ++block) {
      const std::size_t frames = block % 3 == 2 ? 199 : 200;
      std::vector<float> left(frames), right(frames);
      for (std::size_t f = 0; f < frames; ++f) {
        const bool loud = block % 8 == 1 && f < 30;
        left[f] = loud ? static_cast<float>(rng() % 60000) - 30000.5f : (f % 3 ? 0.75f : -0.5f);
        right[f] = loud ? 40000.0f : 0.0f;
      }
      const auto [want_l, want_r] = frame_by_frame(framed, left, right);
      orvek::spu_reverb_process_block(blocked, left.data(), right.data(), static_cast<std::uint32_t>(frames));
      ASSERT_EQ(left, want_l) << "mode " << mode << " block " << block;
      ASSERT_EQ(right, want_r) << "mode " << mode << " block " << block;
      ASSERT_EQ(blocked.base, framed.base);
      ASSERT_EQ(blocked.phase, framed.phase);
      ASSERT_EQ(blocked.ring_pos, framed.ring_pos);
      ASSERT_EQ(blocked.nonzero, framed.nonzero);
      ASSERT_EQ(blocked.work, framed.work);
    }
    EXPECT_EQ(blocked.nonzero, reverb_recount(blocked)) << "mode " << mode;
  }
}

// Blocks longer and shorter than the block form's own stretches, over
// random sound with loud and quiet spells and spells of nothing at all (a
// silent unit's inputs left as they are), until every address of the
// mode has wrapped: outputs, work area, rings and counters stay those of
// the frame form.
TEST(SpuReverb, RandomBlocksMatchFramesAcrossWraps) {
  constexpr std::uint32_t kLengths[] = {1, 7, 200, 255, 256, 257, 1000, 64, 3001, 65};
  for (std::uint32_t mode = 0; mode < orvek::kReverbModes; ++mode) {
    ReverbUnit framed = reverb_unit(mode, mode % 2 ? 0x7FFF : -0x8000);
    ReverbUnit blocked = framed;
    std::mt19937 rng(11 + mode);
    const std::size_t total = 2 * framed.work.size() + 4000;  // base runs once round the area and on
    std::size_t done = 0;
    for (std::uint32_t block = 0; done < total; ++block) {
      const std::size_t frames = kLengths[block % std::size(kLengths)];
      const std::uint32_t spell = (block / 3) % 5;  // 0 quiet, 1 soft, 2 loud, 3 beyond the clamps, 4 none
      std::vector<float> left(frames), right(frames);
      for (std::size_t f = 0; spell < 4 && f < frames; ++f) {
        const float scale = spell == 0 ? 0.0f : spell == 1 ? 300.0f : spell == 2 ? 30000.0f : 45000.0f;
        left[f] = (static_cast<float>(rng() % 20001) / 10000.0f - 1.0f) * scale;
        right[f] = spell == 0 ? (f % 5 ? 0.5f : -0.75f) : (static_cast<float>(rng() % 20001) / 10000.0f - 1.0f) * scale;
      }
      const auto [want_l, want_r] = frame_by_frame(framed, left, right);
      orvek::spu_reverb_process_block(blocked, left.data(), right.data(), static_cast<std::uint32_t>(frames));
      done += frames;
      ASSERT_EQ(left, want_l) << "mode " << mode << " block " << block;
      ASSERT_EQ(right, want_r) << "mode " << mode << " block " << block;
      ASSERT_EQ(blocked.base, framed.base) << "mode " << mode << " block " << block;
      ASSERT_EQ(blocked.phase, framed.phase);
      ASSERT_EQ(blocked.ring_pos, framed.ring_pos);
      ASSERT_EQ(blocked.nonzero, framed.nonzero) << "mode " << mode << " block " << block;
      ASSERT_EQ(blocked.in_left.samples, framed.in_left.samples);
      ASSERT_EQ(blocked.in_right.samples, framed.in_right.samples);
      ASSERT_EQ(blocked.out_left.samples, framed.out_left.samples);
      ASSERT_EQ(blocked.out_right.samples, framed.out_right.samples);
      if (block % 16 == 0) ASSERT_EQ(blocked.work, framed.work) << "mode " << mode << " block " << block;
    }
    EXPECT_EQ(blocked.work, framed.work) << "mode " << mode;
    EXPECT_EQ(blocked.nonzero, reverb_recount(blocked)) << "mode " << mode;
    // Every preset but the silent one takes four base steps at a time; the
    // echo's cross reflections read their own samples of four steps before.
    if (mode != 0) EXPECT_TRUE(blocked.plan.batches) << "mode " << mode;
    if (mode == 7) EXPECT_TRUE(blocked.plan.cross_sources);
  }
}

// The presets' layouts with the reflection gains the batches treat apart
// (0, 32767, 1 and one between), the wall and input gains at -32768, an
// area full of sound and inputs beyond the clamps: every one takes four base steps at a time and
// gives the frame form's samples.
TEST(SpuReverb, EdgeGainsInBatchesMatchFrames) {
  constexpr std::int16_t kReflections[] = {0, 32767, 1, 20000};
  std::mt19937 rng(41);
  for (std::uint32_t mode = 1; mode < orvek::kReverbModes; ++mode)
    for (const std::int16_t reflection : kReflections) {
      ReverbUnit framed = reverb_unit(mode, -0x8000);
      framed.registers[2] = reflection;
      framed.registers[7] = -32768;
      framed.registers[30] = framed.registers[31] = -32768;
      // A full area: with a reflection gain of 0 the reflections only carry what they find.
      for (std::int16_t& s : framed.work) s = static_cast<std::int16_t>(rng() % 65536 - 32768);
      framed.nonzero = reverb_recount(framed);
      ReverbUnit blocked = framed;
      for (std::uint32_t block = 0; block < 6; ++block) {
        std::vector<float> left(200), right(200);
        for (std::size_t f = 0; f < left.size(); ++f) {
          left[f] = static_cast<float>(static_cast<int>(rng() % 100001) - 50000);
          right[f] = block % 2 ? -40000.0f : static_cast<float>(static_cast<int>(rng() % 65536) - 32768);
        }
        const auto [want_l, want_r] = frame_by_frame(framed, left, right);
        orvek::spu_reverb_process_block(blocked, left.data(), right.data(), 200);
        ASSERT_EQ(left, want_l) << "mode " << mode << " reflection " << reflection << " block " << block;
        ASSERT_EQ(right, want_r) << "mode " << mode << " reflection " << reflection << " block " << block;
        ASSERT_EQ(blocked.work, framed.work) << "mode " << mode << " reflection " << reflection;
        ASSERT_EQ(blocked.nonzero, framed.nonzero) << "mode " << mode << " reflection " << reflection;
      }
      EXPECT_TRUE(blocked.plan.batches) << "mode " << mode << " reflection " << reflection;
    }
}

// The count over several runs at once, against one sample at a time: runs
// shorter than a vector, of whole vectors and with every tail length.
TEST(SpuReverb, NonzeroCountOverRuns) {
  std::mt19937 rng(5);
  std::vector<std::int16_t> samples(4096);
  for (std::int16_t& s : samples) s = rng() % 2 ? 0 : static_cast<std::int16_t>(rng() % 65536 - 32768);
  for (std::uint32_t trial = 0; trial < 200; ++trial) {
    orvek::ReverbSamples runs[8];
    const std::uint32_t count = trial % 9;
    std::int64_t want = 0;
    for (std::uint32_t r = 0; r < count; ++r) {
      const std::int64_t n = trial < 80 ? (trial + r) % 40 : rng() % 300;
      const std::int16_t* p = samples.data() + rng() % (samples.size() - 300);
      runs[r] = {p, n};
      want += std::count_if(p, p + n, [](std::int16_t s) { return s != 0; });
    }
    EXPECT_EQ(orvek::reverb_count_nonzero_runs(runs, count), want) << "trial " << trial;
  }
  // Runs of mostly zeros past what the counting lanes hold at once.
  std::vector<std::int16_t> quiet(700001, 0);
  for (std::size_t i = 0; i < quiet.size(); i += 1001) quiet[i] = -1;
  const orvek::ReverbSamples long_runs[3] = {{quiet.data(), 300007}, {quiet.data() + 300007, 5}, {quiet.data() + 300012, 399989}};
  EXPECT_EQ(orvek::reverb_count_nonzero_runs(long_runs, 3), 700);
}

// Registers of no preset: a preset with one address moved next to another
// (the two accesses meet within the four base steps of a batch, before,
// at or after each other), addresses drawn over the whole area (some past
// its end) or crowded into a few samples; gains anywhere in 16 bits, the
// reflection negative too. Layouts that batches cannot serve run frame by
// frame; both kinds give the frame form's samples.
TEST(SpuReverb, RandomRegistersMatchFrames) {
  std::mt19937 rng(29);
  std::uint32_t batched = 0, unbatched = 0;
  for (std::uint32_t trial = 0; trial < 96; ++trial) {
    ReverbUnit framed = reverb_unit(1 + trial % 9, trial % 2 ? 0x7FFF : -0x6000);
    const auto units = static_cast<std::uint32_t>(framed.work.size() / 4);
    const std::uint32_t kind = trial % 4;  // 0, 1 a moved address, 2 spread, 3 crowded
    const auto gain = [&] {
      const std::uint32_t pick = rng() % 8;
      return static_cast<std::int16_t>(pick == 0 ? -32768 : pick == 1 ? 32767 : pick == 2 ? 0 : rng() % 65536);
    };
    const auto address = [](std::uint32_t r) { return r < 2 || (r >= 10 && r < 30); };
    if (kind < 2) {
      std::uint32_t moved = 0, next_to = 0;
      while (!address(moved) || !address(next_to) || moved == next_to) {
        moved = rng() % 30;
        next_to = rng() % 30;
      }
      framed.registers[moved] = static_cast<std::int16_t>(framed.registers[next_to] + static_cast<int>(rng() % 3) - 1);
    } else {
      for (std::uint32_t r = 0; r < 32; ++r)
        framed.registers[r] =
            address(r) ? static_cast<std::int16_t>(kind == 3 ? rng() % 3 : rng() % (units + 40)) : gain();
    }
    if (trial % 8 == 5) framed.registers[2] = static_cast<std::int16_t>(-1 - static_cast<int>(rng() % 32768));
    ReverbUnit blocked = framed;
    for (std::uint32_t block = 0; block < 12; ++block) {
      const std::size_t frames = block % 4 == 3 ? 7 : 257;
      std::vector<float> left(frames), right(frames);
      for (std::size_t f = 0; f < frames; ++f) {
        left[f] = static_cast<float>(static_cast<int>(rng() % 90001) - 45000);
        right[f] = static_cast<float>(static_cast<int>(rng() % 20001) - 10000);
      }
      const auto [want_l, want_r] = frame_by_frame(framed, left, right);
      orvek::spu_reverb_process_block(blocked, left.data(), right.data(), static_cast<std::uint32_t>(frames));
      ASSERT_EQ(left, want_l) << "trial " << trial << " block " << block;
      ASSERT_EQ(right, want_r) << "trial " << trial << " block " << block;
      ASSERT_EQ(blocked.work, framed.work) << "trial " << trial << " block " << block;
      ASSERT_EQ(blocked.nonzero, framed.nonzero) << "trial " << trial << " block " << block;
    }
    (blocked.plan.batches ? batched : unbatched) += 1;
  }
  EXPECT_GT(batched, 16u);
  EXPECT_GT(unbatched, 16u);
}

}  // namespace
