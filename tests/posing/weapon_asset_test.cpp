/*
 * Tests weapon members from their bytes to their use: decoding into two hands, a node tree and
 * motion clips, then finding node matrices, drawing at a holder's hands and loading from a data
 * tree with replacements. Most tests take a layout from the fixtures, alter one part of it and
 * compare the decoded asset or the error text. The WeaponFiles tests work on files in a temporary
 * directory, and the last test reads members of the sample disc.
 */
#include "assets/weapon_asset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "assets/afs.h"
#include "assets/matrix.h"
#include "assets/texture_overrides.h"
#include "fixtures/expect.h"
#include "fixtures/bytes.h"
#include "fixtures/mdl.h"
#include "fixtures/motion_clip_bytes.h"
#include "fixtures/player_record_bytes.h"
#include "fixtures/tga.h"
#include "fixtures/weapon_member.h"

namespace {

using namespace orvek;
using fixtures::WeaponMemberLayout;

using fixtures::error_of;

TEST(WeaponAsset, SampleMemberDecodesBothHandsTreeAndClips) {
  const WeaponAsset w = decode_weapon_asset(fixtures::weapon_member(fixtures::sample_weapon_layout(0)));
  EXPECT_EQ(w.right.triangles.size(), 3u);
  EXPECT_EQ(w.left.triangles.size(), 1u);
  EXPECT_EQ(w.right.textures.size(), 1u);
  EXPECT_EQ(w.left.textures.size(), 1u);
  ASSERT_EQ(w.nodes.size(), 3u);
  // Links are node indices and -1 means none. The sample tree is a plain chain, 0 to 1 to 2,
  // without siblings.
  EXPECT_EQ(w.nodes[0].child, 1);
  EXPECT_EQ(w.nodes[0].sibling, -1);
  EXPECT_EQ(w.nodes[0].angle[1], 0x800);
  EXPECT_EQ(w.nodes[1].child, 2);
  EXPECT_EQ(w.nodes[1].position[2], 10.0f);
  EXPECT_EQ(w.nodes[2].child, -1);
  // An absent clip keeps its slot as an empty entry, so clip 2 is still found at index 2.
  ASSERT_EQ(w.motions.size(), 3u);
  EXPECT_TRUE(w.motions[0] && w.motions[0]->frames == 4);
  EXPECT_FALSE(w.motions[1]);
  // The outer list of positions runs over channels, so 13 is the channel count and not the number
  // of frames.
  EXPECT_TRUE(w.motions[2] && w.motions[2]->positions.size() == 13);
  // Decoded in model space: triangles keep the decoder's object index.
  EXPECT_EQ(w.right.triangles[2].object, 2);
}

TEST(WeaponAsset, AlignedHeadersSkipPadding) {
  WeaponMemberLayout layout;
  // A right entry without a model and with three bundle bytes (never read)
  // puts the left header at offset 11: its model goes to 16, its bundle to a
  // multiple of 64.
  layout.right.bundle = {1, 2, 3};
  layout.left = {fixtures::sample_weapon_left_model(), fixtures::weapon_texture_bundle(0x40), true, true};
  const fixtures::WeaponMemberParts parts = fixtures::weapon_member_parts(layout);
  // Confirms that the fixture really placed the parts on these boundaries before the decoder is
  // tried; without padding in the bytes, a decoder that ignores alignment would pass as well.
  EXPECT_EQ(parts.left_model, 16u);
  EXPECT_EQ(parts.left_bundle % 64, 0u);
  const WeaponAsset w = decode_weapon_asset(fixtures::weapon_member(layout));
  EXPECT_TRUE(w.right.triangles.empty());
  EXPECT_TRUE(w.nodes.empty()) << "no right model, no node tree";
  EXPECT_EQ(w.left.triangles.size(), 1u);
  EXPECT_EQ(w.left.textures.size(), 1u);
  EXPECT_TRUE(w.motions.empty());
}

TEST(WeaponAsset, MotionLists) {
  const fixtures::Bytes clip = fixtures::simple_motion_clip(1, 1);
  // Builds a member with n copies of the same clip, with or without the entry that ends the list.
  auto with_clips = [&](std::size_t n, bool terminate) {
    WeaponMemberLayout layout;
    layout.motions.assign(n, clip);
    layout.terminate_motions = terminate;
    return fixtures::weapon_member(layout);
  };
  struct Case {
    const char* name;
    fixtures::Bytes member;
    const char* error;  // null: decodes
    std::size_t clips;
  };
  WeaponMemberLayout empty_section;
  // With length 0 there is no room for a terminator either, and the section still decodes as a
  // list without clips.
  empty_section.terminate_motions = false;  // section length 0
  WeaponMemberLayout too_long;
  too_long.motions = {clip};
  too_long.motion_section_length = 8;  // the entry's length reaches past it
  WeaponMemberLayout absent;
  // Empty byte strings stand for absent clips. One comes before the real clip and one after it, so
  // both a shift of the numbers and a dropped last slot would show.
  absent.motions = {{}, clip, {}};
  // The terminator has to be among the first 64 entries: 63 clips leave it the last of them, while
  // 64 clips push it to entry 65 and the list counts as unterminated.
  const Case cases[] = {
      {"empty section", fixtures::weapon_member(empty_section), nullptr, 0},
      {"63 clips and the terminator", with_clips(63, true), nullptr, 63},
      {"64 clips and the terminator", with_clips(64, true), "unterminated weapon motion list", 0},
      {"clips without a terminator", with_clips(2, false), "unterminated weapon motion list", 0},
      {"clip beyond the section", fixtures::weapon_member(too_long), "weapon motion exceeds section", 0},
      {"absent clips keep their numbers", fixtures::weapon_member(absent), nullptr, 3},
  };
  for (const Case& c : cases) {
    if (c.error) {
      EXPECT_EQ(error_of([&] { decode_weapon_asset(c.member); }), c.error) << c.name;
    } else {
      const WeaponAsset w = decode_weapon_asset(c.member);
      EXPECT_EQ(w.motions.size(), c.clips) << c.name;
    }
  }
  const WeaponAsset w = decode_weapon_asset(fixtures::weapon_member(absent));
  EXPECT_FALSE(w.motions[0]);
  EXPECT_TRUE(w.motions[1]);
}

TEST(WeaponAsset, NodeTreeFailures) {
  // Object 2 skips its children (flag 0x10), so the model decoder never
  // follows its child link, and ignores its translation (flag 1): only the
  // node tree reads them.
  auto member_with = [](std::uint32_t child_link, float x) {
    std::vector<fixtures::MdlObject> objects = fixtures::sample_weapon_right_objects();
    // Sets both flags at once: 0x10 to skip the children and 0x01 to ignore the translation.
    objects[2].flags = 0x11;
    fixtures::MdlLayout mdl = fixtures::build_chunk_mdl(objects, fixtures::sample_weapon_right_models());
    // Patches the built bytes directly: in an object record the child link lies at byte 44 and the
    // x position at byte 8. memcpy writes them without needing the address to be aligned.
    std::memcpy(mdl.bytes.data() + mdl.objects[2] + 44, &child_link, 4);
    std::memcpy(mdl.bytes.data() + mdl.objects[2] + 8, &x, 4);
    WeaponMemberLayout layout;
    layout.right.model = mdl.bytes;
    return fixtures::weapon_member(layout);
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const fixtures::MdlLayout plain =
      fixtures::build_chunk_mdl(fixtures::sample_weapon_right_objects(), fixtures::sample_weapon_right_models());
  // The unpatched model gives the table's offset. It holds for the patched one too, since both are
  // built from the same objects and models and a flag value changes no sizes.
  const auto table = static_cast<std::uint32_t>(plain.object_table - plain.base);  // links count from the base
  struct Case {
    const char* name;
    std::uint32_t link;
    float x;
    const char* error;
  };
  // Records are 52 bytes long, so with three nodes the valid links are table, table + 52 and table
  // + 104. The first row points inside record 0 and the second, table + 156, just past the last
  // record.
  const Case cases[] = {
      {"link off a record boundary", table + 4, 0, "weapon object link outside node table"},
      {"link past the table", table + 52 * 3, 0, "weapon object link outside node table"},
      {"NaN position", 0xFFFFFFFFu, nan, "nonfinite asset coordinate"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(error_of([&] { decode_weapon_asset(member_with(c.link, c.x)); }), c.error) << c.name;
  // A link to the table's start is node 0. This makes a loop from node 2 back to the root and
  // still decodes, so a walk over the nodes can't rely on the tree being free of cycles.
  EXPECT_EQ(decode_weapon_asset(member_with(table, 0)).nodes[2].child, 0);
}

TEST(WeaponAsset, TruncatedMembers) {
  const fixtures::Bytes whole = fixtures::weapon_member(fixtures::sample_weapon_layout(0));
  // The cuts run from an empty member to one that lacks just its last byte. Which part runs out
  // first depends on the cut, so only the exception type is checked.
  for (std::size_t cut : {std::size_t(0), std::size_t(3), std::size_t(100), whole.size() - 1}) {
    const fixtures::Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(decode_weapon_asset(part), std::runtime_error) << cut;
  }
}

TEST(WeaponAsset, EachHandIsDecodedBeforeTheNextHeaderIsRead) {
  // A right model that is no MDL, and the member cut where the left header
  // would begin: the right model's fault comes first in member order.
  WeaponMemberLayout layout;
  // Sixteen zero bytes are enough to count as a present model, but they are not an MDL.
  layout.right.model = fixtures::Bytes(16, 0);
  fixtures::Bytes member = fixtures::weapon_member(layout);
  // The right bundle is empty, so its offset is also where the left header would begin. A decoder
  // that read both headers first would fail on the missing left one and report a different error.
  member.resize(fixtures::weapon_member_parts(layout).right_bundle);
  EXPECT_EQ(error_of([&] { decode_weapon_asset(member); }), "unsupported room model format (expected MDL)");
}

// A weapon whose nodes form one sibling chain from node 0, with no children: reaching node k takes
// exactly k sibling steps, which makes the step limit easy to test.
WeaponAsset chain_weapon(std::size_t length) {
  WeaponAsset w;
  w.nodes.resize(length);
  for (std::size_t i = 0; i < length; ++i) {
    w.nodes[i].position[0] = 1.0f;
    w.nodes[i].sibling = i + 1 < length ? static_cast<std::int32_t>(i + 1) : -1;
  }
  return w;
}

TEST(WeaponAsset, NodeMatrices) {
  const WeaponAsset w = decode_weapon_asset(fixtures::weapon_member(fixtures::sample_weapon_layout(0)));
  float base[16];
  matrix_unit(base);
  matrix_translate(base, 100, 0, 0);
  // Node 2: root turned by angle y 0x4000, grip turned by 0x800, then the
  // barrel (z + 10) and the muzzle (z + 4).
  float expected[16];
  // Repeats the walk from the root to node 2 one operation at a time. The zero moves and turns
  // stay in because the result is compared exactly, without a tolerance, so the same float
  // operations should run in the same order.
  matrix_copy(expected, base);
  matrix_rotate_zyx(expected, 0, 0x4000, 0);
  matrix_translate(expected, 0, 0, 0);
  matrix_rotate_zyx(expected, 0, 0x800, 0);
  matrix_translate(expected, 0, 0, 10);
  matrix_rotate_zyx(expected, 0, 0, 0);
  matrix_translate(expected, 0, 0, 4);
  matrix_rotate_zyx(expected, 0, 0, 0);
  // The three angles turn the root as a whole, before any node's own pose; the empty list means
  // that no pose is overridden.
  const auto m = weapon_node_matrix(w, base, 0, 0x4000, 0, 2, {});
  ASSERT_TRUE(m);
  for (int i = 0; i < 16; ++i) EXPECT_EQ((*m)[i], expected[i]) << i;

  // An override replaces the barrel's own pose.
  const auto moved = weapon_node_matrix(w, base, 0, 0, 0, 2, {{1, ModelPose{{0, 0, 20}, {0, 0, 0}}}});
  const auto plain = weapon_node_matrix(w, base, 0, 0, 0, 1, {});
  ASSERT_TRUE(moved && plain);
  EXPECT_NE((*moved)[14], (*plain)[14]);

  EXPECT_FALSE(weapon_node_matrix(w, base, 0, 0, 0, 3, {})) << "node index equal to the count";
  // The chain of 66 has nodes 0 to 65, so both 64 and 65 are valid indices. What separates the two
  // calls is the number of steps, not the range check.
  EXPECT_TRUE(weapon_node_matrix(chain_weapon(66), base, 0, 0, 0, 64, {})) << "64 sibling steps reach it";
  EXPECT_FALSE(weapon_node_matrix(chain_weapon(66), base, 0, 0, 0, 65, {})) << "beyond 64 sibling steps";
}

TEST(WeaponAsset, NodeSearchEndsOnLinksBackIntoTheTree) {
  // The grip skips its children, so the model decoder never walks the
  // barrel, whose child and sibling links both lead back to itself; the node
  // search would branch twice per level down to depth 64.
  std::vector<fixtures::MdlObject> objects = fixtures::sample_weapon_right_objects();
  // Adds the flag and keeps the grip's other flags, so the grip itself decodes and draws as
  // before.
  objects[0].flags |= 0x10;
  objects[1].child = 1;
  objects[1].sibling = 1;
  WeaponMemberLayout layout;
  layout.right.model = fixtures::build_chunk_mdl(objects, fixtures::sample_weapon_right_models()).bytes;
  const WeaponAsset w = decode_weapon_asset(fixtures::weapon_member(layout));
  ASSERT_EQ(w.nodes.size(), 3u);
  // Makes sure that the loop survived decoding; otherwise the search below would not meet it.
  ASSERT_EQ(w.nodes[1].child, 1);
  float base[16];
  matrix_unit(base);
  // Node 2 hung from the barrel's child link, which now leads back to the barrel. Nothing else
  // points to node 2, so it exists in the list but can't be reached.
  EXPECT_FALSE(weapon_node_matrix(w, base, 0, 0, 0, 2, {})) << "unreached: answered as a missing node";
  const auto barrel = weapon_node_matrix(w, base, 0, 0, 0, 1, {});
  ASSERT_TRUE(barrel) << "what the walk reaches before the loop is still found";
  const WeaponAsset sound = decode_weapon_asset(fixtures::weapon_member(fixtures::sample_weapon_layout(0)));
  // The path from the grip to the barrel is the same in both trees, so the loop behind it must not
  // change the matrix at all.
  EXPECT_EQ(*barrel, *weapon_node_matrix(sound, base, 0, 0, 0, 1, {}));
}

// Puts node i at x = i without any rotation, so the x offset of a drawn corner tells which node it
// was attached to.
std::vector<BoneMatrix> holder(std::size_t nodes) {
  std::vector<BoneMatrix> m(nodes);
  for (std::size_t i = 0; i < nodes; ++i) {
    matrix_unit(m[i].m);
    matrix_translate(m[i].m, float(i), 0, 0);
  }
  return m;
}

TEST(WeaponAsset, DrawnAtTheHands) {
  const WeaponAsset w = decode_weapon_asset(fixtures::weapon_member(fixtures::sample_weapon_layout(0)));
  struct Case {
    const char* name;
    std::size_t holder_nodes;
    bool strip, hidden;
    std::size_t triangles, textures;
  };
  // The hands are nodes 9 and 13, so 14 nodes carry both, 10 only the right one and 9 neither.
  // Triangles count what is added, 3 right and 1 left; textures include the frame's own, so both
  // hands give 1 + 1 + 1 = 3. Stripping object 2 removes one right triangle: 2 + 1 = 3.
  const Case cases[] = {
      {"both hands", 14, false, false, 4, 3},
      {"a holder of 10 nodes has no left hand", 10, false, false, 3, 2},
      {"a holder of 9 nodes has no hands", 9, false, false, 0, 1},
      {"object 2 stripped from the right hand only", 14, true, false, 3, 3},
      {"hidden", 14, false, true, 0, 1},
  };
  for (const Case& c : cases) {
    Scene frame;
    frame.textures.resize(1);
    frame.triangles.resize(2);
    build_weapon_scene(w, frame, holder(c.holder_nodes), c.strip, c.hidden);
    EXPECT_EQ(frame.triangles.size(), 2 + c.triangles) << c.name;
    EXPECT_EQ(frame.textures.size(), c.textures) << c.name;
    // Starts behind the two triangles the frame already had; those are not the weapon's and keep
    // their own values.
    for (std::size_t i = 2; i < frame.triangles.size(); ++i) {
      EXPECT_EQ(frame.triangles[i].room, 0) << c.name;
      EXPECT_GE(frame.triangles[i].texture, 1) << c.name << ": rebased past the frame's own texture";
    }
  }
  Scene frame;
  build_weapon_scene(w, frame, holder(14), false, false);
  // The right hand sits at node 9 (x + 9), the left at node 13 (x + 13).
  EXPECT_EQ(frame.triangles[0].v[0].x, w.right.triangles[0].v[0].x + 9.0f);
  // The frame began empty, so the right hand's triangles take 0 to 2 and the left hand's only one
  // is number 3. Its texture 0 becomes 1, behind the right hand's single texture.
  EXPECT_EQ(frame.triangles[3].v[0].x, w.left.triangles[0].v[0].x + 13.0f);
  EXPECT_EQ(frame.triangles[3].texture, 1);
}

TEST(WeaponAsset, AFailingHandLeavesTheFrameAsItWas) {
  // The left model's textured triangle has no bundle to index: the left hand
  // throws after the right hand was appended, and both must come out again.
  WeaponMemberLayout layout = fixtures::sample_weapon_layout(0);
  layout.left.bundle.clear();
  // Decoding accepts a textured triangle without a texture; the index is checked only when the
  // hand is appended to a frame.
  const WeaponAsset w = decode_weapon_asset(fixtures::weapon_member(layout));
  ASSERT_TRUE(w.left.textures.empty());
  Scene frame;
  frame.textures.resize(1);
  frame.triangles.resize(2);
  // All three lists start with something in them, so the checks below can tell a frame that was
  // restored from one that was emptied.
  frame.ambient_runs.resize(1);
  // rfind with position 0 tests only whether the text starts this way; the index, base and count
  // that follow are left open.
  EXPECT_EQ(error_of([&] { build_weapon_scene(w, frame, holder(14), false, false); }).rfind("actor texture outside scene table", 0),
            0u);
  EXPECT_EQ(frame.textures.size(), 1u);
  EXPECT_EQ(frame.triangles.size(), 2u);
  EXPECT_EQ(frame.ambient_runs.size(), 1u);
}

class WeaponFiles : public ::testing::Test {
 protected:
  // Must stay first: members are initialised in the order of their declaration, and both paths
  // below are built from dir.
  fixtures::TempDir dir;
  std::filesystem::path data = dir / "data";
  std::filesystem::path mods = dir / "mods";
};

TEST_F(WeaponFiles, MemberNumbersAndReplacements) {
  // The member number is 20 + 30 * row + weapon: row 4, weapon 20 gives 20 + 120 + 20 = 160, and
  // row 1, weapon 0 gives 50. Sample layout 1 has no left triangles and layout 0 has one, so the
  // left count shows which file was read.
  fixtures::write_file(data / "archives" / "SYSTEM" / "0160.bin",
                       fixtures::weapon_member(fixtures::sample_weapon_layout(1)));
  fixtures::write_file(data / "archives" / "SYSTEM" / "0020.bin",
                       fixtures::weapon_member(fixtures::sample_weapon_layout(0)));
  EXPECT_EQ(load_weapon_asset(data, 4, 20, "").left.triangles.size(), 0u) << "row 4, weapon 20 is member 160";
  EXPECT_EQ(load_weapon_asset(data, 0, 0, "").left.triangles.size(), 1u);
  // Rows end at 4 and weapons at 20; one past either limit is refused. Without the weapon limit, a
  // number of 30 or more would run into the next row's members.
  EXPECT_EQ(error_of([&] { load_weapon_asset(data, 5, 0, ""); }), "weapon archive identity outside table");
  EXPECT_EQ(error_of([&] { load_weapon_asset(data, 0, 21, ""); }), "weapon archive identity outside table");

  // A replacement in the mods directory wins.
  fixtures::write_file(mods / "weapons" / "0020.bin", fixtures::weapon_member(fixtures::sample_weapon_layout(1)));
  // The replacement has layout 1, so 0 left triangles prove that it was read in place of the data
  // tree's member 20.
  EXPECT_EQ(load_weapon_asset(data, 0, 0, mods).left.triangles.size(), 0u);
  EXPECT_EQ(load_weapon_asset(data, 0, 0, "").left.triangles.size(), 1u) << "an empty mods path never looks";
  // A missing member is the read error of the data tree's file.
  EXPECT_NE(error_of([&] { load_weapon_asset(data, 1, 0, mods); }).find("0050.bin"), std::string::npos);
}

TEST_F(WeaponFiles, HandsTakeTheirOwnTextureSets) {
  fixtures::write_file(data / "archives" / "SYSTEM" / "0020.bin",
                       fixtures::weapon_member(fixtures::sample_weapon_layout(0)));
  // The right hand's texture from the mods root, the left hand's from the data tree.
  fixtures::write_file(mods / "textures" / "weapons" / "0020" / "right" / "0000.tga",
                       fixtures::tga_exported(1, 1, {0xFF102030u}));
  fixtures::write_file(data / "textures" / "weapons" / "0020" / "left" / "0000.tga",
                       fixtures::tga_exported(1, 2, {0x80405060u, 0xFF000000u}));
  // The mods root holds a file for the right hand only. The left hand still gets the data tree's
  // file, so a mod can replace one hand's textures without supplying the other's.
  const WeaponAsset w = load_weapon_asset(data, 0, 0, mods);
  ASSERT_EQ(w.right.textures.size(), 1u);
  ASSERT_EQ(w.left.textures.size(), 1u);
  EXPECT_EQ(texture_pixels(w.right.textures[0]), (TexturePixels{0xFF102030u}));
  EXPECT_EQ(texture_pixels(w.left.textures[0]), (TexturePixels{0x80405060u, 0xFF000000u}));
  // The left file is 1 wide and 2 high, so this shows that the size is taken from the file along
  // with the pixels.
  EXPECT_EQ(w.left.textures[0].height, 2u);

  // Without a mods root only the data tree's files count: the right hand keeps its decoded texture.
  const WeaponAsset plain = load_weapon_asset(data, 0, 0, "");
  // Checks only that the mod's pixel is absent; the decoded pixels themselves are not compared.
  EXPECT_NE(texture_pixels(plain.right.textures[0]), (TexturePixels{0xFF102030u}));
  EXPECT_EQ(texture_pixels(plain.left.textures[0]), (TexturePixels{0x80405060u, 0xFF000000u}));
}

TEST(WeaponAsset, SampleDiscHoldsArmedMembers) {
  const AfsArchive system = open_afs(find_disc_file(ORVEK_SAMPLE_DISC_DIR, "SYSTEM.AFS"));
  // Members 20 and 21 are weapons 0 and 1 of row 0 in the numbering that load_weapon_asset uses.
  // They are read straight from the archive here, so no replacement files take part.
  const WeaponAsset both = decode_weapon_asset(read_afs_member(system, 20, kMaxWeaponBytes));
  EXPECT_FALSE(both.right.triangles.empty());
  EXPECT_FALSE(both.left.triangles.empty());
  EXPECT_EQ(both.motions.size(), 3u);
  const WeaponAsset right_only = decode_weapon_asset(read_afs_member(system, 21, kMaxWeaponBytes));
  EXPECT_FALSE(right_only.right.triangles.empty());
  // A weapon held in one hand decodes normally and leaves the other hand empty, without an error.
  EXPECT_TRUE(right_only.left.triangles.empty());
}

}  // namespace
