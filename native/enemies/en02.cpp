// Family 02's per-tick routine, its init with the children and the mobile
// wall, the brain (warps and the choice of strike), the buried travel, the
// short pause out of the sand, the camera shake and the frame sounds.
#include "enemies/en02.h"

#include "bridge/zonzon_services.h"
#include "enemies/en02_support.h"
#include "enemies/zonzon_sound.h"

namespace en02 {
namespace {

// The body capsules: joint a, joint b, radius.
constexpr std::int16_t kCapsules[11][3] = {{1, 2, 55}, {2, 3, 55}, {3, 4, 55},  {4, 5, 55},
                                           {5, 6, 55}, {6, 7, 55}, {7, 8, 55},  {8, 9, 55},
                                           {9, 10, 55}, {10, 11, 55}, {11, 11, 55}};
// Copied into the work's joint list by gkEne02_Init.
constexpr std::uint8_t kJointBytes[8] = {11, 9, 7, 5, 4, 3, 2, 1};

// One sound cue: code plays when the motion shows this frame. effect chooses gkEne_CallEffectSE
// over gkEne_CallSE.
struct FrameSound {
  std::int32_t motion, frame, code;
  bool effect;
};
constexpr FrameSound kFrameSounds[] = {
    {1, 7, 0x11303, false},     {2, 6, 0x1011306, false},   {2, 22, 0x11305, false},   {2, 52, 0x11305, false},
    {3, 23, 0x11304, true},     {6, 1, 0x1001308, false},   {8, 1, 0x1001309, false},  {8, 86, 0x130a, false},
    {8, 117, 0x130a, false},    {11, 1, 0x101130b, false},  {11, 167, 0x130a, false},  {11, 263, 0x11315, false},
    {11, 284, 0x11315, true},   {11, 320, 0x11304, false},  {14, 1, 0x11303, false},   {16, 9, 0x11304, true},
    {17, 1, 0x1130c, true},     {17, 97, 0x1130d, true},
};

// The mouth, the ring and the sixteen rocks the init makes (those not yet
// made); false after a report.
bool make_children(ORVEK_ENEMY_WORK* w, ORVEK_EN02* e) {
  // Both slots are used without a test here, so make_record has to check them before it calls
  // this.
  const auto spawn = en02_slot<SpawnChild>(0);
  const auto pair = en02_slot<ModelPair>(2);
  ORVEK_ENEMY_SPAWN record{};
  record.flg = 0x8001u;
  record.id = 31;
  const auto child = [&](std::int32_t set, std::uint16_t type, const char* full) -> ORVEK_ENEMY_WORK* {
    ORVEK_ENEMY_WORK* c = spawn(w, &record, set);
    if (!c) {
      en02_report(w, full);
      return nullptr;
    }
    c->type = type;
    // Each child points back to this work through lkwkp, the only link from child to parent set
    // here.
    c->lkwkp = w;
    return c;
  };
  // A child is stored as soon as it is made and skipped when present, so a second call would fill
  // only the gaps and make no duplicates.
  if (!e->maul) {
    e->maul = child(5, 0, "gkEne02_Init: ene[] voll (Maul)");
    if (!e->maul) return false;
    pair(e->maul, 0, 1);
  }
  if (!e->ring) {
    e->ring = child(4, 1, "gkEne02_Init: ene[] voll (Ring)");
    if (!e->ring) return false;
  }
  for (ORVEK_ENEMY_WORK*& rock : e->felsen) {
    if (rock) continue;
    rock = child(1, 2, "gkEne02_Init: ene[] voll (Felsen)");
    if (!rock) return false;
  }
  return true;
}

// The init's record, children, child routine and mobile wall; false after a
// report.
bool make_record(ORVEK_ENEMY_WORK* w) {
  // Every service and slot is looked up and tested before the allocation, so a missing one is
  // reported while the work still has no record, children or wall.
  const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
  const auto wall_add = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_add);
  const auto wall_write = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::mwal_write);
  const auto set_call = orvek_shared_service(&ORVEK_ZONZON_SERVICES::set_dispatch_slot);
  if (!alloc) return en02_report(w, "gkEne_CallocWork (en02)"), false;
  if (!en02_slot<SpawnChild>(0)) return en02_report(w, "gkEne02_Init: eneset.c:170 Kindwork"), false;
  if (!en02_slot<ModelPair>(2)) return en02_report(w, "gkEne02_Init: obj_a/obj_b (mdl[5]/mdl[6])"), false;
  if (!wall_add) return en02_report(w, "gkEne02_Init: sys->mwalp[sys->mwal_n]"), false;
  if (!wall_write) return en02_report(w, "gkEne02_Init: sys->mwalp Felder"), false;
  if (!set_call) return en02_report(w, "gkEne_SetCallFunc(gkEne02sub, 31)"), false;
  w->exp0 = alloc(kEn02RecordSize);
  if (!w->exp0) return en02_report(w, "gkEne02_Init: EXP-Budget erschoepft"), false;
  ORVEK_EN02* e = ext(w);
  // -1 stands for no mobile wall until wall_add has given an index.
  e->mwal_no = -1;
  if (!make_children(w, e)) return false;
  // Id 31 is the id the children were spawned with, so this routine is the one that serves them.
  set_call(31, &gkEne02sub);
  const std::int32_t n = wall_add();
  if (n < 0) return en02_report(w, "gkEne02_Init: sys->mwalp erschoepft"), false;
  e->mwal_no = n;
  ORVEK_WALL wall{};
  wall.shape = 3;
  wall.width = 10.0f;
  wall_write(n, &wall);
  return true;
}

