// Family 03's records and tables, its init (the group, the leader, the legs
// and the small crawlers, the hit points, the surface it starts on, the
// shadow), the per-tick routine with its sounds, the body's collisions and
// the small helpers its states share.
#include <bit>
#include <cstring>

#include "enemies/en03_support.h"
#include "enemies/zonzon_hits.h"
#include "enemies/zonzon_sound.h"

namespace en03 {
namespace {

// Hit shapes: joint a, joint b, radius in tenths; a sphere (a == b) is
// followed by its offset in tenths; radius 0 ends the table.
constexpr std::int16_t kEn03ShapesType0[] = {
    1,  1,  16, 0,  0,  -20, 1,  1,  11, 0,  0,  -38, 2,  2,  30, 0,  15, 20, 7,  8,  3,  8,  9,  3,
    10, 11, 3,  11, 12, 3,   13, 14, 3,  14, 15, 3,   16, 17, 3,  17, 18, 3,  19, 20, 3,  20, 21, 3,
    22, 23, 3,  23, 24, 3,   25, 26, 3,  26, 27, 3,   28, 29, 3,  29, 30, 3,  0,  0,  0};
// The same list as type 0 without the sphere at joint 2. gkEne03_Init hides part 2 for the types
// that use this table, so the two choices must stay in step. Read in threes, the first entries
// give a sphere of radius 1.6 at joint 1, moved by (0, 0, -2.0).
constexpr std::int16_t kEn03ShapesType1[] = {
    1,  1,  16, 0,  0,  -20, 1,  1,  11, 0,  0,  -38, 7,  8,  3,  8,  9,  3,  10, 11, 3,  11, 12, 3,
    13, 14, 3,  14, 15, 3,   16, 17, 3,  17, 18, 3,   19, 20, 3,  20, 21, 3,  22, 23, 3,  23, 24, 3,
    25, 26, 3,  26, 27, 3,   28, 29, 3,  29, 30, 3,   0,  0,  0};

// The map is its own inverse: 7 gives 10 and 10 gives 7. A changed entry needs its partner changed
// too.
constexpr std::uint8_t kEn03Mirror[37] = {0,  1,  2,  5,  6,  3,  4,  10, 11, 12, 7,  8,  9,  16, 17, 18, 13, 14, 15,
                                          22, 23, 24, 19, 20, 21, 28, 29, 30, 25, 26, 27, 33, 34, 31, 32, 36, 35};
constexpr std::uint8_t kEn03Joints[8] = {1, 5, 12, 30, 9, 27, 32, 34};
constexpr std::uint8_t kEn03ShadowList[] = {1, 12, 30, 9, 27, 255};

// Hit points by game mode (0 other than 2, 1 for 2) and the draw's band.
struct HitPoints {
  std::int32_t hp, lower;
};
// The row is the game mode's, the column comes from hit_point_band. In every column the second row
// is lower than the first in both values.
constexpr HitPoints kEn03HitPoints[2][5] = {{{130, 50}, {150, 70}, {150, 70}, {180, 90}, {180, 90}},
                                            {{90, 30}, {110, 50}, {130, 60}, {130, 60}, {150, 70}}};
// For a draw of 0 to 15 the bands take 5, 3, 3, 2 and 3 of the sixteen values, so the first band
// is the likeliest. A draw of 11 falls into band 3.
constexpr std::int32_t hit_point_band(std::int32_t r) { return r <= 4 ? 0 : r <= 7 ? 1 : r <= 10 ? 2 : r <= 12 ? 3 : 4; }

// Motion sound cues: the frames of a motion at which a sound plays.
struct Cue {
  std::int32_t motion;
  // Places past count are zero filled, and 0 is also a real cue frame, so a reader must go by
  // count and not look for an end mark.
  std::int32_t frames[4];
  std::int32_t count;
  std::int32_t sound;
};
// A motion may have several rows when its sounds differ: motion 44 plays 74519 at frame 15 and
// 74501 at frame 43. The search therefore has to run through the whole table.
constexpr Cue kEn03Cues[] = {
    {1, {0, 9, 14}, 3, 74499},      {31, {0, 9, 14}, 3, 74499},     {2, {8, 20, 28, 34}, 4, 74499},
    {3, {8, 20, 28, 34}, 4, 74499}, {32, {8, 20, 28, 34}, 4, 74499}, {33, {8, 20, 28, 34}, 4, 74499},
    {4, {0, 7}, 2, 74499},          {37, {0, 7}, 2, 74499},         {6, {7, 13, 18}, 3, 74499},
    {7, {7, 13, 18}, 3, 74499},     {40, {2, 6}, 2, 74499},         {8, {10}, 1, 74500},
    {9, {20}, 1, 74501},            {25, {35, 50}, 2, 74501},       {44, {15}, 1, 74519},
    {44, {43}, 1, 74501},           {55, {185, 195, 210}, 3, 74501}, {10, {30}, 1, 74502},
    {46, {20}, 1, 74502},           {15, {0}, 1, 74510},            {41, {13}, 1, 74517},
    {49, {1}, 1, 74518},            {18, {0}, 1, 8978},             {23, {10}, 1, 8978},
    {22, {0}, 1, 8980},
};

// The blood pool's parameters as the pool service reads them.
struct PoolRecord {
  float values[12];
  std::int32_t steps[4];
};
constexpr PoolRecord kEn03Pool = {{0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.07f, 0.4f, 0.1f, 0.4f, 0.3f, 0.2f, 0.0f},
                                  {3, 6, 9, 12}};
// Twelve floats and four 32-bit integers make 48 + 16 = 64 bytes. The record goes to the pool
// service by address, so its layout has to stay fixed.
static_assert(sizeof(PoolRecord) == 64);

// Root offset tables in the body frame, one row per whole frame. The rows
// the motions are known by are exact; the rows between them are placeholders
// that run smoothly through them until a library supplies its own.
constexpr float kLeap0[13][3] = {{0, 0, 0},           {0, -0.16f, 0.04f},       {0, -0.3166f, 0.0733f},
                                 {0, -0.18f, 0.01f},  {0, -0.04f, -0.06f},      {0, 0.1f, -0.13f},
                                 {0, 0.23f, -0.2f},   {0, 0.36f, -0.3f},        {0, 0.4867f, -0.4112f},
                                 {0, 0.35f, -0.39f},  {0, 0.2f, -0.38f},        {0, 0.06f, -0.36f},
                                 {0, -0.0863f, -0.3481f}};
constexpr float kLeap1[10][3] = {{0, 0, 0},         {0, -0.2f, 0.05f},  {0, -0.3f, 0.07f}, {0, -0.1f, -0.05f},
                                 {0, 0.1f, -0.2f},  {0, 0.3f, -0.35f},  {0, 0.45f, -0.4f}, {0, 0.25f, -0.38f},
                                 {0, 0.05f, -0.36f}, {0, -0.08f, -0.34f}};
constexpr float kRecover0[20][3] = {
    {0, 0, 0},          {0, -0.14f, -0.08f}, {0, -0.28f, -0.15f}, {0, -0.41f, -0.23f}, {0, -0.55f, -0.3f},
    {0, -0.6773f, -0.3774f}, {0, -0.6f, -0.34f}, {0, -0.53f, -0.3f}, {0, -0.46f, -0.26f}, {0, -0.39f, -0.23f},
    {0, -0.32f, -0.19f}, {0, -0.25f, -0.16f}, {0, -0.19f, -0.13f}, {0, -0.13f, -0.1f}, {0, -0.08f, -0.08f},
    {0, -0.04f, -0.06f}, {0, -0.01f, -0.05f}, {0, 0.01f, -0.04f},  {0, 0.03f, -0.03f},  {0, 0.0426f, -0.0253f}};
// Thirty zero rows: a recovery of this type gets no root movement from the table, yet its frames
// still lie inside it.
constexpr float kRecover1[30][3] = {};
// Rows without an initializer are zero, so here only frames 1 to 4 carry an offset and frames 5 to
// 24 add nothing. The tables for reactions 8 and 9 are filled out in the same way.
constexpr float kDeath0[25][3] = {{0, 0, 0},       {0, 0.65f, 0.03f}, {0, 1.3f, 0.05f}, {0, 1.95f, 0.08f},
                                  {0, 2.592f, 0.1037f}};
constexpr float kReaction2[45][3] = {};
constexpr float kReaction8[16][3] = {{0, 0, 0},           {0, -0.08f, -0.33f}, {0, -0.17f, -0.66f},
                                     {0, -0.25f, -0.99f}, {0, -0.34f, -1.33f}, {0, -0.42f, -1.66f},
                                     {0, -0.51f, -1.99f}, {0, -0.59f, -2.32f}, {0, -0.68f, -2.65f},
                                     {0, -0.76f, -2.98f}, {0, -0.85f, -3.31f}, {0, -0.93f, -3.64f},
                                     {0, -1.0169f, -3.9754f}};
constexpr float kReaction9[16][3] = {{0, 0, 0}, {0, 0.29f, 0.51f}, {0, 0.58f, 1.02f}, {0, 0.87f, 1.53f},
                                     {0, 1.16f, 2.0394f}};

// Creates a child through slot 0; null after the report naming the child.
ORVEK_ENEMY_WORK* make_child(ORVEK_ENEMY_WORK* w, std::uint32_t flags, std::uint16_t id, std::int32_t model,
                             const char* missing, const char* full) {
  const auto spawn = module_slot<SpawnChild>(0);
  if (!spawn) {
    report(w, missing);
    return nullptr;
  }
  // Value-initialised, so every field of the spawn record except flg and id is handed over as
  // zero.
  ORVEK_ENEMY_SPAWN record{};
  record.flg = flags;
  record.id = id;
  ORVEK_ENEMY_WORK* child = spawn(w, &record, model);
  if (!child) report(w, full);
  return child;
}

// The first in-use crawler of the room that is not a leader.
ORVEK_ENEMY_WORK* first_crawler(ORVEK_ENEMY_WORK* w) {
  const auto count = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_count);
  const auto at = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::table_work);
  if (!count || !at) return nullptr;
  // At most 128 entries are looked at, whatever count the service gives. Table order decides which
  // crawler is found, and it may be the calling work itself.
  for (std::int32_t i = 0, n = std::min(count(), 128); i < n; ++i) {
    ORVEK_ENEMY_WORK* q = at(i);
    // A leader is in use with id 3 too; taking it would make a second
    // leader on the same group, and both would drive the held player.
    if (q && (q->flg & 0x1) && q->id == 3 && !(q->flg & kLeader)) return q;
  }
  return nullptr;
}

