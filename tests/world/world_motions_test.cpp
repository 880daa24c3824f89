/*
 * Checks how a World finds, decodes, joins and caches motion clips, and which error each failed
 * lookup gives. Library clips are byte ranges in the room bytes that are decoded on first use; for
 * identity 1 an 8-channel lower clip is then joined with a 10-channel upper clip and the result is
 * kept in a second cache. Room clips are already decoded and join with their neighbour instead.
 * Many checks compare addresses, because a cached motion has to come back as the same object. The
 * last test reads frame counts straight from motion blocks.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "fixtures/expect.h"
#include "fixtures/motion_chunk_list.h"
#include "fixtures/motion_clip_bytes.h"
#include "world/world.h"

namespace {

using fixtures::error_of;
using orvek::Bytes;
using orvek::DecodedMotion;
using orvek::World;
using orvek::WorldEntity;

// The World is given the addresses of these three fields, so a host has to be declared before its
// World and outlive it.
struct MotionsHost {
  orvek::SceneSpawn pose;
  std::uint64_t motion = 0;
  std::int64_t clock = 0;
};

// A World whose room bytes hold one chunk list with the given clips (clip
// numbers not listed are empty), and the library of `identity` over them.
struct LibraryWorld {
  MotionsHost host;
  World world{&host.pose, &host.motion, &host.clock, nullptr, {}, {}, 0};

  LibraryWorld(std::uint32_t identity, const std::map<std::uint32_t, Bytes>& clips) {
    // The map is sorted, so its last key is the highest clip number and the list needs one slot
    // more: clips up to 400 give 401 slots. The empty case is split off because rbegin() of an
    // empty map must not be dereferenced.
    std::vector<Bytes> list(clips.empty() ? 0 : clips.rbegin()->first + 1);
    for (const auto& [number, bytes] : clips) list[number] = bytes;
    const fixtures::MotionChunkList chunks = fixtures::motion_chunk_list(list);
    world.room_bytes = Bytes(12, 0xEE);  // the list does not start at offset 0
    world.room_bytes.insert(world.room_bytes.end(), chunks.bytes.begin(), chunks.bytes.end());
    orvek::EnemyMotionLibrary& library = world.enemy_motion_library[identity];
    // Chunk offsets count from the start of the list, so the 12 filler bytes are added to make
    // them offsets into the room bytes.
    for (std::size_t i = 0; i < list.size(); ++i) library.clips.push_back({12 + chunks.offsets[i], chunks.lengths[i]});
  }
};

Bytes clip_bytes(std::uint32_t channels, std::uint32_t frames) { return fixtures::simple_motion_clip(channels, frames); }

// With a library identity of -1 the entity plays the library of its own identity; another value
// selects that library instead.
WorldEntity entity(std::int32_t identity, std::int32_t library_identity = -1, std::int32_t state_word = 0) {
  WorldEntity e;
  e.identity = identity;
  e.library_identity = library_identity;
  e.state_word = state_word;
  return e;
}

TEST(WorldMotions, SplitLibraryClipsJoinOnce) {
  // The default upper clip is the lower number plus 200, so 5 pairs with 205. Clip 7 has the same
  // 4 frames and can replace 205 when the state word names it; clip 9 has only 3 frames and
  // cannot. Clip 400 would be the partner of 200, and is there to show that 200 stays unsplit all
  // the same.
  LibraryWorld lw(1, {{5, clip_bytes(8, 4)}, {205, clip_bytes(10, 4)}, {7, clip_bytes(10, 4)}, {9, clip_bytes(10, 3)}, {200, clip_bytes(8, 4)},
                      {400, clip_bytes(10, 4)}});
  World& w = lw.world;
  const struct {
    const char* name;
    WorldEntity entity;
    std::uint32_t clip;
    std::size_t channels;
    // The key is the upper clip plus 1024 times the lower: 205 + 5 * 1024 = 5325, and 7 + 5 * 1024
    // = 5127 when the state word picks clip 7. Without a key the clip is expected back unjoined.
    std::optional<std::uint32_t> merged_key;
  } cases[] = {
      {"clip 5 with 205", entity(1), 5, 18, 205 + 5 * 1024},
      {"state word 7 names a matching upper clip", entity(1, -1, 7), 5, 18, 7 + 5 * 1024},
      {"state word 9 has another length", entity(1, -1, 9), 5, 18, 205 + 5 * 1024},
      {"state word 3 names no clip", entity(1, -1, 3), 5, 18, 205 + 5 * 1024},
      {"clip 200 is never split", entity(1), 200, 8, std::nullopt},
      {"identity 2 plays the library of 1 unsplit", entity(2, 1), 5, 8, std::nullopt},
      {"an upper clip asked for itself", entity(1), 7, 10, std::nullopt},
  };
  for (const auto& c : cases) {
    const DecodedMotion& motion = w.segmented_entity_motion(c.entity, c.clip, false);
    EXPECT_EQ(motion.positions.size(), c.channels) << c.name;
    EXPECT_EQ(&w.segmented_entity_motion(c.entity, c.clip, false), &motion) << c.name;  // the same object
    if (c.merged_key) {
      const auto& merged = w.enemy_motion_library.at(1).merged;
      ASSERT_TRUE(merged.contains(*c.merged_key)) << c.name;
      EXPECT_EQ(&merged.at(*c.merged_key), &motion) << c.name;
    }
  }
  // The join puts the lower clip's channels before the upper clip's.
  const DecodedMotion& joined = w.segmented_entity_motion(entity(1), 5, false);
  const DecodedMotion& upper = w.enemy_motion_library.at(1).decoded.at(205);
  // Channels 0 to 7 come from the lower clip, so joined channel 8 is upper channel 0 and joined
  // channel 17 is upper channel 9.
  EXPECT_EQ(joined.positions[8][2].x, upper.positions[0][2].x);
  EXPECT_EQ(joined.positions[17][3].z, upper.positions[9][3].z);
  // Four table cases join, but three of them fall on 205 and share one key, which leaves two
  // entries.
  EXPECT_EQ(w.enemy_motion_library.at(1).merged.size(), 2u);
}

TEST(WorldMotions, LibraryLookupFailures) {
  // Each lower clip fails for its own reason: 5 meets an upper clip of 9 channels, 6 has no 206,
  // and 10 has 2 frames against the 3 of 210. The list ends at 210, so 211 is the first number
  // outside it.
  LibraryWorld lw(1, {{5, clip_bytes(8, 4)}, {205, clip_bytes(9, 4)}, {6, clip_bytes(8, 4)}, {10, clip_bytes(8, 2)}, {210, clip_bytes(10, 3)}});
  World& w = lw.world;
  // A clip the library lacks is a MissingEnemyClip naming it; clips that
  // are there but do not fit are plain errors.
  const struct {
    const char* name;
    WorldEntity entity;
    std::uint32_t clip;
    std::string error;
    // For a failed join this is the upper clip's number, 206 for clip 6, not the number that was
    // asked for.
    std::optional<std::uint32_t> missing;
  } cases[] = {
      {"no library", entity(3), 0, "built-in enemy motion unavailable: identity 3, library -1, clip 0", 0},
      {"library override", entity(3, 7), 0, "built-in enemy motion unavailable: identity 3, library 7, clip 0", 0},
      {"clip outside", entity(1), 211, "built-in enemy motion unavailable: identity 1, library -1, clip 211", 211},
      {"negative identity", entity(-1), 0, "built-in enemy motion unavailable: identity -1, library -1, clip 0", 0},
      {"empty clip", entity(1), 4, "empty built-in enemy motion", 4},
      {"upper clip empty", entity(1), 6, "segmented enemy upper motion missing", 206},
      {"upper clip has 9 channels", entity(1), 5, "segmented enemy upper skeleton differs", std::nullopt},
      {"upper clip of another length", entity(1), 10, "segmented enemy upper skeleton differs", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(error_of([&] { w.segmented_entity_motion(c.entity, c.clip, false); }), c.error);
    std::optional<std::uint32_t> missing;
    try {
      // The second call checks the exception's type after the first checked its text. A plain
      // runtime_error leaves the optional empty, as the last two cases expect.
      w.segmented_entity_motion(c.entity, c.clip, false);
    } catch (const orvek::MissingEnemyClip& e) {
      missing = e.clip;
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(missing, c.missing);
  }
  EXPECT_TRUE(w.enemy_motion_library.at(1).merged.empty());
}

TEST(WorldMotions, EnemyLibraryMotionDecodesOnceAndNamesWhatIsMissing) {
  LibraryWorld lw(4, {{0, clip_bytes(3, 2)}, {2, clip_bytes(5, 6)}});
  World& w = lw.world;
  const DecodedMotion& first = w.enemy_library_motion(4, 2);
  EXPECT_EQ(first.positions.size(), 5u);
  EXPECT_EQ(first.frames, 6u);
  EXPECT_EQ(&w.enemy_library_motion(4, 2), &first);
  EXPECT_EQ(w.enemy_motion_library.at(4).decoded.size(), 1u);
  const struct {
    std::uint32_t identity, clip;
    std::string error;
  } cases[] = {
      {4, 1, "enemy library motion unavailable: identity 4, clip 1, library 3"},
      {4, 3, "enemy library motion unavailable: identity 4, clip 3, library 3"},
      {5, 0, "enemy library motion unavailable: identity 5, clip 0, library absent"},
  };
  // The number after "library" is the count of slots, empty ones included: clips 0 and 2 make 3.
  // Empty clip 1 and outside clip 3 therefore read alike here, while an identity with no library
  // says "absent".
  for (const auto& c : cases) EXPECT_EQ(error_of([&] { w.enemy_library_motion(c.identity, c.clip); }), c.error);
  // decoded_clip itself tells an empty clip from one outside the list.
  auto& library = w.enemy_motion_library.at(4);
  EXPECT_EQ(error_of([&] { library.decoded_clip(1, orvek::AssetView(w.room_bytes)); }), "empty built-in enemy motion");
  EXPECT_THROW(library.decoded_clip(3, orvek::AssetView(w.room_bytes)), std::out_of_range);
}

TEST(WorldMotions, FailedDecodesCacheNothing) {
  Bytes broken = clip_bytes(8, 4);
  broken[2] = 'X';  // no longer "MTN"
  LibraryWorld lw(1, {{0, broken}, {1, clip_bytes(8, 2)}});
  World& w = lw.world;
  // A clip whose bytes leave the room.
  w.enemy_motion_library.at(1).clips.push_back({w.room_bytes.size() - 4, 64});
  const std::string first = error_of([&] { w.enemy_library_motion(1, 0); });
  EXPECT_NE(first, "(no error)");
  // The same error on a repeated call shows that the failed attempt left nothing behind that a
  // later lookup would take for a decoded clip.
  EXPECT_EQ(error_of([&] { w.enemy_library_motion(1, 0); }), first);
  EXPECT_EQ(error_of([&] { w.enemy_library_motion(1, 2); }),
            "binary field outside asset: offset " + std::to_string(w.room_bytes.size() - 4) + ", bytes 64, asset size " +
                std::to_string(w.room_bytes.size()));
  EXPECT_TRUE(w.enemy_motion_library.at(1).decoded.empty());
  // The upper clip 201 is absent: clip 1 decodes and is kept, no join is.
  EXPECT_EQ(error_of([&] { w.segmented_entity_motion(entity(1), 1, false); }), "segmented enemy upper motion missing");
  // The lower clip is decoded before the upper one is looked up, so it stays cached although the
  // join fails. Here 201 lies outside the list, yet the text is the one an empty upper slot gives.
  EXPECT_EQ(w.enemy_motion_library.at(1).decoded.size(), 1u);
  EXPECT_TRUE(w.enemy_motion_library.at(1).merged.empty());
}

DecodedMotion decoded(std::uint32_t channels, std::uint32_t frames) {
  const Bytes bytes = clip_bytes(channels, frames);
  return orvek::decode_player_motion(orvek::AssetView(bytes));
}

TEST(WorldMotions, RoomClipsJoinWithTheNextClip) {
  MotionsHost host;
  World w(&host.pose, &host.motion, &host.clock, nullptr, {}, {}, 0);
  // The upper half of a room clip is the clip after it. Clips 0 and 1 join into 18 channels, clip
  // 2 fails because clip 3 has 9 channels, and clip 4 is the last.
  w.room_motions = {decoded(8, 3), decoded(10, 3), decoded(8, 3), decoded(9, 3), decoded(8, 5)};
  const DecodedMotion& joined = w.segmented_entity_motion(entity(1), 0, true);
  EXPECT_EQ(joined.positions.size(), 18u);
  EXPECT_EQ(&w.room_merged_motions.at(0), &joined);
  EXPECT_EQ(&w.segmented_entity_motion(entity(1), 0, true), &joined);
  // Other identities, and clips that are not 8-channel, play as stored.
  EXPECT_EQ(&w.segmented_entity_motion(entity(2), 0, true), &w.room_motions[0]);
  EXPECT_EQ(&w.segmented_entity_motion(entity(1), 1, true), &w.room_motions[1]);
  EXPECT_EQ(&w.segmented_entity_motion(entity(1), 3, true), &w.room_motions[3]);
  EXPECT_EQ(error_of([&] { w.segmented_entity_motion(entity(1), 2, true); }), "room segmented upper motion missing");
  // The last room clip has no next clip: a vector access error, not the text.
  EXPECT_THROW(w.segmented_entity_motion(entity(1), 4, true), std::out_of_range);
  // Identity 2 never joins, so this is the lookup of the clip itself failing: the five clips end
  // at number 4.
  EXPECT_THROW(w.segmented_entity_motion(entity(2), 5, true), std::out_of_range);
  EXPECT_EQ(w.room_merged_motions.size(), 1u);
}

TEST(WorldMotions, JoinNeedsEqualLengthAndInterpolation) {
  std::map<std::uint32_t, DecodedMotion> cache;
  DecodedMotion lower = decoded(8, 4), upper = decoded(10, 4);
  const DecodedMotion* joined = World::join_cached_segments(lower, upper, cache, 9);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(World::join_cached_segments(lower, upper, cache, 9), joined);
  // The tests come first on every call, even with the key cached.
  upper.interpolate = !lower.interpolate;
  EXPECT_EQ(World::join_cached_segments(lower, upper, cache, 9), nullptr);
  // Key 9 still holds the earlier join, so a null here comes from the length test and not from an
  // empty cache. The next call swaps the halves, which is refused too: 8 channels must come first
  // and 10 second.
  EXPECT_EQ(World::join_cached_segments(decoded(8, 4), decoded(10, 5), cache, 9), nullptr);
  EXPECT_EQ(World::join_cached_segments(decoded(10, 4), decoded(8, 4), cache, 9), nullptr);
  EXPECT_EQ(cache.size(), 1u);
}

TEST(MotionBlockFrames, ReadsTheFrameCountOfMotionBlocks) {
  const Bytes block = clip_bytes(3, 77);
  EXPECT_EQ(orvek::motion_block_frames(orvek::AssetView(block)), 77u);
  fixtures::ClipLayout layout;
  layout.base = 40;
  layout.frames = 9;
  layout.channels = {{}};
  const Bytes based = fixtures::motion_clip(layout);
  EXPECT_EQ(orvek::motion_block_frames(orvek::AssetView(based)), 9u);
  // The first byte that differs decides; bytes after it are never read.
  for (const char* text : {"MTX", "ATN", "Q"}) {
    const Bytes other(text, text + std::char_traits<char>::length(text));
    // The buffers hold no terminating zero, so for "Q" a read of a second byte would be a bounds
    // error instead of the 0 expected here.
    EXPECT_EQ(orvek::motion_block_frames(orvek::AssetView(other)), 0u) << text;
  }
  // Bytes 8 to 11 hold the header's offset from the block start, low byte first; four bytes of
  // 0xF0 make the 4042322160 in the message.
  Bytes past = block;
  for (int k = 0; k < 4; ++k) past[8 + k] = 0xF0;  // motion header offset far past the end
  EXPECT_EQ(error_of([&] { orvek::motion_block_frames(orvek::AssetView(past)); }),
            "binary relative offset outside asset: base 0, offset 4042322160, asset size " + std::to_string(past.size()));
  // This offset lies inside the block but leaves 8 bytes for a 12-byte header, so the field check
  // fails rather than the offset check. The two high bytes must be cleared, or the 0xF0 left there
  // would keep the offset far outside.
  past[8] = static_cast<std::uint8_t>(past.size() - 8);  // a header whose 12 bytes do not fit
  past[9] = static_cast<std::uint8_t>((past.size() - 8) >> 8);
  past[10] = past[11] = 0;
  EXPECT_EQ(error_of([&] { orvek::motion_block_frames(orvek::AssetView(past)); }),
            "binary field outside asset: offset " + std::to_string(past.size() - 8) + ", bytes 12, asset size " +
                std::to_string(past.size()));
  EXPECT_EQ(error_of([] { orvek::motion_block_frames(orvek::AssetView()); }),
            "binary field outside asset: offset 0, bytes 1, asset size 0");
  // Both bytes match the expected start, so the third has to be read and the cut shows up as an
  // error, unlike the mismatches above that give 0.
  const Bytes cut = {'M', 'T'};
  EXPECT_EQ(error_of([&] { orvek::motion_block_frames(orvek::AssetView(cut)); }),
            "binary field outside asset: offset 2, bytes 1, asset size 2");
}

}  // namespace
