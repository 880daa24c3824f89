// Texture bundles and texture variants of player model records.
#include <gtest/gtest.h>

#include "assets/player_asset.h"
#include "assets/texture_bundle.h"
#include "fixtures/sample_players.h"
#include "fixtures/tim2.h"
#include "player_test_support.h"

namespace {

using fixtures::Bytes;
using fixtures::MeshModel;
using fixtures::PlayerRecordLayout;
using orvek::PlayerAsset;
using player_test::error_of;
using player_test::small_clip;
using player_test::small_model;

// A texture_ref of 0xFFFFFFFF marks a model without textures, and such a variant takes no texture
// block. The model comes by value, so the caller's copy keeps its own setting.
MeshModel textured(MeshModel model, bool has_textures) {
  model.texture_ref = has_textures ? 0 : 0xFFFFFFFFu;
  return model;
}

// Order matters in both lists: the first model block is the body and later ones are its variants,
// while texture blocks are handed out front to back.
PlayerRecordLayout layout_of(const std::vector<Bytes>& blocks, const std::vector<fixtures::TextureBlock>& textures = {}) {
  PlayerRecordLayout layout;
  layout.blocks = blocks;
  layout.motions = {small_clip()};
  layout.textures = textures;
  return layout;
}

Bytes mdl(bool has_textures, MeshModel model = small_model()) { return fixtures::mdl_block(textured(model, has_textures)); }

// Without nodes there is nothing to pose, so as a variant this leaves a null entry in
// variant_assets and can only supply textures.
Bytes nodeless_mdl(bool has_textures) {
  MeshModel model;
  model.texture_ref = has_textures ? 0 : 0xFFFFFFFFu;
  return fixtures::mdl_block(model);
}

std::uint32_t first_pixel(const orvek::SceneTexture& texture) { return orvek::texture_pixels(texture).at(0); }

TEST(PlayerTextures, BundleAtTheHeaderOrTheNext32ByteBoundary) {
  for (bool aligned : {false, true}) {
    const PlayerAsset asset(fixtures::player_record(layout_of({mdl(true)}, {{fixtures::texture_bundle(0x80102030u), aligned}})),
                            false);
    ASSERT_EQ(asset.textures.size(), 1u) << aligned;
    EXPECT_EQ(asset.textures[0].width, 4u);
    // Red and blue change places and alpha 0x80 becomes 0xFF: 0x80102030 reads back as 0xFF302010.
    EXPECT_EQ(first_pixel(asset.textures[0]), 0xFF302010u) << aligned;
  }
}

TEST(PlayerTextures, NoBundleAndEmptyBundle) {
  EXPECT_TRUE(PlayerAsset(fixtures::player_record(layout_of({mdl(false)})), false).textures.empty());
  // Four 0xFF bytes end the bundle before any texture. A bundle that is present but empty is an
  // error, whereas a record with no bundle just has no textures.
  Bytes end_only(32, 0);
  for (int i = 0; i < 4; ++i) end_only[i] = 0xFF;
  EXPECT_EQ(error_of([&] { PlayerAsset(fixtures::player_record(layout_of({mdl(true)}, {{end_only}})), false); }),
            "player texture bundle is empty");
}

TEST(PlayerVariants, OneModelBlockHasNoVariants) {
  const PlayerAsset asset(player_test::small_record(), false);
  // The three lists run in parallel, one entry for each model after the body, so a lone body
  // leaves them all empty.
  EXPECT_TRUE(asset.variant_assets.empty());
  EXPECT_TRUE(asset.variant_textures.empty());
  EXPECT_TRUE(asset.variant_failed.empty());
}

TEST(PlayerVariants, ShortBlockAbandonsTheVariants) {
  // The main decode skips the 12-byte SKIN block after its model; the strict
  // scan gives up on it and keeps no variants at all.
  Bytes short_skin = fixtures::skin_block({fixtures::skin_record(0), fixtures::skin_record(0)});
  // Guards the premise: with a longer block the empty variant list below would not be explained by
  // its length.
  ASSERT_EQ(short_skin.size(), 12u);
  const PlayerAsset asset(fixtures::player_record(layout_of({mdl(false), short_skin, mdl(false)})), false);
  EXPECT_EQ(asset.rest_poses.size(), 3u);
  EXPECT_TRUE(asset.variant_assets.empty());
  // Giving up the scan is not recorded as a failed variant; the list has no entries at all.
  EXPECT_TRUE(asset.variant_failed.empty());
}

TEST(PlayerVariants, VariantWithoutTextureBlock) {
  const PlayerAsset asset(fixtures::player_record(layout_of({mdl(false), Bytes{}, mdl(false)})), false);
  // The empty block between the models takes no index, so the second model is variant 0.
  ASSERT_EQ(asset.variant_assets.size(), 1u);
  ASSERT_TRUE(asset.variant_assets[0]);
  EXPECT_TRUE(asset.variant_assets[0]->textures.empty());
  EXPECT_EQ(asset.variant_assets[0]->motions.size(), 1u);
  EXPECT_TRUE(asset.variant_assets[0]->translation_curves.empty());
  EXPECT_EQ(asset.variant_failed, std::vector<std::uint8_t>{0});
  // A variant that wants textures when none are left gets none as well.
  const PlayerAsset wanting(fixtures::player_record(layout_of({mdl(false), mdl(true)})), false);
  // Running out of texture blocks does not fail the variant, unlike an empty bundle in the body's
  // place.
  ASSERT_TRUE(wanting.variant_assets[0]);
  EXPECT_TRUE(wanting.variant_assets[0]->textures.empty());
}

TEST(PlayerVariants, BrokenVariantIsFlaggedWhileTheMainAssetDecodes) {
  MeshModel broken = small_model();
  broken.nodes[1].raw_sibling = 3;  // not a node record
  const PlayerAsset asset(fixtures::player_record(layout_of({mdl(false), mdl(false), mdl(false, broken), mdl(false)})),
                          false);
  ASSERT_EQ(asset.variant_assets.size(), 3u);
  EXPECT_TRUE(asset.variant_assets[0]);
  // The broken model keeps its index as a null entry with its flag set, so the variant after it
  // stays at index 2.
  EXPECT_FALSE(asset.variant_assets[1]);
  EXPECT_TRUE(asset.variant_assets[2]);
  EXPECT_EQ(asset.variant_failed, (std::vector<std::uint8_t>{0, 1, 0}));
}

TEST(PlayerVariants, TextureBlocksGoToTheSegmentsThatHaveTextures) {
  // Main model without textures, then a variant with a skeleton and textures,
  // a node-less variant with textures, and a node-less one without.
  const auto layout = layout_of({mdl(false), mdl(true), nodeless_mdl(true), nodeless_mdl(false)},
                                {{fixtures::texture_bundle(0x80000011u), false},
                                 {fixtures::texture_bundle(0x80000022u), true},
                                 {fixtures::texture_bundle(0x80000033u), false}});
  // The body wants no textures, so it uses up no block and variant 0 starts again at the first
  // one, 0x11. Variant 1 takes 0x22, variant 2 wants none, and 0x33 goes to no one.
  const PlayerAsset asset(fixtures::player_record(layout), false);
  ASSERT_EQ(asset.textures.size(), 1u);  // section 4 belongs to the record whatever its flags
  EXPECT_EQ(first_pixel(asset.textures[0]), 0xFF110000u);
  ASSERT_EQ(asset.variant_assets.size(), 3u);
  ASSERT_TRUE(asset.variant_assets[0]);
  ASSERT_EQ(asset.variant_assets[0]->textures.size(), 1u);
  EXPECT_EQ(first_pixel(asset.variant_assets[0]->textures[0]), 0xFF110000u);
  // Null here does not mean broken: the flag stays 0 and the textures are in variant_textures at
  // the same index.
  EXPECT_FALSE(asset.variant_assets[1]);
  ASSERT_EQ(asset.variant_textures[1].size(), 1u);
  EXPECT_EQ(first_pixel(asset.variant_textures[1][0]), 0xFF220000u);
  EXPECT_TRUE(asset.variant_textures[2].empty());
  EXPECT_EQ(asset.variant_failed, (std::vector<std::uint8_t>{0, 0, 0}));
}

TEST(PlayerVariants, VariantSkinComesFromTheBlockBeforeIt) {
  // One record for each of the three nodes, of which only the first is non-empty, hence a single
  // skin entry. The block serves just the model that follows it: the body before it and the second
  // variant after it get no skin.
  const Bytes skin = fixtures::skin_block({fixtures::skin_record(2, 0, {0, 0, 0, 0}), fixtures::skin_record(0),
                                           fixtures::skin_record(0)});
  const PlayerAsset asset(fixtures::player_record(layout_of({mdl(false), skin, mdl(false), mdl(false)})), false);
  EXPECT_TRUE(asset.skin.empty());
  ASSERT_EQ(asset.variant_assets.size(), 2u);
  EXPECT_EQ(asset.variant_assets[0]->skin.size(), 1u);
  EXPECT_TRUE(asset.variant_assets[1]->skin.empty());
}

TEST(PlayerVariants, NodelessVariantTextureFaultsPassOut) {
  const Bytes junk = fixtures::stage_record(0x4B4E554Au, 0, {});  // tag "JUNK"
  // The body has textures and so takes the first block, which leaves the junk for the node-less
  // variant. The fault leaves the constructor, while a broken variant skeleton is only flagged.
  const auto layout = layout_of({mdl(true), nodeless_mdl(true)}, {{fixtures::texture_bundle()}, {junk}});
  EXPECT_EQ(error_of([&] { PlayerAsset(fixtures::player_record(layout), false); }), "unsupported PVP record");
}

TEST(PlayerVariants, ModelsOfAnotherSkeletonAreTheBodysAttachments) {
  // A texture variant of the body's three nodes, a broken model, a two-node
  // object, a node-less texture set and a four-node object.
  MeshModel broken = small_model();
  broken.nodes[1].raw_sibling = 3;
  MeshModel two = small_model();
  two.nodes.resize(2);
  // Node 1 pointed to node 2, which the resize removed; the link has to end here to stay inside
  // the model.
  two.nodes[1].sibling = -1;
  MeshModel four = small_model();
  four.nodes[2].child = 3;
  four.nodes.push_back(four.nodes[2]);
  // The copy of node 2 was made after its child became 3, so node 3 would otherwise be its own
  // child.
  four.nodes[3].child = -1;
  const PlayerAsset asset(fixtures::player_record(layout_of(
                              {mdl(false), mdl(false), mdl(false, broken), mdl(false, two), nodeless_mdl(false),
                               mdl(false, four)})),
                          false);
  ASSERT_EQ(asset.variant_assets.size(), 5u);
  // Of the five further models, variant 0 has the body's three nodes, 1 is broken and 3 has no
  // nodes. That leaves 2 and 4, whose node counts differ from the body's, in record order.
  ASSERT_EQ(asset.attachments.size(), 2u);
  // Compares pointers: an attachment is the same decoded object as its variant entry, not a second
  // decode.
  EXPECT_EQ(asset.attachments[0], asset.variant_assets[2]);
  EXPECT_EQ(asset.attachments[0]->rest_poses.size(), 2u);
  EXPECT_EQ(asset.attachments[1], asset.variant_assets[4]);
  EXPECT_EQ(asset.attachments[1]->rest_poses.size(), 4u);
  // A body whose further models are all texture variants carries nothing.
  EXPECT_TRUE(PlayerAsset(fixtures::sample_player_record(1), false).attachments.empty());
}

TEST(PlayerVariants, SampleRecordVariantHasItsOwnColours) {
  const PlayerAsset asset(fixtures::sample_player_record(2), false);
  ASSERT_TRUE(asset.variant_assets.at(0));
  ASSERT_EQ(asset.variant_assets[0]->textures.size(), 1u);
  // The two first pixels differ, so the variant must have read a bundle of its own and not the
  // body's.
  EXPECT_EQ(first_pixel(asset.textures[0]), 0xFF604022u);
  EXPECT_EQ(first_pixel(asset.variant_assets[0]->textures[0]), 0xFF402062u);
}

}  // namespace