// Step 3 of the init: the record, the group, the leader and the children;
// false after a report.
bool make_records(ORVEK_ENEMY_WORK* w) {
  const auto alloc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::world_alloc);
  if (!alloc) {
    report(w, "gkEne_CallocWork (en03)");
    return false;
  }
  // Stored before the check, so exp0 stays null when the allocation fails. gkEne03_Init calls this
  // routine only while exp0 is null, which keeps a work that has its record from getting a second
  // set of children.
  w->exp0 = alloc(sizeof(ORVEK_EN03_EXP));
  if (!w->exp0) {
    report(w, "gkEne03_Init: EXP-Budget erschoepft");
    return false;
  }
  ORVEK_EN03_EXP* e = ext(w);
  ORVEK_ENEMY_WORK* first = first_crawler(w);
  if (!first) {
    report(w, "gkEne03_Init: kein Work mit id 3 in der ene-Liste");
    return false;
  }
  // The group is shared through the first crawler of the table: its exp1 is taken over when it is
  // there, and a new group record is allocated only when it is not. When that crawler is this
  // work, the assignment changes nothing.
  w->exp1 = first->exp1;
  if (!w->exp1) {
    w->exp1 = alloc(sizeof(ORVEK_EN03_GROUP));
    if (!w->exp1) {
      report(w, "gkEne03_Init: exp1-Budget erschoepft");
      return false;
    }
  }
  // The leader is found in the same way, through exp2 of the first crawler, so a crawler set up
  // after that one joins the existing leader instead of spawning another.
  ORVEK_ENEMY_WORK* leader = static_cast<ORVEK_ENEMY_WORK*>(first->exp2);
  if (!leader) {
    leader = make_child(w, 0x4008001u, 3, -1, "eneset.c:170 Kindwork (Anfuehrer) fehlt (en03)",
                        "gkEne03_Init: ene[] voll (Anfuehrer)");
    if (!leader) return false;
    leader->mdflg |= 0x21;
    // The leader gets the group record but no exp0 of its own. That is enough, because gkEne03
    // handles a leader before any code that needs exp0.
    leader->exp1 = w->exp1;
  }
  w->exp2 = leader;
  e->leader = leader;
  for (std::size_t j = 0; j < kEn03Legs; ++j) {
    ORVEK_ENEMY_WORK* leg =
        make_child(w, 0x8001u, 31, -1, "eneset.c:170 Kindwork (Bein) fehlt (en03)", "gkEne03_Init: ene[] voll (Bein)");
    if (!leg) return false;
    e->legs[j] = leg;
    leg->mdflg |= 0x21;
    // The first four legs get lkono 0, the others 1.
    leg->lkono = j >= 4 ? 1 : 0;
    leg->type = 0;
    leg->lkwkp = w;
    // The link lives inside this crawler's record and the leg keeps a pointer to it in exp1, so
    // the record must outlive its legs.
    e->leg_links[j] = {w, kLegJoints[j]};
    leg->exp1 = &e->leg_links[j];
  }
  const auto set_call = orvek_shared_service(&ORVEK_ZONZON_SERVICES::set_dispatch_slot);
  if (!set_call) {
    report(w, "gkEne_SetCallFunc(gkEne03s, 31)");
    return false;
  }
  // Slot 31 is the id the legs were spawned with, so this ties them to gkEne03s. Each crawler's
  // setup stores the same routine again, which changes nothing.
  set_call(31, &gkEne03s);
  for (std::size_t k = 0; k < kEn03Small; ++k) {
    ORVEK_ENEMY_WORK* small =
        make_child(w, 0x8001u, 24, 1, "eneset.c:170 Kindwork (EN24) fehlt (en03)", "gkEne03_Init: ene[] voll (EN24)");
    if (!small) return false;
    e->small[k] = small;
    small->lkwkp = w;
    small->lkono = 0;
  }
  return true;
}

