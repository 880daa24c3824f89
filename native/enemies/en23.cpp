// Family 23's per-tick routine (the motion step, its sounds, the root
// offset, the player push, the floor under an airborne body, the wall
// pushes, the model matrix, the weapon volume, the breathing and the held
// player), its init (the record, the two body pieces, the hit points, the
// brood, the surface it starts on, the shadow, the part table) and the move
// state's dispatch.
#include <cstring>

#include "enemies/en23_support.h"
#include "enemies/zonzon_sound.h"

namespace en23 {
namespace {

// Sound requests by motion: at frames of the whole motion, or of each
// 34-frame cycle of the climbs.
struct En23Sound {
  std::int32_t motion;
  // Entries past count are zero-filled, so the loop must stop at count; reading on would match
  // frame 0 and play an extra sound.
  std::int32_t frames[4];
  std::int32_t count;
  bool cycle;
  std::int32_t sound;
};
constexpr En23Sound kEn23Sounds[] = {
    {2, {0, 9, 14, 23}, 4, false, 0x12303},  {3, {0, 9, 14, 23}, 4, true, 0x12303},
    {4, {0, 9, 14, 23}, 4, true, 0x12303},   {24, {0, 9, 14, 23}, 4, true, 0x12303},
    {25, {0, 9, 14, 23}, 4, true, 0x12303},  {11, {29, 44}, 2, false, 0x12307},
    {22, {0, 6}, 2, false, 0x12303},         {37, {13}, 1, false, 0x1230E},
    {40, {1}, 1, false, 0x1230E},            {45, {1}, 1, false, 0x1230E},
    {54, {1}, 1, false, 0x1230E},            {55, {1}, 1, false, 0x1230E},
    {42, {20}, 1, false, 0x1230E},           {48, {26}, 1, false, 0x2312},
    {50, {26}, 1, false, 0x2312},
};

void en23_sounds(ORVEK_ENEMY_WORK* w) {
  // frm_no is 16.16 fixed point, so the division gives the whole frame: 0x98000 is 9.5 and yields
  // 9.
  const std::int32_t frame = w->frm_no / 65536;
  // These two ranges have no row in the table. They get one sound at frame 0 and leave before the
  // table is searched.
  const bool flinch = (w->mtn_no >= 14 && w->mtn_no <= 19) || (w->mtn_no >= 29 && w->mtn_no <= 34);
  if (flinch) {
    if (frame == 0) gkEne21_PlaySE(w, 0x2310);
    return;
  }
  for (const En23Sound& s : kEn23Sounds) {
    if (s.motion != w->mtn_no) continue;
    // In a cycling motion the frames repeat every 34: frame 43 gives 9 and plays the second
    // entry's sound again, as frame 9 did.
    const std::int32_t at = s.cycle ? frame % 34 : frame;
    for (std::int32_t k = 0; k < s.count; ++k)
      if (s.frames[k] == at) gkEne21_PlaySE(w, s.sound);
  }
}

// Each entry is its own inverse: 2 maps to 23 and 23 back to 2, while 0, 1 and 8 map to
// themselves. A changed entry needs its partner changed too. The work keeps a pointer to this
// table.
constexpr std::uint8_t kEn23SwapTable[37] = {0,  1,  23, 24, 25, 26, 27, 22, 8,  10, 9,  12, 11, 28, 29, 30, 31, 32, 33,
                                             34, 35, 36, 7,  2,  3,  4,  5,  6,  13, 14, 15, 16, 17, 18, 19, 20, 21};
constexpr std::uint8_t kEn23Joints[8] = {1, 10, 27, 36, 6, 21, 24, 3};
constexpr std::uint8_t kEn23ShadowList[] = {1, 27, 36, 6, 21, 255};
// Two choices for each piece, the first pair for piece 0 and the second for piece 1. The pairs are
// partners in the swap table: 28 with 13, 31 with 16.
constexpr std::uint8_t kEn23PieceObjects[4] = {28, 31, 13, 16};

// The hit detection's rows of three words, ending with a row of zeros.
constexpr std::int16_t kEn23PartsType0[][3] = {
    {1, 1, 32},   {0, 0, -40},  {1, 1, 30},   {0, 0, -75},  {1, 1, 25},   {0, 0, -100}, {8, 8, 75},
    {0, 30, 65},  {4, 5, 6},    {5, 6, 6},    {25, 26, 6},  {26, 27, 6},  {13, 14, 6},  {14, 15, 6},
    {28, 29, 6},  {29, 30, 6},  {16, 17, 6},  {17, 18, 6},  {31, 32, 6},  {32, 33, 6},  {19, 20, 6},
    {20, 21, 6},  {34, 35, 6},  {35, 36, 6},  {0, 0, 0}};
// The same rows as type 0 without {8, 8, 75} and {0, 30, 65}.
constexpr std::int16_t kEn23PartsType1[][3] = {
    {1, 1, 32},   {0, 0, -40},  {1, 1, 30},   {0, 0, -75},  {1, 1, 25},   {0, 0, -100}, {4, 5, 6},
    {5, 6, 6},    {25, 26, 6},  {26, 27, 6},  {13, 14, 6},  {14, 15, 6},  {28, 29, 6},  {29, 30, 6},
    {16, 17, 6},  {17, 18, 6},  {31, 32, 6},  {32, 33, 6},  {19, 20, 6},  {20, 21, 6},  {34, 35, 6},
    {35, 36, 6},  {0, 0, 0}};

// The floor under a body in the air: the line from the previous position
// meeting a slab from above puts the body on a surface.
void en23_airborne_floor(ORVEK_ENEMY_WORK* w, ORVEK_EN23_EXP* e) {
  const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!line) {
    report(w, "gkCollisionCheckLine2 (en23)");
    return;
  }
  const NJS_VECTOR from{w->opx, w->opy, w->opz};
  // The line service gets the end point by address, and after a hit it holds the place where the
  // body is put.
  NJS_VECTOR to{w->px, w->py, w->pz}, normal{};
  ORVEK_WALL hit{};
  if (!line(2, &from, &to, &normal, 0x4400, -1, &hit, nullptr)) return;
  w->px = to.x, w->py = to.y, w->pz = to.z;
  // Any hit moves the body to the hit point, but only shape 7 with an upward normal counts as
  // landing. After other hits the body stays airborne and is tested again next tick.
  if (hit.shape == 7 && normal.y > 0) {
    w->flg |= kOnSurface;
    e->wall = gkEne03_GetWall(w, e->matrix);
  }
}

// Steps 5 to 13 of the tick, after the state routine and the motion step.
void en23_after_motion(ORVEK_ENEMY_WORK* w, ORVEK_EN23_EXP* e) {
  if (w->flg & kRootOffset) {
    NJS_VECTOR root{};
    // Without a root position the rest of the tick is skipped, from the push to the held player,
    // and the previous offset stays in place.
    if (!gkEne03_GetPartsPos(w, e->matrix, kRootList, &root)) return;
    w->aox = root.x - w->px;
    w->aoy = (w->flg & kRootOffsetY) ? root.y - w->py : 0.0f;
    w->aoz = root.z - w->pz;
  } else {
    w->aox = w->aoy = w->aoz = 0.0f;
  }
  if (!(w->flg & kClimbing)) {
    if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
      push(w);
    else
      report(w, "gkCheckPlayer (en23)");
  }
  // The floor and wall steps can move the body, so they come before the model matrix is built from
  // its position.
  if (!(w->flg & kOnSurface)) en23_airborne_floor(w, e);
  if (w->flg & kWallPushes) gkEne23_CollisionWalls(w);
  orvek::matrix_unit(w->mtx);
  orvek::matrix_translate(w->mtx, w->px, w->py, w->pz);
  orvek::matrix_multiply(w->mtx, e->matrix);
  if (family_work::calc_flg(*w) != 0) {
    // The model is calculated with bit 0x1000 cleared. Restoring the whole word afterwards brings
    // that bit back and also drops whatever the call changed in flg.
    const std::uint32_t kept = w->flg;
    const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
    if (!calc) {
      report(w, "gkCalcModel (en23)");
      return;
    }
    w->flg &= ~0x1000u;
    calc(w);
    w->mdflg &= ~0x4u;
    w->flg = kept;
  } else {
    w->mdflg |= 0x4u;
  }
  const auto weapon = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetWeponAtr);
  if (!weapon) {
    report(w, "gkEne_SetWeponAtr (en23)");
    return;
  }
  weapon(w, 22, w->type == 1 ? 1 : 12, 8.0f);
  if (w->mdflg & 0x2) {
    // For type 1 the bit is cleared but this tick's breathing still runs, so setting the bit gives
    // it exactly one update of the shape.
    if (w->type == 1) w->mdflg &= ~0x2u;
    // A dead body breathes at a sixteenth of the speed, 91 against 1456. The sum is made unsigned
    // so that a long-running counter wraps instead of overflowing a signed integer.
    e->breath = static_cast<std::int32_t>(static_cast<std::uint32_t>(e->breath) + ((w->flg & kDead) ? 91u : 1456u));
    // The sine moves the shape value between 0 and 1000, with 500 at the midpoint.
    w->shp_ct = 500.0f * sin_a(e->breath) + 500.0f;
  }
  gkEne23_PlayerControl(w);
}

