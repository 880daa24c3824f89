// Family 71, the animated object: its init (motion and tilt by type) and the
// tick that flips through the four models of its model list.
#include "enemies/en71.h"

#include <cstring>

#include "bridge/enemy_services.h"
#include "enemies/event_step.h"
#include "enemies/family_work.h"
#include "enemies/zonzon_report.h"

namespace en71 {
namespace {

void en71_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }

void en71_idle(ORVEK_ENEMY_WORK*) {}

// The model changes when the tick counter had passed 1: every third tick.
void en71_next_model(ORVEK_ENEMY_WORK* w) {
  const std::int8_t was = static_cast<std::int8_t>(w->mode2);
  w->mode2 = static_cast<std::uint8_t>(was + 1);
  if (was < -1 || was > 1) {
    w->mode3 = static_cast<std::uint8_t>((w->mode3 + 1) % 4);
    w->mode2 = 0;
  }
}

}  // namespace
}  // namespace en71


const ORVEK_ENEMY_ROUTINE gkEne71_Mode0[6] = {&gkEne71_Init, &en71::en71_idle, &en71::en71_idle,
                                              &en71::en71_idle,    &en71::en71_idle, &gkEne_EventStep};

void gkEne71_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en71;
  if (!w->exp0) {
    if (const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc))
      w->exp0 = alloc(4);
    else
      en71_report(w, "gkEne_CallocWork(4)");
  }
  w->flg = (w->flg & ~0x1Eu) | 0x18u;
  w->mtn_no = (w->type == 1 || w->type == 3 || w->type == 5) ? 1 : 0;
  w->frm_no = 0;
  w->hokan_rate = 65536;
  w->hokan_count = 0;
  w->mtn_add = 65536;
  family_work::mtn_flg(*w) = 0;
  if (w->type == 2 || w->type == 3) w->ax = 16384;
  if (w->type == 4 || w->type == 5) w->ax = 8192;
  w->mdflg &= ~0x20u;
  w->mode0 = 1;
  w->mode1 = w->mode2 = w->mode3 = 0;
  // The joint list: joint 0, then the end mark.
  const std::uint32_t joints = 0xFF00;
  std::memcpy(family_work::joint_list(*w), &joints, sizeof joints);
}

void gkEne71(ORVEK_ENEMY_WORK* w) {
  using namespace en71;
  if (!w) return;
  if (w->mode0 < 6)
    gkEne71_Mode0[w->mode0](w);
  else
    en71_report(w, "gkEne71_Mode0");
  en71_next_model(w);
  const auto select = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_switch_model_slot);
  if (!select || !select(w, w->mode3)) en71_report(w, "gkEne71: mlwP = &mdl[mode3]");
  if (const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion))
    motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  else
    en71_report(w, "gkSetMotion");
  if (const auto model = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    model(w);
  else
    en71_report(w, "gkCalcModel");
}
