#pragma once
// The small decision routine that drives a computer-controlled fighter once
// per tick: the npc partner (World::partner_ai) and player 1's auto-fight
// (player_ai_step). It follows a leader within the room, fights the nearest
// enemy it can see on its floor, or walks to a goal (a door, the stairs),
// routing around walls through the room's route zones.
#include <cstdint>
#include <string>

#include "player/partner.h"

namespace orvek {

class World;

// What the decision sees.
struct NpcAiSense {
  float position[3] = {};
  std::int32_t heading = 0;
  std::uint8_t angles[8] = {};  // further angles (not read)
  std::int32_t floor = 0;
  std::int32_t mode2 = 0;       // combat mode2: 0x41..0x43 aiming, 0x45 and 0xA9 firing
  float leader[3] = {};         // the point to stay near
  std::uint8_t has_leader = 0;  // without one the actor's own position stands in
  float goal[3] = {};           // a fixed point to walk to
  std::uint8_t has_goal = 0;
  float range = 0;              // attack range; negative: the target's radius + 3
  std::uint8_t armed = 0;       // the weapon can hit now
  std::uint8_t may_fight = 0;   // look for enemies
  std::uint8_t ignore_floor = 0;  // the goal may be on another floor
  std::uint8_t repeat_fire = 0;   // the weapon may keep attacking while firing
  std::uint8_t busy = 0;          // no attack now
};

// What it decides; the first 16 bytes are the partner's input.
struct NpcAiDecision {
  PartnerInput input;
  std::string text = "idle";  // idle, attack, aim, follow, approach-enemy, approach-door,
                              // approach-stairs, stairs, blocked-floor, blocked-route
  std::int32_t target = -1;   // enemy index
};

// The distance limits of the decision.
inline constexpr float kAiSearchLimit = 48.0f;  // enemies and the leader's reach
inline constexpr float kAiIdleReach = 14.0f;    // the leader is near enough
inline constexpr float kAiRunReach = 24.0f;     // farther than this the follower runs

NpcAiDecision npc_ai_decide(World& world, const NpcAiSense& sense);

}  // namespace orvek