// The front probe: false when a wall lies 0, 10, 20 or 30 units ahead.
bool front_free(ORVEK_ENEMY_WORK* w, decltype(ORVEK_ENEMY_SERVICES::wall_in_way) wall) {
  // The first probe is at the creature's own position and the search stops at the first wall
  // found.
  for (int i = 0; i < 4; ++i) {
    const NJS_VECTOR at = ahead(w, 10.0f * static_cast<float>(i));
    if (wall(&at, 0, 10.0f, 5.0f)) return false;
  }
  return true;
}

// The brain's warp check: when the player stands on a warp floor not used
// last, the creature moves 40 units ahead of the player (along the player's
// heading for group 0, the floor's angle for group 1) and turns to face them.
void warp_check(ORVEK_ENEMY_WORK* w, ORVEK_EN02* e, const Player& p) {
  const auto find = en02_slot<WarpFloor>(8);
  if (!find) {
    en02_report(w, "gkCheckFloorEnemy (en02 WarpCheck)");
    return;
  }
  ORVEK_WALL floor{};
  std::int32_t index = -1;
  if (find(w->flr_no, p.px, p.pz, &floor, &index) && index != e->warp_floor && floor.kind == 2) {
    e->warp_floor = index;
    // Both cases place the creature 40 units from the player along some heading, then give it that
    // heading plus 0x8000, half a turn, so that it looks back. Only x and z change. Any other
    // group moves nothing, yet its floor index has been stored.
    if (floor.group1 == 0) {
      const NJS_VECTOR at = ahead({p.px, p.py, p.pz}, p.ay, 40.0f);
      w->px = at.x;
      w->pz = at.z;
      w->ay = s16(std::int64_t{p.ay} + 0x8000);
    } else if (floor.group1 == 1) {
      // With 0x8000 as half a turn, 1820 is about ten degrees, so group2 counts in tens of
      // degrees. A 9 gives 16380, close to a quarter turn; a 19 gives 34580, which wraps to
      // -30956.
      const std::int32_t a = s16(std::int64_t{floor.group2} * 1820);
      const NJS_VECTOR at = ahead({p.px, p.py, p.pz}, a, 40.0f);
      w->px = at.x;
      w->pz = at.z;
      w->ay = s16(std::int64_t{a} + 0x8000);
    }
    return;
  }
  e->warp_floor = -1;
}

// The buried travel's rumble: started when it is not playing, else panned
// to the creature.
void rumble(ORVEK_ENEMY_WORK* w) {
  const auto playing = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_se_playing);
  if (!playing) return en02_report(w, "ChechPlayEnemySe (en02 MV00)");
  const auto current = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_current);
  if (!current) return en02_report(w, "sys->enow (en02 MV00)");
  const NJS_VECTOR at = pos(w);
  const std::int32_t enemy = current();
  // Starting the sound on every tick would restart it, so a sound already playing is only panned
  // to the new position.
  if (!playing(kRumble, enemy)) {
    gkEne_CallSEEx(w, &at, kRumble, 60);
    return;
  }
  const auto pan = en02_slot<SoundPan>(9);
  if (!pan) return en02_report(w, "gkEne_SetSEPan (en02 MV00)");
  pan(enemy, &at, kRumble);
}

}  // namespace
}  // namespace en02


float gkEne02_Length(float x, float y, float z) { return orvek::vector_length({x, y, z}); }

