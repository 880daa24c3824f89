/*
 * Moves a transition request to an entry point chosen from the room's floor areas, or completes it
 * once the player and the request stand in areas of the same group. hitchk_body_mode_step picks
 * the action from the request's step; both choosers find the exit under the player, then look up
 * an entry point by group. TransitionState carries visited groups, marks and the random source
 * between calls. The first successful choose_unvisited_exit sets kTransitionRandomExits, which
 * sends later calls to choose_random_exit while the flag stays set.
 */
#include "world/follower_transitions.h"

namespace orvek {
namespace {

constexpr std::uint32_t kTransitionShape = 2;
// Bounds the candidate array; exits beyond the first 32 matches in table order cannot be picked.
constexpr std::uint32_t kMaxCandidates = 32;
// The heading that faces an entry point's direction 0, 1, 2, 3.
constexpr std::int32_t kEntryHeadings[4] = {0, 49152, 32768, 16384};

bool is_transition(const FloorAreaRecord& t) { return (t.flags & kWallActive) && t.shape == kTransitionShape; }

bool contains(const FloorAreaRecord& t, float x, float z) {
  return t.x <= x && x <= t.x + t.width && t.z <= z && z <= t.z + t.depth;
}

// The mask keeps the shift below 32, so group 33 would share bit 1 with group 1.
std::uint32_t group_bit(std::uint32_t group) { return 1u << (group & 31u); }
// Groups 0 to 15 use bits 16 to 31, so group 3 sets bit 19; from group 16 on the bits wrap to 0.
std::uint32_t mark_bit(std::uint32_t group) { return 1u << ((16u + group) & 31u); }

// The request moves to the centre of the entry point and faces its direction
// (a direction outside 0..3 leaves the heading as it was).
void enter_at(TransitionRequest& request, const FloorAreaRecord& entry) {
  request.x = entry.x + entry.width / 2;
  request.z = entry.z + entry.depth / 2;
  if (entry.direction() < 4) request.heading = kEntryHeadings[entry.direction()];
}

}  // namespace

FloorAreaRecord FloorAreaRecord::from_wall(const CollisionWall& wall) {
  FloorAreaRecord r;
  r.flags = wall.flags;
  r.shape = wall.shape;
  r.floor = wall.floor;
  r.x = wall.x;
  r.z = wall.z;
  r.width = wall.width;
  r.depth = wall.depth;
  // Only the low byte of each tag survives: 0x103 becomes 3.
  for (int k = 0; k < 4; ++k) r.tags[k] = static_cast<std::uint8_t>(wall.tags[k]);
  return r;
}

// Where areas overlap or share an edge, the first in table order wins. The result indexes the
// given span.
std::int32_t find_floor_trigger_at(std::span<const FloorAreaRecord> triggers, float x, float z, std::int32_t floor,
                                   std::uint8_t kind, std::uint8_t role) {
  for (std::size_t k = 0; k < triggers.size(); ++k) {
    const FloorAreaRecord& t = triggers[k];
    if (is_transition(t) && t.floor == floor && t.kind() == kind && t.role() == role && contains(t, x, z))
      return static_cast<std::int32_t>(k);
  }
  return -1;
}

std::int32_t find_floor_trigger(std::span<const FloorAreaRecord> triggers, std::int32_t floor, std::uint8_t kind,
                                std::uint8_t role, std::uint8_t group) {
  for (std::size_t k = 0; k < triggers.size(); ++k) {
    const FloorAreaRecord& t = triggers[k];
    if (is_transition(t) && t.floor == floor && t.kind() == kind && t.role() == role && t.group() == group)
      return static_cast<std::int32_t>(k);
  }
  return -1;
}

// Each early return leaves the request's place and heading as they were, and the caller still
// marks it done.
void choose_random_exit(TransitionRequest& request, const NJS_VECTOR& player_position, std::int32_t player_floor,
                        std::span<const FloorAreaRecord> triggers, TransitionState& state) {
  const std::int32_t exit =
      find_floor_trigger_at(triggers, player_position.x, player_position.z, player_floor, request.kind, kRoleExit);
  if (exit < 0 || triggers[static_cast<std::size_t>(exit)].group() > kHighestGroup) return;
  std::int32_t candidates[kMaxCandidates];
  std::uint32_t count = 0;
  for (std::size_t k = 0; k < triggers.size() && count < kMaxCandidates; ++k) {
    const FloorAreaRecord& t = triggers[k];
    // Candidates lie on the request's floor, while the player's own exit was looked up on the
    // player's floor.
    if (static_cast<std::int32_t>(k) != exit && is_transition(t) && t.floor == request.floor &&
        t.kind() == request.kind && t.role() == kRoleExit)
      candidates[count++] = static_cast<std::int32_t>(k);
  }
  if (count == 0) return;
  // A draw is used up only when there is a real choice. The unsigned cast keeps a negative draw
  // from giving a negative index; a draw of 7 among 3 candidates picks 1.
  const std::uint32_t pick = count == 1 ? 0 : static_cast<std::uint32_t>(state.random()) % count;
  const std::uint8_t group = triggers[static_cast<std::size_t>(candidates[pick])].group();
  const std::int32_t entry = find_floor_trigger(triggers, request.floor, request.kind, kRoleEntryPoint, group);
  if (entry < 0) return;
  enter_at(request, triggers[static_cast<std::size_t>(entry)]);
  // The mark depends on a second draw, made only after the request has moved.
  if (state.random() % 3 == 0) state.group_marks |= mark_bit(group);
}

bool choose_unvisited_exit(TransitionRequest& request, const NJS_VECTOR& player_position, std::int32_t player_floor,
                           std::span<const FloorAreaRecord> triggers, TransitionState& state) {
  const std::int32_t exit =
      find_floor_trigger_at(triggers, player_position.x, player_position.z, player_floor, request.kind, kRoleExit);
  if (exit < 0) return false;
  const std::uint8_t group = triggers[static_cast<std::size_t>(exit)].group();
  if (group > kHighestGroup || (state.visited_groups & group_bit(group))) return false;
  // The group counts as visited before the draw and the entry point lookup, so an exit turned down
  // below is refused at once on later calls while its bit stays set.
  state.visited_groups |= group_bit(group);

  std::uint32_t unvisited = 0;
  for (std::size_t k = 0; k < triggers.size(); ++k) {
    const FloorAreaRecord& t = triggers[k];
    if (static_cast<std::int32_t>(k) != exit && is_transition(t) && t.floor == request.floor &&
        t.kind() == request.kind && t.role() == kRoleExit && !(state.visited_groups & group_bit(t.group())))
      ++unvisited;
  }
  // While other unvisited exits remain on the request's floor, an odd draw declines this one. With
  // none left it is taken without a draw, provided its entry point exists.
  if (unvisited > 0 && (state.random() & 1) != 0) return false;

  const std::int32_t entry = find_floor_trigger(triggers, request.floor, request.kind, kRoleEntryPoint, group);
  if (entry < 0) return false;
  enter_at(request, triggers[static_cast<std::size_t>(entry)]);
  state.flags |= kTransitionRandomExits;
  state.group_marks |= mark_bit(group);
  return true;
}

// Returns true only on the call that completes the request; on false the step is unchanged, so the
// same test can run again.
bool hitchk_body_mode_step(TransitionRequest& request, const NJS_VECTOR& player_position, std::int32_t player_floor,
                           std::span<const FloorAreaRecord> triggers, TransitionState& state) {
  switch (request.step) {
    case kTransitionWaitForPlayer: {
      const std::int32_t entrance = find_floor_trigger_at(triggers, player_position.x, player_position.z,
                                                          player_floor, kFollowerKind, kRoleEntranceCheck);
      if (entrance < 0) return false;
      // The request's own position is tested here, and completion leaves its place and heading
      // alone.
      const std::int32_t arrival =
          find_floor_trigger_at(triggers, request.x, request.z, request.floor, kFollowerKind, kRoleArrivalArea);
      if (arrival < 0 ||
          triggers[static_cast<std::size_t>(arrival)].group() != triggers[static_cast<std::size_t>(entrance)].group())
        return false;
      request.step = kTransitionDone;
      return true;
    }
    case kTransitionChooseExit:
      if (state.flags & kTransitionRandomExits) {
        choose_random_exit(request, player_position, player_floor, triggers, state);
      } else if (!choose_unvisited_exit(request, player_position, player_floor, triggers, state)) {
        return false;
      }
      request.step = kTransitionDone;
      return true;
    default:
      return false;
  }
}

}  // namespace orvek
