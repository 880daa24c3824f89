// The initialisation of an enemy-01 work: its extension record, sizes and
// flags, hit points, upper body and child works, shadow and first motion.
#include <cstring>

#include "enemies/en01.h"
#include "enemies/en01_binding.h"
#include "enemies/en01_callback_slots.h"
#include "enemies/en01_checks.h"
#include "enemies/en01_body.h"
#include "enemies/en01_motion.h"
#include "enemies/enemy_player.h"
#include "enemies/zonzon_report.h"

namespace {

using en01::kNoRecord;

using en01::report;

// Runs once per child id, not once per child: both arms share the call with 32. It also runs when
// no child could be made, so the id is handed over either way.
void register_child(ORVEK_ENEMY_WORK* work, std::int32_t id) {
  if (const auto set = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetCallFunc))
    set(id);
  else
    report(work, "gkEne_SetCallFunc");
}

// The three family words at 104, 108 and 112: a child's offset in its
// joint's space.
void set_offset(ORVEK_ENEMY_WORK* child, float x, float y, float z) {
  // family_92 starts at offset 92, so index 3 is 92 + 3 * 4 = 104. The floats go in as raw bytes,
  // which keeps their bit patterns whatever type the words have.
  const float words[3] = {x, y, z};
  std::memcpy(&child->family_92[3], words, sizeof words);
}

// Gives a child model slot k of the owner's model row; false after the report.
void bind_model(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_WORK* child, std::int32_t k, const char* text) {
  if (const auto bind = en01_callback(&ORVEK_EN01_CALLBACKS::enemy_bind_model_slot))
    bind(child, work, k);
  else
    report(work, text);
}

// Works on a local copy: read the player, drop bit 0x4, write it back. A grab and the chest worm
// in the move states set the same bit, and gkEne01_MV05 refuses a player who has it.
void clear_player_hold(ORVEK_ENEMY_WORK* work) {
  const auto get = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  const auto set = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_set);
  ORVEK_ENEMY_PLAYER player{};
  if (get && set && get(&player)) {
    player.flg &= ~0x4u;
    set(&player);
    return;
  }
  report(work, "plp->flg &= ~4 (gkEne01_Init)");
}

// Compares raw bytes, so one nonzero field, even a flag set before the initialisation, sends the
// record down the reuse path. A new record must therefore arrive zeroed.
bool record_used(const EN01_EXP0* e) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(e);
  for (std::size_t i = 0; i < sizeof *e; ++i)
    if (bytes[i]) return true;
  return false;
}

// A record used before keeps its children, shadow and stair; the rest is
// cleared.
void reuse_record(EN01_EXP0* e) {
  // The kept fields go through a zeroed second record because e is both source and target. flag is
  // lost here, so gkEne01_Init must read the upper-body bit before this call; mat_col is lost too,
  // so set_up_main colours the model again.
  EN01_EXP0 kept{};
  std::memcpy(kept.arm, e->arm, sizeof kept.arm);
  std::memcpy(kept.leg, e->leg, sizeof kept.leg);
  kept.head = e->head;
  kept.cap = e->cap;
  kept.worm = e->worm;
  kept.shadow_no = e->shadow_no;
  kept.kaidan_no = e->kaidan_no;
  *e = kept;
}

bool stype_in(std::uint8_t stype, std::initializer_list<std::uint8_t> list) {
  for (const std::uint8_t s : list)
    if (s == stype) return true;
  return false;
}

// Whether this work is the first live main work of the table (or the table
// holds none): the one that makes the room's parent child.
bool first_main_work(ORVEK_ENEMY_WORK* work) {
  const auto count = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_count);
  const auto work_at = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::table_work);
  // Without the table services the answer is true, so the room's parent child is made rather than
  // left out.
  if (!count || !work_at) {
    report(work, "ene / sys->ewk_n");
    return true;
  }
  for (std::int32_t i = 0, n = count(); i < n; ++i) {
    const ORVEK_ENEMY_WORK* q = work_at(i);
    // The first match decides, whoever it is. Bit 0x80 marks upper bodies, which share id 1 with
    // the main works and would otherwise be taken for one.
    if (q && q->id == 1 && (q->flg & 0x1u) && q->type != 10 && !(q->flg & 0x80u)) return q == work;
  }
  return true;
}