// The record and the two body pieces; false after a report.
bool en23_make_record(ORVEK_ENEMY_WORK* w) {
  const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
  if (!alloc) {
    report(w, "gkEne_CallocWork (en23)");
    return false;
  }
  // Both services are looked up before anything is allocated, so if one is absent exp0 stays null.
  const auto spawn_child = module_slot<En23SpawnChild>(0);
  if (!spawn_child) {
    report(w, "gkEne23_Init: eneset:170 Kindwork");
    return false;
  }
  w->exp0 = alloc(sizeof(ORVEK_EN23_EXP));
  if (!w->exp0) {
    report(w, "gkEne23_Init: EXP-Budget erschoepft");
    return false;
  }
  ORVEK_EN23_EXP* e = ext(w);
  for (int i = 0; i < 2; ++i) {
    ORVEK_ENEMY_SPAWN spawn{};
    spawn.flg = 1;
    spawn.id = 31;
    ORVEK_ENEMY_WORK* child = spawn_child(w, &spawn);
    if (!child) {
      report(w, "gkEne23_Init: ene[] voll");
      return false;
    }
    e->pieces[i] = child;
    child->mdflg |= 0x1;
    child->type = 1;
    child->lkwkp = w;
    family_work::piece_side(*child) = i;
    child->family_660[2] = child->family_660[3] = 0;
    float u = 0;
    if (!draw(w, u)) return false;
    // The draw picks one of the piece's two objects: piece 1 with u = 0.7 gives 2 + 1 = 3, object
    // 16. The cap keeps the index inside the table if u reaches 1.
    const int k = std::min(2 * i + static_cast<int>(2.0f * u), 3);
    e->piece_obj[i] = kEn23PieceObjects[k];
    e->links[i] = {w, e->piece_obj[i]};
    // The piece points into the owner's record, so that record has to outlive both pieces.
    child->exp1 = &e->links[i];
  }
  const auto set_call = orvek_shared_service(&ORVEK_ZONZON_SERVICES::set_dispatch_slot);
  if (!set_call) {
    report(w, "gkEne_SetCallFunc(gkEne03s, 31)");
    return false;
  }
  // 31 is the id both pieces were spawned with above; the two numbers must stay equal.
  set_call(31, &gkEne03s);
  return true;
}

