#include "assets/player_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "fixtures/afs.h"
#include "fixtures/bytes.h"
#include "fixtures/sample_body22.h"
#include "fixtures/sample_chain.h"
#include "fixtures/sample_players.h"
#include "player_test_support.h"

namespace {

using fixtures::Bytes;
using fixtures::TempDir;
using orvek::load_player_asset;
using orvek::PlayerAsset;
using player_test::error_of;

// The hips of sample body b stand at 90 * (1 + 0.05 b).
float hips_height(const PlayerAsset& asset) { return asset.rest_poses.at(0).position[1]; }
float body_hips(std::uint32_t body) { return 90.0f * (1.0f + 0.05f * static_cast<float>(body)); }

// A disc root holding "system.afs" (lower case on purpose) with bodies 0 to 4
// shifted by `shift` in members 10 to 14.
void write_disc_archive(const std::filesystem::path& root, std::uint32_t shift) {
  std::vector<Bytes> members(15);
  for (std::uint32_t m = 10; m <= 14; ++m) members[m] = fixtures::sample_player_record((m - 10 + shift) % 5);
  fixtures::write_file(root / "system.afs", fixtures::afs_archive(members));
}

TEST(PlayerLoader, EntriesOutsideTenToFourteenAreRefused) {
  TempDir dir;
  for (std::uint32_t entry : {0u, 9u, 15u, 0xFFFFFFFFu})
    EXPECT_EQ(error_of([&] { load_player_asset(dir.path(), entry, true); }), "player archive entry must be 10 through 14")
        << entry;
}

TEST(PlayerLoader, CookedFileWinsOverTheDisc) {
  TempDir dir;
  write_disc_archive(dir.path(), 2);
  fixtures::write_file(dir / "archives/SYSTEM/0011.bin", fixtures::sample_player_record(4));
  for (bool allow_disc : {false, true}) EXPECT_FLOAT_EQ(hips_height(load_player_asset(dir.path(), 11, allow_disc)), body_hips(4));
  // Entry 12 has no cooked file: the disc member (body 0 + 2 shifted by 2) when allowed.
  EXPECT_FLOAT_EQ(hips_height(load_player_asset(dir.path(), 12, true)), body_hips(4));
  EXPECT_FLOAT_EQ(hips_height(load_player_asset(dir.path(), 13, true)), body_hips(0));
}

TEST(PlayerLoader, MissingCookedFileWithoutTheDisc) {
  TempDir dir;
  write_disc_archive(dir.path(), 0);
  const std::filesystem::path cooked = dir / "archives" / "SYSTEM" / "0010.bin";
  EXPECT_EQ(error_of([&] { load_player_asset(dir.path(), 10, false); }), "missing cooked player asset: " + cooked.string());
  // A directory in the cooked file's place is not a cooked file either.
  std::filesystem::create_directories(cooked);
  EXPECT_EQ(error_of([&] { load_player_asset(dir.path(), 10, false); }), "missing cooked player asset: " + cooked.string());
  EXPECT_FLOAT_EQ(hips_height(load_player_asset(dir.path(), 10, true)), body_hips(0));
}

TEST(PlayerLoader, DiscFaultsPassThrough) {
  TempDir dir;
  EXPECT_EQ(error_of([&] { load_player_asset(dir.path(), 10, true); }), "missing disc file: SYSTEM.AFS");
  fixtures::write_file(dir / "SYSTEM.AFS", fixtures::afs_archive(std::vector<Bytes>(11)));
  EXPECT_EQ(error_of([&] { load_player_asset(dir.path(), 11, true); }), "AFS entry index out of range");
  // An empty member 10 is not a record.
  EXPECT_TRUE(player_test::starts_with(error_of([&] { load_player_asset(dir.path(), 10, true); }),
                                       "binary field outside asset"));
}

TEST(PlayerLoader, StatusErrorsOtherThanNotFound) {
  TempDir dir;
  const std::filesystem::path root = dir / std::string(300, 'a');
  try {
    load_player_asset(root, 10, true);
    FAIL() << "no error";
  } catch (const std::filesystem::filesystem_error& e) {
    EXPECT_EQ(e.path1(), orvek::cooked_player_path(root, 10));
    EXPECT_NE(std::string(e.what()).find("status"), std::string::npos) << e.what();
  }
}

TEST(PlayerLoader, CookedFileSizeLimit) {
  TempDir dir;
  Bytes record = fixtures::sample_player_record(1);
  record.resize(orvek::kMaxPlayerRecordBytes, 0);  // bytes after the texture section are not read
  fixtures::write_file(dir / "archives/SYSTEM/0014.bin", record);
  EXPECT_FLOAT_EQ(hips_height(load_player_asset(dir.path(), 14, false)), body_hips(1));
  record.push_back(0);
  fixtures::write_file(dir / "archives/SYSTEM/0014.bin", record);
  const std::string error = error_of([&] { load_player_asset(dir.path(), 14, false); });
  EXPECT_TRUE(player_test::starts_with(error, "asset exceeds size limit: ")) << error;
}

TEST(PlayerLoader, SampleDiscHoldsTheFiveBodies) {
  for (std::uint32_t entry = 10; entry <= 14; ++entry) {
    const PlayerAsset asset = load_player_asset(ORVEK_SAMPLE_DISC_DIR, entry, true);
    // 22-node bodies: the hips are node 1, every node but the head skinned.
    ASSERT_EQ(asset.rest_poses.size(), fixtures::kBody22Nodes) << entry;
    EXPECT_FLOAT_EQ(asset.rest_poses[1].position[1], body_hips(entry - 10)) << entry;
    EXPECT_TRUE(asset.face) << entry;
    EXPECT_EQ(asset.skin.size(), 21u) << entry;
    EXPECT_EQ(asset.motions.size(), fixtures::kBody22MotionCount) << entry;
    EXPECT_EQ(asset.textures.size(), 1u) << entry;
    // One texture variant and the hit model; the first character's body
    // also carries the chain; then the parasite egg's models up to model 9,
    // seven carried models in all.
    const bool chain = entry == fixtures::kSampleChainMember;
    EXPECT_EQ(asset.variant_assets.size(), 9u) << entry;
    ASSERT_EQ(asset.attachments.size(), 7u) << entry;
    ASSERT_TRUE(asset.variant_assets[1]) << entry;
    EXPECT_EQ(asset.variant_assets[1]->rest_poses.size(), fixtures::kBody22Nodes) << entry;
    if (chain) {
      EXPECT_EQ(asset.attachments[0]->rest_poses.size(), fixtures::kSampleChainNodes);
    }
    EXPECT_EQ(asset.attachments[6]->rest_poses.size(), 1u) << entry;
    EXPECT_EQ(asset.translation_curves.size(), fixtures::kBody22CurveCount) << entry;
    // Every clip the control plays, 22 channels each; the root moves in the
    // stair, ledge, ladder, push and damage clips.
    for (std::uint32_t m = 0; m < fixtures::kBody22MotionCount; ++m) {
      const std::uint32_t frames = fixtures::kBody22MotionFrames[m];
      if (frames == 0) continue;
      ASSERT_TRUE(asset.has_motion(m)) << entry << " motion " << m;
      const orvek::DecodedMotion& clip = *asset.motions[m];
      EXPECT_EQ(clip.frames, frames) << m;
      ASSERT_EQ(clip.positions.size(), fixtures::kBody22Nodes) << m;
      const fixtures::Body22Root end = fixtures::body22_root(m, frames - 1);
      EXPECT_FLOAT_EQ(clip.positions[0][frames - 1].y, end.y) << m;
      EXPECT_FLOAT_EQ(clip.positions[0][frames - 1].z, end.z) << m;
    }
    for (std::uint32_t m : {21u, 22u, 31u, 38u, 49u, 50u, 62u, 67u, 71u, 78u}) {
      const fixtures::Body22Root end = fixtures::body22_root(m, fixtures::kBody22MotionFrames[m] - 1);
      EXPECT_TRUE(end.y != 0.0f || end.z != 0.0f) << m;
    }
    // Motion 45 lowers the hips, and with them the head, most at one frame.
    const std::vector<orvek::NJS_VECTOR>& hips = asset.motions[45]->positions[1];
    const auto lowest = std::min_element(hips.begin(), hips.end(), [](const orvek::NJS_VECTOR& a, const orvek::NJS_VECTOR& b) {
      return a.y < b.y;
    });
    EXPECT_EQ(lowest - hips.begin(), fixtures::kBody22CrouchFrame) << entry;
    EXPECT_EQ(std::count_if(hips.begin(), hips.end(), [&](const orvek::NJS_VECTOR& p) { return p.y == lowest->y; }), 1);
  }
}

TEST(PlayerLoader, OwningFormsAndTextureSets) {
  const Bytes record = fixtures::sample_player_record(0);
  const std::unique_ptr<PlayerAsset> unique = orvek::make_player_asset(record);
  const std::shared_ptr<PlayerAsset> shared = orvek::make_shared_player_asset(record);
  EXPECT_EQ(unique->object_slots, shared->object_slots);
  EXPECT_EQ(shared.use_count(), 1);
  EXPECT_EQ(&unique->texture_set(0), &unique->textures);
  EXPECT_EQ(&unique->texture_set(1), &unique->variant_assets[0]->textures);
  EXPECT_TRUE(unique->texture_set(2).empty());
  EXPECT_TRUE(unique->texture_set(0xFFFFFFFFu).empty());
  // A variant without a skeleton lends its bare texture set.
  PlayerAsset nodeless = *unique;
  nodeless.variant_assets[0].reset();
  nodeless.variant_textures[0] = unique->textures;
  EXPECT_EQ(&nodeless.texture_set(1), &nodeless.variant_textures[0]);
}

}  // namespace