std::int32_t gkEne02_GetFrameCount(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t* count) {
  using namespace en02;
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) {
    en02_report(w, "epw->mnwP[mtn_no].frm_num (en02)");
    return 0;
  }
  // *count is written only on success, so a caller has to test the result before using it.
  const std::int32_t n = frames(w, motion);
  if (n <= 0) {
    en02_report(w, "epw->mnwP[mtn_no] fehlt (en02)");
    return 0;
  }
  *count = n;
  return 1;
}

std::int32_t gkEne02_SetVibration(ORVEK_ENEMY_WORK* w, std::int32_t a, std::int32_t b) {
  using namespace en02;
  const auto vibrate = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::vibration);
  if (!vibrate) {
    en02_report(w, "StartVibrationEx (en02)");
    return 0;
  }
  vibrate(a, b);
  return 1;
}

// One tick. mode0 picks the state, then the shared steps run in a fixed order: sand, motion,
// walls, model, contact radius, weapon, player control, camera and frame sounds. A missing motion,
// model or weapon service ends the tick at that point, so the later steps are skipped. Mode 2 has
// no state code but still runs the shared steps.
void gkEne02(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  if (!w) return;
  switch (w->mode0) {
    case 0: gkEne02_Init(w); break;
    case 1: gkEne02_Move(w); break;
    case 2: break;
    case 3: gkEne02_Damage(w); break;
    case 4: gkEne02_Dead(w); break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        en02_report(w, "gkEne_Event (en02)");
      break;
    default: en02_report(w, "gkEne02_Mode0 index"); return;
  }
  if (!(w->flg & kBuried)) gkEne02_ScheduleSand(w);
  const auto motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!motion) return en02_report(w, "gkSetMotion (en02)");
  motion(w, w->mtn_add, static_cast<std::int32_t>(mtn_flg(w)));
  if (w->flg & kWalls) {
    w->stflg &= ~0x1u;
    if (const auto walls = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::work_check_walls)) {
      // The walls are tested twice: first with radius 5 at a point 40 units off along the heading
      // line, then at the work's own place with its normal radius. The same offset is taken away
      // and added back, so a shift made by the first test carries over into the second.
      const float ar = w->wall_r;
      w->wall_r = 5.0f;
      const float s = 40.0f * sin_a(w->ay), c = 40.0f * cos_a(w->ay);
      w->px -= s;
      w->pz -= c;
      walls(w);
      w->px += s;
      w->pz += c;
      w->wall_r = ar;
      walls(w);
    } else {
      en02_report(w, "gkCheckWall (en02)");
    }
  }
  const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel);
  if (!calc) return en02_report(w, "gkCalcModel (en02)");
  calc(w);
  ORVEK_EN02* e = ext(w);
  // Buried, the radius is 0. Otherwise it closes a sixteenth of the gap to its goal each tick:
  // from 10 with a goal of 26 it goes to 11, so it grows smoothly after the creature surfaces.
  if (w->flg & kBuried)
    w->car = 0.0f;
  else if (e)
    w->car += (e->ene_r_goal - w->car) * 0.0625f;
  const auto weapon = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetWeponAtr);
  if (!weapon) return en02_report(w, "gkEne_SetWeponAtr (en02)");
  weapon(w, 11, 3, 10.0f);
  // Player control and camera shake need the record, so they wait until the init has made it. In
  // event mode the shake is left out.
  if (e) {
    gkEne02_PlayerControl(w);
    if (w->mode0 != 5) gkEne02_CameraShake(w);
  }
  // Comes last so that the sounds match the frame the motion step has just reached.
  gkEne02_FrameSE(w);
}

void gkEne02_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  w->flg2 |= 0x1;
  w->flg = (w->flg | 0x100018u) & ~(kVulnerable | kHit | kDead);
  w->wall_r = 15.0f;
  w->wall_h = 10.0f;
  w->car = 10.0f;
  family_work::car_h(*w) = 10.0f;
  const auto mode = en02_slot<GameMode>(3);
  std::int32_t gm = 0;
  // Returns before the modes are set, so mode0 stays 0 and the init runs again on the next tick.
  if (!mode || !mode(&gm)) return en02_report(w, "gkEne02_Init: sys->gm_mode");
  w->hp = gm == 2 ? 200 : 300;
  mtn_flg(w) |= 0x20;
  en02_modes(w, 1, 0, 0, 0);
  // The record, children and wall are made only when there is no record yet; a repeated init just
  // resets the values. When making them fails, the return comes before e is used.
  if (!w->exp0 && !make_record(w)) return;
  ORVEK_EN02* e = ext(w);
  // A count of 1 rules out the move 2 strike at first: one move 3 strike has to bring it to 0.
  e->attack_ct = 1;
  e->warp_floor = -1;
  e->ene_r_goal = 10.0f;
  w->mdflg &= ~0x20u;
  w->flg &= ~(kShakeHeld | kBuriedMark);
  family_work::capsule_tbl(*w) = kCapsules;
  for (int i = 0; i < 8; ++i) family_work::joint_list(*w)[i] = kJointBytes[i];
  family_work::joint_count(*w) = 11;
  const auto model_flag = en02_slot<PlayerModelFlag>(7);
  if (!model_flag || !model_flag(1)) en02_report(w, "plp->mdflg &= ~0x1 (en02.c:844)");
  Player p{};
  if (!en02_read_player(w, p)) return;
  p.stflg &= ~(0x1000000u | 0x8u);
  en02_write_player(w, p);
}

