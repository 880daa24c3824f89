// Family 29, the tentacle: init with its children and mobile wall, the
// control tick, the two brains, the segment hit on the player and the push
// away, the hits its children hand on, damage and effects, and the model
// step that moves the children's capsules and the wall with the body.
#include "enemies/en29.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "assets/angles.h"
#include "assets/matrix.h"
#include "assets/wrapping.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/orvek_wall.h"
#include "enemies/en19.h"
#include "enemies/enemy_state.h"
#include "enemies/family_steps.h"
#include "enemies/family_work.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_report.h"

namespace en29 {
namespace {

using action_table::ActionRecord;
using orvek::NJS_VECTOR;
using Player = ORVEK_ENEMY_PLAYER;
using family_steps::cos_a;
using family_steps::s16;
using family_steps::sin_a;

// Only the move from idle to lash in brain_pass asks for another pass, so a normal tick needs two
// at most. The cap stops an endless loop if a later state change keeps returning true.
constexpr int kMaxPasses = 4;
constexpr std::int32_t kRmFlagBank = 1;

// The module slots as the bridge fills them.
using RoomFlags = void (*)(std::uint32_t, std::uint32_t);                            // 0
using Shadow = std::int32_t (*)(void*, std::int32_t, std::int32_t, std::int32_t, float, float);  // 1
using ShadowWords = void (*)(std::int32_t, std::int32_t, std::int32_t, float);       // 2
using ShadowHidden = void (*)(std::int32_t, std::int32_t);                           // 3
using Child = ORVEK_ENEMY_WORK* (*)(ORVEK_ENEMY_WORK*, const ORVEK_ENEMY_SPAWN*);    // 4
using ShareModel = std::int32_t (*)(ORVEK_ENEMY_WORK*, ORVEK_ENEMY_WORK*);           // 5
using EffectTb = std::int32_t (*)(std::uint32_t, const void*, const NJS_VECTOR*, ORVEK_ENEMY_WORK*, std::int32_t);  // 6
using Blood = std::int32_t (*)(const void*, std::int32_t, const NJS_VECTOR*, const NJS_VECTOR*, std::int32_t);  // 7, 8

template <typename F>
F e29_slot(int n) {
  // The cast to F is not checked here, so the type asked for has to match the signature listed
  // above for slot n.
  return family_steps::module_slot<F>(orvek_en29_get_services(), n);
}
void e29_report(const ORVEK_ENEMY_WORK* w, const char* text) { orvek_enemy_report_own(w, text); }
template <typename F>
F e29_slot_or_report(const ORVEK_ENEMY_WORK* w, int n, const char* text) {
  // The result can still be null after the report, so callers test it before they call it.
  const F f = e29_slot<F>(n);
  if (!f) e29_report(w, text);
  return f;
}
ORVEK_EN29_EXP0* e29_ext(ORVEK_ENEMY_WORK* w) { return static_cast<ORVEK_EN29_EXP0*>(w->exp0); }

bool e29_read_player(ORVEK_ENEMY_WORK* w, Player& p) {
  return family_steps::read_player(w, p, {&orvek_enemy_report_own, nullptr, "plp (en29)", nullptr});
}
void e29_write_player(ORVEK_ENEMY_WORK* w, const Player& p) {
  family_steps::write_player(w, p, {&orvek_enemy_report_own, nullptr, nullptr, "plp schreiben (en29)"});
}
// The variable starts at 0, and that is what the caller gets if the draw leaves it unset.
float e29_fraction(ORVEK_ENEMY_WORK* w) {
  float u = 0;
  family_steps::draw(w, u, {&orvek_enemy_report_own, "rand (en29)", nullptr, nullptr});
  return u;
}
// Returns false after one of two different reports: the service itself is absent, or the model has
// no such joint. The matrix in m may be used only after true.
bool e29_joint_matrix(ORVEK_ENEMY_WORK* w, std::int32_t joint, float* m) {
  const auto matrix = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::control_matrix);
  if (!matrix) {
    e29_report(w, "mlwP->owP[n].mtx (en29)");
    return false;
  }
  if (!matrix(w, joint, m)) {
    e29_report(w, "mlwP->owP[n].mtx ausserhalb des Modells (en29)");
    return false;
  }
  return true;
}

constexpr ActionRecord rec(std::int32_t from, std::int32_t to, std::uint8_t motion, std::uint8_t interp,
                           std::uint32_t flags, std::uint8_t routine) {
  return {action_table::action_key(from, to), motion, 0, 0, interp, 1.0f, flags, routine};
}
// Builds the fallback record for action a, with 255 as its "from" so that it matches by way of the
// second search in gkEne29_SetAction. Actions 0 to 19 come in groups of five, and the remainder
// picks the routine: action 13 gives 13 % 5 = 3, which is act_flinch_hit. Actions 20 and 21 take
// act_hit, and 22 and 23 take 255, which names no entry of kRoutines.
constexpr ActionRecord dflt(std::uint8_t a) {
  return rec(255, a, a, 8, a == 20 || a == 21 ? 0u : 0x20u,
             a <= 19 ? static_cast<std::uint8_t>(a % 5) : a <= 21 ? 5 : 255);
}
// The first 16 records are special transitions and the last 24 are the fallbacks. A change of
// either count must keep 16 + 24 equal to the array size and to the 40 that Init and
// gkEne29_ActionSearch use. The four records from 30 match the number Init leaves in act_no, so
// the first idle starts with interp 0 instead of 8.
constexpr std::array<ActionRecord, 40> make_actions() {
  std::array<ActionRecord, 40> t{{
      rec(1, 0, 0, 36, 0x20, 0),    rec(2, 2, 2, 0, 0, 2),        rec(3, 0, 0, 24, 0x20, 0),
      rec(6, 5, 5, 36, 0x20, 0),    rec(7, 7, 7, 0, 0, 2),        rec(8, 5, 5, 24, 0x20, 0),
      rec(11, 10, 10, 36, 0x20, 0), rec(12, 12, 12, 0, 0, 2),     rec(13, 10, 10, 24, 0x20, 0),
      rec(16, 15, 15, 36, 0x20, 0), rec(17, 17, 17, 0, 0, 2),     rec(18, 15, 15, 24, 0x20, 0),
      rec(30, 0, 0, 0, 0, 0),       rec(30, 5, 5, 0, 0, 0),       rec(30, 10, 10, 0, 0, 0),
      rec(30, 15, 15, 0, 0, 0),
  }};
  for (std::uint8_t a = 0; a < 24; ++a) t[16 + a] = dflt(a);
  return t;
}
constexpr std::array<ActionRecord, 40> kActions = make_actions();

// Besides placing sounds, snd_joint is the joint whose axis gives the heading and pitch in
// gkEne29_SearchPlayer. The player is in reach when it lies within either radius of its joint.
struct TypeRow {
  std::int32_t snd_joint, wall_joint;
  float wall[3];
  std::int32_t reach_joint;
  float reach_r;
  std::int32_t reach_joint2;
  float reach_r2;
};
// Indexed by the work's type, so a type has to be tested against 4 before the lookup. Type 1, for
// example, reaches 6.0 around joint 12 and 7.9 around joint 17.
constexpr TypeRow kTypPrm[4] = {{1, 4, {3.0f, 0, 3.0f}, 12, 6.5f, 18, 6.5f},
                                {1, 4, {3.0f, 0, 3.0f}, 12, 6.0f, 17, 7.9f},
                                {1, 4, {3.0f, 0, 3.0f}, 9, 9.0f, 17, 8.0f},
                                {1, 4, {3.0f, 0, 3.0f}, 9, 9.0f, 17, 8.0f}};

// One capsule, spanned between two joints of the parent's model. The flag is added to the child's
// flg2 when it is made.
struct ChildRow {
  std::int32_t joint0, joint1;
  float radius;
  std::uint32_t flag;
};
constexpr ChildRow kChildren[5] = {
    {1, 4, 2.0f, 0x10}, {5, 8, 2.0f, 0}, {9, 12, 2.0f, 0x10}, {13, 16, 2.0f, 0x10}, {17, 19, 2.0f, 0x10}};

// The margin is the radius of the test around the joint, handed to gkEne19_CheckCapsule.
struct Segment {
  std::int32_t joint;
  float margin;
};
// The order matters, because the search starts at joint 18 and stops at the first joint that
// touches the player.
constexpr Segment kSegments[6] = {{18, 3.0f}, {17, 3.0f}, {15, 3.5f}, {13, 4.0f}, {11, 4.5f}, {9, 4.5f}};

constexpr std::int16_t kPartTable[48] = {1,  4,  20, 4,  6,  20, 6,  8,  18, 8,  10, 18, 9,  10, 16, 10,
                                         11, 16, 11, 12, 14, 12, 13, 14, 13, 14, 12, 14, 15, 12, 15, 16,
                                         10, 16, 17, 10, 17, 18, 8,  18, 19, 8,  0,  0,  0,  0,  0,  0};
constexpr std::uint8_t kMirror[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
// The framework's joint word 0xFF130F09, as little-endian bytes.
constexpr std::uint8_t kJointBytes[8] = {0x09, 0x0F, 0x13, 0xFF, 0, 0, 0, 0};

// Indexed by weapon number. The row count 21 is repeated in the call in gkEne29_DmgCheck and as
// the limit 20 on the effect lookup there, so the three have to change together.
constexpr ORVEK_COMBAT_WEAPON_ROW kDmgDat[21] = {
    {0, {0, 0, 0}, 0, 0},        {0, {0, 0, 0}, 0, 0},        {32, {8, 0, 0}, 160, 0},     {32, {11, 10, 9}, 90, 0},
    {32, {11, 10, 9}, 90, 0},    {32, {11, 10, 9}, 90, 0},    {32, {11, 10, 9}, 90, 0},    {0, {0, 0, 0}, 30, 0},
    {32, {4, 3, 2}, 30, 0},      {32, {11, 10, 9}, 90, 0},    {32, {11, 10, 9}, 60, 0},    {32, {16, 15, 14}, 80, 0},
    {32, {4, 3, 2}, 30, 0},      {32, {9, 8, 7}, 90, 0},      {1, {1, 1, 1}, 0, 0},        {1, {1, 1, 1}, 0, 0},
    {1, {1, 1, 1}, 0, 0},        {1, {1, 1, 1}, 0, 0},        {1, {1, 1, 1}, 0, 0},        {24, {11, 10, 9}, 60, 0},
    {1, {1, 1, 1}, 0, 0}};
constexpr ORVEK_COMBAT_OBJECT_ROW kObjects[22] = {};

// Per weapon: the extra effect of types 2 and 3, the normal effect, the two
// critical effects.
constexpr std::int8_t kHitEffects[21][4] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 3, 1, 4}, {0, 3, 1, 4}, {0, 3, 1, 4}, {0, 3, 1, 4}, {1, 4, 2, 5},
    {0, 3, 1, 4}, {0, 3, 0, 4}, {0, 3, 1, 4}, {0, 3, 1, 4}, {1, 4, 2, 5}, {0, 3, 1, 4}, {2, 4, 2, 5},
    {2, 4, 2, 5}, {0, 8, 1, 8}, {0, 6, 1, 6}, {2, 4, 2, 5}, {2, 5, 2, 5}, {1, 3, 2, 4}, {2, 5, 2, 5}};

