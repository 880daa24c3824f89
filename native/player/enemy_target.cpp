// Whom each enemy goes for this tick, decided just before its routine runs:
// player 1, or the partner when the partner is nearer or player 1 is out of
// reach. While the partner is the target the bridge's player services read
// and write the partner.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "enemies/enemy_control.h"
#include "enemies/subpl.h"
#include "world/world.h"

namespace orvek {

namespace {

// The routine of the dispatch slot that does nothing, as the dispatch is filled.
ORVEK_ENEMY_ROUTINE idle_routine() {
  static const ORVEK_ENEMY_ROUTINE routine = [] {
    ORVEK_ENEMY_DISPATCH dispatch;
    orvek_enemy_fill_dispatch(&dispatch);
    return dispatch.routine[28];
  }();
  return routine;
}

float xz_distance(float ax, float az, float bx, float bz) {
  const float dx = ax - bx, dz = az - bz;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

void World::choose_enemy_target(ORVEK_ENEMY_WORK* work) {
  enemy_targets_partner = 0;
  acting_player = 0;
  player_exchange.player2_present = partner && partner_in_player_room() ? 1 : 0;
  if (!work) return;
  const std::uint32_t slot = enemy_table.cur;
  const bool eligible = partner && partner->mode != 0 && partner_in_player_room() &&
                        partner->progress->life == kPartnerNormal && !partner->entity.hidden &&
                        !partner->incapacitated;
  if (!eligible) {
    partner_map.erase(slot);
    return;
  }
  PartnerActor& a = *partner;
  // What the enemy services hurt and read while this enemy goes for the
  // partner: its hit points, mode and the buttons it pressed this tick.
  partner_combat.hit_points = a.entity.hp;
  partner_combat.mode = a.mode;
  partner_combat.status_bits = static_cast<std::uint16_t>(a.trigger);
  std::uint32_t result = 0;
  if (a.driven && live_enemy_work(a.grabbing_work) == work) {
    result = 1;
  } else {
    const PlayerGrabState& grab = player_model.grab;
    const bool holds_player1 = grab.held && player_exchange.holding_enemy == work;
    const ORVEK_ENEMY_ROUTINE routine = work->id < 100 ? enemy_dispatch.routine[work->id] : nullptr;
    const bool bystander = routine && (routine == &gkSubpl || routine == idle_routine());
    if (!holds_player1 && !bystander) {
      const bool suspended = player_hidden || event_camera_on;
      const bool available = !suspended && !(grab.held && !grab.held_pose_live) && player_life.hit_points() >= 0;
      float d1 = 0;
      if (player_pose) d1 = xz_distance(player_pose->x, player_pose->z, work->px, work->pz);
      const NJS_VECTOR& p2 = a.entity.position;
      const float d2 = xz_distance(p2.x, p2.z, work->px, work->pz);
      result = (!available || d1 > d2) ? 1 : 0;
      partner_map[slot] = result;
      if (std::getenv("ORVEK_AI_TRACE"))
        std::fprintf(stderr,
                     "ENEMYTARGET id=%u mode=%u/%u/%u/%u type=%u target=%u d1=%.1f d2=%.1f p2=%.1f,%.1f,%.1f "
                     "floor=%d flg=%x stflg=%x hp=%d\n",
                     unsigned(work->id), unsigned(work->mode0), unsigned(work->mode1), unsigned(work->mode2),
                     unsigned(work->mode3), unsigned(work->type), result, d1, d2, p2.x, p2.y, p2.z, a.floor, a.flg,
                     a.stflg, a.entity.hp);
      enemy_targets_partner = static_cast<std::uint8_t>(result);
      acting_player = static_cast<std::int32_t>(result);
      return;
    }
  }
  partner_map[slot] = result;
  enemy_targets_partner = static_cast<std::uint8_t>(result);
  acting_player = static_cast<std::int32_t>(result);
}

}  // namespace orvek