// Steps 8 to 10: the surface the crawler starts on; false after a report.
bool first_surface(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP* e) {
  // The heading has to be in the matrix first: gkEne03_SetWallMatrix rebuilds the rotation from
  // the heading it finds there, and gkEne03_GetWall probes along the matrix's row 1.
  orvek::matrix_unit(e->matrix);
  orvek::matrix_rotate_y(e->matrix, w->ay);
  e->wall = -1;
  if (w->type & 0x2) {
    // The bit is a request for a ceiling start and is used up here. Left set, it would make a type
    // 0 crawler fail the type == 0 test in gkEne03_CollisionWalls.
    w->type &= ~0x2;
    const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
    if (!line) {
      report(w, "gkCollisionCheckLine (en03 Init)");
      return false;
    }
    const NJS_VECTOR from{w->px, w->py, w->pz};
    NJS_VECTOR to{w->px, w->py + 999.0f, w->pz}, normal{};
    std::int32_t number = 0;
    if (line(1, &from, &to, &normal, 0, 0, nullptr, &number)) {
      // The service's number is one above the wall index, so a number of 0 turns into -1, which
      // means no wall and leads to the floor start below.
      e->wall = number - 1;
      e->face = 1;
      gkEne03_SetWallMatrix(e->matrix, e->face);
      w->py = to.y;
    }
  }
  // Reached without a ceiling request and also when the probe upward found nothing. The wall may
  // still be -1 afterwards, and the crawler then starts in the air.
  if (e->wall < 0) {
    e->face = 0;
    e->wall = gkEne03_GetWall(w, e->matrix);
  }
  return true;
}