// What p1 to p3 mean depends on kind. Kinds 0 and 1 use only p1. Kind 2 reads them as record word,
// rounds and effect id, kind 3 as request value, repeats and effect id, and kind 4 as a scale in
// 1/65536 steps, record word and effect id.
struct EffRow {
  std::int32_t kind, p1, p2, p3;
};
constexpr EffRow kE29EffTbl[9] = {{0, 3, 0, 0}, {0, 4, 0, 0},      {0, 5, 0, 0},       {1, 3, 0, 0},
                                  {1, 4, 0, 0}, {1, 5, 0, 0},      {2, 1, 2, 306},     {3, 2, 5, 301},
                                  {4, 131072, 40, 298}};

constexpr action_table::StepTexts kStepTexts{"gkSetMotion (en29.c:1008)", "epw->mnwP[mtn_no].frm_num (en29.c:1011)",
                                             "epw->mnwP[mtn_no] fehlt (en29.c:1011)",
                                             "gkEne29_ActionMain: frm_num - 1 == 0 (en29.c:1011)"};

ORVEK_EN29_EXP0* rec_of(void* x) { return static_cast<ORVEK_EN29_EXP0*>(x); }

// ---- Action routines ----
void act_none(ORVEK_ENEMY_WORK*, void*, std::uint32_t) {}
// The sound is asked for only when n is 0, while the hit test runs on each call, so the lash can
// catch a player who steps into it later in the motion.
void act_lash(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t n) {
  if (n == 0) gkEne29_CallSE(w, rec_of(x), 74498);
  gkEne29_HitPlayer(w, rec_of(x));
}
void act_flinch(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t n) {
  if (n == 0) gkEne29_CallSE(w, rec_of(x), 74499);
}
void act_flinch_hit(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t n) {
  if (n == 0) gkEne29_CallSE(w, rec_of(x), 74499);
  gkEne29_HitPlayer(w, rec_of(x));
}
// Renews the death sound whenever it is no longer playing, until act_rate has reached 65536. Both
// services are fetched before use, since the question needs the current table entry as well.
void act_dying(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t) {
  if (rec_of(x)->action.act.act_rate > 65535) return;
  const auto current = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  const auto playing = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se_playing);
  if (!current) {
    e29_report(w, "sys->enow (en29.c:874)");
    return;
  }
  if (!playing) {
    e29_report(w, "ChechPlayEnemySe (en29.c:874)");
    return;
  }
  if (!playing(74499, current())) gkEne29_CallSE(w, rec_of(x), 74499);
}
void act_hit(ORVEK_ENEMY_WORK* w, void* x, std::uint32_t) { gkEne29_HitPlayer(w, rec_of(x)); }

