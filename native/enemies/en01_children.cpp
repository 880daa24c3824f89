// The enemy-01 child routines come with the family itself. Until then each
// one leaves its work as it is and files "<routine>: not built yet" among the
// current world's gaps.
#include "enemies/en01_children.h"

#include "enemies/en01_binding.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_damage_check.h"
#include "enemies/en01_data.h"
#include "enemies/en01_death_states.h"
#include "enemies/en01_effects.h"

#include "bridge/current_world.h"

using orvek::report_not_built;

void gkEne01Head(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Head"); }
void gkEne01Arm(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Arm"); }
void gkEne01Leg(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Leg"); }
void gkEne01Cap(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Cap"); }
void gkEne01Worm(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Worm"); }
void gkEne01Bom(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Bom"); }
void gkEne01Scope(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Scope"); }
void gkEne01Parent(ORVEK_ENEMY_WORK*) { report_not_built("gkEne01Parent"); }

ORVEK_EN01_DATA* orvek_en01_fill_data(ORVEK_EN01_DATA* data) {
  if (!data) return data;
  // Tables the family does not carry yet stay null; the routine that needs
  // one reports it by name.
  *data = ORVEK_EN01_DATA{};
  data->table[0] = en01_hp_tbl;
  data->table[1] = en01_mtn_tbl;
  data->table[2] = en01_mtn_tbl2;
  data->table[3] = en01_mtn_tbl3;
  data->table[4] = En01_WpnDamageTbl;
  data->table[5] = CombWepTbl;
  data->table[6] = CombJointTbl;
  data->table[7] = en01_fire_tbl;
  data->table[8] = en01prt_blood_tbl;
  data->table[9] = chg_mtn_tbl;
  data->table[10] = en01_keff_tbl;
  data->table[11] = en01_weff_tbl;
  data->table[12] = en01_kamikami;
  data->table[13] = en01_kamikami2;
  data->table[14] = en01_mogmog;
  data->table[15] = &en01_pool_a;
  data->table[16] = &en01_pool_b;
  return data;
}