// Step 12: the shadow and its effect id; false after a report.
bool make_shadow(ORVEK_ENEMY_WORK* w) {
  // The flag is set only once the effect has its id, so a repeated call makes no second shadow
  // after a complete one.
  if (w->flg & kShadowMade) return true;
  const auto shadow = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::effect_slot_start);
  if (!shadow) {
    report(w, "gkSetShadow (en03)");
    return false;
  }
  const std::int32_t slot = shadow(kEn03ShadowList, w, 0, 8.0f, 9.0f, 9.0f);
  if (slot < 0) {
    report(w, "gkEne03_Init: eff[] voll (Schatten)");
    return false;
  }
  const auto set_id = module_slot<EffectId>(4);
  if (!set_id) {
    report(w, "eff[sdw].id (en03)");
    return false;
  }
  set_id(slot, 258);
  w->flg |= kShadowMade;
  return true;
}

// The coordinate along the surface normal, by surface kind.
float& normal_coordinate(ORVEK_ENEMY_WORK* w, std::uint8_t face) {
  // Returns a reference, so callers can save the coordinate, let other code move the work, and
  // write it back. Faces 2 and 4 lie across x, 3 and 5 across z; any other value, floor and
  // ceiling included, gives y.
  if (face == 2 || face == 4) return w->px;
  if (face == 3 || face == 5) return w->pz;
  return w->py;
}

// The body point's added offsets of the wall collision.
bool wall_offsets(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP* e, NJS_VECTOR& added) {
  float m[16];
  // Worked on as a copy, because the root motion's turn below must not end up in the crawler's own
  // orientation.
  std::memcpy(m, e->matrix, sizeof m);
  if (w->flg & kWallRoot) {
    if (w->frm_no < 0) {
      report(w, "mnwP[mtn].md2P->p[1] (en03): frm_no negativ");
      return false;
    }
    const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_second_key);
    NJS_VECTOR words{};
    if (!key || !key(w, w->mtn_no, whole_frame(w), &words)) {
      report(w, "mnwP[mtn].md2P->p[1] (en03)");
      return false;
    }
    float r[16];
    orvek::matrix_unit(r);
    // The key's three words are integer angles carried in float fields. Their bits are taken over
    // unchanged; a numeric conversion would destroy them.
    orvek::matrix_rotate_zxy(r, std::bit_cast<std::int32_t>(words.x), std::bit_cast<std::int32_t>(words.y),
                             std::bit_cast<std::int32_t>(words.z));
    orvek::matrix_multiply(r, m);
    std::memcpy(m, r, sizeof m);
  }
  const auto root = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::window_node_position);
  NJS_VECTOR offset{};
  if (!root || !root(w, &offset)) {
    report(w, "gkEne03_CollisionWalls: mlwP->objP->pos");
    return false;
  }
  NJS_VECTOR turned{};
  orvek::transform_vector(m, offset, turned);
  // Without kWallY the root's height is left out, and the lift by the radius below alone sets the
  // vertical offset on an upright body.
  if (!(w->flg & kWallY)) turned.y = 0.0f;
  // Elements 4 to 6 are row 1, the surface normal, so the sphere's centre is lifted by its radius
  // and the sphere rests on the surface instead of sinking into it. With row 1 at (0, 1, 0) and
  // wall_r 6 the lift is 6 in y.
  added = {m[4] * w->wall_r + turned.x, m[5] * w->wall_r + turned.y, m[6] * w->wall_r + turned.z};
  return true;
}

}  // namespace

const void* capsule_table(std::int32_t type) { return (type & 1) ? kEn03ShapesType1 : kEn03ShapesType0; }

// The row count travels with the pointer, since the two types have tables of different length. It
// must match the array, because a frame is checked against it.
RootTable leap_table(std::int32_t type) { return (type & 1) ? RootTable{kLeap1, 10} : RootTable{kLeap0, 13}; }
RootTable recover_table(std::int32_t type) {
  return (type & 1) ? RootTable{kRecover1, 30} : RootTable{kRecover0, 20};
}
RootTable death0_table() { return {kDeath0, 25}; }
RootTable reaction2_table() { return {kReaction2, 45}; }
RootTable reaction8_table() { return {kReaction8, 16}; }
RootTable reaction9_table() { return {kReaction9, 16}; }

