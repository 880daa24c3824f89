// --verify-players over cooked trees built from the sample bodies: the five
// summary lines and the total, and each fault that stops the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <sstream>
#include <string>

#include "fixtures/bytes.h"
#include "fixtures/expect.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/sample_players.h"
#include "runtime/player_verification.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// A cooked tree holding the given records as bodies 10, 11, ...
struct Tree {
  fixtures::TempDir dir;
  orvek::RuntimeOptions options;
  explicit Tree(const std::vector<Bytes>& bodies) {
    options.data = dir / "data";
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const std::string name = "00" + std::to_string(10 + i) + ".bin";
      fixtures::write_file(options.data / "archives" / "SYSTEM" / name, bodies[i]);
    }
  }
  // What the run printed, and its error ("(no error)" when all pass).
  std::pair<std::string, std::string> verify() const {
    std::ostringstream out;
    int status = -1;
    const std::string error = fixtures::error_of([&] { status = orvek::verify_player_bodies(options, out); });
    if (error == "(no error)") {
      EXPECT_EQ(status, 0);
    }
    return {out.str(), error};
  }
};

std::vector<Bytes> sample_bodies() {
  std::vector<Bytes> bodies;
  for (std::uint32_t b = 0; b < 5; ++b) bodies.push_back(fixtures::sample_player_record(b));
  return bodies;
}

std::string body_line(int entry, std::uint64_t clips, std::uint64_t frames) {
  return "SYSTEM/00" + std::to_string(entry) + ".bin: 13 bones, " + std::to_string(clips) + " body clips, " +
         std::to_string(frames) + " sampled frames, 1 textures\n";
}

// The clips an unchanged sample body has, and their frames.
std::uint64_t sample_clips() {
  const auto& frames = fixtures::kSampleMotionFrames;
  return static_cast<std::uint64_t>(std::count_if(frames.begin(), frames.end(), [](auto f) { return f > 0; }));
}

std::uint64_t sample_frames() {
  const auto& frames = fixtures::kSampleMotionFrames;
  return std::accumulate(frames.begin(), frames.end(), std::uint64_t{0});
}

// The line of an unchanged sample body.
std::string sample_body_line(int entry) { return body_line(entry, sample_clips(), sample_frames()); }

TEST(VerifyPlayerBodies, AllFiveSampleBodiesPassWithTheirFrameCounts) {
  const Tree tree(sample_bodies());
  const auto [out, error] = tree.verify();
  EXPECT_EQ(error, "(no error)");
  std::string expected;
  for (int entry = 10; entry <= 14; ++entry) expected += sample_body_line(entry);
  expected += "Verified all five player bodies (" + std::to_string(5 * sample_frames()) + " frames).\n";
  EXPECT_EQ(out, expected);
}

// The sample body 0 with its layout changed.
Bytes changed_body(auto&& change) {
  fixtures::PlayerRecordLayout layout = fixtures::sample_player_layout(0);
  change(layout);
  return fixtures::player_record(layout);
}

TEST(VerifyPlayerBodies, ClipsWithMoreChannelsThanBonesAreSkipped) {
  std::vector<Bytes> bodies = sample_bodies();
  bodies[0] = changed_body([](auto& layout) {
    layout.motions.push_back(fixtures::simple_motion_clip(fixtures::kSampleNodes + 1, 5));
    layout.motions.push_back(fixtures::simple_motion_clip(fixtures::kSampleNodes, 5));
  });
  const Tree tree(bodies);
  const auto [out, error] = tree.verify();
  EXPECT_EQ(error, "(no error)");
  // One more clip of five frames; the clip with a channel too many is skipped.
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), body_line(10, sample_clips() + 1, sample_frames() + 5));
}

TEST(VerifyPlayerBodies, FaultsEndTheRunAfterTheLinesAlreadyPrinted) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    Bytes body;
    std::string error;
  } cases[] = {
      // The loader refuses a NaN stored in the model before anything is posed.
      {"a NaN vertex of the jaw",
       changed_body([&](auto& layout) {
         fixtures::MeshModel model = fixtures::sample_player_model(0);
         model.nodes[7].vertices[0].x = nan;
         layout.blocks[2] = fixtures::mdl_block(model);
       }),
       "nonfinite asset coordinate"},
      // Finite keys whose sum overflows: the hips and the spine each far out,
      // so the posed spine and everything above it lands at infinity (and
      // NaN once the matrices multiply it).
      {"node positions that overflow when posed",
       changed_body([&](auto& layout) {
         fixtures::ClipLayout clip;
         clip.frames = 2;
         for (std::uint32_t n = 0; n < fixtures::kSampleNodes; ++n) {
           fixtures::ClipChannel channel;
           const float x = n <= 1 ? 3.0e38f : 0.0f;
           channel.positions = {{x, 1, 0}, {x, 2, 0}};
           channel.angles = {{0, 0, 0}, {0, 0, 0}};
           clip.channels.push_back(channel);
         }
         layout.motions[1] = fixtures::motion_clip(clip);
       }),
       "nonfinite animated vertex"},
      {"textured strips without a texture", changed_body([](auto& layout) { layout.textures.clear(); }),
       "player texture index outside bundle"},
  };
  for (const auto& c : cases) {
    std::vector<Bytes> bodies = sample_bodies();
    bodies[2] = c.body;
    const Tree tree(bodies);
    const auto [out, error] = tree.verify();
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(out, sample_body_line(10) + sample_body_line(11)) << c.name;
  }
}

TEST(VerifyPlayerBodies, AMissingCookedBodyEndsWithTheLoadersError) {
  std::vector<Bytes> bodies = sample_bodies();
  Tree tree(bodies);
  fs::remove(tree.options.data / "archives" / "SYSTEM" / "0012.bin");
  const auto [out, error] = tree.verify();
  EXPECT_EQ(out, sample_body_line(10) + sample_body_line(11));
  EXPECT_EQ(error, "missing cooked player asset: " + (tree.options.data / "archives" / "SYSTEM" / "0012.bin").string());
}

}  // namespace