// Takes every live id-24 work of the room as brood; false after a report
// that ends the init.
bool en23_gather_brood(ORVEK_ENEMY_WORK* w, ORVEK_EN23_EXP* e) {
  // Counting from zero lets the gathering be repeated without appending to an older list.
  e->brood_count = 0;
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  if (!count) {
    report(w, "sys->ewk_n (en23)");
    return false;
  }
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!at) {
    report(w, "ene[] (en23)");
    return false;
  }
  const auto share = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_select_model);
  if (!share) {
    report(w, "epw->mlwP = &ep->mdl[k] (en23)");
    return false;
  }
  for (std::int32_t i = 0, n = count(); i < n; ++i) {
    ORVEK_ENEMY_WORK* q = at(i);
    if (!q || !(q->flg & 0x1) || q->id != 24) continue;
    if (e->brood_count >= static_cast<std::int32_t>(kEn23Brood)) {
      // More works than the record holds: the extra ones stay the room's and
      // the init goes on (the list would otherwise run over the pieces).
      report(w, "gkEne23_Init: mehr als 30 id-24-Works ueberschreiben exp0[248]");
      break;
    }
    e->brood[e->brood_count++] = q;
    q->lkwkp = w;
    family_work::piece_side(*q) = 0;
    q->family_660[2] = q->family_660[3] = 0;
    // A failed model share is reported, but the work stays in the brood and the loop goes on.
    if (!share(q, w, 2)) report(w, "gkEne23_Init: ep->mlwP = &epw->mdl[2]");
  }
  return true;
}