// Turns the body's normal toward goal by the given fraction of the angle between them. Both
// vectors are taken as unit length; parallel ones leave the matrix as it is.
void turn_up_toward(ORVEK_EN03_EXP& e, const NJS_VECTOR& goal, float fraction, bool flipped) {
  const NJS_VECTOR up = row(e, 1);
  // The cross product of up and goal is the axis of the turn. For unit vectors its length is the
  // sine of the angle and the dot product the cosine, which is what atan2 needs below.
  NJS_VECTOR axis{up.y * goal.z - up.z * goal.y, up.z * goal.x - up.x * goal.z, up.x * goal.y - up.y * goal.x};
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const float dot = up.x * goal.x + up.y * goal.y + up.z * goal.z;
  float angle;
  if (!(length > 1e-6f)) {
    if (dot > 0.0f) return;
    // Opposite axes: turn about the body's x axis.
    orvek::matrix_rotate_x(e.matrix, static_cast<std::int32_t>(32768.0f * fraction));
    return;
  }
  // Angles count 65536 to the full circle. A goal at right angles gives 16384, and with a fraction
  // of 0.25 the body turns by 4096, or 22.5 degrees.
  angle = std::atan2(length, dot) * orvek::kRadiansToAngle;
  // Takes the supplement: 8192 (45 degrees) becomes 24576 (135 degrees), while a right angle stays
  // the same.
  if (flipped) angle = 32768.0f - angle;
  axis = {axis.x / length, axis.y / length, axis.z / length};
  // The axis is a world axis; the rotation is applied on the world side.
  float r[16];
  orvek::matrix_unit(r);
  orvek::matrix_rotate_axis(r, axis, static_cast<std::int32_t>(angle * fraction));
  float m[16];
  std::memcpy(m, e.matrix, sizeof m);
  orvek::matrix_multiply(m, r);
  std::memcpy(e.matrix, m, sizeof m);
  // The matrix holds orientation only; the position is kept in px, py and pz, and gkEne03 joins
  // the two when it builds mtx.
  orvek::matrix_clear_translation(e.matrix);
}

void fall_step(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e) {
  // A crawler on a surface does not fall, and its velocity is left as it was. In the air the
  // position moves first and gravity acts afterwards, so the first step uses the full starting
  // velocity.
  if (e.wall >= 0) return;
  w->px += e.vel[0];
  w->py += e.vel[1];
  w->pz += e.vel[2];
  e.vel[1] -= kGravity;
}

// False means the key could not be read. The result of gkEne03_SetRootAngle is not passed on; that
// routine reports its own failure.
bool root_angle_from(ORVEK_ENEMY_WORK* w, std::int32_t motion, std::int32_t frame) {
  const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_second_key);
  NJS_VECTOR words{};
  if (!key || !key(w, motion, frame, &words)) {
    report(w, "mnwP[mtn].md2P->p[1] (en03)");
    return false;
  }
  gkEne03_SetRootAngle(w, std::bit_cast<std::int32_t>(words.x), std::bit_cast<std::int32_t>(words.y),
                       std::bit_cast<std::int32_t>(words.z));
  return true;
}

// Moves the work to where its root object is now and, with turn, takes the root's rotation into
// the matrix, so the pose can carry on from there.
bool take_root_pose(ORVEK_ENEMY_WORK* w, ORVEK_EN03_EXP& e, bool turn) {
  NJS_VECTOR root{};
  // Read before the matrix is turned, since the result depends on the matrix. The position is
  // written last, so a failure on the way leaves both position and matrix unchanged.
  if (!gkEne03_GetPartsPos(w, e.matrix, kRootList, &root)) return false;
  if (turn) {
    if (w->frm_no < 0) {
      report(w, "mnwP[mtn].md2P->p[1] (en03): frm_no negativ");
      return false;
    }
    const auto key = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_second_key);
    NJS_VECTOR words{};
    if (!key || !key(w, w->mtn_no, whole_frame(w), &words)) {
      report(w, "mnwP[mtn].md2P->p[1] (en03)");
      return false;
    }
    orvek::matrix_rotate_zxy(e.matrix, std::bit_cast<std::int32_t>(words.x), std::bit_cast<std::int32_t>(words.y),
                             std::bit_cast<std::int32_t>(words.z));
  }
  w->px = root.x, w->py = root.y, w->pz = root.z;
  return true;
}

void blood_pool(ORVEK_ENEMY_WORK* w) {
  if (!w->exp0) return;
  // The crawler steers by its matrix, so ay is brought up to date from it before the pool is laid
  // with that angle.
  w->ay = heading(*ext(w));
  const auto pool = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_BloodPool);
  if (!pool) {
    report(w, "gkEne_BloodPool (en03)");
    return;
  }
  const NJS_VECTOR at{w->px, w->py, w->pz};
  pool(w, &at, w->ay, &kEn03Pool);
}

}  // namespace en03

