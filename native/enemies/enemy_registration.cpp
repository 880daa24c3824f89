/*
 * Puts enemy works into the shared table, saves and restores their state, and decides whether a
 * work runs, is drawn or counts as an enemy. Registration fills a slot and then recounts, because
 * the enemy control walks the table up to ene_n. The three tests share the same checks for hidden
 * works and for the owner of a linked one. The control asks orvek_enemy_should_run before a work's
 * routine and calls orvek_enemy_end_frame after it.
 */
#include "enemies/enemy_registration.h"

#include <algorithm>
#include <cstring>

#include "bridge/enemy_services.h"
#include "enemies/zonzon_report.h"

namespace {

// Registration clears this many bytes from the start of the work and sets svc, set_index, handle
// and spare_820 one by one after that.
constexpr std::size_t kConsoleWorkBytes = 808;
constexpr std::uint32_t kSlots = 128;

// A slot whose work has lost its live bit counts as free, even though the pointer is still there.
bool live(const ORVEK_ENEMY_WORK* work) { return work && (work->flg & kEnemyLive); }

// The floor number of a height: the last of the entries 0 to 30 whose height
// it reaches, where a zero entry counts only for entry 2; less 2.
std::int32_t floor_of(ORVEK_ENEMY_SERVICES* services, float y) {
  // The caller makes sure that floor_height is set. With entry 2 at 0, entry 3 at 15, entry 4 at
  // 30 and the rest 0, a height of 20 stops at entry 3 and gives floor 1. A height that reaches no
  // entry gives floor 0.
  std::int32_t d = 2;
  for (std::int32_t j = 0; j <= 30; ++j) {
    const float h = services->floor_height(j);
    if (y >= h && (h != 0.0f || j == 2)) d = j;
  }
  return d - 2;
}

// Whether the owner a linked work hangs on is shown.
bool owner_shown(const ORVEK_ENEMY_WORK* work) {
  // When the owner is the player, its flag word comes through the services; without them the owner
  // counts as not shown, and so does a null lkwkp.
  if (work->lk_pl) {
    const ORVEK_ENEMY_SERVICES* services = work->svc;
    return services && services->player_flag_word && !(*services->player_flag_word & kEnemyStHidden);
  }
  return work->lkwkp && !(work->lkwkp->stflg & kEnemyStHidden);
}

bool hidden(const ORVEK_ENEMY_WORK* work) { return work->stflg & (kEnemyStHidden | kEnemyStGone); }

}  // namespace

ORVEK_ENEMY_WORK* orvek_enemy_register(ORVEK_ENEMY_TABLE* table, ORVEK_ENEMY_WORK* work,
                                       const ORVEK_ENEMY_SPAWN* spawn, std::uint64_t handle, std::int32_t set_index,
                                       ORVEK_ENEMY_SERVICES* services) {
  if (!table || !work || !spawn) return nullptr;
  std::uint32_t slot = 0;
  while (slot < kSlots && live(table->ene[slot])) ++slot;
  // A full table returns before the work is cleared, so the caller's work is left as it was.
  if (slot == kSlots) {
    orvek_enemy_recount(table);
    return nullptr;
  }

  std::memset(static_cast<void*>(work), 0, kConsoleWorkBytes);
  work->svc = services;
  work->set_index = set_index;
  work->handle = handle;
  work->spare_820 = 0;

  // The live bit has to come from the spawn record, as nothing below sets it; without it the slot
  // still counts as free.
  work->flg = spawn->flg;
  work->id = spawn->id;
  // Id 60 gets 0x20 and no colours, id 45 the low colours, and id 95 the high colours with 0x120.
  // The colours fill lgt from index 2; the first two entries are set further down.
  if (work->id > 40) {
    work->mdflg = 0x20;
    static constexpr std::uint8_t kLowColours[6] = {5, 8, 12, 15, 19, 255};
    static constexpr std::uint8_t kHighColours[6] = {5, 17, 21, 24, 28, 255};
    if (work->id <= 48) std::copy(std::begin(kLowColours), std::end(kLowColours), work->lgt + 2);
    if (work->id >= 91 && work->id <= 98) std::copy(std::begin(kHighColours), std::end(kHighColours), work->lgt + 2);
    work->flg |= kEnemyNotEnemy;
    if (work->id > 90) work->mdflg |= 0x100;
  }
  work->type = spawn->type;
  work->flr_no = static_cast<std::int8_t>(spawn->floor);
  work->stype = spawn->stype;
  work->px = spawn->px;
  work->py = spawn->py;
  work->pz = spawn->pz;
  work->ay = spawn->ay;
  work->ax = work->az = 0;
  work->lgt[0] = 1;
  work->lgt[1] = 255;
  std::fill(std::begin(work->scl), std::end(work->scl), 1.0f);
  work->mtn_add = 0x10000;
  work->slot = static_cast<std::int32_t>(slot);

  table->ene[slot] = work;

  if (services) {
    if (services->floor_height) {
      const std::int32_t floor = floor_of(services, work->py);
      work->flr_no = static_cast<std::int8_t>(floor);
      // The height decides the floor and set_flr keeps the spawn's differing one: spawn floor 3 at
      // a height on floor 1 gives flr_no 1 and set_flr 3.
      if (floor != static_cast<std::int8_t>(spawn->floor)) work->set_flr = spawn->floor;
    } else {
      orvek_services_report(services, "gkSetFloorNum:rom->grand");
    }
  }
  orvek_enemy_recount(table);
  return work;
}