// The position in this array is the routine number stored in the action records, so reordering it
// changes what the actions do. Its length is passed as 6 to action_table::start.
constexpr action_table::ActionRoutine kRoutines[6] = {&act_none,       &act_lash,  &act_flinch,
                                                      &act_flinch_hit, &act_dying, &act_hit};

// The mobile wall through the work's slots 65 and 66; false after a report.
template <typename Change>
bool change_wall(ORVEK_ENEMY_WORK* w, std::int32_t index, const char* refused, const char* missing, Change change) {
  // A wall is changed by reading it into a local copy, letting the callback edit that copy and
  // writing it back whole. Fields the callback leaves alone therefore keep the value they had.
  // Both services are required first, so no change is computed that could not be stored.
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_read);
  const auto write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_write);
  if (!read || !write) {
    e29_report(w, missing);
    return false;
  }
  ORVEK_WALL wall{};
  if (!read(index, &wall)) {
    e29_report(w, refused);
    return false;
  }
  change(wall);
  write(index, &wall);
  return true;
}

void shadow_hidden(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e, std::int32_t hidden) {
  const auto f = e29_slot<ShadowHidden>(3);
  if (!f) {
    e29_report(w, "sdw_owkP->stflg (en29)");
    return;
  }
  // A negative handle means that no shadow was obtained; 0 counts as a valid one.
  if (e->shadow < 0) {
    e29_report(w, "fwP->sdw_owkP NULL (en29.c:316/382)");
    return;
  }
  f(e->shadow, hidden);
}

// Success comes back through ok and not through the result, because 0 is also a legitimate flag
// word with no bit set.
std::uint32_t room_flags(ORVEK_ENEMY_WORK* w, const char* missing, bool& ok) {
  const auto read = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::system_flags);
  ok = read != nullptr;
  if (!ok) {
    e29_report(w, missing);
    return 0;
  }
  return read(kRmFlagBank);
}

void build_children(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e) {
  // An empty ring points to itself in both directions. With that in place an early return below
  // still leaves a well-formed list of the children made so far.
  e->child_list.next = e->child_list.prev = &e->child_list;
  for (int i = 0; i < 5; ++i) {
    const auto make = e29_slot<Child>(4);
    if (!make) {
      e29_report(w, "eneset.c:170 Kindwerk-Dienst (en29.c:1713)");
      return;
    }
    ORVEK_ENEMY_SPAWN spawn{};
    spawn.flg = 0x8021;
    spawn.id = 29;
    // gkEne29 returns at once for type 8, so the children run no logic of their own. They take
    // hits, which gkEne29_CollectChildHits fetches, and gkEne29_CalcModel moves them.
    spawn.type = 8;
    spawn.px = w->px, spawn.py = w->py, spawn.pz = w->pz;
    ORVEK_ENEMY_WORK* child = make(w, &spawn);
    if (!child) {
      e29_report(w, "eneset.c:170 Kindwerk: Gegnertabelle voll (en29.c:1715)");
      return;
    }
    child->flg2 |= kChildren[i].flag;
    ORVEK_EN29_CHILD& node = e->child_node[i];
    node.child = child;
    node.joint0 = kChildren[i].joint0;
    node.joint1 = kChildren[i].joint1;
    node.radius = kChildren[i].radius;
    // At the head of the list.
    node.link.next = e->child_list.next;
    // Inserting at the head reverses the order: the child of row 4 is visited first and that of
    // row 0 last. gkEne29_CollectChildHits depends on this when several children are hit in one
    // tick.
    node.link.prev = &e->child_list;
    e->child_list.next->prev = &node.link;
    e->child_list.next = &node.link;
  }
}

// The children, in list order; false at the list's end.
template <typename Visit>
void each_child(ORVEK_EN29_EXP0* e, Visit visit) {
  // The guard ends the walk after five nodes, the number build_children can link, even if the ring
  // does not lead back to its head. A visitor that returns false ends it earlier.
  int guard = 0;
  for (ORVEK_EN29_LINK* l = e->child_list.next; l && l != &e->child_list && guard < 5; l = l->next, ++guard) {
    // The cast from link to node holds only while link is the first member of ORVEK_EN29_CHILD.
    if (!visit(*reinterpret_cast<ORVEK_EN29_CHILD*>(l))) return;
  }
}
// Covers both a null link and a ring that points to itself as "no children".
bool has_children(const ORVEK_EN29_EXP0* e) {
  return e->child_list.next != nullptr && e->child_list.next != &e->child_list;
}

void set_player_modes(Player& p, std::uint8_t m0, std::uint8_t m1, std::uint8_t m2, std::uint8_t m3) {
  p.mode0 = m0, p.mode1 = m1, p.mode2 = m2, p.mode3 = m3;
}

// ---- Brains ----
struct Brain {
  ORVEK_ENEMY_WORK* w;
  ORVEK_EN29_EXP0* e;
  // Action numbers below bound are moved up by five for each unit of shift, so two types can share
  // one brain. With bound 20 and shift 1, idle 10 becomes 15 and death 14 becomes 19, while action
  // 20 stays as it is.
  std::int32_t bound, shift, idle, lash, flinch, critical_flinch, death;
  bool act_end() const { return e->action.act.act_rate >= e->action.act.act_end; }
  void act(std::int32_t a) const { gkEne29_SetAction(w, e, a, bound, shift); }
  // State 0 does not read brain_step, so the step is reset only on entry to the others, which all
  // begin by testing for step 0.
  void state(std::int32_t s) const {
    e->brain_state = s;
    if (s != 0) e->brain_step = 0;
  }
  // Must give the same number as the formula in gkEne29_SetAction. If the two differed, the
  // comparison in state 0 would never match and idle would be requested again each tick.
  std::int32_t shifted(std::int32_t a) const { return a < bound ? a + 5 * shift : a; }
  // A player that cannot be read counts as not free, so no lash starts. Bit 0x4 is one of those
  // gkEne29_HitPlayer sets when it knocks the player away.
  bool player_free() const {
    Player p{};
    if (!e29_read_player(w, p)) return false;
    return !(p.flg & 0x4);
  }
};

// Lets damage override what the brain was doing. Class 3 leads to death from the other states, and
// nothing leaves state 3 again. Classes 1 and 2 lead to the flinch, but not when it is already
// running, so repeated hits do not restart it.
void classify(const Brain& b) {
  ORVEK_EN29_EXP0* e = b.e;
  if (e->dmg_class == 0 || e->brain_state == 3) return;
  if (e->brain_state != 2)
    b.state(e->dmg_class == 3 ? 3 : 2);
  else if (e->dmg_class == 3)
    b.state(3);
}