// A result of 0 stands both for a missing service and for a motion without frames. Both are
// reported, so a caller must be ready for 0, above all before dividing by it or subtracting from
// it.
std::int32_t gkEne03_FrameNum(ORVEK_ENEMY_WORK* w, std::int32_t motion) {
  using namespace en03;
  const auto frames = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::motion_frames);
  if (!frames) {
    report(w, "epw->mnwP[mtn_no].frm_num (en03)");
    return 0;
  }
  const std::int32_t n = frames(w, motion);
  if (n == 0) report(w, "epw->mnwP[mtn_no] fehlt (en03)");
  return n;
}

void gkEne03_MotionSE(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  // With calc_flg not zero no cue sounds in this tick.
  if (family_work::calc_flg(*w) != 0) return;
  const std::int32_t f = whole_frame(w);
  for (const Cue& c : kEn03Cues) {
    if (c.motion != w->mtn_no) continue;
    for (std::int32_t k = 0; k < c.count; ++k)
      if (c.frames[k] == f) gkEne21_PlaySE(w, c.sound);
  }
}

void gkEne03_Init(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  if (!w) return;
  w->mdflg |= 0x4;
  // Only the bits in 0x6f81 survive, the in-use bit 0x1 among them, and every bit from 0x8000 up
  // is dropped. Then 0x1078 is added.
  w->flg = (w->flg & 0x6f81u) | 0x1078u;
  w->wall_r = w->wall_h = w->car = 6.0f;
  family_work::car_h(*w) = 6.0f;
  family_work::mirror_tbl(*w) = kEn03Mirror;
  w->aox = w->aoy = w->aoz = 0.0f;
  w->hokan_rate = 0x10000;
  w->hokan_count = 0;
  w->mtn_no = 0;
  family_work::mtn_flg(*w) = 0;
  w->mtn_add = 0x10000;
  w->frm_no = 0;
  // A missing model service is reported but does not end the init, unlike the missing services
  // further down.
  if (const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel))
    calc(w);
  else
    report(w, "gkCalcModel (en03)");
  // Set ahead of the steps that can fail, so an init that stops halfway is not started again
  // through mode 0 on each tick.
  en03::set_modes(w, 1, 1, 0, 0);
  if (!w->exp0 && !make_records(w)) return;
  if (!w->exp1) {
    report(w, "gkEne03_Init: exp1 fehlt");
    return;
  }
  ORVEK_EN03_EXP* e = ext(w);
  e->seen = 0;
  e->dist = 999.0f;
  e->angle = 0;
  e->target[0] = e->target[1] = e->target[2] = 0.0f;
  std::int32_t r = 0;
  if (!draw_int(w, r)) return;
  // The draw is made unsigned before the remainder, so the wait lies between 60 and 149 even for a
  // negative draw. A draw of -1 gives 75 + 60 = 135; a signed remainder would give 59.
  e->attack_wait = static_cast<std::int32_t>(static_cast<std::uint32_t>(r) % 90u) + 60;
  if (!draw_int(w, r)) return;
  std::int32_t mode = 0;
  const auto game_mode = module_slot<GameMode>(2);
  if (!game_mode || !game_mode(&mode)) {
    report(w, "sys->gm_mode (en03)");
    return;
  }
  // The low four bits of a fresh draw choose the band. A draw of 28 leaves 12, which is band 3:
  // 180 and 90 points, or 130 and 60 in game mode 2.
  const HitPoints& points = kEn03HitPoints[mode == 2 ? 1 : 0][hit_point_band(r & 15)];
  w->hp = points.hp;
  e->lower_hp = points.lower;
  std::memset(e->leg_lost, 0, sizeof e->leg_lost);
  for (ORVEK_ENEMY_WORK* small : e->small)
    if (small) small->mdflg |= 0x1;
  ORVEK_EN03_GROUP* g = group(w);
  g->flags = 0;
  if (!draw_int(w, r)) return;
  // Gives 60 to 89 ticks, which the leader counts down in gkEne03.
  g->grab_wait = static_cast<std::int32_t>(static_cast<std::uint32_t>(r) % 30u) + 60;
  if (!first_surface(w, e)) return;
  // Taken after first_surface, which may have raised the work to the ceiling. An older point would
  // make the first line from the previous position to the present one cross the room.
  w->opx = w->px, w->opy = w->py, w->opz = w->pz;
  w->mdflg &= ~0x20u;
  std::memcpy(family_work::joint_list(*w), kEn03Joints, sizeof kEn03Joints);
  if (!make_shadow(w)) return;
  w->stflg &= ~0x8u;
  // Only bit 0 of the type matters here and in the hiding below, so the 0x4 request may still be
  // set at this point.
  family_work::capsule_tbl(*w) = capsule_table(w->type);
  gkEne03_HideParts(w, 1, 0);
  if (w->type & 1) gkEne03_HideParts(w, 2, 1);
  gkEne03_SetModelFlg(w, ~0x3u, 0);
  if (w->type & 0x4) {
    // Like the ceiling bit, this is a start request that is used up once its flags are set, so
    // that type == 0 holds again for a plain crawler.
    w->type &= ~0x4;
    w->stflg |= 0x8u;
    w->flg = (w->flg & ~0x28u) | kSpitter;
  }
}