// Runs for a main work with an unused record, so a reused record never gets a second set and an
// upper body makes none of its own. A child that could not be made stays a null pointer, which
// later code has to test.
void make_children(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  work->exp1 = gkEne01_SetLinkEnemy(work, 1, 1);
  e->head = gkEne01_SetLinkEnemy(work, 0, 31);
  register_child(work, 31);
  e->arm[0] = gkEne01_SetLinkEnemy(work, 0, 32);
  e->arm[1] = gkEne01_SetLinkEnemy(work, 0, 32);
  register_child(work, 32);
  e->leg[0] = gkEne01_SetLinkEnemy(work, 0, 33);
  e->leg[1] = gkEne01_SetLinkEnemy(work, 0, 33);
  register_child(work, 33);
  const std::uint8_t s = work->stype;
  if (stype_in(s, {5, 6, 22, 35, 36, 37, 38})) {
    e->cap = gkEne01_SetLinkEnemy(work, 11, 34);
    if (e->cap) {
      // Takes back bit 0x1 of the 0x21 that gkEne01_SetLinkEnemy has just set.
      e->cap->mdflg &= ~0x1u;
      set_offset(e->cap, 0.0f, 2.1376f, -0.4113f);
      // Style 22 has both a cap and a worm. The worm takes model slot 2, so the cap moves to slot
      // 3.
      bind_model(work, e->cap, s == 22 ? 3 : 2, "gkEne01_Init: mdl[0] der Kappe");
    }
    register_child(work, 34);
  }
  if (s == 21 || s == 22) {
    e->worm = gkEne01_SetLinkEnemy(work, 9, 35);
    if (e->worm) {
      set_offset(e->worm, 0.0f, 1.0f, 0.0f);
      bind_model(work, e->worm, 2, "gkEne01_Init: Modell des Wurms");
      // For a worm exp1 points back at its owner, while for a main work it points at the upper
      // body. Check which work is at hand before casting it.
      e->worm->exp1 = work;
    }
    register_child(work, 35);
  }
  if (s == 40 || s == 41) {
    e->bomb = gkEne01_SetLinkEnemy(work, 9, 36);
    if (e->bomb) {
      set_offset(e->bomb, 0.0f, 2.0f, 1.2f);
      bind_model(work, e->bomb, 2, "gkEne01_Init: Modell der Bombe");
    }
    register_child(work, 36);
    e->scope = gkEne01_SetLinkEnemy(work, 11, 37);
    if (e->scope) {
      set_offset(e->scope, 0.0f, 1.14f, -0.408f);
      bind_model(work, e->scope, 3, "gkEne01_Init: Modell des Zielfernrohrs");
    }
    register_child(work, 37);
  }
  if (first_main_work(work)) {
    if (ORVEK_ENEMY_WORK* parent = gkEne01_SetLinkEnemy(work, 0, 38)) {
      // gkEne01_SetLinkEnemy ties a child to its maker; the room's parent is cut loose again, as
      // it serves the room and not this enemy.
      parent->flg &= ~0x80u;
      parent->lkwkp = nullptr;
    }
    register_child(work, 38);
  }
}

void hit_points(ORVEK_ENEMY_WORK* work, const EN01_EXP0* e) {
  const ORVEK_EN01_DATA* data = orvek_en01_get_data();
  const ORVEK_EN01_CONTEXT* context = orvek_en01_get_context();
  if (!data || !data->table[0]) {
    report(work, "en01_hp_tbl");
  } else if (!context) {
    report(work, "sys->gm_mode (en01_hp_tbl)");
  } else {
    std::int32_t draw = 0;
    if (const auto random = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::random))
      draw = random();
    else
      report(work, "rand");
    const auto* table = static_cast<const std::int32_t*>(data->table[0]);
    // The table holds two rows of 16, the second for world_mode 2. With mode 2 and a draw of 37
    // the entry is 16 + (37 & 15) = 21. The mask keeps a negative draw in range as well.
    work->hp = table[(context->world_mode == 2 ? 16 : 0) + (draw & 15)];
  }
  // Types 0 to 26 have a percentage that is added to the drawn value, with fractions cut off: 55
  // points and 15 percent give 55 + 8 = 63. Any other type keeps the base value.
  if (e->personal_type < 0 || e->personal_type > 26) {
    report(work, "en01_PersonalType[EXP0_0x4C]");
    return;
  }
  // Hit points a script left at any value wrap as 32-bit words instead of overflowing.
  const std::int64_t extra = std::int64_t{work->hp} * en01_PersonalType[e->personal_type].hp_percent / 100;
  work->hp = static_cast<std::int32_t>(static_cast<std::uint32_t>(work->hp) + static_cast<std::uint32_t>(extra));
}