// Runs the current state once and returns true only when the new state should act in the same
// tick. The flag first is true for types 0 and 1, false for 2 and 3, and decides how a lash ends.
bool brain_pass(const Brain& b, bool first) {
  ORVEK_EN29_EXP0* e = b.e;
  std::int32_t& step = e->brain_step;
  const bool reach = (e->flags & kEn29InReach) != 0;
  switch (e->brain_state) {
    case 0: {
      // The pause has to run out before reach is looked at. A wait of 16 thus gives 16 ticks of
      // idle even with the player standing close.
      if (e->wait > 0) {
        --e->wait;
      } else if (reach && b.player_free()) {
        b.state(1);
        return true;
      }
      // Without this comparison idle would be started anew on each tick.
      if (e->action.act.act_no != b.shifted(b.idle)) b.act(b.idle);
      return false;
    }
    case 1:
      if (step == 0) {
        b.act(b.lash);
        step = 1;
      } else if (first) {
        // The lash lasts as long as the player stays in reach. Action 22 then plays to its end and
        // leads back to idle with no pause; it equals this brain's bound, so it is not shifted.
        if (step == 1 && !reach) {
          b.act(22);
          step = 2;
        } else if (step == 2 && b.act_end()) {
          b.state(0);
          e->wait = 0;
        }
      } else {
        // Here the lash goes on for a while after the player has left, without testing reach
        // again. The wait of 48 counts down from the next tick, state 0 follows on the 49th, and
        // 16 ticks of idle come after that.
        if (step == 1 && !reach) {
          step = 2;
          e->wait = 48;
        } else if (step == 2) {
          if (e->wait == 0) {
            b.state(0);
            e->wait = 16;
          } else {
            --e->wait;
          }
        }
      }
      return false;
    case 2:
      if (step == 0) {
        // Step 1 is the short flinch, left once act_rate passes 32767, about half of the 65536
        // that act_dying tests. Step 2 is the stunned one, held until gkEne29_DmgCheck has counted
        // stun down to 0.
        if (e->stun < 1) {
          b.act(e->dmg_class == 2 ? b.critical_flinch : b.flinch);
          step = 1;
        } else {
          b.act(b.critical_flinch);
          step = 2;
        }
      } else if (step == 1 && e->action.act.act_rate > 32767) {
        b.state(0);
      } else if (step == 2 && e->stun < 1) {
        b.state(0);
      }
      return false;
    case 3:
      if (step == 0) {
        b.act(b.death);
        step = 1;
      } else if (step == 1 && b.act_end()) {
        // Step 2 has no branch of its own, so this happens once and the body then stays in its
        // last state.
        b.w->flg |= 0x2;
        b.w->mtn_add = 0;
        step = 2;
      }
      return false;
    case 4:
      if (first) return false;
      if (step == 0) {
        // Action 20 equals the bound of this brain and is used unshifted by types 2 and 3. The
        // tick that starts it still steps its motion once; the freeze can begin only on the next
        // one.
        b.act(20);
        step = 1;
      } else if (step == 1) {
        bool ok = false;
        const std::uint32_t rm = room_flags(b.w, "sys->rm_flg lesen (en29.c:785)", ok);
        if (!ok) return false;
        // Type 2 waits for room bit 0x1 and type 3 for 0x2, the same pairing gkEne29_Control uses
        // to enter this state.
        const std::uint32_t bit = b.w->type == 2 ? 0x1u : 0x2u;
        if (rm & bit) {
          step = 2;
          e->flags &= ~kEn29Frozen;
        } else {
          // While the bit is clear, the control tick skips the action routine and the motion step.
          // The model step goes on, so capsules and wall stay with the body.
          e->flags |= kEn29Frozen;
        }
      } else if (step == 2 && b.act_end()) {
        b.state(0);
      }
      return false;
    default:
      return false;
  }
}

void run_brain(const Brain& b, bool first) {
  // The search comes first so that the reach flag read by the states belongs to this tick. It runs
  // once, not per pass.
  gkEne29_SearchPlayer(b.w, b.e);
  for (int pass = 0;; ++pass) {
    // Repeated before each pass, so a state just entered can still be replaced by damage.
    classify(b);
    if (!brain_pass(b, first)) return;
    if (pass + 1 >= kMaxPasses) {
      e29_report(b.w, "gkEne29_Brain: mehr als 4 Durchlaeufe in einem Tick (en29)");
      return;
    }
  }
}

using Mode = void (*)(ORVEK_ENEMY_WORK*);
void mode_nothing(ORVEK_ENEMY_WORK*) {}
// Indexed by mode0. Entry 4 is null and ends in the report of gkEne29, as does a mode of 6 or
// more.
constexpr Mode kModes[6] = {&gkEne29_Init, &gkEne29_Control, &mode_nothing, &mode_nothing, nullptr,
                            &gkEne29_EventMode};

}  // namespace

void gkEne29(ORVEK_ENEMY_WORK* w) {
  if (!w || w->type == 8) return;
  if (w->mode0 < 6 && kModes[w->mode0]) {
    kModes[w->mode0](w);
    // mode0 is read after the handler has run, so an Init that succeeds is recorded as 1. An Init
    // that returns before setting mode0 leaves it at 0 and is called again next time.
    if (w->mode0 != 0 && w->exp0) e29_ext(w)->last_mode0 = w->mode0;
  } else {
    e29_report(w, "gkEne29_Mode0[mode0] ohne Routine (en29.c:19)");
  }
}