// The surface the creature starts on: the ceiling above for type bit 1,
// else the floor; false after a report.
bool en23_first_surface(ORVEK_ENEMY_WORK* w, ORVEK_EN23_EXP* e) {
  e->dropped[0] = e->dropped[1] = 0;
  e->climb_valid = 0;
  e->climb_dir = 0;
  orvek::matrix_unit(e->matrix);
  orvek::matrix_rotate_y(e->matrix, w->ay);
  w->flg &= ~kOnSurface;
  if (w->type & 0x2) {
    const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
    if (!line) {
      report(w, "gkCollisionCheckLine (en23)");
      return false;
    }
    const NJS_VECTOR from{w->px, w->py, w->pz};
    NJS_VECTOR to{w->px, w->py + 999.0f, w->pz}, normal{};
    if (line(1, &from, &to, &normal, 0, 0, nullptr, nullptr)) {
      e->face = 1;
      gkEne03_SetWallMatrix(e->matrix, e->face);
      w->flg |= kOnSurface;
      w->py = to.y;
    }
    // The bit is cleared whether or not a ceiling was found, because later code compares type with
    // 0 and 1: type 3 becomes 1 here.
    w->type &= ~0x2;
  }
  // Reached without the ceiling bit or when the upward line hit nothing within 999 units. The
  // height is left as it was.
  if (!(w->flg & kOnSurface)) {
    e->face = 0;
    w->flg |= kOnSurface;
  }
  return true;
}

// The shadow and its effect id; false after a report.
bool en23_shadow(ORVEK_ENEMY_WORK* w) {
  // The flag is set after the shadow and its id both succeed, so a repeated call makes no second
  // shadow, while a failed one can be tried again.
  if (w->flg & kShadowMade) return true;
  const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start);
  if (!shadow) {
    report(w, "gkSetShadow (en23)");
    return false;
  }
  const auto set_id = module_slot<En23EffectId>(4);
  if (!set_id) {
    report(w, "gkEne23_Init: eff[sdw].id = 258");
    return false;
  }
  const std::int32_t slot = shadow(kEn23ShadowList, w, 0, 16.0f, 18.0f, 18.0f);
  if (slot < 0) {
    report(w, "gkEne23_Init: gkSetShadow -1 (eff[-1].id)");
    return false;
  }
  set_id(slot, 258);
  w->flg |= kShadowMade;
  return true;
}