// Bit 0x800 marks the shadow as dealt with, so a second call does nothing. It is set even when the
// service is missing; shadow_no is then -1.
void shadow(ORVEK_ENEMY_WORK* work, EN01_EXP0* e, const std::uint8_t* nodes, std::int32_t word) {
  if (work->flg & 0x800u) return;
  if (const auto start = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::effect_slot_start)) {
    e->shadow_no = start(nodes, work, word, 6.0f, 5.0f, 5.0f);
  } else {
    report(work, "gkSetShadow");
    e->shadow_no = -1;
  }
  work->flg |= 0x800u;
}

void set_colour(ORVEK_ENEMY_WORK* caller, ORVEK_ENEMY_WORK* target, std::uint32_t colour) {
  if (const auto set = en01_callback(&ORVEK_EN01_CALLBACKS::model_colour))
    set(target, colour);
  else
    report(caller, "npSetAllMatColor (en01:2772)");
}

void set_up_main(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  work->flg = (work->flg | 0x178u) & ~0x2u;
  work->cap_list = en01_cap_list_w;
  if (stype_in(work->stype, {18, 19, 20, 24})) {
    work->type = 10;
  } else {
    // Re-basing the model's objects is a family service the bridge does not
    // offer yet: reported, and the work goes on with its objects as they are.
    report(work, "mlwP->objP = mbp[0] (en01:2749)");
    work->mdflg = 0;
    e->flag |= kEn01FlagRebased;
  }
  shadow(work, e, en01_shadow_w, 1);
  // Comes after the type may have become 10, so the upper body gets the final type. The modes
  // copied are those from before init_kind.
  if (auto* upper = static_cast<ORVEK_ENEMY_WORK*>(work->exp1)) {
    upper->type = work->type;
    upper->mode0 = work->mode0;
    upper->mode1 = work->mode1;
    upper->mode2 = work->mode2;
    upper->mode3 = work->mode3;
  }
  // Only the low 24 bits count, so 0xFF000000 still means no colour. The cap gets the same colour
  // as the body.
  if ((e->mat_col & 0xFFFFFFu) == 0) {
    work->mdflg &= ~0x400u;
    e->mat_col = 0xFFB2B2B2u;
    set_colour(work, work, e->mat_col);
    if (e->cap) {
      e->cap->mdflg &= ~0x400u;
      set_colour(work, e->cap, e->mat_col);
    }
  }
}

void set_up_upper(ORVEK_ENEMY_WORK* work, EN01_EXP0* e) {
  // Of the 0x178 bits, 0x20 and 0x8 are removed again, so an upper body gains 0x150 and 0x8000.
  work->flg = ((work->flg | 0x178u) & ~0x2Au) | 0x8000u;
  // Reusing the record wiped the upper-body bit. It must be set again, or the next initialisation
  // would not know this record as an upper body.
  e->flag = (e->flag & 0xFu) | kEn01FlagUpperBody;
  work->stflg |= 0x8u;
  work->mtn_tp = en01_mirror_b;
  if (const ORVEK_ENEMY_WORK* main = work->lkwkp) {
    work->type = main->type;
    // Replaces the value hit_points has just drawn, so both halves start with the same count.
    // Without an owner the drawn value stays.
    work->hp = main->hp;
    work->px = main->px;
    work->py = main->py;
    work->pz = main->pz;
  } else {
    report(work, "flg 0x80 ohne lkwkp (en01:2727)");
  }
  work->cap_list = en01_cap_list_b;
  work->ax = work->ay = work->az = 0;
  shadow(work, e, en01_shadow_b, 10);
}