void gkEne29_Init(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN29_EXP0* e = e29_ext(w);
  if (e) {
    const auto at = [&](auto& field) { return reinterpret_cast<std::uint8_t*>(&field); };
    // A work that already has its record is reset in place. The two cleared ranges follow the
    // field order of ORVEK_EN29_EXP0, so fields that must survive, such as hit_tab_alloc, the
    // child list and its nodes, have to lie outside them. Moving a field in the struct changes
    // what is kept.
    std::memset(at(e->flags), 0, static_cast<std::size_t>(at(e->hit_tab) - at(e->flags)));
    std::memset(at(e->wall_joint), 0, static_cast<std::size_t>(at(e->hit_tab_alloc) - at(e->wall_joint)));
    // The handles need -1 because the checks take 0 as a valid index, and zeroed memory would look
    // like one.
    e->shadow = e->hit_tab = -1;
  } else {
    const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
    if (!alloc) {
      e29_report(w, "gkEne_CallocWork (en29)");
      return;
    }
    w->exp0 = alloc(EN29_EXP0);
    if (!w->exp0) {
      e29_report(w, "gkEne_CallocWork: Budget erschoepft (en29.c:191)");
      return;
    }
    e = e29_ext(w);
    e->shadow = e->hit_tab = e->hit_tab_alloc = -1;
    e->child_list.next = e->child_list.prev = &e->child_list;
    const auto add = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_add);
    if (!add) {
      e29_report(w, "sys->mwalp (en29.c:193)");
      return;
    }
    // The wall is requested only when the record is first made, and hit_tab_alloc keeps its index
    // for later resets. If none can be had, Init goes on without a wall and still builds the
    // children.
    e->hit_tab_alloc = add();
    if (e->hit_tab_alloc < 0) {
      e29_report(w, "sys->mwalp erschoepft (en29.c:193)");
    } else {
      change_wall(w, e->hit_tab_alloc, "sys->mwalp lesen/schreiben (en29.c:195)",
                  "sys->mwalp lesen/schreiben (en29.c:195)", [](ORVEK_WALL& wall) {
                    wall.flags |= 0x81;
                    wall.shape = 1;
                    wall.attribute = 2;
                    wall.kind = wall.group1 = wall.group2 = wall.group3 = 0;
                  });
    }
    build_children(w, e);
  }
  w->flg2 |= 1;
  w->mdflg &= ~0x20u;
  family_work::capsule_tbl(*w) = kPartTable;
  family_work::mirror_tbl(*w) = kMirror;
  w->mode0 = 1;
  family_work::ar(*w) = 3.0f;
  family_work::ar_h(*w) = 4.0f;
  w->car = 6.0f;
  family_work::car_h(*w) = 4.0f;
  // Clears bit 0x2, which the brain sets at the end of the death action, so a work that is set up
  // again does not keep it.
  w->flg = (w->flg | 0x158u) & ~0x2u;
  std::memcpy(family_work::joint_list(*w), kJointBytes, sizeof kJointBytes);
  family_work::joint_count(*w) = 16;
  w->hp = 160;
  w->mtn_no = 0;
  family_work::mtn_flg(*w) = 0;
  w->frm_no = w->mtn_add = w->hokan_rate = w->hokan_count = 0;
  // hit_tab is the index in use and hit_tab_alloc the one owned. The reset path set the first to
  // -1, and it is restored here.
  e->hit_tab = e->hit_tab_alloc;
  if (w->type >= 4) {
    e29_report(w, "TypPrm[type] ausserhalb (en29.c:263)");
    return;
  }
  const TypeRow& t = kTypPrm[w->type];
  e->snd_joint = t.snd_joint;
  e->wall_joint = t.wall_joint;
  e->reach_joint = t.reach_joint;
  e->reach_r = t.reach_r;
  e->reach_joint2 = t.reach_joint2;
  e->reach_r2 = t.reach_r2;
  if (e->hit_tab >= 0) {
    change_wall(w, e->hit_tab, "sys->mwalp lesen/schreiben (en29.c:276)", "sys->mwalp lesen/schreiben (en29.c:276)",
                [&](ORVEK_WALL& wall) {
                  // The height set here stays, because gkEne29_CalcModel later moves the wall in x
                  // and z only.
                  wall.flags |= 0x1;
                  wall.width = t.wall[0], wall.height = t.wall[1], wall.depth = t.wall[2];
                  wall.x = w->px, wall.y = w->py, wall.z = w->pz;
                });
  } else {
    e29_report(w, "htP NULL (en29.c:276)");
  }
  // Bit 0x800 remembers that the shadow was requested, so a repeated Init does not ask for a
  // second one.
  if (!(w->flg & 0x800)) {
    w->flg |= 0x800;
    if (const auto shadow = e29_slot_or_report<Shadow>(w, 1, "wnSetShadow gkEff304 (en29.c:290)")) {
      e->shadow = shadow(w, 1, 3, 5, 2.0f, 2.0f);
      if (e->shadow < 0) {
        e29_report(w, "wnSetShadow: eff-Pool voll, oP NULL (en29.c:294)");
      } else if (const auto words = e29_slot_or_report<ShadowWords>(w, 2, "oP->mdlver/type/sy (en29.c:294)")) {
        words(e->shadow, 1, 1, 6.0f);
      }
    }
  }
  e->act_tbl = kActions.data();
  e->act_count_max = 40;
  // No action is numbered 30. It stands for "nothing played yet" and selects the records in
  // kActions whose "from" is 30.
  e->action.act.act_no = 30;
  if (const auto rm = e29_slot_or_report<RoomFlags>(w, 0, "sys->rm_flg (en29.c:305)")) rm(0, 3);
}

void gkEne29_Control(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN29_EXP0* e = e29_ext(w);
  if (!e) return;
  // Switches the wall on at the start of the tick. It may be switched off again further down,
  // depending on what the player search finds.
  gkEne29_SetHitTabFlag(w, e, ~0u, 0x1);
  shadow_hidden(w, e, 0);
  // Runs on the first control tick after Init. The room flags are looked at here, and types 2 and
  // 3 go straight to state 4 if their bit is not yet set.
  if (!(e->flags & kEn29Started)) {
    e->flags |= kEn29Started;
    e->brain_state = 0;
    bool ok = false;
    const std::uint32_t rm = room_flags(w, "sys->rm_flg lesen (en29.c:325)", ok);
    if (!ok) return;
    if ((w->type == 2 && !(rm & 0x1)) || (w->type == 3 && !(rm & 0x2))) {
      e->brain_state = 4;
      e->brain_step = 0;
    }
  }
  // Has to come before the brain, which reads dmg_class and stun in the same tick.
  gkEne29_DmgCheck(w, e);
  if (w->type >= 4) {
    e29_report(w, "gkEne29_BrainType[type] ausserhalb (en29.c:338)");
    return;
  }
  if (w->type < 2)
    gkEne29_Brain0(w, e);
  else
    gkEne29_Brain2(w, e);
  if (!(e->flags & kEn29Frozen)) {
    action_table::run_routine(w, e, e->action);
    action_table::step_motion(w, e->action, kStepTexts);
  }
  // Placed after the motion step so that the children's capsules and the wall follow the new pose.
  gkEne29_CalcModel(w, e);
  // Clears wall bit 0x1 while the player lies or is dead, undoing the switch-on from the top of
  // the tick.
  if (e->flags & kEn29PlayerDown) gkEne29_SetHitTabFlag(w, e, ~0x1u, 0);
  // Comes after the action routines, so a push set by a hit in this tick already moves the player
  // now.
  gkEne29_PlyActionMain(w, e);
}

// Used while an event drives the enemy: wall off, shadow hidden, then the event, the motion and
// the model. Damage, brain and action routines do not run, and the next control tick switches wall
// and shadow on again.
void gkEne29_EventMode(ORVEK_ENEMY_WORK* w) {
  ORVEK_EN29_EXP0* e = e29_ext(w);
  if (!e) return;
  gkEne29_SetHitTabFlag(w, e, ~0x1u, 0);
  shadow_hidden(w, e, 1);
  const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event);
  if (!event) {
    e29_report(w, "gkEne_Event (en29.c:384)");
    return;
  }
  event(w);
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) {
    e29_report(w, "gkSetMotion (en29.c:386)");
    return;
  }
  motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  gkEne29_CalcModel(w, e);
}

// Type 0 uses actions 0 to 4 and type 1 uses 5 to 9, for idle, lash, flinch, critical flinch and
// death in that order.
void gkEne29_Brain0(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e) {
  run_brain({w, e, 22, w->type != 0 ? 1 : 0, 0, 1, 2, 3, 4}, true);
}

