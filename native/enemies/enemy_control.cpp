#include "enemies/enemy_control.h"

#include <array>
#include <cstring>

#include "bridge/enemy_services.h"
#include "enemies/en00.h"
#include "enemies/en01.h"
#include "enemies/en01_children.h"
#include "enemies/en02.h"
#include "enemies/en03_family.h"
#include "enemies/en04.h"
#include "enemies/en05.h"
#include "enemies/en06.h"
#include "enemies/en07.h"
#include "enemies/en08.h"
#include "enemies/en09.h"
#include "enemies/en11.h"
#include "enemies/en10.h"
#include "enemies/en12.h"
#include "enemies/en13.h"
#include "enemies/en14.h"
#include "enemies/en16.h"
#include "enemies/en15.h"
#include "enemies/en17.h"
#include "enemies/en19.h"
#include "enemies/en29.h"
#include "enemies/en20.h"
#include "enemies/en21.h"
#include "enemies/en22.h"
#include "enemies/en23.h"
#include "enemies/en24.h"
#include "enemies/en25.h"
#include "enemies/en03s.h"
#include "enemies/en26.h"
#include "enemies/en53.h"
#include "enemies/en56.h"
#include "enemies/en71.h"
#include "enemies/enemy_registration.h"
#include "enemies/subpl.h"
#include "enemies/zonzon_report.h"

namespace {

constexpr std::uint32_t kDispatchSlots = 100;
constexpr std::uint32_t kTableSlots = 128;
constexpr std::uint32_t kDoneSlots = 16;

// Dispatch slot 28 runs a routine that does nothing.
void gkEne28(ORVEK_ENEMY_WORK*) {}

struct FamilyRoutine {
  std::uint32_t id;
  ORVEK_ENEMY_ROUTINE routine;
};

// The family routines the program holds, by dispatch slot, put in after the
// sub-player routine. A family joins this list together with its routine; the
// slots of the families still missing stay null and are reported by name.
constexpr FamilyRoutine kFamilyRoutines[] = {
    {0, &gkEne00},
    {1, &gkEne01},
    {2, &gkEne02},
    {3, &gkEne03},
    {4, &gkEne04},
    {5, &gkEne05},
    {6, &gkEne06},
    {7, &gkEne07},
    {8, &gkEne08},
    {9, &gkEne09},
    {11, &gkEne11},
    {10, &gkEne10},
    {12, &gkEne12},
    {13, &gkEne13},
    {14, &gkEne14},
    {16, &gkEne16},
    {15, &gkEne15},
    {17, &gkEne17},
    {18, &gkEne18},
    {19, &gkEne19},
    {20, &gkEne20},
    {21, &gkEne21},
    {22, &gkEne22},
    {23, &gkEne23},
    {24, &gkEne24},
    {25, &gkEne25},
    {26, &gkEne26},
    {27, &gkEne27},
    {28, &gkEne28},
    {30, &gkEne30},
    {53, &gkEne53},
    {29, &gkEne29},
    {54, &gkEne54},
    {55, &gkEne55},
    {56, &gkEne56},
    {71, &gkEne71},
};

FamilyRoutine extra_routine{kDispatchSlots, nullptr};

// The child routines of the families that share child ids, by child id and
// owning family. A family installs its routine in the child id's slot when it
// builds its children, so in a room that mixes such families the slot holds
// whichever installed last; a child whose owner belongs to another family of
// this list runs its own family's routine instead, against the record its
// family made for it.
struct ChildRoutine {
  std::uint16_t id;
  std::uint16_t owner;
  ORVEK_ENEMY_ROUTINE routine;
};

constexpr ChildRoutine kChildRoutines[] = {
    {31, 1, &gkEne01Head},  {32, 1, &gkEne01Arm},   {33, 1, &gkEne01Leg},    {34, 1, &gkEne01Cap},
    {35, 1, &gkEne01Worm},  {36, 1, &gkEne01Bom},   {37, 1, &gkEne01Scope},  {38, 1, &gkEne01Parent},
    {31, 3, &gkEne03s},     {31, 23, &gkEne03s},    {31, 5, &gkEne05s},
    {31, 13, &gkEne13B},
    {31, 6, &gkEne06s},
};

// The routine a work of the table runs: the slot's, unless the slot holds a
// shared child routine and the work's owner's family has its own.
ORVEK_ENEMY_ROUTINE routine_for(const ORVEK_ENEMY_DISPATCH* dispatch, const ORVEK_ENEMY_WORK* work) {
  const std::uint32_t id = work->id;
  if (id >= kDispatchSlots) return nullptr;
  const ORVEK_ENEMY_ROUTINE held = dispatch->routine[id];
  if (!held || !work->lkwkp || !orvek_enemy_is_child_routine(held)) return held;
  const std::uint16_t owner = work->lkwkp->id;
  for (const ChildRoutine& c : kChildRoutines)
    if (c.id == id && c.owner == owner) return c.routine;
  return held;
}

constexpr std::array<const char*, kDispatchSlots> make_names() {
  constexpr const char* kFamilies[] = {
      "gkEne00", "gkEne01", "gkEne02", "gkEne03", "gkEne04", "gkEne05", "gkEne06", "gkEne07", "gkEne08",
      "gkEne09", "gkEne10", "gkEne11", "gkEne12", "gkEne13", "gkEne14", "gkEne15", "gkEne16", "gkEne17",
      "gkEne18", "gkEne19", "gkEne20", "gkEne21", "gkEne22", "gkEne23", "gkEne24", "gkEne25", "gkEne26",
      "gkEne27", "gkEne28", "gkEne29", "gkEne30"};
  std::array<const char*, kDispatchSlots> names{};
  for (std::uint32_t id = 0; id < kDispatchSlots; ++id) names[id] = "gkSubpl";
  for (std::uint32_t id = 0; id <= 30; ++id) names[id] = kFamilies[id];
  names[53] = "gkEne53";
  names[54] = "gkEne54";
  names[55] = "gkEne55";
  names[56] = "gkEne56";
  names[71] = "gkEne71";
  return names;
}

constexpr std::array<const char*, kDispatchSlots> kRoutineNames = make_names();

void keep_previous_pose(ORVEK_ENEMY_WORK* work) {
  work->opx = work->px;
  work->opy = work->py;
  work->opz = work->pz;
  work->oax = work->ax;
  work->oay = work->ay;
  work->oaz = work->az;
}

}  // namespace

