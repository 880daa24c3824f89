// The World's motion lookups: enemy library clips, the clips entities play,
// and the cached join of split lower- and upper-body clips.
#include <stdexcept>
#include <string>

#include "world/world.h"

namespace orvek {
namespace {

// Finds the decoded clip an entity plays, either in the room's motion list or in an enemy library,
// and joins lower- and upper-body halves where the first family splits them. Joins are kept in a
// cache per source, so a pair is merged once and later calls return the same object. Clips that
// cannot be supplied end in exceptions, and a missing library clip has its own type that carries
// the clip number.
constexpr std::uint32_t kLowerChannels = 8;
constexpr std::uint32_t kUpperChannels = 10;
// The first enemy family plays split clips: lower body n, upper body n + 200.
constexpr std::int32_t kSplitClipIdentity = 1;
constexpr std::uint32_t kUpperClipOffset = 200;

bool has_channels(const DecodedMotion& motion, std::uint32_t channels) { return motion.positions.size() == channels; }

}  // namespace

// Returns null if the halves differ in channels, frame count or interpolation. A key already
// cached returns its earlier join without comparing clips, so the key must identify the pair. Map
// entries do not move on insertion, which keeps returned pointers valid while the cache grows.
const DecodedMotion* World::join_cached_segments(const DecodedMotion& lower, const DecodedMotion& upper,
                                                 std::map<std::uint32_t, DecodedMotion>& cache, std::uint32_t key) {
  if (!has_channels(lower, kLowerChannels) || !has_channels(upper, kUpperChannels) || lower.frames != upper.frames ||
      lower.interpolate != upper.interpolate)
    return nullptr;
  const auto found = cache.find(key);
  if (found != cache.end()) return &found->second;
  return &cache.emplace(key, merge_segmented_motion(lower, upper)).first->second;
}

const DecodedMotion& World::enemy_library_motion(std::uint32_t identity, std::uint32_t clip) {
  const auto library = enemy_motion_library.find(identity);
  // A clip of length 0 counts as unavailable, just like a number past the end of the library.
  if (library != enemy_motion_library.end() && clip < library->second.clips.size() &&
      library->second.clips[clip].length != 0)
    return library->second.decoded_clip(clip, AssetView(room_bytes));
  throw std::runtime_error("enemy library motion unavailable: identity " + std::to_string(identity) + ", clip " +
                           std::to_string(clip) + ", library " +
                           (library == enemy_motion_library.end() ? std::string("absent")
                                                                  : std::to_string(library->second.clips.size())));
}

const DecodedMotion& World::segmented_entity_motion(const WorldEntity& entity, std::uint32_t clip, bool from_room) {
  if (from_room) {
    const DecodedMotion& lower = room_motions.at(clip);
    if (entity.identity != kSplitClipIdentity || !has_channels(lower, kLowerChannels)) return lower;
    // Room lists store the upper half right after the lower, so the lower number alone is a
    // sufficient cache key. The sum is made in 64 bits so that the largest clip number cannot wrap
    // to 0.
    const DecodedMotion& upper = room_motions.at(std::uint64_t(clip) + 1);
    const DecodedMotion* joined = join_cached_segments(lower, upper, room_merged_motions, clip);
    if (!joined) throw std::runtime_error("room segmented upper motion missing");
    return *joined;
  }

  // A negative library_identity falls back to the entity's own identity: -1 with identity 3
  // searches library 3. If that is negative too, no library is found.
  const std::int32_t owner = entity.library_identity < 0 ? entity.identity : entity.library_identity;
  const auto found = owner < 0 ? enemy_motion_library.end() : enemy_motion_library.find(static_cast<std::uint32_t>(owner));
  if (found == enemy_motion_library.end() || clip >= found->second.clips.size())
    throw MissingEnemyClip("built-in enemy motion unavailable: identity " + std::to_string(entity.identity) +
                               ", library " + std::to_string(entity.library_identity) + ", clip " + std::to_string(clip),
                           clip);
  EnemyMotionLibrary& library = found->second;
  const AssetView bytes(room_bytes);
  // This reference stays in use while further clips are decoded below, so decoded_clip must not
  // move earlier results.
  const DecodedMotion& lower = library.decoded_clip(clip, bytes);
  // Clips from 200 up are returned alone, as are clips without the 8 lower channels.
  if (entity.identity != kSplitClipIdentity || clip >= kUpperClipOffset || !has_channels(lower, kLowerChannels))
    return lower;

  // The upper clip is clip + 200, unless the entity's state word names a
  // 10-channel clip of the same length.
  std::uint32_t upper_clip = clip + kUpperClipOffset;
  const std::int32_t state = entity.state_word;
  // A state word that is zero, negative, out of range or names an empty clip keeps the default
  // upper half.
  if (state > 0 && std::uint32_t(state) < library.clips.size() && library.clips[std::uint32_t(state)].length != 0) {
    const DecodedMotion& chosen = library.decoded_clip(std::uint32_t(state), bytes);
    if (has_channels(chosen, kUpperChannels) && chosen.frames == lower.frames) upper_clip = std::uint32_t(state);
  }
  if (upper_clip >= library.clips.size() || library.clips[upper_clip].length == 0)
    throw MissingEnemyClip("segmented enemy upper motion missing", upper_clip);
  const DecodedMotion& upper = library.decoded_clip(upper_clip, bytes);
  // The key holds both numbers, so one lower clip can have several joins: clip 12 with upper 212
  // gives 12 * 1024 + 212 = 12500. Keys stay distinct while upper numbers are below 1024.
  const DecodedMotion* joined = join_cached_segments(lower, upper, library.merged, upper_clip + clip * 1024);
  if (!joined) throw std::runtime_error("segmented enemy upper skeleton differs");
  return *joined;
}

}  // namespace orvek
