// The room's parent child of the enemy-01 family (id 38): every frame it
// marks the main work nearest the player, which then chases farther, and
// applies the group rule of the room, which stops the chase of the others
// while enough of the group stand on one floor.
#include <array>

#include "enemies/en01_binding.h"
#include "enemies/en01_children.h"
#include "enemies/en01_subpart_support.h"

using namespace en01_sub;

const std::int8_t en01_group_table[2][4] = {{0, 6, 2, 2}, {-1, 0, 0, 0}};

namespace {

constexpr std::uint32_t kStopChase = 0x200000u;
// The console kept the collected works in a list of ten.
constexpr std::size_t kConsoleListSize = 10;
constexpr std::int32_t kMostRows = 255;

// A live main work of the group that takes part in the rules.
bool group_member(const ORVEK_ENEMY_WORK* q) {
  return q && q->id == 1 && (q->flg & 0x1u) && q->type != 10 && q->exp0 && !(q->stflg & kHiddenWithOwner) &&
         !(q->flg & 0x82u);
}

std::uint32_t slots_of(const ORVEK_ENEMY_TABLE* t) { return t->ene_n < 128 ? t->ene_n : 128; }

void mark_nearest(ORVEK_ENEMY_WORK* work) {
  const ORVEK_EN01_CONTEXT* c = orvek_en01_get_context();
  if (!c || !c->table) {
    report(work, "ene / sys->ewk_n (en01sub:124/129)");
    return;
  }
  EN01_EXP0* nearest = nullptr;
  for (std::uint32_t i = 0; i < slots_of(c->table); ++i) {
    ORVEK_ENEMY_WORK* q = c->table->ene[i];
    if (!group_member(q)) continue;
    EN01_EXP0* e = gkEne01_GetExp0(q);
    e->flag2 &= ~kEn01Flag2LongChase;
    if (!nearest || e->pl_dist < nearest->pl_dist) nearest = e;
  }
  if (nearest) nearest->flag2 |= kEn01Flag2LongChase;
}

}  // namespace

void gkEne01_GroupRule(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  const ORVEK_EN01_CONTEXT* c = orvek_en01_get_context();
  if (!c || !c->table) {
    report(work, "ene / sys->ewk_n (en01sub:166/186)");
    return;
  }
  if (!c->has_event_vm) {
    report(work, "sys->stg_no / sys->rom_no (en01sub:177)");
    return;
  }
  const std::int8_t* row = nullptr;
  for (std::int32_t r = 0; r < kMostRows; ++r) {
    const std::int8_t* candidate = en01_group_table[r];
    if (candidate[0] == -1) return;
    if (candidate[0] == c->stage || candidate[1] == c->room) {
      row = candidate;
      break;
    }
  }
  if (!row) return;
  std::int32_t on_floor = 0;
  std::array<ORVEK_ENEMY_WORK*, 128> others{};
  std::size_t collected = 0;
  bool overflow_reported = false;
  for (std::uint32_t i = 0; i < slots_of(c->table); ++i) {
    ORVEK_ENEMY_WORK* q = c->table->ene[i];
    if (!group_member(q)) continue;
    q->flg &= ~kStopChase;
    if (q->flr_no == row[2]) {
      ++on_floor;
      continue;
    }
    if (collected == kConsoleListSize && !overflow_reported) {
      report(work, "ep_p[10] Ueberlauf im Original (en01sub:198)");
      overflow_reported = true;
    }
    others[collected++] = q;
  }
  if (on_floor < row[3]) return;
  for (std::size_t k = 0; k < collected; ++k) others[k]->flg |= kStopChase;
}

void gkEne01Parent(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  switch (work->mode0) {
    case 0:
      work->mode0 = 1;
      work->flg |= 0x8000u;
      work->stflg = 0;
      return;
    case 1:
      mark_nearest(work);
      gkEne01_GroupRule(work);
      return;
    default: report(work, "gkEne01Parent_Mode0[mode0] ausserhalb (en01sub:16)"); return;
  }
}