// The variant, the part table, the hidden parts, the room flag and, for
// type 0, its own model with the breathing shapes.
void en23_body(ORVEK_ENEMY_WORK* w) {
  w->stflg &= ~0x8u;
  // The variant bit has to be removed before the part table is chosen and type is compared below:
  // type 5 becomes 1, type 4 becomes 0. The wall radius of 13 replaces the 14 set by the init.
  if (w->type & 0x4) {
    w->stflg |= 0x8u;
    w->wall_r = 13.0f;
    w->type &= ~0x4;
    w->flg = (w->flg & ~0x60u) | kSlow;
  } else {
    w->flg &= ~kSlow;
  }
  family_work::capsule_tbl(*w) = part_table(w->type);
  gkEne03_HideParts(w, 1, 0);
  if (w->type == 1) gkEne03_HideParts(w, 8, 1);
  gkEne03_SetModelFlg(w, ~0x3u, 0);
  if (const auto room_flag = module_slot<En23RoomFlag>(8))
    room_flag(0, 0x1);
  else
    report(w, "sys->rm_flg (en23)");
  if (w->type != 0) return;
  const auto select = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_select_model);
  if (!select) {
    report(w, "epw->mlwP = epw->mdl (en23)");
    return;
  }
  if (!select(w, w, 0)) {
    report(w, "gkEne23_Init: mlwP = mdl");
    return;
  }
  const auto shapes = module_slot<En23ShapePair>(10);
  if (!shapes) {
    report(w, "gkEne23_Init: obj_a/obj_b");
    return;
  }
  shapes(w, 0, 1);
  // This bit switches on the breathing step of the tick. It is set last, once the model and its
  // two shapes are in place.
  w->mdflg |= 0x2;
  w->shp_ct = 0.0f;
}

}  // namespace

// Any type other than 1 gets the type 0 rows. The length isn't returned, so a reader has to stop
// at the row of zeros.
const void* part_table(std::int32_t type) { return type == 1 ? kEn23PartsType1[0] : kEn23PartsType0[0]; }

// Puts the work back into move state 1 with the hit bit cleared. The wait is shortened by 20 but
// not below zero: 45 becomes 25, 12 becomes 0.
void return_to_move(ORVEK_ENEMY_WORK* w) {
  w->flg &= ~kHit;
  set_modes(w, 1, 1, 1, 0);
  if (ORVEK_EN23_EXP* e = ext(w)) e->wait = std::max(e->wait - 20, 0);
}

}  // namespace en23

// The state routine runs first, then the motion step, then the steps that depend on the new pose,
// so a motion started by a state is already stepped in the same tick.
void gkEne23(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w) return;
  // Mode 0 is exempt because its init is what creates the record.
  if (w->mode0 != 0 && !w->exp0) {
    report(w, "gkEne23: exp0 fehlt");
    return;
  }
  w->flg &= ~0x100u;
  if (w->mode0 > 5) {
    report(w, "gkEne23_Mode0[mode0]");
    return;
  }
  switch (w->mode0) {
    case 0: gkEne23_Init(w); break;
    case 1: gkEne23_Move(w); break;
    case 3: gkEne23_Damage(w); break;
    case 4: gkEne23_Dead(w); break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        report(w, "gkEne_Event (en23)");
      break;
    // Mode 2 does nothing of its own, but the motion step and everything after it still run.
    default: break;
  }
  // Checked again because an init that failed in this very tick leaves exp0 null, and the steps
  // below need the record.
  if (!w->exp0 || !w->svc) return;
  const auto step_motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!step_motion) {
    report(w, "gkSetMotion (en23)");
    return;
  }
  step_motion(w, w->mtn_add, w->mtn_md);
  if (family_work::calc_flg(*w) == 0) en23_sounds(w);
  en23_after_motion(w, ext(w));
}

