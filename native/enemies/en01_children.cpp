// The dispatchers of the enemy-01 child works that leave the body (head,
// arm, leg, cap) and the filling of the family's data record. A child is
// initialised once (mode0 0), then rides on its owner (mode0 1) until a state
// of its owner starts it (mode0 3 with the state in mode2).
#include "enemies/en01_children.h"

#include "enemies/en01_binding.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_damage_check.h"
#include "enemies/en01_data.h"
#include "enemies/en01_death_states.h"
#include "enemies/en01_effects.h"
#include "enemies/en01_grab.h"
#include "enemies/en01_subpart_support.h"

using namespace en01_sub;

namespace {

using State = void (*)(ORVEK_ENEMY_WORK*);

// What tells one part's dispatcher from another's: its states, its record
// size and its diagnostics.
struct PartKind {
  // Picked by mode2 in dispatch(). The pointer carries no length, so state_count must match its
  // array.
  const State* states;
  std::int32_t state_count;
  std::int32_t links;         // jnt_n
  std::uint32_t record_bytes;
  const char* alloc_text;
  const char* mode0_text;
  const char* mode2_text;
};

// The position in each of these lists is the mode2 value that an owner writes: arm mode2 1 runs
// DG01. Reordering them changes which state starts.
constexpr State kArmStates[] = {&gkEne01Arm_DG00, &gkEne01Arm_DG01};
constexpr State kLegStates[] = {&gkEne01Leg_DG00};
constexpr State kHeadStates[] = {&gkEne01Head_DG00};
constexpr State kCapStates[] = {&gkEne01Cap_DG00, &gkEne01Cap_DG01};

constexpr PartKind kArm{kArmStates, 2, 2, kEn01SubpartBytes, "gkEne_CallocWork(112, 8) (en01sub:227)",
                        "gkEne01Arm_Mode0[mode0] NULL/ausserhalb (en01sub:21)",
                        "gkEne01Arm_DamageMode[mode2] ausserhalb (en01sub:28)"};
constexpr PartKind kLeg{kLegStates, 1, 2, kEn01SubpartBytes, "gkEne_CallocWork(112, 8) (en01sub:227)",
                        "gkEne01Leg_Mode0[mode0] NULL/ausserhalb (en01sub:33)",
                        "gkEne01Leg_DamageMode[mode2] ausserhalb (en01sub:40)"};
constexpr PartKind kHead{kHeadStates, 1, 0, kEn01HeadRecordBytes, "gkEne_CallocWork(32, 8) (en01sub:809)",
                         "gkEne01Head_Mode0[mode0] NULL/ausserhalb (en01sub:44)",
                         "gkEne01Head_DamageMode[mode2] ausserhalb (en01sub:51)"};
constexpr PartKind kCap{kCapStates, 2, 0, kEn01SubpartBytes, "gkEne_CallocWork(112, 8) (en01sub:227)",
                        "gkEne01Cap_Mode0[mode0] NULL/ausserhalb (en01sub:55)",
                        "gkEne01Cap_DamageMode[mode2] ausserhalb (en01sub:62)"};

// Runs while mode0 is 0. When the record cannot be allocated it returns before the mode word is
// written, so the part does not advance to riding and the next call tries again.
void initialise(ORVEK_ENEMY_WORK* w, const PartKind& kind) {
  w->flg |= 0x8000u;
  w->stflg = 0;
  if (!allocate(w, kind.record_bytes, kind.alloc_text)) return;
  EN01_SUBPART* r = record_of(w);
  r->obj_work = nullptr;
  r->obj_no = 0;
  r->ow_work = nullptr;
  r->ow_no = 0;
  r->word_44 = 0;
  r->jnt_n = kind.links;
  // Written last: mode0 1 tells dispatch() that the record exists and its links are cleared.
  en01_damage::set_mode_word(w, 1);
}

// A mode2 at or past state_count is reported instead of called: the leg has one state, so mode2 1
// already takes the report. Mode0 2 has no meaning for a part and is reported as well.
void dispatch(ORVEK_ENEMY_WORK* w, const PartKind& kind) {
  switch (w->mode0) {
    case 0: initialise(w, kind); return;
    case 1: return;
    case 3:
      if (w->mode2 < kind.state_count)
        kind.states[w->mode2](w);
      else
        report(w, kind.mode2_text);
      return;
    default: report(w, kind.mode0_text); return;
  }
}

}  // namespace

// The owner's hiding is followed before the dispatch, so it also takes effect in the frames where
// a riding part returns at once.
void gkEne01Head(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  follow_owner_hiding(work);
  dispatch(work, kHead);
}

void gkEne01Arm(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  follow_owner_hiding(work);
  dispatch(work, kArm);
}

void gkEne01Leg(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  follow_owner_hiding(work);
  dispatch(work, kLeg);
}

void gkEne01Cap(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  if (!work->lkwkp) {
    report(work, "lkwkp NULL (en01sub:986)");
    return;
  }
  follow_owner_hiding(work);
  // Must come before dispatch(), which moves mode0 on. Flag 0x80 keeps the pose from being zeroed
  // again if the allocation fails and mode0 is still 0 next frame.
  if (work->mode0 == 0 && !(work->flg & 0x80u)) {
    work->px = work->py = work->pz = 0.0f;
    work->ax = work->ay = work->az = 0;
    work->flg |= 0x80u;
  }
  dispatch(work, kCap);
  // Runs in every mode, after the state, so the model is worked out from what the state wrote this
  // frame.
  calc_model(work);
}

// The slot numbers are a contract with the readers: the damage check asks for tables 4, 5, 6 and 9
// by number.
ORVEK_EN01_DATA* orvek_en01_fill_data(ORVEK_EN01_DATA* data) {
  if (!data) return data;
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
  // Four by four positions follow the 17 fixed slots: p 2, k 3 lands in 17 + 8 + 3 = 28, and the
  // last one in 32.
  for (std::int32_t p = 0; p < 4; ++p)
    for (std::int32_t k = 0; k < 4; ++k) data->table[17 + 4 * p + k] = en01_ply_pos(p, k);
  return data;
}