// The lowest byte is mode0: 0x40001 gives mode0 1, mode1 0, mode2 4 and mode3 0.
void init_set_mode_word(ORVEK_ENEMY_WORK* work, std::uint32_t word) {
  work->mode0 = static_cast<std::uint8_t>(word);
  work->mode1 = static_cast<std::uint8_t>(word >> 8);
  work->mode2 = static_cast<std::uint8_t>(word >> 16);
  work->mode3 = static_cast<std::uint8_t>(word >> 24);
}

// Upper-body clips are numbered 200 above the main body's, here 202 and 2. Only the main work
// picks a walk style, since its walk_index serves both halves.
void closing_motion(ORVEK_ENEMY_WORK* work, bool upper) {
  if (upper) {
    work->mtn_no = 202;
    return;
  }
  gkEne01_GetWalkMotion(work);
  work->mtn_no = 2;
}

void copy_owner_hp(ORVEK_ENEMY_WORK* work, const char* text) {
  if (work->lkwkp)
    work->hp = work->lkwkp->hp;
  else
    report(work, text);
}

// en01_init_kind turns the type, 0 to 15, into one of a few set-ups. A kind without a case leaves
// the modes and motion 0 as they were.
void init_kind(ORVEK_ENEMY_WORK* work, EN01_EXP0* e, bool upper) {
  if (work->type >= 16) {
    report(work, "gkEne01_InitType[type]");
    return;
  }
  switch (en01_init_kind[work->type]) {
    case 0:
      init_set_mode_word(work, 1);
      closing_motion(work, upper);
      return;
    case 2:
      init_set_mode_word(work, 1);
      work->hp /= 2;
      e->flag &= ~0xFu;
      if (upper) {
        work->mtn_no = 203;
        // Undoes a second halving. If the main work went from 100 to 50, the upper body copied 50
        // and halved it to 25; this brings it back to 50.
        copy_owner_hp(work, "en01:lkwkp fehlt bei flg 0x80 (en01:4456)");
      } else {
        e->flag |= 0x1u;
        work->mtn_no = 3;
      }
      return;
    case 6:
      init_set_mode_word(work, 0x40001);
      work->hp /= 2;
      if (upper) {
        e->flag &= ~0xFu;
        work->mtn_no = 203;
        copy_owner_hp(work, "en01:lkwkp fehlt bei flg 0x80 (en01:4480)");
      } else {
        gkEne01_GetWalkMotion(work);
        e->flag = (e->flag & ~0xEu) | 0x1u;
        work->mtn_no = 3;
      }
      return;
    case 10:
      work->flg &= ~0x20u;
      init_set_mode_word(work, 1);
      e->flag &= ~kEn01FlagRebased;
      closing_motion(work, upper);
      return;
    case 11:
      init_set_mode_word(work, 1);
      e->flag2 |= kEn01Flag2HoldPlace;
      closing_motion(work, upper);
      return;
    case 15:
      init_set_mode_word(work, 0x40001);
      e->flag2 |= kEn01Flag2HoldPlace;
      if (upper) {
        work->mtn_no = 213;
        // A step of 0 holds the clip on its first frame until a state starts it.
        work->mtn_add = 0;
      } else {
        gkEne01_GetWalkMotion(work);
        work->mtn_no = 13;
        work->mtn_add = 0;
        e->flag = ((e->flag | kEn01FlagBackToMove) & ~0xFu) | 0x1u;
      }
      return;
    default:
      return;
  }
}

void first_pose(ORVEK_ENEMY_WORK* work, bool upper) {
  const auto motion = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!upper) {
    if (motion)
      motion(work, work->mtn_add, work->mtn_md);
    else
      report(work, "gkSetMotion");
    return;
  }
  const auto shift = en01_callback(&ORVEK_EN01_CALLBACKS::object_window_shift);
  if (!shift) {
    report(work, "mlwP->objP += 8 (en01:2800)");
    return;
  }
  // The upper body's motion is set inside a shifted object window. Both calls belong together: a
  // return between them would leave the window shifted.
  shift(work, 1);
  if (motion)
    motion(work, work->mtn_add, work->mtn_md);
  else
    report(work, "gkSetMotion");
  shift(work, 0);
}

}  // namespace