// Type 2 uses actions 10 to 14 and type 3 uses 15 to 19. The bound is 20 here, which keeps the
// waiting action 20 out of the shift.
void gkEne29_Brain2(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e) {
  run_brain({w, e, 20, w->type == 3 ? 1 : 0, 10, 11, 12, 13, 14}, false);
}

// Falls back to the static table when the record has none. A null result means no match, and a
// search that ran past the table's end is reported if there is a work to report on.
const ActionRecord* gkEne29_ActionSearch(ORVEK_ENEMY_WORK* w, const ORVEK_EN29_EXP0* e, std::int32_t from,
                                         std::int32_t to) {
  const ActionRecord* table = e && e->act_tbl ? e->act_tbl : kActions.data();
  const std::int32_t count = e && e->act_tbl ? e->act_count_max : 40;
  const action_table::Found f = action_table::search(table, count, from, to);
  if (f.past_end && w) e29_report(w, "gkEne29_ActionSearch: act_tblP[tbl_num] ausserhalb (en29.c:920)");
  return f.record;
}

void gkEne29_SetAction(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e, std::int32_t a, std::int32_t bound,
                       std::int32_t shift) {
  if (a == -1) return;
  const std::int32_t action = a < bound ? a + 5 * shift : a;
  // The exact transition wins over the fallback. From action 1 to 0 it finds the record with
  // interp 36, from 3 to 0 the one with 24. From 2 to 0 there is none, so the search with 255
  // gives interp 8. If that finds nothing either, the current action goes on.
  const ActionRecord* r = gkEne29_ActionSearch(w, e, e->action.act.act_no, action);
  if (!r && (e->action.act.act_no & 0xFF) != 255) r = gkEne29_ActionSearch(w, e, 255, action);
  if (!r) return;
  action_table::start(w, e->action, e->saved, e->flags, *r, action, kRoutines, 6);
}

void gkEne29_SearchPlayer(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e) {
  Player p{};
  if (!e29_read_player(w, p)) return;
  e->target[0] = p.px, e->target[1] = p.py, e->target[2] = p.pz;
  e->flags |= kEn29TargetPlayer;
  // The down bit follows the player: held while it lies or is dead.
  e->flags &= ~kEn29PlayerDown;
  // Hit points of 0 are not yet dead here; only a negative value counts.
  if (p.hp < 0 || (p.flg & 0x2)) e->flags |= kEn29PlayerDown;
  float m[16];
  // Without the matrix, heading, side and reach keep their values from the last successful search.
  if (!e29_joint_matrix(w, e->snd_joint, m)) return;
  // Rounding can push the matrix element slightly past 1, where the arc sine is undefined, hence
  // the clamp.
  e->pitch = orvek::angle_asin(std::clamp(m[9], -1.0f, 1.0f));
  e->heading = orvek::radians_to_angle(std::atan2(m[8], m[10]));
  const std::uint32_t d = static_cast<std::uint32_t>(p.ay - e->heading) & 0xFFFFu;
  // Stores the difference as a magnitude with the sign in bit 31, not as a two's complement
  // number. A difference of 0xFFF0 becomes 65536 - 65520 = 16, stored as 0x80000010.
  // gkEne29_HitPlayer reads that sign bit.
  e->face_diff = (d & 0x8000u) ? static_cast<std::int32_t>((65536u - d) | 0x80000000u) : static_cast<std::int32_t>(d);
  // Bit 15 of the wrapped difference tells on which side of the heading the player stands. The -1
  // settles the tie: a player exactly on the heading gives -1, has the bit set and counts as side
  // A.
  const std::int32_t s = e->heading - gkEne_Atan2(m[12], m[14], e->target[0], e->target[2]) - 1;
  e->flags = (e->flags & ~(kEn29SideA | kEn29SideB | kEn29InReach)) | ((s & 0x8000) ? kEn29SideA : kEn29SideB);
  NJS_VECTOR a{}, b{};
  const bool got_a = gkEne29_GetJointPos(w, e->reach_joint, &a) != 0;
  const bool got_b = got_a && gkEne29_GetJointPos(w, e->reach_joint2, &b) != 0;
  // Only x and z enter the distance, so the player's height makes no difference to reach.
  if ((got_a && family_steps::hdist(a.x, a.z, e->target[0], e->target[2]) <= e->reach_r) ||
      (got_b && family_steps::hdist(b.x, b.z, e->target[0], e->target[2]) <= e->reach_r2))
    e->flags |= kEn29InReach;
}

namespace {

// The first segment that touches the player p, with the push away from it
// set, or -1.
std::int32_t e29_tentacle_hit(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e, const Player& p) {
  const auto capsule_of = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_joint_pair);
  ORVEK_ENEMY_CAPSULE capsule{};
  if (!capsule_of || !capsule_of(&capsule)) {
    e29_report(w, "plp->watr (en29.c:1230)");
    return -1;
  }
  for (std::int32_t i = 0; i < 6; ++i) {
    NJS_VECTOR at{};
    // A joint that cannot be read ends the whole search as a miss, not just the test of this
    // segment.
    if (!gkEne29_GetJointPos(w, kSegments[i].joint, &at)) return -1;
    // Bit 0x4 makes the player untouchable, which keeps one lash from hitting again after it has
    // knocked the player away.
    if (p.flg & 0x4) continue;
    if (!gkEne19_CheckCapsule(&at, kSegments[i].margin, &capsule)) continue;
    // The push goes at a right angle to the heading, 16384 being a quarter of the 65536 steps in a
    // turn. The sum is made in 64 bits and then wrapped: 30000 + 16384 = 46384 becomes -19152.
    // With heading 0 and side A the angle is 16384 and the push is (-1, 0, 0).
    const std::int32_t m = s16(std::int64_t{e->heading} + ((e->flags & kEn29SideA) ? 16384 : -16384));
    e->push[0] = -sin_a(m);
    e->push[1] = 0;
    e->push[2] = -cos_a(m);
    e->push_ang = m;
    return i;
  }
  return -1;
}

}  // namespace

std::int32_t gkEne29_CheckTentacleHit(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e) {
  Player p{};
  if (!e29_read_player(w, p)) return -1;
  return e29_tentacle_hit(w, e, p);
}

void gkEne29_HitPlayer(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e) {
  Player p{};
  if (!e29_read_player(w, p)) return;
  if (e29_tentacle_hit(w, e, p) < 0) return;
  if (!(p.flg & 0x4)) {
    const std::int32_t before = p.hp;
    // The player's hit points wrap as the console's word does.
    p.hp = orvek::wrap_sub(p.hp, 5);
    // The knock-back needs at least 1 hit point left. From 6 the player drops to 1 and is thrown;
    // from 5 it drops to 0, and only the new hit points are written.
    if (before >= 6) {
      // Combines the sign of the facing difference with the side the player stands on, so turning
      // round or changing sides flips the value.
      const std::uint8_t side =
          static_cast<std::uint8_t>(((static_cast<std::uint32_t>(e->face_diff) >> 31) & 1u) ^
                                    ((e->flags & kEn29SideA) ? 1u : 0u));
      set_player_modes(p, 2, side, 2, 0);
      // Sets 0x4 among others, the bit that blocks further hits and new lashes.
      p.flg = (p.flg & ~0x40000u) | 0x210004u;
      e->ply_flg = 1;
      // Phase 2 is the one in which gkEne29_PlyActionMain moves the player.
      e->ply_phase = 2;
    }
  }
  e29_write_player(w, p);
}