// Gaps count too: with slots 0 and 5 live, ene_n is 6, so a walk must still skip empty slots.
void orvek_enemy_recount(ORVEK_ENEMY_TABLE* table) {
  if (!table) return;
  table->ene_n = 0;
  for (std::uint32_t slot = 0; slot < kSlots; ++slot) {
    if (live(table->ene[slot])) table->ene_n = slot + 1;
  }
}

void orvek_enemy_clear_table(ORVEK_ENEMY_TABLE* table) {
  if (table) std::memset(static_cast<void*>(table), 0, sizeof *table);
}

void orvek_enemy_save_state(const ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_STATE* state) {
  if (!work || !state) return;
  std::memset(static_cast<void*>(state), 0, sizeof *state);
  state->px = work->px;
  state->py = work->py;
  state->pz = work->pz;
  state->ax = work->ax;
  state->ay = work->ay;
  state->az = work->az;
  // Stored unsigned and cast back on restore, so floor -1 is kept as 255 and returns as -1.
  state->flr_no = static_cast<std::uint8_t>(work->flr_no);
  state->type = work->type;
  state->hp = work->hp;
  state->mtn_no = work->mtn_no;
  state->mtn_grp = work->mtn_grp;
  state->frm_no = work->frm_no;
  state->mtn_add = work->mtn_add;
  state->flg = work->flg;
  state->flg2 = work->flg2;
  state->stflg = work->stflg;
  state->mdflg = work->mdflg;
  state->mode0 = work->mode0;
  state->mode1 = work->mode1;
  state->mode2 = work->mode2;
  state->mode3 = work->mode3;
}

// Each group is restored on its own; the saved type is not put back. The flags group can change
// the live bit, and ene_n is not recounted here.
void orvek_enemy_restore_state(ORVEK_ENEMY_WORK* work, const ORVEK_ENEMY_STATE* state, std::uint32_t groups) {
  if (!work || !state) return;
  if (groups & kEnemyStatePose) {
    work->px = state->px;
    work->py = state->py;
    work->pz = state->pz;
    work->ax = state->ax;
    work->ay = state->ay;
    work->az = state->az;
    work->flr_no = static_cast<std::int8_t>(state->flr_no);
  }
  if (groups & kEnemyStateMotion) {
    work->mtn_no = state->mtn_no;
    work->mtn_grp = state->mtn_grp;
    work->frm_no = state->frm_no;
    work->mtn_add = state->mtn_add;
  }
  if (groups & kEnemyStateModes) {
    work->mode0 = state->mode0;
    work->mode1 = state->mode1;
    work->mode2 = state->mode2;
    work->mode3 = state->mode3;
  }
  if (groups & kEnemyStateHp) work->hp = state->hp;
  if (groups & kEnemyStateFlags) {
    work->flg = state->flg;
    work->flg2 = state->flg2;
    work->stflg = state->stflg;
    work->mdflg = state->mdflg;
  }
}

// A finished work still runs while it is live, whereas orvek_enemy_should_draw turns it down.
std::int32_t orvek_enemy_should_run(const ORVEK_ENEMY_WORK* work) {
  if (!work || hidden(work)) return 0;
  if (!(work->flg & kEnemyLinked)) return work->flg & kEnemyLive ? 1 : 0;
  return (work->flg & kEnemyLive) && owner_shown(work) ? 1 : 0;
}

std::int32_t orvek_enemy_should_draw(const ORVEK_ENEMY_WORK* work, std::uint32_t options) {
  if (!work || !(work->flg & kEnemyLive) || (work->flg & kEnemyFinished) || hidden(work)) return 0;
  // Option 0x20 draws works marked as not drawn, but hidden and finished ones stay out.
  if (!(options & 0x20) && (work->mdflg & kEnemyMdNoDraw)) return 0;
  return !(work->flg & kEnemyLinked) || owner_shown(work) ? 1 : 0;
}

std::int32_t orvek_enemy_is_active_enemy(const ORVEK_ENEMY_WORK* work) {
  if (!work || !(work->flg & kEnemyLive) || (work->flg & kEnemyNotEnemy) || hidden(work)) return 0;
  return !(work->flg & kEnemyLinked) || owner_shown(work) ? 1 : 0;
}

void orvek_enemy_end_frame(ORVEK_ENEMY_WORK* work) {
  if (!work) return;
  if (work->svc && work->svc->object_count) {
    const std::int32_t count = work->svc->object_count(work);
    // At most 64 entries are cleared, whatever count the service gives; with no service or a count
    // of 0, dam is left alone.
    if (count > 0) std::fill_n(work->dam, std::min<std::int32_t>(count, 64), 0);
  }
  // The damage timer counts down with the 32-bit wrap of the console.
  if (work->dm_time != 0) work->dm_time = static_cast<std::int32_t>(static_cast<std::uint32_t>(work->dm_time) - 1u);
  // Cleared after the work's routine, so the routine can still read these bits during its own
  // pass.
  work->dmflg &= ~0x70u;
  work->flg2 &= ~0x4u;
}