void gkEne03_CollisionLine(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!line) {
    report(w, "gkEne03_CollisionLine: gkCollisionCheckLine");
    return;
  }
  // The line runs from the previous position to the present one, so a fast fall cannot pass
  // through a thin floor between two ticks.
  const NJS_VECTOR from{w->opx, w->opy, w->opz};
  NJS_VECTOR to{w->px, w->py, w->pz}, normal{};
  std::int32_t number = 0;
  if (!line(1, &from, &to, &normal, 0, 0, nullptr, &number)) return;
  // Only a surface facing upward catches a falling crawler; a side wall or ceiling crossed on the
  // way is passed over. The index is set, but the position is not moved to the hit point.
  if (e->wall < 0 && normal.y > 0.0f) e->wall = number - 1;
}

std::int32_t gkEne03_CollisionWalls(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  NJS_VECTOR added{};
  if (!wall_offsets(w, e, added)) return 0;
  const std::uint8_t face = e->face;
  // Saved before the offsets are added, so it is the work's own coordinate and not that of the
  // sphere's centre.
  const float kept = normal_coordinate(w, face);
  w->px += added.x, w->py += added.y, w->pz += added.z;
  std::int32_t contact = 0;
  // In the air every wall may push. On a surface that wall is excluded, because the sphere resting
  // on it would otherwise count as a contact in every tick.
  if (e->wall < 0) {
    contact = gkEne03_Collision(w, nullptr);
  } else {
    const NJS_VECTOR r2 = row(*e, 2);
    std::int32_t touched = 0;
    // The sphere is tested 3 units along minus row 2, then at the centre, and for type 0 also 2
    // units the other way. Each shift is taken back by the same amount, so what stays in the
    // position is the push alone.
    w->px -= 3.0f * r2.x, w->py -= 3.0f * r2.y, w->pz -= 3.0f * r2.z;
    touched |= gkEne03_CollisionExcept(w, e->wall, nullptr);
    w->px += 3.0f * r2.x, w->py += 3.0f * r2.y, w->pz += 3.0f * r2.z;
    touched |= gkEne03_CollisionExcept(w, e->wall, nullptr);
    if (w->type == 0) {
      w->px += 2.0f * r2.x, w->py += 2.0f * r2.y, w->pz += 2.0f * r2.z;
      touched |= gkEne03_CollisionExcept(w, e->wall, nullptr);
      w->px -= 2.0f * r2.x, w->py -= 2.0f * r2.y, w->pz -= 2.0f * r2.z;
    }
    contact = touched;
  }
  w->px -= added.x, w->py -= added.y, w->pz -= added.z;
  // Comes after the offsets are removed, because the probes start from the work's own position. It
  // may change e->wall, and the test below then sees the new value.
  if (face >= 2 && face <= 5) gkEne03_CollisionBoxEdge2(w);
  // On a surface the pushes may slide the body along it but not lift it off or press it in. In the
  // air the pushes along all axes stand.
  if (e->wall >= 0) normal_coordinate(w, face) = kept;
  return contact;
}

void gkEne03_CollisionBoxEdge2(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  ORVEK_EN03_EXP* e = ext(w);
  if (e->face > 5) {
    report(w, "gkEne03_CollisionBoxEdge2: EXP0_C(0x69) ausserhalb");
    return;
  }
  const auto line = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCollisionCheckLine);
  if (!line) {
    report(w, "gkEne03_CollisionLine: gkCollisionCheckLine");
    return;
  }
  // The probe direction along the surface's axis and the two in-plane axes.
  constexpr float kReach = 999.0f;
  // One direction per face, pointing into the surface: down for the floor, up for the ceiling, and
  // along x or z for the walls, on the same axes as normal_coordinate.
  static constexpr float kAlong[6][3] = {{0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}};
  const float* d = kAlong[e->face];
  // Picks the two axes that d does not use. For face 3, d is (0, 0, 1), which gives x and y; for
  // face 2 it gives y and z.
  const int axis_a = d[0] != 0 ? 1 : 0, axis_b = d[2] != 0 ? 1 : 2;
  static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (const auto& c : kCorners) {
    float p[3] = {w->px, w->py, w->pz};
    p[axis_a] += c[0] * kReach;
    p[axis_b] += c[1] * kReach;
    const NJS_VECTOR from{p[0], p[1], p[2]};
    NJS_VECTOR to{p[0] + d[0] * kReach, p[1] + d[1] * kReach, p[2] + d[2] * kReach}, normal{};
    std::int32_t number = 0;
    // A probe that meets a wall needs no action. A miss has the wall under the body looked up
    // again, and the loop ends at the first miss for which one is found.
    if (line(1, &from, &to, &normal, 0, 0, nullptr, &number)) continue;
    // The result may be -1. The crawler then has no surface, and fall_step starts to move it.
    e->wall = gkEne03_GetWall(w, e->matrix);
    if (e->wall >= 0) {
      const auto refresh = orvek_shared_service(&ORVEK_ZONZON_SERVICES::wall_cache_refresh);
      const auto read = orvek_shared_service(&ORVEK_ZONZON_SERVICES::wall_cache_read);
      orvek::CompactWall wall{};
      // The comma operator runs the refresh before the read, so the read sees the current cache.
      // Both services are checked before either is called.
      if (!refresh || !read || (refresh(), !read(e->wall, &wall))) report(w, "((ATR_WORK*)EXP0_I(96)) (en03)");
      return;
    }
  }
}