std::int32_t orvek_enemy_control(ORVEK_ENEMY_TABLE* table, ORVEK_ENEMY_DISPATCH* dispatch, std::uint32_t flags,
                                 ORVEK_ENEMY_SERVICES* services) {
  if (services) {
    if (services->player_offset_clear)
      services->player_offset_clear(table, dispatch, flags, services);
    else
      orvek_services_report(services, "enemy-control:player-offset-clear");
  }
  if (!table || !dispatch || !(flags & 0x2)) return 0;

  table->done_n = 0;
  std::int32_t dispatched = 0;
  // ene_n is read again before every step: works registered during the pass
  // below the new count run in the same pass.
  for (std::uint32_t i = 0; i < table->ene_n && i < kTableSlots; ++i) {
    table->cur = i;
    ORVEK_ENEMY_WORK* work = table->ene[i];
    if (!work) continue;
    if (services) work->svc = services;
    if (!orvek_enemy_should_run(work)) continue;
    if (services && services->choose_target) services->choose_target(work);
    keep_previous_pose(work);
    if (work->id > 90 && services) {
      if (services->gkControlMask)
        services->gkControlMask(work);
      else
        orvek_services_report(services, "gkControlMask");
    }
    const std::uint32_t id = work->id;
    if (const ORVEK_ENEMY_ROUTINE routine = routine_for(dispatch, work)) {
      routine(work);
      ++dispatched;
    } else if (!orvek_is_subpl_id(id)) {
      orvek_services_report(services, id < kDispatchSlots ? kRoutineNames[id] : "enemy-dispatch:out-of-range");
    }
    orvek_enemy_end_frame(work);
    if (work->flg & kEnemyFinished) {
      if (table->done_n < kDoneSlots)
        table->done[table->done_n++] = work;
      else
        orvek_services_report(services, "enemy-control:object-list-overflow");
    }
  }
  return dispatched;
}

void orvek_enemy_fill_dispatch(ORVEK_ENEMY_DISPATCH* dispatch) {
  if (!dispatch) return;
  std::memset(static_cast<void*>(dispatch), 0, sizeof *dispatch);
  for (std::uint32_t id = 0; id < kDispatchSlots; ++id) {
    if (orvek_is_subpl_id(id)) dispatch->routine[id] = &gkSubpl;
  }
  for (const FamilyRoutine& family : kFamilyRoutines) dispatch->routine[family.id] = family.routine;
  if (extra_routine.id < kDispatchSlots) dispatch->routine[extra_routine.id] = extra_routine.routine;
}

void orvek_enemy_set_dispatch_slot(ORVEK_ENEMY_DISPATCH* dispatch, std::uint32_t index, ORVEK_ENEMY_ROUTINE routine) {
  if (dispatch && index < kDispatchSlots) dispatch->routine[index] = routine;
}

std::int32_t orvek_enemy_is_child_routine(ORVEK_ENEMY_ROUTINE routine) {
  if (!routine) return 0;
  for (const ChildRoutine& c : kChildRoutines)
    if (c.routine == routine) return 1;
  return 0;
}

std::int32_t orvek_is_subpl_id(std::uint32_t id) {
  return (id >= 31 && id <= 52) || (id >= 57 && id <= 70) || (id >= 72 && id <= 99) ? 1 : 0;
}

const char* orvek_enemy_routine_name(std::uint32_t id) { return id < kDispatchSlots ? kRoutineNames[id] : nullptr; }

void orvek_enemy_fill_dispatch_extra(std::uint32_t id, ORVEK_ENEMY_ROUTINE routine) {
  extra_routine = routine ? FamilyRoutine{id, routine} : FamilyRoutine{kDispatchSlots, nullptr};
}