void gkEne23_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w) return;
  w->mdflg |= 0x4;
  w->wall_r = 14.0f;
  // Clears the two bits the damage check tests, so a new work starts with no pending hit.
  w->flg = (w->flg & ~0x6u) | 0x1078u;
  w->family_196 = 20.0f;
  w->wall_h = 15.0f;
  w->family_204 = 8.0f;
  family_work::mirror_tbl(*w) = kEn23SwapTable;
  w->hokan_rate = 0x10000;
  w->hokan_count = 0;
  w->mtn_no = 0;
  w->mtn_md = 0;
  w->mtn_add = 0x10000;
  w->frm_no = 0;
  const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!calc) {
    report(w, "gkCalcModel (en23)");
    return;
  }
  calc(w);
  // Set before the record is made: if that fails, the next tick finds mode 1 without a record and
  // reports it instead of running the init again.
  set_modes(w, 1, 1, 1, 0);
  // An existing record is kept, so a second init spawns no further pieces.
  if (!w->exp0 && !en23_make_record(w)) return;
  ORVEK_EN23_EXP* e = ext(w);
  e->radius_target = 14.0f;
  e->slide = 10.4f;
  float u = 0;
  if (!draw(w, u)) return;
  // A wait of 30 to 59 for u from 0 to just below 1; u = 0.5 gives 45.
  e->wait = 30 + static_cast<std::int32_t>(30.0f * u);
  std::int32_t mode = 0;
  const auto game_mode = module_slot<En23GameMode>(2);
  if (!game_mode || !game_mode(&mode)) {
    report(w, "gkEne23_Init: sys->gm_mode");
    return;
  }
  // Tests the bit rather than the value, since the ceiling and variant bits are still in type
  // here: type 5 counts as type 1 and gets 150, or 110 in mode 2.
  if (w->type & 1) {
    w->hp = mode == 2 ? 110 : 150;
  } else {
    w->hp = mode == 2 ? 160 : 250;
    e->back_hp = mode == 2 ? 50 : 100;
  }
  if (!en23_gather_brood(w, e)) return;
  if (!en23_first_surface(w, e)) return;
  // Done after the surface is found, which may have raised the body to the ceiling. The previous
  // position then equals the current one, and the first floor line doesn't start from a stale
  // point.
  w->opx = w->px, w->opy = w->py, w->opz = w->pz;
  e->wall = gkEne03_GetWall(w, e->matrix);
  std::memcpy(family_work::joint_list(*w), kEn23Joints, sizeof kEn23Joints);
  w->mdflg &= ~0x20u;
  if (!en23_shadow(w)) return;
  en23_body(w);
}

// The brain runs first and the chosen move after it, in the same tick. A type or mode2 out of
// range returns early and so skips the damage check as well.
void gkEne23_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en23;
  if (!w || !w->exp0) return;
  if (w->mode1 == 1) {
    if (w->type == 0) {
      gkEne23_Brain(w, 0);
    } else if (w->type == 1) {
      gkEne23_Brain(w, 1);
    } else {
      report(w, "gkEne23_BrainType[type]");
      return;
    }
  }
  // Tested again because the brain may have taken the work out of the move state.
  if (w->mode0 == 1) {
    if (w->mode2 > 12) {
      report(w, "gkEne23_MoveMode2[mode2]");
      return;
    }
    switch (w->mode2) {
      case 0: gkEne23_MV00(w); break;
      case 1: gkEne23_MV01(w); break;
      case 2: gkEne23_MV02(w, 0); break;
      case 3: gkEne23_MV02(w, 1); break;
      case 5: gkEne23_MV05(w); break;
      case 6: gkEne23_MV06(w); break;
      case 9: gkEne23_MV09(w); break;
      case 10: gkEne23_MV10(w); break;
      case 11: gkEne23_MV11(w); break;
      case 12: gkEne23_MV12(w); break;
      // Values 4, 7 and 8 pass the range check but have no move, so nothing happens for them and
      // no report is made.
      default: break;
    }
  }
  // The damage check needs the hit bit set and the other bit of 0x6 clear; with both set, the hit
  // is not handled here.
  if ((w->flg & 0x6u) == kHit) gkEne23_DamageCheck(w);
}
