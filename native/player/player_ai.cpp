/*
 * Runs the partner's decision routine for player 1 and turns its answer into one tick of control
 * input. player_ai_step clears both results, goes through gates that may leave early with a reason
 * text, describes player 1 to npc_ai_decide, then stores the decision and spreads its input over
 * the output. Since the clearing comes first, a tick stopped by a gate asks nothing of player 1.
 */
#include "player/player_ai.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "events/event_vm.h"
#include "menus/item_work.h"
#include "player/npc_ai.h"
#include "player/weapon_tables.h"
#include "world/world.h"

namespace orvek {

namespace {

constexpr std::uint32_t kAiRestrictedFireFlag = 74;  // of bank 1
constexpr std::int32_t kAiKnife = 2;
constexpr float kGunRange = 20.0f;

}  // namespace

void copy_player_ai_target(const NpcAiDecision& from, PlayerAiDecision& to) {
  // The input is copied as raw bytes, so a change of its size has to stop the build here.
  static_assert(sizeof(from.input) == sizeof(to.words));
  std::memcpy(to.words, &from.input, sizeof(to.words));
  to.text = from.text;
  to.target = from.target;
}

void player_ai_step(const PlayerAiContext& c, PlayerAiDecision& decision, PlayerAiOutput& output) {
  decision = PlayerAiDecision{};
  output = PlayerAiOutput{};
  World* world = c.world;
  if (!c.enabled || c.suppressed || !world || !world->player_pose || !c.bag) return;
  if (!c.player_free) {
    decision.text = "held";
    return;
  }
  if (c.keys_held || c.other_input) {
    decision.text = "yield";
    return;
  }
  const ItemWork& bag = *c.bag;
  const std::int32_t w = bag.weapon;
  if (w == 0) {
    decision.text = "unarmed";
    return;
  }
  const std::uint32_t* bank = bag.current_bank();
  const std::uint32_t selected = bank[0];
  // Entry 0 selects one of the entries 1 to 11, whose low 16 bits are the count. A selector of 0
  // or 12 reads no entry and counts as empty.
  const std::uint32_t count = selected >= 1 && selected <= 11 ? (bank[selected] & 0xFFFF) : 0;
  if (w != kAiKnife && count == 0) {
    decision.text = "no-ammo";
    return;
  }

  const SceneSpawn& p = *world->player_pose;
  NpcAiSense s;
  s.position[0] = p.x;
  s.position[1] = p.y;
  s.position[2] = p.z;
  s.heading = static_cast<std::int32_t>(p.word & 0xFFFF);
  s.floor = world->floor_level({p.x, p.y, p.z});
  s.mode2 = c.combat_mode2;
  s.range = w == kAiKnife ? -1.0f : kGunRange;
  s.armed = w == kAiKnife ? 1 : c.live_target;
  s.may_fight = 1;
  const bool restricted = world->event_vm && world->event_vm->test_flag(1, kAiRestrictedFireFlag);
  s.repeat_fire = wpn_tab_ai_usable(w, restricted);
  s.busy = c.aim_ready;

  const NpcAiDecision d = npc_ai_decide(*world, s);
  copy_player_ai_target(d, decision);
  const PartnerInput& in = d.input;
  // in.action is left out: a decision that only asks for the next target sets next_target while
  // active stays 0.
  output.active = (in.move || in.turn || in.run || in.aim || in.fire) ? 1 : 0;
  output.engaged = output.active;
  output.forward = in.move;
  output.turn = in.turn;
  output.run = in.run;
  output.aim = in.aim;
  output.attack = in.fire;
  output.next_target = in.action;
  if (std::getenv("ORVEK_AI_TRACE"))
    std::fprintf(stderr, "PLAYERAI mode2=%u fire=%d %s target=%d move=%d turn=%d aim=%d attack=%d next=%d\n",
                 unsigned(s.mode2), s.armed ? 1 : 0, d.text.c_str(), d.target, in.move, in.turn, in.aim, in.fire,
                 in.action);
}

}  // namespace orvek