// The order matters: the personal type feeds hit_points, the set-up step may replace hit points
// and type, init_kind reads that type, and first_pose needs the motion chosen there.
void gkEne01_Init(ORVEK_ENEMY_WORK* work, EN01_EXP0* record) {
  if (!work) return;
  clear_player_hold(work);
  // A record already on the work wins over the argument, which in turn wins over a fresh
  // allocation.
  if (!work->exp0) {
    if (record) {
      work->exp0 = record;
    } else if (const auto alloc = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::world_alloc)) {
      work->exp0 = alloc(sizeof(EN01_EXP0));
    }
    if (!work->exp0) {
      report(work, kNoRecord);
      return;
    }
  }
  EN01_EXP0* e = gkEne01_GetExp0(work);
  // Must come before reuse_record, which clears flag. From here on bit 0x80 decides between upper
  // and main body.
  if (e->flag & kEn01FlagUpperBody) work->flg |= 0x80u;

  work->wall_r = 3.8f;
  work->family_196 = 0.0f;
  work->wall_h = 18.2f;
  work->family_204 = 0.0f;
  work->car = 2.5f;
  work->family_212 = 18.2f;
  work->stflg = 0;
  std::memset(work->dam, 0, sizeof work->dam);
  work->mtn_tp = en01_mirror_w;
  work->mtn_no = 0;
  work->mtn_md = 0;
  work->frm_no = 0;
  work->mtn_add = 0x10000;
  work->hokan_rate = 0;
  work->hokan_count = 0;

  if (record_used(e)) {
    reuse_record(e);
  } else {
    work->exp1 = nullptr;
    // 0 would count as a valid number, so "none" has to be written as -1 into the zeroed record.
    e->shadow_no = -1;
    e->sight_wall = 0;
    e->kaidan_no = -1;
    if (!(work->flg & 0x80u)) make_children(work, e);
  }
  e->personal_type = orvek_en01_personal_type_of(work->stype);
  hit_points(work, e);
  e->flag |= 0x1u;

  const bool upper = (work->flg & 0x80u) != 0;
  if (upper)
    set_up_upper(work, e);
  else
    set_up_main(work, e);
  init_kind(work, e, upper);

  static constexpr std::uint8_t kLights[8] = {11, 14, 17, 4, 7, 12, 15, 1};
  std::memcpy(work->lgt, kLights, sizeof kLights);
  work->mdflg &= ~0x20u;
  work->dmflg |= 0x2u;
  work->family_232 = 10;

  // A new record got -1 above, so only a reused one can still hold a stair to give back.
  if (e->kaidan_no >= 0) {
    if (const auto release = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetUseKaidanFlag))
      release(e->kaidan_no, 0);
    else
      report(work, "gkClrUseKaidanFlag");
  }
  first_pose(work, upper);
  gkEne01_CalcEnemy(work);
}

// Returns null when the service or a free slot is missing. Otherwise the child comes back linked
// to its owner and joint with a zero offset, so callers set offsets and special models afterwards.
ORVEK_ENEMY_WORK* gkEne01_SetLinkEnemy(ORVEK_ENEMY_WORK* work, std::int32_t link_joint, std::int32_t id) {
  const auto create = en01_callback(&ORVEK_EN01_CALLBACKS::create_child);
  if (!work || !create) {
    report(work, "en01:child-create (en01:2817)");
    return nullptr;
  }
  ORVEK_ENEMY_WORK* child = create(work, id, link_joint);
  if (!child) {
    report(work, "en01:child-create kein freier Slot (en01:2817)");
    return nullptr;
  }
  child->mdflg |= 0x21u;
  child->lkwkp = work;
  child->lkono = link_joint;
  child->family_92[3] = 0;
  child->family_92[4] = 0;
  child->family_92[5] = 0;
  bind_model(work, child, -1, "gkEne01_SetLinkEnemy: mlwP = epw->mdl");
  child->mtn_grp = work->mtn_grp;
  child->id = static_cast<std::uint16_t>(id);
  return child;
}