void gkEne02_Move(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  // The brain runs before the move, so a strike it chooses starts in the same tick. mode1 becomes
  // 1 when the first count of gkEne02_MV00 runs out, and choosing a strike sets it back to 0.
  if (w->mode1 == 1) gkEne02_BR00(w);
  switch (w->mode2) {
    case 0:
    case 1: gkEne02_MV00(w); break;
    case 2: gkEne02_MV02(w); break;
    case 3: gkEne02_MV03(w); break;
    case 4: gkEne02_MV04(w); break;
    case 5: gkEne02_MV05(w); break;
    default: en02_report(w, "gkEne02_MoveMode2 index"); break;
  }
  // Tested after the move, so flags the move has just changed already count. A dead creature takes
  // no more hits.
  if ((w->flg & kHit) && !(w->flg & kDead)) gkEne02_HitCheck(w, true);
}

// Picks motion 4 or 5 at random, plays it for its length and goes on to move 4.
void gkEne02_MV05(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  if (w->mode3 == 0) {
    w->flg |= kOut | kShown;
    w->frm_no = 0;
    w->mtn_add = 0x10000;
    float u = 0.0f;
    if (!en02_draw(w, u)) return;
    w->mtn_no = u > 0.5f ? 4 : 5;
    std::int32_t c = 0;
    if (!gkEne02_GetFrameCount(w, w->mtn_no, &c)) return;
    // Set only after the draw and the frame count have succeeded; a failure leaves mode3 at 0 and
    // the setup is repeated on the next tick.
    w->mode3 = 1;
    w->ct0 = c - 1;
  }
  if (en02_count_down(w->ct0)) en02_modes(w, 1, 0, 4, 0);
}

void gkEne02_BR00(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  ORVEK_EN02* e = ext(w);
  Player p{};
  if (!en02_read_player(w, p)) return;
  // Decisions are made only while buried, and none while the player's mode0 is 6.
  if (!(w->flg & kBuried) || p.mode0 == 6 || !e) return;
  warp_check(w, e, p);
  const auto wall = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::wall_in_way);
  if (!wall) return en02_report(w, "gkCheckWallType (en02 BR00)");
  const bool free = front_free(w, wall);
  // attack_ct is the number of move 3 strikes still due before a move 2 strike. At 0, with no wall
  // ahead and the player in reach, move 2 starts and a new count is drawn.
  if (e->attack_ct == 0 && free && reach(w, p, 20.0f) < 20.0f) {
    en02_modes(w, w->mode0, 0, 2, 0);
    float u = 0.0f;
    // A weak player can draw 0, so another move 2 may follow at once. For u = 0.2 the count is 0
    // at 40 hit points or less and 1 above that; for u = 0.9 it is 2 in both cases.
    if (p.hp <= 40) {
      if (en02_draw(w, u)) e->attack_ct = static_cast<std::int32_t>(3.0f * u);
    } else if (en02_draw(w, u)) {
      e->attack_ct = 1 + static_cast<std::int32_t>(2.0f * u);
    }
    return;
  }
  if (!free) return;
  if (reach(w, p, 30.0f) < 23.0f) {
    en02_modes(w, w->mode0, 0, 3, 0);
    if (e->attack_ct != 0) --e->attack_ct;
  }
}