void gkEne29_PlyActionMain(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e) {
  if (!(e->ply_flg & 0x1)) return;
  Player p{};
  if (!e29_read_player(w, p)) return;
  if (e->ply_phase == 2) {
    p.px += e->push[0];
    p.pz += e->push[2];
    // The player is moved before the push shrinks. Starting from length 1 it falls below 0.01, the
    // root of the limit below, after 21 ticks, and the player has then moved about 4.95 units.
    e->push[0] *= 0.8f;
    e->push[2] *= 0.8f;
    // The push ends once it has died away in both axes.
    if (e->push[0] * e->push[0] + e->push[2] * e->push[2] < 0.0001f) e->ply_flg &= ~0x1u;
  }
  e29_write_player(w, p);
}

void gkEne29_CollectChildHits(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e) {
  if (!has_children(e)) {
    e29_report(w, "fwP->dmg_eneP NULL (en29.c:1764)");
    return;
  }
  ORVEK_ENEMY_WORK* last = nullptr;
  // The player is read once, at the first child that holds a hit.
  Player p{};
  bool have_player = false;
  each_child(e, [&](ORVEK_EN29_CHILD& node) {
    ORVEK_ENEMY_WORK* c = node.child;
    if (!c || !(c->flg & 0x4)) return true;
    // The child's hit is consumed here whether or not the parent takes it over, so it cannot be
    // counted again next tick.
    c->flg &= ~0x4u;
    if (!have_player && !e29_read_player(w, p)) return false;
    have_player = true;
    const float dx = c->dpx - p.px, dy = c->dpy - p.py, dz = c->dpz - p.pz;
    // A later hit replaces an earlier one. As the list starts with the child of row 4, the hit
    // that remains is that of the lowest row.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < 10000.0f) last = c;
    return true;
  });
  // A hit the parent has received itself takes precedence, and those of the children are then
  // dropped.
  if (!last || (w->flg & 0x4)) return;
  w->flg |= 0x4;
  w->cap_hit = last->cap_hit;
  std::memcpy(w->dam, last->dam, sizeof w->dam);
  w->dpx = last->dpx, w->dpy = last->dpy, w->dpz = last->dpz;
  w->dvx = last->dvx, w->dvy = last->dvy, w->dvz = last->dvz;
  w->dax = last->dax, w->day = last->day;
  w->wpnr_no = last->wpnr_no;
  // Only bits 0x70 are handed over, and they are added to the parent's own bits instead of
  // replacing them.
  w->dmflg |= last->dmflg & 0x70u;
}

// Turns the pending hit into damage, effects and the class the brain reads: 0 for none, 1 for
// normal, 2 for critical, 3 for dead. It also counts the stun and the effect pause down, hit or no
// hit.
void gkEne29_DmgCheck(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e) {
  gkEne29_CollectChildHits(w, e);
  std::int32_t hit_class = 0;
  if (w->flg & 0x4) {
    w->flg &= ~0x4u;
    orvek_enemy_calc_damage(w, kDmgDat, 21, kObjects, 22);
    w->hp = orvek::wrap_sub(w->hp, w->dm_sum);
    e->hit_part = w->cap_hit;
    const bool critical = (w->dmflg & 0x1) != 0;
    // While the pause runs, a hit still costs hit points and sets its class, but it shows no
    // effects and starts no new stun.
    if (e->eff_wait == 0) {
      const std::int32_t weapon = w->dm_wpn;
      if (weapon < 0 || weapon > 20) {
        e29_report(w, "DmgDat[comb_wep] ausserhalb (en29.c:1149)");
        return;
      }
      const std::int8_t* row = kHitEffects[weapon];
      if (critical) {
        gkEne29_SetDamageEffect(w, row[2]);
        gkEne29_SetDamageEffect(w, row[3]);
        gkEne29_SetDamageEffect(w, 7);
      } else {
        if (w->type == 2 || w->type == 3) gkEne29_SetDamageEffect(w, row[0]);
        gkEne29_SetDamageEffect(w, row[1]);
      }
      // The pause is already counted down once in this tick, so hits in the next 23 ticks stay
      // without effects.
      if (weapon == 16) e->stun = 128, e->eff_wait = 24;
      if (weapon == 15) e->stun = 64, e->eff_wait = 24;
    }
    hit_class = critical ? 2 : 1;
  }
  e->dmg_class = hit_class;
  if (e->stun > 0) {
    // Takes one hit point on every fourth tick of a stun. If it is not renewed, a stun of 128
    // costs 32 points and one of 64 costs 16.
    if ((e->stun & 3) == 1) --w->hp;
    --e->stun;
  }
  if (e->eff_wait > 0) --e->eff_wait;
  // Tested last, so it overrides the class of the hit and also catches a death by the drain alone.
  // At exactly 0 hit points the tentacle is still alive.
  if (w->hp < 0) e->dmg_class = 3;
}