void gkEne03(ORVEK_ENEMY_WORK* w) {
  using namespace en03;
  if (!w) return;
  // The leader has no body to move. It ends here, before the mode switch and everything that needs
  // exp0.
  if (w->flg & kLeader) {
    ORVEK_EN03_GROUP* g = group(w);
    if (!g) {
      report(w, "gkEne03: exp1 fehlt");
      return;
    }
    if (g->flags & kEn03GroupHeld) gkEne03_PlayerControl(w);
    // Counted by the leader alone, so the wait runs at one step per tick however many crawlers
    // share the group.
    if (g->grab_wait > 0) --g->grab_wait;
    return;
  }
  switch (w->mode0) {
    case 0: gkEne03_Init(w); break;
    case 1: gkEne03_Move(w); break;
    case 2: gkEne03_Nage(w); break;
    case 3: gkEne03_Damage(w); break;
    case 4: gkEne03_Dead(w); break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        report(w, "gkEne_Event");
      break;
    default: report(w, "gkEne03_Mode0[mode0]"); return;
  }
  // Fetched after the switch, since in mode 0 the record is only created by gkEne03_Init.
  ORVEK_EN03_EXP* e = ext(w);
  if (!e) {
    report(w, "gkEne03: exp0 fehlt");
    return;
  }
  // Sounds come before the motion advances. Several cues lie on frame 0, such as the one of motion
  // 15, and a whole step taken first would pass them over.
  gkEne03_MotionSE(w);
  const auto step_motion = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkSetMotion);
  if (!step_motion) {
    report(w, "gkSetMotion (en03)");
    return;
  }
  step_motion(w, w->mtn_add, static_cast<std::int32_t>(family_work::mtn_flg(*w)));
  const std::uint8_t face = e->face;
  // Taken after the state has moved the work and before the pushes against the player and other
  // enemies, which must not shift a crawler off its surface.
  const float kept = normal_coordinate(w, face);
  if (w->flg & kRootCentre) {
    NJS_VECTOR root{};
    if (!gkEne03_GetPartsPos(w, e->matrix, kRootList, &root)) return;
    // The offsets are measured from the work's position to its root object, so they follow a
    // motion that carries the body away from its origin.
    w->aox = root.x - w->px;
    w->aoy = (w->flg & kCentreY) ? root.y - w->py : 0.0f;
    w->aoz = root.z - w->pz;
  } else {
    w->aox = w->aoy = w->aoz = 0.0f;
  }
  w->car = 6.0f;
  if (face == 0) {
    family_work::car_h(*w) = 6.0f;
  } else if (face == 1) {
    // Subtracted from the value set above, so the root's offset is kept. A crawler on a wall gets
    // the same shift but a car_h of 12 instead of 6.
    w->aoy -= 6.0f;
    family_work::car_h(*w) = 6.0f;
  } else {
    w->aoy -= 6.0f;
    family_work::car_h(*w) = 12.0f;
  }
  if (w->flg & kPlayerPush) {
    if (const auto push = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::enemy_player_push))
      push(w);
    else
      report(w, "gkCheckPlayer (en03)");
    gkEne_PushCheck(w);
  }
  if (e->wall >= 0) {
    normal_coordinate(w, face) = kept;
    if (w->flg & kWallPushes) gkEne03_CollisionWalls(w);
  } else {
    gkEne03_CollisionLine(w);
    // A push may have moved the body across a floor, so after a contact the line is tested again
    // with the new position.
    if ((w->flg & kWallPushes) && gkEne03_CollisionWalls(w)) gkEne03_CollisionLine(w);
  }
  // Built once all pushes are done, so the model stands where the work ends the tick.
  orvek::matrix_unit(w->mtx);
  orvek::matrix_translate(w->mtx, w->px, w->py, w->pz);
  orvek::matrix_multiply(w->mtx, e->matrix);
  if (family_work::calc_flg(*w) != 0) {
    if (const auto calc = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkCalcModel)) {
      const std::uint32_t kept_bit = w->flg & 0x1000u;
      // Bit 0x1000 is held clear during the calculation and then put back as it was; a work that
      // did not have it does not gain it.
      w->flg &= ~0x1000u;
      calc(w);
      w->flg |= kept_bit;
    } else {
      report(w, "gkCalcModel (en03)");
    }
    w->mdflg &= ~0x4u;
  } else {
    w->mdflg |= 0x4u;
  }
  const auto weapon = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_SetWeponAtr);
  if (!weapon) {
    report(w, "gkEne_SetWeponAtr (en03)");
    return;
  }
  weapon(w, 35, (w->type & 1) ? 1 : 6, 5.0f);
}