// Buried travel. The creature eases toward the player with a swinging heading while three counts
// run: ct0 until the brain is let in, ct1 until the swing changes side, ct2 until the creature
// swings round.
void gkEne02_MV00(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  ORVEK_EN02* e = ext(w);
  if (w->mode3 == 0) {
    const auto room = en02_slot<RoomFlag>(4);
    if (!room) return en02_report(w, "sys->rm_flg (en02 MV00)");
    room(0, 1);
    w->mtn_no = 1;
    w->frm_no = 0;
    // The motion is held at frame 0 while buried.
    w->mtn_add = 0;
    w->flg = (w->flg & ~(kOut | kShown)) | 0x188000u;
    float u = 0.0f, v = 0.0f;
    if (!en02_draw(w, u) || !en02_draw(w, v)) return;
    // For u from 0 up to 1 this gives 40 to 69, the shortest time underground before the brain may
    // choose a strike.
    w->ct0 = 40 + static_cast<std::int32_t>(30.0f * u);
    w->ct1 = 0;
    w->ct2 = 60 + static_cast<std::int32_t>(20.0f * v);
    family_work::dir_ax(*w) = 5461;
    if (e) e->shake = 0.3f;
    w->mode3 = 1;
  }
  Player p{};
  if (!en02_read_player(w, p)) return;
  std::int32_t& dir_ax = family_work::dir_ax(*w);
  std::int32_t& dir_ay = family_work::dir_ay(*w);
  // The point brought to the player lies 40 units ahead when move 2 is next and 5 otherwise, so
  // the creature keeps its distance before that strike.
  const float d = (e && e->attack_ct == 0) ? 40.0f : 5.0f;
  const NJS_VECTOR t = ahead(w, d);
  // Moves by a sixteenth of the gap each tick: a gap of 32 gives a step of 2, so it slows down as
  // it closes in.
  w->px += (p.px - t.x) * 0.0625f;
  w->pz += (p.pz - t.z) * 0.0625f;
  dir_ay = gkEne_GetVectorAngle(t.x - p.px, t.z - p.pz);
  // The difference is wrapped to 16 bits before the division, so the turn takes the short way.
  // From 32000 toward -32000 the raw difference of -64000 becomes 1536, and the heading gains 96
  // instead of turning nearly all the way round.
  w->ay = s16(std::int64_t{w->ay} + s16(std::int64_t{dir_ay} + dir_ax - w->ay) / 16);
  if (en02_count_down(w->ct0)) w->mode1 = 1;
  if (en02_count_down(w->ct1)) {
    w->ct1 = 8;
    dir_ax = -dir_ax;
  }
  if (en02_count_down(w->ct2)) {
    // The point 40 units ahead is taken with the old heading and kept fixed. The creature is then
    // set 40 units behind it on the new heading, so it changes sides around that point.
    NJS_VECTOR pivot = ahead(w, 40.0f);
    w->ay = s16(std::int64_t{dir_ay} + 0x8000);
    const NJS_VECTOR back = ahead(pivot, w->ay, -40.0f);
    w->px = back.x;
    w->pz = back.z;
    float u = 0.0f;
    if (!en02_draw(w, u)) return;
    w->ct2 = 20 + static_cast<std::int32_t>(20.0f * u);
  }
  rumble(w);
}

void gkEne02_CameraShake(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  ORVEK_EN02* e = ext(w);
  const auto offset = en02_slot<CameraOffset>(5);
  if (!offset) return en02_report(w, "cam.ofx/ofy/ofz (en02)");
  const auto shake = [&] {
    float o[3]{};
    for (float& v : o) {
      float u = 0.0f;
      if (!en02_draw(w, u)) return false;
      // Centres the offset on zero: with shake 0.3, u = 0 gives -0.15 and u = 0.5 gives 0. The
      // three axes draw separately, and a failed draw leaves the camera offset untouched.
      v = e->shake * u - e->shake / 2.0f;
    }
    offset(o[0], o[1], o[2]);
    return true;
  };
  // While the hold flag is set the strength stays as it is. Otherwise it loses a tenth per tick,
  // so 0.3 drops under 0.01 after 33 ticks and the offset is then set to zero.
  if (w->flg & kShakeHeld) {
    shake();
  } else if (e->shake > 0.01f) {
    if (shake()) e->shake *= 0.9f;
  } else {
    offset(0.0f, 0.0f, 0.0f);
  }
}

void gkEne02_FrameSE(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  if (w->mtn_grp != 0) return;
  const std::int32_t f = whole_frame(w);
  const NJS_VECTOR at = pos(w);
  // The whole table is scanned, so several cues on one frame would all play. It has no cue on
  // frame 0, so the held frame of the buried travel stays silent here.
  for (const FrameSound& s : kFrameSounds) {
    if (s.motion != w->mtn_no || s.frame != f) continue;
    if (s.effect)
      gkEne_CallEffectSE(&at, s.code);
    else
      gkEne_CallSE(w, &at, s.code);
  }
}
