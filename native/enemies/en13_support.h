#pragma once
// The small steps the creature of family 13 and its tentacle share: the
// records, the module slots by signature, reports, the player's read and
// write, motion starts and the en13_frame arithmetic.
#include <cstdint>

#include "assets/vector.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "enemies/en13.h"
#include "enemies/enemy_player.h"
#include "enemies/enemy_state.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_report.h"

namespace en13 {

using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;

inline constexpr std::uint32_t en13_kDead = 0x2;
inline constexpr std::uint32_t en13_kHit = 0x4;
inline constexpr std::uint32_t en13_kShakeHold = 0x80000;  // the creature: hold the shake; the tentacle: en13_walls on
inline constexpr std::uint32_t en13_kStHidden = 0x1000000;

inline ORVEK_EN13_WORK* en13_ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN13_WORK*>(w->exp0); }
inline ORVEK_EN13B_WORK* en13_tentacle_ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN13B_WORK*>(w->exp0); }
inline void en13_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

inline constexpr family_steps::FamilyTexts en13_kTexts{&orvek_enemy_report_own, "njRandom (en13)", "plp (en13)",
                                                  "plp schreiben (en13)"};
inline bool en13_draw(ORVEK_ENEMY_WORK* w, float& u) { return family_steps::draw(w, u, en13_kTexts); }
inline bool en13_read_player(ORVEK_ENEMY_WORK* w, Player& p) { return family_steps::read_player(w, p, en13_kTexts); }
inline void en13_write_player(ORVEK_ENEMY_WORK* w, const Player& p) { family_steps::write_player(w, p, en13_kTexts); }

template <typename F>
F en13_module_slot(int n) {
  return family_steps::module_slot<F>(orvek_en13_get_services(), n);
}
using MakeChildSlot = ORVEK_ENEMY_WORK* (*)(ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN*, std::int32_t,
                                            ORVEK_ENEMY_WORK*);
using ShareMotions = void (*)(ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*);
using WorkCheck = std::int32_t (*)(ORVEK_ENEMY_WORK*);
using ScaleModel = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*);
using CameraOffset = void (*)(float, float, float);
using GameMode = std::int32_t (*)(std::int32_t*);
using HoldMotion = void (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using AttackHit = std::int32_t (*)(ORVEK_ENEMY_WORK*, const NJS_VECTOR*, float);
using NodePoint = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, NJS_VECTOR*);

inline void en13_set_modes(ORVEK_ENEMY_WORK* w, std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  w->mode0 = a, w->mode1 = b, w->mode2 = c, w->mode3 = d;
}
// A motion start of the family: en13_frame 0, 8 blend steps at 0xB333.
inline void en13_start_motion(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  w->mtn_no = motion;
  w->frm_no = 0;
  w->hokan_count = 8;
  w->hokan_rate = 0xB333;
}
inline constexpr std::int32_t en13_frame(std::int32_t f) { return f * 65536; }

// The world position of model node n (module slot 9); false after the text.
inline bool en13_node_point(ORVEK_ENEMY_WORK* w, std::int32_t n, NJS_VECTOR& out) {
  const auto point = en13_module_slot<NodePoint>(9);
  if (!point || !point(w, n, &out)) {
    en13_report(w, "mlwP->owP[n].mtx[12..14] (en13)");
    return false;
  }
  return true;
}

}  // namespace en13