void gkEne29_SetDamageEffect(ORVEK_ENEMY_WORK* w, std::int32_t index) {
  if (index < 0 || index > 8) {
    e29_report(w, "E29EffTbl[eff_typ] ausserhalb (en29.c:1531)");
    return;
  }
  const EffRow& row = kE29EffTbl[index];
  // The direction is the hit's own vector reversed, so it points back to where the hit came from.
  const NJS_VECTOR at{w->dpx, w->dpy, w->dpz}, along{-w->dvx, -w->dvy, -w->dvz};
  const std::int32_t part = w->cap_hit;
  struct Link {
    ORVEK_ENEMY_WORK* work;
  } link{w};
  // Handed on as an untyped pointer, so the receiver depends on the order and size of these
  // fields. It lives on the stack and is valid only during the call.
  struct Record {
    std::uint32_t flg = 1;
    std::int32_t id = 0, type = 0, word = 0, floor = 0;
    float px = 0, py = 0, pz = 0, sx = 1, sy = 1, sz = 1;
    std::int32_t ax = 0, ay = 0;
  };
  // Table effect 2031: every request word but the floor from the record.
  const auto table = [&](std::int32_t id, std::int32_t word, const NJS_VECTOR& p, float scale, std::int32_t ax,
                         std::int32_t ay, std::int32_t value) {
    Record r;
    r.id = id, r.word = word, r.floor = w->flr_no;
    r.px = p.x, r.py = p.y, r.pz = p.z;
    r.sx = r.sy = r.sz = scale;
    r.ax = ax, r.ay = ay;
    gkEne29_SetEffectTb(w, 2031, &r, nullptr, w, value);
  };
  switch (row.kind) {
    case 0:
    case 1: {
      // Kind 0 goes to slot 8 and kind 1 to slot 7; the arguments are the same for both.
      const bool second = row.kind == 0;
      const auto blood = e29_slot_or_report<Blood>(w, second ? 8 : 7,
                                                   second ? "wnSetEffBlood2 gkEff311 (en29.c:1543)"
                                                          : "wnSetEffBlood gkEff309 (en29.c:1554)");
      if (blood) blood(&link, part, &at, &along, row.p1);
      return;
    }
    case 2: {
      const float len = std::sqrt(w->dvx * w->dvx + w->dvy * w->dvy + w->dvz * w->dvz);
      // A hit without direction has length 0 and gets pitch 0 here instead of a division by zero.
      const std::int32_t pitch = orvek::angle_asin(std::clamp(len > 0 ? w->dvy / len : 0.0f, -1.0f, 1.0f));
      const std::int32_t heading = orvek::radians_to_angle(std::atan2(-w->dvx, -w->dvz));
      NJS_VECTOR base{};
      if (!gkEne29_GetJointPos(w, std::clamp(part, 0, 19), &base)) return;
      const auto piece = [&](float depth, float lift) {
        const float rx = e29_fraction(w), ry = e29_fraction(w), rz = e29_fraction(w);
        // The fractions are centred for x and y but not for z. A draw of 0.5 leaves x at the joint
        // and 0 moves it by -1.5, while z only grows from the joint by up to depth, plus the lift.
        const NJS_VECTOR p{base.x + (rx - 0.5f) * 3.0f, base.y + (ry - 0.5f) * 3.0f, base.z + rz * depth + lift};
        table(row.p3, row.p1, p, 1.0f, pitch, heading, 0);
      };
      for (std::int32_t i = 0; i < row.p2; ++i) {
        // The first and last parts each leave out one piece per round. With the two rounds of the
        // table's row that makes eight pieces in the middle of the body and six at parts 1 and 19.
        if (part != 1) piece(3.0f, 0);
        piece(2.0f, 0);
        piece(2.0f, 1.0f);
        if (part != 19) piece(3.0f, 0);
      }
      return;
    }
    case 3: {
      float m[16];
      if (!e29_joint_matrix(w, std::clamp(part, 0, 19), m)) return;
      const std::int32_t pitch = orvek::angle_asin(std::clamp(-m[9], -1.0f, 1.0f));
      const std::int32_t heading = orvek::radians_to_angle(std::atan2(m[8], m[10]));
      for (std::int32_t i = 0; i < row.p2; ++i) table(row.p3, 6, at, 1.0f, pitch, heading, row.p1);
      return;
    }
    default:
      // The scale is stored as a whole number of 1/65536 steps: 131072 / 65536 gives 2.0.
      table(row.p3, row.p2, at, static_cast<float>(row.p1) / 65536.0f, 0, 0, part);
      return;
  }
}

void gkEne29_CalcModel(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e) {
  const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!calc) {
    e29_report(w, "gkCalcModel (en29.c:1108)");
    return;
  }
  // The joints have to be computed before the children and the wall read them below.
  calc(w);
  if (!has_children(e)) {
    e29_report(w, "fwP->dmg_eneP NULL (en29.c:1735)");
  } else {
    each_child(e, [&](ORVEK_EN29_CHILD& node) {
      ORVEK_ENEMY_WORK* c = node.child;
      if (!c) return true;
      NJS_VECTOR a{}, b{};
      // If either end is missing, the walk stops and the children not yet visited keep their old
      // capsules.
      if (!gkEne29_GetJointPos(w, node.joint0, &a) || !gkEne29_GetJointPos(w, node.joint1, &b)) return false;
      c->cap_r = node.radius;
      c->cap_p0[0] = a.x, c->cap_p0[1] = a.y, c->cap_p0[2] = a.z;
      c->cap_p1[0] = b.x, c->cap_p1[1] = b.y, c->cap_p1[2] = b.z;
      family_work::capsule_tbl(*c) = family_work::capsule_tbl(*w);
      if (const auto share = e29_slot_or_report<ShareModel>(w, 5, "enP->mlwP = ewP->mlwP (en29.c:1750)"))
        share(c, w);
      return true;
    });
  }
  if (e->hit_tab < 0) {
    e29_report(w, "fwP->hit_tabP NULL (en29.c:1114)");
    return;
  }
  NJS_VECTOR base{};
  if (!gkEne29_GetJointPos(w, e->wall_joint, &base)) return;
  change_wall(w, e->hit_tab, "sys->mwalp[hit_tab] ohne Zuteilung (en29.c:1114)", "sys->mwalp (en29.c:1114)",
              [&](ORVEK_WALL& wall) {
                wall.x = base.x;
                wall.z = base.z;
              });
}

// Bits outside keep are cleared first, then those in set are added. Keep ~0 with set 0x1 turns the
// wall on, and keep ~0x1 with set 0 turns it off.
void gkEne29_SetHitTabFlag(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e, std::uint32_t keep, std::uint32_t set) {
  if (e->hit_tab < 0) {
    e29_report(w, "fwP->hit_tabP NULL (en29)");
    return;
  }
  change_wall(w, e->hit_tab, "sys->mwalp[hit_tab] ohne Zuteilung (en29)", "sys->mwalp (en29)",
              [&](ORVEK_WALL& wall) { wall.flags = (wall.flags & keep) | set; });
}

void gkEne29_CallSE(ORVEK_ENEMY_WORK* w, ORVEK_EN29_EXP0* e, std::int32_t sound) {
  const auto se = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se);
  if (!se) {
    e29_report(w, "RequestEnemySe (en29)");
    return;
  }
  const auto current = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!current) {
    e29_report(w, "sys->enow (en29)");
    return;
  }
  // The work's own position is filled in first. gkEne29_GetJointPos leaves it untouched on
  // failure, so the sound is still played from there.
  NJS_VECTOR at{w->px, w->py, w->pz};
  gkEne29_GetJointPos(w, e->snd_joint, &at);
  se(current(), &at, sound);
}

std::int32_t gkEne29_SetEffectTb(ORVEK_ENEMY_WORK* w, std::uint32_t bits, const void* record,
                                 const NJS_VECTOR* position, ORVEK_ENEMY_WORK* link, std::int32_t value) {
  const auto f = e29_slot_or_report<EffectTb>(w, 6, "gkSetEffectTb (en29)");
  // Returns -1 when the slot is empty, after the report.
  return f ? f(bits, record, position, link, value) : -1;
}

// Returns 1 on success and 0 on failure, and writes to out only on success.
std::int32_t gkEne29_GetJointPos(ORVEK_ENEMY_WORK* w, std::int32_t joint, NJS_VECTOR* out) {
  float m[16];
  if (!e29_joint_matrix(w, joint, m)) return 0;
  orvek::matrix_translation(m, *out);
  return 1;
}

const ActionRecord* orvek_en29_actions() { return kActions.data(); }

}  // namespace en29
