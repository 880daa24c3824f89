/*
 * Turns a hit on an enemy or on the player into effect requests for blood, flesh, fire and acid. A
 * typical call looks up the blood row of the target's id, finds a point in the frame of a joint,
 * builds a request, starts it through the shared table and then writes further fields into the
 * slot it got back. The player has no work, so some entry points fill a temporary one from its hit
 * fields and hand the changes back afterwards. Random numbers come from the work's own service
 * where it has one, and the order of the draws is part of the result. A missing service is mostly
 * reported and its effect dropped.
 */
#include "enemies/zonzon_blood.h"

#include <cstring>

#include "assets/angles.h"
#include "assets/console_rand.h"
#include "assets/matrix.h"
#include "enemies/enemy_player.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

using orvek::NJS_VECTOR;

namespace {

// Per target id: colour index, model number of the chunk textures, chunk
// variant.
struct BloodTypeRow {
  std::int32_t colour, mdlno, variant;
};
// Indexed by target id, 0 to 30; id 12, for example, gives colour 3, model number 2 and variant 1.
// Each colour has to stay within 0 to 3, the rows of kBloodCol.
constexpr BloodTypeRow kBloodType[31] = {
    {0, 0, 0}, {0, 0, 0}, {1, 0, 5}, {1, 1, 0}, {0, 0, 0}, {0, 0, 1}, {1, 1, 0}, {0, 0, 1},
    {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 2, 1}, {2, 3, 0}, {3, 0, 1}, {3, 0, 8},
    {0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 6, 0},
    {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 2},
};
// The two colours of a row go to the particle service together.
constexpr std::uint32_t kBloodCol[4][2] = {
    {0xFF5F0000u, 0xFF4F0000u}, {0xFF4F3520u, 0xFF20102Fu}, {0xFF3F3F16u, 0xFF102F18u}, {0xFF3F0000u, 0xFF2F0000u}};

// A pool pattern entry: offset, pitch, yaw, kind, variant; kind -1 ends.
struct PoolEntry {
  // The offset is added to the pool's position, the angles count 65536 to a turn, and kind becomes
  // the effect type that gkEne_SetBlood3 requests.
  float x, y, z;
  std::int32_t pitch, yaw, kind, variant;
};
static_assert(sizeof(PoolEntry) == 28);
// Serves patterns 0 and 1, which differ only in their kBloodN value. Nine entries and the end mark
// fill the ten steps that the loop of gkEne_SetBlood4 allows.
constexpr PoolEntry kPool01[] = {
    {0, 0, 0, 0x1000, 0x2000, 4, 2},       {0, 0, 0, 0x1000, 0xE000, 4, 2},     {0, 0, 0, 0, 0x1000, 4, 0},
    {0, 0, 0, 0, 0xF000, 4, 0},            {0, 0.2f, 0, 0x2000, 0, 4, 3},       {0, -0.2f, 0, 0, 0, 4, 3},
    {0, 0.2f, 0, 0x2000, 0x9000, 4, 6},    {0, -0.2f, 0, 0xF000, 0x8000, 4, 7}, {0, 0.2f, 0, 0x2000, 0x7000, 4, 8},
    {0, 0, 0, 0, 0, -1, 0},
};
constexpr PoolEntry kPool2[] = {
    {0, 0, 0, 0x1000, 0x0800, 8, 1}, {0, 0, 0, 0x1000, 0xF800, 8, 1}, {0, 0, 0, 0x2000, 0, 8, 0},
    {0, 0, 0, 0, 0, -1, 0},
};
constexpr PoolEntry kPool3[] = {
    {0, 0, 0, 0x1000, 0x0800, 4, 1}, {0, 0, 0, 0x1000, 0xF800, 4, 1}, {0, 0, 0, 0x2000, 0, 4, 0},
    {0, 0, 0, 0x1000, 0x9000, 4, 2}, {0, 0, 0, 0x1000, 0x7000, 4, 2}, {0, 0, 0, 0, 0, -1, 0},
};
// By pattern, handed to gkEne_SetBlood3 as its size.
constexpr std::int32_t kBloodN[4] = {5, 10, 2, 3};

// Size of the key and ranking arrays on the stack; a work with more joints is refused before
// anything is written to them.
constexpr std::int32_t kMaxRankedJoints = 42;

struct JointRow {
  std::int32_t joint;
  float x, y, z, x_range, y_range, scale, shape;
};
// joint_row lays this struct over an untyped table, so its size is the table's stride; any change
// would misread every row after the first.
static_assert(sizeof(JointRow) == 32);

// A null answer covers both a missing table and a joint outside it. The callers take it as a
// normal case and report nothing.
const JointRow* joint_row(const void* table, std::int32_t joint) {
  if (!table || joint < 0 || joint >= kEnemyJointTableRows) return nullptr;
  return static_cast<const JointRow*>(table) + joint;
}

// The next number of the work's random service, or of the console
// generator when the work has none.
std::int32_t blood_draw(const ORVEK_ENEMY_WORK* work) {
  if (const auto random = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::random)) return random();
  return orvek::console_rand();
}

// A blood_draw as a fraction: the number times 2^-31.
float blood_unit(const ORVEK_ENEMY_WORK* work) { return static_cast<float>(blood_draw(work)) * 4.656612873077392578125e-10f; }

const BloodTypeRow* blood_type(const ORVEK_ENEMY_WORK* work, std::int32_t id) {
  // The bounds match the 31 rows of kBloodType; on null the callers give up the whole effect.
  if (id < 0 || id > 30) {
    orvek_enemy_report(work, "zonzon1:9 BloodType[id] ausserhalb 0..30");
    return nullptr;
  }
  return &kBloodType[id];
}

const std::uint32_t* blood_colours(const ORVEK_ENEMY_WORK* work, std::int32_t colour) {
  // Needed above all for gkEne_SetBloodEffect4, whose colour comes straight from its caller and
  // not from kBloodType.
  if (colour < 0 || colour > 3) {
    orvek_enemy_report(work, "zonzon1:43 BloodCol[color] ausserhalb 0..3");
    return nullptr;
  }
  return kBloodCol[colour];
}

ORVEK_EFFECT_SET request(std::uint32_t flags, std::int32_t id, std::int32_t type, std::int32_t param, float sx,
                         float sy, float sz) {
  // Fields without a parameter here, such as ax and ay, keep their defaults until the caller sets
  // them.
  ORVEK_EFFECT_SET set{};
  set.flags = flags;
  set.id = id;
  set.type = type;
  set.param = param;
  set.scale[0] = sx;
  set.scale[1] = sy;
  set.scale[2] = sz;
  return set;
}

// Returns the slot of the started effect, or a negative number on failure. Callers must test it
// before write_fields; the reporter is used for the report alone and may be null.
std::int32_t start(const ORVEK_ENEMY_WORK* reporter, const ORVEK_EFFECT_SET& set, const NJS_VECTOR* point,
                   ORVEK_ENEMY_REF owner, std::int32_t joint) {
  const auto effect = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffectTb);
  if (!effect) {
    orvek_enemy_report(reporter, "zonzon1:429 effect gkSetEffectTb");
    return -1;
  }
  return effect(&set, point, owner, joint);
}

// The mask has to match the fields a caller fills: 7 goes with flags, texture list and variant, 8
// with the direction, 16 with the counters, 64 with the water height, 160 with ct3 and shp_ct, and
// 256 with mode1. The sums combine them, so 15 is 7 + 8 and 31 is 15 + 16.
void write_fields(const ORVEK_ENEMY_WORK* reporter, std::int32_t slot, const ORVEK_EFFECT_FIELDS& fields) {
  if (const auto write = orvek_shared_service(&ORVEK_ZONZON_SERVICES::effect_slot_write))
    write(slot, &fields);
  else
    orvek_enemy_report(reporter, "zonzon:669 eff[]-Nachfelder");
}

std::int32_t particles(const ORVEK_ENEMY_WORK* reporter, ORVEK_ENEMY_REF owner, std::int32_t joint,
                       const NJS_VECTOR* at, const NJS_VECTOR* direction, std::uint32_t colour, std::int32_t type) {
  const auto set = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffParticle);
  if (!set) {
    orvek_enemy_report(reporter, "zonzon1:155 effsub3 gkSetEffParticle");
    return -1;
  }
  return set(owner, joint, at, direction, colour, type);
}

// Unlike particles, takes a count and a pair of colours and passes no joint.
std::int32_t particles2(const ORVEK_ENEMY_WORK* reporter, ORVEK_ENEMY_REF owner, std::int32_t count,
                        const NJS_VECTOR* at, const NJS_VECTOR* direction, const std::uint32_t* colours,
                        std::int32_t type) {
  const auto set = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffParticleMk2);
  if (!set) {
    orvek_enemy_report(reporter, "zonzon1:155 effsub3 gkSetEffParticleMk2");
    return -1;
  }
  return set(owner, count, at, direction, colours[0], colours[1], type);
}

// Points back along the blow, so that blood leaves toward the side it came from.
NJS_VECTOR against_hit(const ORVEK_ENEMY_WORK* w) { return {-w->dvx, -w->dvy, -w->dvz}; }

void set_direction(float* out, const NJS_VECTOR& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// The joint matrix of the target: the player's or the work's.
bool joint_matrix(ORVEK_ENEMY_REF owner, ORVEK_ENEMY_WORK* target, std::int32_t joint, float* m) {
  // For the player the target is not looked at, so it may be null or a proxy. On false the
  // contents of m must not be used.
  if (owner.player) {
    const auto matrix = orvek_shared_service(&ORVEK_ZONZON_SERVICES::player_node_matrix);
    return matrix && matrix(joint, m);
  }
  const auto matrix = orvek_work_service(target, &ORVEK_ENEMY_SERVICES::control_matrix);
  return matrix && matrix(target, joint, m);
}

// p turned into the frame of matrix m (through its inverse).
bool into_frame(const float* m, const NJS_VECTOR& p, NJS_VECTOR& out) {
  float inverse[16];
  // Inverts a copy, since callers may go on using m. A matrix without an inverse gives false and
  // leaves out untouched.
  std::memcpy(inverse, m, sizeof inverse);
  if (!orvek::matrix_invert(inverse)) return false;
  orvek::njCalcPoint(inverse, p, out);
  return true;
}

// An entry's offset, spread over its ranges by two draws (x, then y), with z
// turned to the side the blow came from.
NJS_VECTOR spread_offset(const ORVEK_ENEMY_WORK* random_owner, const JointRow& row, const float* m,
                         const NJS_VECTOR& hit) {
  const float rx = blood_unit(random_owner);
  // A draw of 0 gives x + x_range, 0.5 gives x and 1 gives x - x_range; with x = 1 and x_range =
  // 0.2 the result runs from 1.2 down to 0.8.
  const float x = row.x + row.x_range - 2.0f * row.x_range * rx;
  // Drawn in a statement of its own, after x, because evaluating both in one expression could swap
  // the draws.
  const float ry = blood_unit(random_owner);
  const float y = row.y + row.y_range - 2.0f * row.y_range * ry;
  const float z = gkEne_IsInFrontOfMatrix(&hit, m) ? row.z : -row.z;
  return {x, y, z};
}

// The player as a work for the blood routines: its hit fields and its
// character; false after the report.
bool player_proxy(ORVEK_ENEMY_WORK& proxy) {
  proxy = ORVEK_ENEMY_WORK{};
  const auto hit = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_get);
  NJS_VECTOR direction{}, position{};
  // The joint goes straight into the proxy, while direction and position pass through vectors
  // because the work keeps them as single floats.
  if (!hit || !hit(&proxy.djnt_no, &direction, &position)) {
    orvek_enemy_report(nullptr, "zonzon:415/466 plp->djnt_no/dvx/dpx (Spieler)");
    return false;
  }
  proxy.dvx = direction.x;
  proxy.dvy = direction.y;
  proxy.dvz = direction.z;
  proxy.dpx = position.x;
  proxy.dpy = position.y;
  proxy.dpz = position.z;
  // Without this service the id stays at its cleared value, and the blood is chosen as for id 0.
  if (const auto character = orvek_shared_service(&ORVEK_ZONZON_SERVICES::answers_zero_23))
    proxy.id = static_cast<std::uint16_t>(character());
  return true;
}

// The blood routines may change the proxy: gkEne_SetBloodBody can replace djnt_no, and the aimed
// types of gkEne_SetBlood2Body overwrite dvx, dvy and dvz. This hands those changes back to the
// player.
void put_back(const ORVEK_ENEMY_WORK& proxy) {
  if (const auto put = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_set)) {
    const NJS_VECTOR direction{proxy.dvx, proxy.dvy, proxy.dvz}, position{proxy.dpx, proxy.dpy, proxy.dpz};
    put(proxy.djnt_no, &direction, &position);
  }
}

// The target's hit fields: the work's own, or the player's.
bool hit_fields(ORVEK_ENEMY_REF owner, std::int32_t& joint, NJS_VECTOR& direction, NJS_VECTOR& position) {
  // Only reads the fields; nothing is written back on this path, unlike with player_proxy.
  if (owner.player) {
    const auto hit = orvek_shared_service(&ORVEK_ZONZON_SERVICES::subevent_get);
    return hit && hit(&joint, &direction, &position);
  }
  if (!owner.work) return false;
  joint = owner.work->djnt_no;
  direction = {owner.work->dvx, owner.work->dvy, owner.work->dvz};
  position = {owner.work->dpx, owner.work->dpy, owner.work->dpz};
  return true;
}

// The id that selects the target's blood type: the work's, or the player's
// character.
std::int32_t target_id(ORVEK_ENEMY_REF owner) {
  // Falls back to 0 when there is no work or no character service, which selects the first row of
  // kBloodType.
  if (!owner.player) return owner.work ? owner.work->id : 0;
  const auto character = orvek_shared_service(&ORVEK_ZONZON_SERVICES::answers_zero_23);
  return character ? character() : 0;
}

// Sorts keys ascending between lo and hi, both included, and moves items along. It needs lo <= hi.
// Keys {10000, 4, 9} with items {0, 1, 2} end as {4, 9, 10000} with {1, 2, 0}. Equal keys are
// swapped too, so another sort could order ties differently and pick other joints.
void console_quicksort(std::int32_t* keys, std::int32_t* items, std::int32_t lo, std::int32_t hi) {
  std::int32_t i = lo, j = hi;
  // Copied by value, because the swaps below may move the element it came from.
  const std::int32_t pivot = keys[(lo + hi) / 2];
  do {
    while (keys[i] < pivot) ++i;
    while (keys[j] > pivot) --j;
    if (i <= j) {
      std::swap(keys[i], keys[j]);
      std::swap(items[i], items[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (lo < j) console_quicksort(keys, items, lo, j);
  if (i < hi) console_quicksort(keys, items, i, hi);
}

void joint_blood_at(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* table) {
  const JointRow* row = joint_row(table, joint);
  // Leaves before the first draw, so a joint without a row does not advance the random sequence.
  if (!row) return;
  // Types 12 to 19 for draws from 0 up: a draw of 21 gives 12 + 5 = 17. The type is drawn first,
  // then the scale, then the two offsets.
  const std::int32_t type = 12 + blood_draw(work) % 8;
  const float scale = 0.5f + 0.5f * blood_unit(work);
  float m[16];
  if (!joint_matrix({work, 0, 0}, work, joint, m)) {
    orvek_enemy_report(work, "zonzon:415 mlwP->owP[djnt_no].mtx");
    return;
  }
  const NJS_VECTOR hit{work->dvx, work->dvy, work->dvz};
  // The matrix of joint serves only to choose the sign of z; the effect itself is attached to
  // row->joint, which may be another joint.
  const NJS_VECTOR at = spread_offset(work, *row, m, hit);
  const ORVEK_EFFECT_SET set = request(0x1, 298, type, 0, scale, scale, 0);
  start(work, set, &at, {work, 0, 0}, row->joint);
}

void blood_drip_at(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* table, std::int32_t kind, bool has_water,
                   float water) {
  const JointRow* row = joint_row(table, joint);
  if (!row) return;
  // Drawn once before the loop, like the scale and the point, so that both effects of the pair
  // share them.
  const std::int32_t ct3 = blood_draw(work) % 10;
  const float scale = row->scale + 0.5f * blood_unit(work);
  float m[16];
  if (!joint_matrix({work, 0, 0}, work, joint, m)) {
    orvek_enemy_report(work, "zonzon:415 mlwP->owP[djnt_no].mtx");
    return;
  }
  const NJS_VECTOR hit{work->dvx, work->dvy, work->dvz};
  const NJS_VECTOR at = spread_offset(work, *row, m, hit);
  for (std::int32_t k = 0; k < 2; ++k) {
    // Each kind owns two neighbouring types: kind 0 gives 0 and 1, kind 1 gives 2 and 3.
    const ORVEK_EFFECT_SET set = request(0x1, 352, 2 * kind + k, 0, scale, scale, 0);
    const std::int32_t slot = start(work, set, &at, {work, 0, 0}, row->joint);
    if (slot < 0) return;
    ORVEK_EFFECT_FIELDS fields{};
    // 160 is 224 without 64, the bit for the water height.
    fields.mask = has_water ? 224 : 160;
    fields.ct3 = ct3;
    fields.water_height = has_water ? water : 0.0f;
    fields.shp_ct = row->shape;
    write_fields(work, slot, fields);
  }
}

void mince(ORVEK_ENEMY_WORK* work, std::int32_t type, const float* scale, std::int32_t count) {
  if (!work) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return;
  }
  const BloodTypeRow* row = blood_type(work, work->id);
  if (!row) return;
  // Stays 0 when the player can't be read; the chunks are then still thrown, around angle 0.
  std::int32_t toward = 0;
  ORVEK_ENEMY_PLAYER player{};
  const auto read = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_get);
  if (read && read(&player))
    toward = gkEne_GetVectorAngle(player.px - work->px, player.pz - work->pz);
  else
    orvek_enemy_report(work, "zonzon1:70 plp->px/pz");
  if (count <= 0) return;
  // One size for all chunks of the call: the given scale, or a single draw between 0.2 and 0.3.
  const float s = scale ? *scale : 0.2f + 0.1f * blood_unit(work);
  const auto textures = orvek_shared_service(&ORVEK_ZONZON_SERVICES::model_row_texture_list);
  for (std::int32_t i = 0; i < count; ++i) {
    ORVEK_EFFECT_SET set = request(0x1, 250, type, row->colour, s, s, s);
    // Spreads each chunk over a third of a turn centred on the player, 60 degrees to either side.
    // A draw of 0.75 gives 16384 - 10922.66, about 5461 units or 30 degrees.
    set.ay = toward + orvek::saturate_cast<std::int32_t>(blood_unit(work) * 21845.33f - 10922.66f);
    const NJS_VECTOR at{work->dpx, work->dpy, work->dpz};
    // Started without an owner, so the hit position is passed as it stands and not turned into a
    // joint's frame.
    const std::int32_t slot = start(work, set, &at, {nullptr, 0, 0}, 0);
    // A chunk that gets no slot is skipped and the others are still tried.
    if (slot < 0) continue;
    ORVEK_EFFECT_FIELDS fields{};
    fields.mask = 7;
    fields.flags = 32;
    fields.texture_list = textures ? textures(work, row->mdlno) : nullptr;
    fields.variant = row->variant;
    write_fields(work, slot, fields);
  }
}

}  // namespace

// Expects position in the frame of the target's hit joint. It is an in-out argument: several types
// set its z to 0, and the aimed ones overwrite the target's hit direction, so callers must not
// rely on either afterwards.
void gkEne_SetBlood2Body(ORVEK_ENEMY_REF owner, ORVEK_ENEMY_WORK* target, std::int32_t type, NJS_VECTOR* position,
                         std::int32_t angle) {
  if (!target || !position) {
    orvek_enemy_report(target, "zonzon1:201 Work fehlt");
    return;
  }
  // Id 17 gets its own splash parameter and a darker particle colour; type 11 below ignores that
  // colour and passes a fixed one.
  const std::int32_t param = target->id == 17 ? 3 : 0;
  const std::uint32_t colour = target->id == 17 ? 0xFF400000u : 0xFF5F0000u;
  const std::int32_t joint = target->djnt_no;
  const auto splash = [&](std::int32_t splash_type, float scale) {
    start(target, request(0x1, 5, splash_type, param, scale, scale, 0), position, owner, joint);
  };
  const auto aimed = [&] {
    // Only the lower 16 bits of the angle count. The direction points along the facing of that
    // angle and rises by sin(0x2AAA), about 0.87. As the horizontal part alone has length 1, the
    // whole vector is about 1.32 long.
    const std::int32_t a = static_cast<std::int16_t>(angle);
    target->dvx = -orvek::angle_sin(a);
    target->dvy = orvek::angle_sin(0x2AAA);
    target->dvz = -orvek::angle_cos(a);
    return NJS_VECTOR{target->dvx, target->dvy, target->dvz};
  };
  NJS_VECTOR direction{};
  switch (type) {
    case 0:
    case 1:
      splash(type, 1.5f);
      return;
    case 2:
    case 5:
      splash(2, 3.0f);
      return;
    case 3:
      // Comes before z is cleared: the splash is requested at the full depth of the hit, the
      // particles at z = 0. Types 6 and 7 keep the same order.
      splash(0, 1.5f);
      direction = against_hit(target);
      position->z = 0;
      particles(target, owner, joint, position, &direction, colour, 0);
      return;
    case 4:
      direction = aimed();
      particles(target, owner, joint, position, &direction, colour, 1);
      return;
    case 6:
      splash(1, 1.5f);
      direction = aimed();
      position->z = 0;
      particles(target, owner, joint, position, &direction, colour, 3);
      return;
    case 7:
      splash(0, 1.5f);
      direction = against_hit(target);
      position->z = 0;
      particles(target, owner, joint, position, &direction, colour, 8);
      return;
    case 8:
      direction = against_hit(target);
      position->z = 0;
      particles(target, owner, joint, position, &direction, colour, 13);
      return;
    case 10:
      position->z = 0;
      // gkEne_SetBlood4 needs a real work for its matrix and its owner, which the player's proxy
      // is not.
      if (owner.player)
        orvek_enemy_report(nullptr, "zonzon:617 gkEne_SetBlood4(plp)");
      else
        gkEne_SetBlood4(target, joint, position, 0, 2);
      return;
    case 11: {
      direction = aimed();
      position->z = 0;
      const std::int32_t slot = particles(target, owner, joint, position, &direction, 0xFF9F0000u, 18);
      if (slot < 0) {
        orvek_enemy_report(target, "zonzon:627 Partikelslot fehlt (mode1=1)");
        return;
      }
      // Tested here so that the report names this effect; write_fields would report the same lack
      // under its general text.
      if (!orvek_shared_service(&ORVEK_ZONZON_SERVICES::effect_slot_write)) {
        orvek_enemy_report(target, "zonzon:627 eff[].mode1");
        return;
      }
      ORVEK_EFFECT_FIELDS fields{};
      fields.mask = 256;
      fields.mode1 = 1;
      write_fields(target, slot, fields);
      return;
    }
    default:
      return;
  }
}

void gkEne_SetBloodBody(ORVEK_ENEMY_REF owner, ORVEK_ENEMY_WORK* target, std::int32_t type, const void* joint_table) {
  if (!target) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return;
  }
  float m[16];
  if (!joint_matrix(owner, target, target->djnt_no, m)) {
    orvek_enemy_report(target, "zonzon:415 mlwP->owP[djnt_no].mtx");
    return;
  }
  NJS_VECTOR at{};
  // wpnr_no 10 and 13 bypass the table and use the measured hit point, as does a joint without a
  // row.
  const JointRow* row = target->wpnr_no != 10 && target->wpnr_no != 13 ? joint_row(joint_table, target->djnt_no) : nullptr;
  if (row) {
    const NJS_VECTOR hit{target->dvx, target->dvy, target->dvz};
    at = spread_offset(target, *row, m, hit);
    // Moves the hit to the joint the offset belongs to. The next call attaches its effects there,
    // and the work keeps the new number afterwards.
    target->djnt_no = row->joint;
  } else if (!into_frame(m, {target->dpx, target->dpy, target->dpz}, at)) {
    // With a matrix that can't be inverted the blood starts at the joint's origin.
    at = {};
  }
  std::int32_t angle = 0;
  if (const auto way = orvek_shared_service(&ORVEK_ZONZON_SERVICES::weapon_status))
    angle = way();
  else
    orvek_enemy_report(target, "zonzon:462 plp->way");
  // The point is a local, so clearing its z in there does not reach the work's own hit position.
  gkEne_SetBlood2Body(owner, target, type, &at, angle);
}

void gkEne_SetBlood(ORVEK_ENEMY_WORK* work, std::uint8_t type, const void* joint_table) {
  gkEne_SetBloodBody({work, 0, 0}, work, type, joint_table);
}

void gkEne_SetBloodPlayer(std::uint8_t type, const void* joint_table) {
  ORVEK_ENEMY_WORK proxy;
  if (!player_proxy(proxy)) return;
  gkEne_SetBloodBody({nullptr, 1, 0}, &proxy, type, joint_table);
  // Has to follow the blood call, which may have changed the joint and the direction in the proxy.
  put_back(proxy);
}

void gkEne_SetBlood2(ORVEK_ENEMY_WORK* work, std::uint8_t type, NJS_VECTOR* position, std::int16_t angle) {
  gkEne_SetBlood2Body({work, 0, 0}, work, type, position, angle);
}

void gkEne_SetBlood2Player(std::uint8_t type, NJS_VECTOR* position, std::int16_t angle) {
  ORVEK_ENEMY_WORK proxy;
  if (!player_proxy(proxy)) return;
  gkEne_SetBlood2Body({nullptr, 1, 0}, &proxy, type, position, angle);
  put_back(proxy);
}

void gkEne_SetBlood3(ORVEK_ENEMY_WORK* work, std::int32_t joint, const NJS_VECTOR* position,
                     const NJS_VECTOR* direction, std::int32_t size, std::int32_t word, std::int32_t type,
                     std::int32_t variant) {
  if (!work) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return;
  }
  const ORVEK_EFFECT_SET set = request(0x1, 370, type, 0, 3.5f, 3.5f, 0);
  // Joint -1 requests an effect without an owner; any other joint binds it to the work.
  const ORVEK_ENEMY_REF owner = joint == -1 ? ORVEK_ENEMY_REF{nullptr, 0, 0} : ORVEK_ENEMY_REF{work, 0, 0};
  const std::int32_t slot = start(work, set, position, owner, joint);
  if (slot < 0) return;
  ORVEK_EFFECT_FIELDS fields{};
  fields.mask = 31;
  fields.flags = 32;
  const auto textures = orvek_shared_service(&ORVEK_ZONZON_SERVICES::model_texture_list);
  fields.texture_list = textures ? textures(work) : nullptr;
  fields.variant = variant;
  // Without a direction the field keeps its default, though the mask still includes it.
  if (direction) set_direction(fields.direction, *direction);
  fields.counter[0] = size;
  fields.counter[1] = word;
  write_fields(work, slot, fields);
}

void gkEne_SetBlood4(ORVEK_ENEMY_WORK* work, std::int32_t joint, const NJS_VECTOR* position, std::int32_t word,
                     std::int32_t pattern) {
  if (!work || !position) {
    orvek_enemy_report(work, "zonzon1:201 Work fehlt");
    return;
  }
  // Guards the index into kBloodN further down.
  if (pattern < 0 || pattern > 3) {
    orvek_enemy_report(work, "zonzon:683 blood_n[type] ausserhalb 0..3");
    return;
  }
  const PoolEntry* entries = pattern == 3 ? kPool3 : kPool01;
  std::int32_t turn = 0;
  if (pattern == 2) {
    entries = kPool2;
    float m[16];
    if (!joint_matrix({work, 0, 0}, work, joint, m)) {
      orvek_enemy_report(work, "zonzon:687 mlwP->owP[lnk_obj].mtx");
      return;
    }
    NJS_VECTOR back;
    // Compares the blow with the joint's -z axis. With an unturned joint and a blow along (0, 0,
    // -1) the product is 1, so the pattern is turned by half and its first entries point toward
    // +z, back at the blow.
    orvek::transform_vector(m, NJS_VECTOR{0.0f, 0.0f, -1.0f}, back);
    NJS_VECTOR hit{work->dvx, work->dvy, work->dvz};
    orvek::vector_normalize(hit);
    const float d = orvek::vector_dot(back, hit);
    const NJS_VECTOR origin{0, 0, 0}, away{-hit.x, -hit.y, -hit.z};
    // One extra effect of type 9 at the joint's origin, requested before the pattern's own
    // entries.
    gkEne_SetBlood3(work, joint, &origin, &away, 1, 0, 9, 3);
    if (d >= 0.0f) turn = 0x8000;
  }
  // The end mark stops all three patterns; the bound of 10 is the length of the longest one.
  for (std::int32_t i = 0; i < 10 && entries[i].kind != -1; ++i) {
    const PoolEntry& e = entries[i];
    const float cp = orvek::angle_cos(e.pitch);
    const std::int32_t yaw = e.yaw + turn;
    // Pitch lifts the direction and yaw turns it: pitch 0x2000 with yaw 0 gives about (0, 0.71,
    // -0.71).
    const NJS_VECTOR direction{-cp * orvek::angle_sin(yaw), orvek::angle_sin(e.pitch), -cp * orvek::angle_cos(yaw)};
    const NJS_VECTOR at{position->x + e.x, position->y + e.y, position->z + e.z};
    gkEne_SetBlood3(work, joint, &at, &direction, kBloodN[pattern], word, e.kind, e.variant);
  }
}

void gkEne_SetBloodSpray(ORVEK_ENEMY_WORK* work, std::int32_t word, std::int32_t joint, const NJS_VECTOR* position) {
  if (!work) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return;
  }
  const BloodTypeRow* row = blood_type(work, work->id);
  if (!row) return;
  const std::uint32_t* colours = blood_colours(work, row->colour);
  if (!colours) return;
  // The word packs two values: the lower byte is the signed type and the upper half the particle
  // count, so 0x00080003 means eight particles of type 3.
  const std::int32_t type = static_cast<std::int8_t>(word & 0xFF);
  const NJS_VECTOR direction = against_hit(work);
  particles2(work, {work, 0, 0}, word >> 16, position, &direction, colours, type);
  start(work, request(0x1, 5, type, row->colour, 2, 2, 2), position, {work, 0, 0}, joint);
}

void gkEne_SetBloodEffect4(const NJS_VECTOR* position, const NJS_VECTOR* direction, std::int32_t colour,
                           std::int32_t count, std::int32_t type) {
  const std::uint32_t* colours = blood_colours(nullptr, colour);
  if (!colours) return;
  const std::int32_t low = static_cast<std::int8_t>(type & 0xFF);
  // Neither request has an owner, and any report goes out with a null work.
  particles2(nullptr, {nullptr, 0, 0}, count, position, direction, colours, low);
  start(nullptr, request(0x1, 5, low, colour, 2, 2, 2), position, {nullptr, 0, 0}, 0);
}

void gkEne_SetHitBloodEffect(ORVEK_ENEMY_REF owner, std::int32_t count, std::int32_t type) {
  std::int32_t joint = 0;
  NJS_VECTOR direction{}, position{};
  // The blow's joint, direction and position all come from the target itself; the caller only
  // chooses count and type.
  if (!hit_fields(owner, joint, direction, position)) {
    orvek_enemy_report(owner.work, "zonzon1:205 Trefferfelder djnt_no/dpx/dvx");
    return;
  }
  const BloodTypeRow* row = blood_type(owner.work, target_id(owner));
  if (!row) return;
  const std::uint32_t* colours = blood_colours(owner.work, row->colour);
  if (!colours) return;
  float m[16];
  NJS_VECTOR local{};
  // The effects are attached to the joint, so the hit position has to be turned into its frame
  // first.
  if (!joint_matrix(owner, owner.work, joint, m) || !into_frame(m, position, local)) {
    orvek_enemy_report(owner.work, "mlwP->owP[djnt_no].mtx (zonzon1:205)");
    return;
  }
  const NJS_VECTOR away{-direction.x, -direction.y, -direction.z};
  particles2(owner.work, owner, count, &local, &away, colours, type);
  start(owner.work, request(0x1, 5, type, row->colour, 2, 2, 2), &local, owner, joint);
}

void gkEne_SetHitBloodEffectLocal(ORVEK_ENEMY_REF owner, std::int32_t type) { gkEne_SetHitBloodEffect(owner, 0, type); }

void gkEne_SetBloodEffectBurst(ORVEK_ENEMY_REF owner, std::int32_t type, std::int32_t joint, const NJS_VECTOR* position,
                               std::int32_t local) {
  std::int32_t hit_joint = 0;
  NJS_VECTOR direction{}, hit_position{};
  // Of the hit fields only the direction is used below; joint and position come from the caller.
  if (!hit_fields(owner, hit_joint, direction, hit_position)) {
    orvek_enemy_report(owner.work, "zonzon1:201 Work fehlt");
    return;
  }
  const BloodTypeRow* row = blood_type(owner.work, target_id(owner));
  if (!row) return;
  NJS_VECTOR at{};
  const NJS_VECTOR* point = position;
  // A nonzero local has the position turned into the joint's frame. Otherwise it goes on
  // unchanged, and a null position is passed on as null.
  if (position && local) {
    float m[16];
    if (!joint_matrix(owner, owner.work, joint, m) || !into_frame(m, *position, at)) {
      orvek_enemy_report(owner.work, "mlwP->owP[joint].mtx (zonzon1:201)");
      return;
    }
    point = &at;
  }
  const std::int32_t slot = start(owner.work, request(0x1, 297, type, row->colour, 1, 1, 1), point, owner, joint);
  if (slot < 0) return;
  ORVEK_EFFECT_FIELDS fields{};
  fields.mask = 8;
  set_direction(fields.direction, {-direction.x, -direction.y, -direction.z});
  write_fields(owner.work, slot, fields);
}

void gkEne_SetBloodEffect(ORVEK_ENEMY_WORK* work, std::int32_t type, std::int32_t joint, const NJS_VECTOR* point) {
  if (!work) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return;
  }
  const BloodTypeRow* row = blood_type(work, work->id);
  if (!row) return;
  NJS_VECTOR at{work->px, work->py, work->pz};
  // With a joint, point is an offset in its frame and null means its origin. With a negative
  // joint, point is taken as given and null means the work's position.
  if (joint >= 0) {
    float m[16];
    if (!joint_matrix({work, 0, 0}, work, joint, m)) {
      orvek_enemy_report(work, "mlwP->owP[joint].mtx (zonzon1:201)");
      return;
    }
    orvek::njCalcPoint(m, point ? *point : NJS_VECTOR{0, 0, 0}, at);
  } else if (point) {
    at = *point;
  }
  ORVEK_EFFECT_SET set = request(0x1, 301, type, row->colour, 1, 1, 1);
  // Tilt from the vertical part of the blow against its horizontal length, heading from the
  // reversed horizontal part.
  set.ax = gkEne_GetVectorAngle(work->dvy, orvek::safe_sqrt(work->dvz * work->dvz + work->dvx * work->dvx));
  set.ay = gkEne_GetVectorAngle(-work->dvx, -work->dvz);
  // The requests carry no owner, since the point has already been taken out of the joint's frame.
  for (int i = 0; i < 4; ++i) start(work, set, &at, {nullptr, 0, 0}, 0);
}

// Fills ranking with all joint numbers, nearest to joint first, and returns their count. It
// returns 0 for a work without joints and -1 on failure, when ranking may be partly written. The
// caller's array must hold kMaxRankedJoints entries.
std::int32_t gkEne_SortJointsByDistance(ORVEK_ENEMY_WORK* work, std::int32_t joint, std::int32_t* ranking) {
  const auto count = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::object_count);
  if (!count || !ranking) {
    orvek_enemy_report(work, "mlwP->obj_num (zonzon1:725)");
    return -1;
  }
  const std::int32_t n = count(work);
  if (n > kMaxRankedJoints) return -1;
  if (n <= 0) return 0;
  float m[16];
  if (!joint_matrix({work, 0, 0}, work, joint, m)) {
    orvek_enemy_report(work, "mlwP->owP[joint].mtx (zonzon1:201)");
    return -1;
  }
  // Elements 12 to 14 are the joint's position; they are copied out because the loop reuses m.
  const NJS_VECTOR centre{m[12], m[13], m[14]};
  std::int32_t keys[kMaxRankedJoints];
  for (std::int32_t i = 0; i < n; ++i) {
    ranking[i] = i;
    if (i == 0 || i == joint) {
      // Ranks joint 0 and the joint itself as if 100 units away, behind all nearer ones. They stay
      // in the list, so a work with few joints can still yield them among the first.
      keys[i] = 10000;
      continue;
    }
    if (!joint_matrix({work, 0, 0}, work, i, m)) {
      orvek_enemy_report(work, "mlwP->owP[joint].mtx (zonzon1:201)");
      return -1;
    }
    const float dx = m[12] - centre.x, dy = m[13] - centre.y, dz = m[14] - centre.z;
    // Squared distance cut to a whole number: offsets of 3, 4 and 0 give 25. Joints whose squares
    // differ only in the fraction tie.
    keys[i] = orvek::saturate_cast<std::int32_t>((dx * dx + dy * dy) + dz * dz);
  }
  // n is at least 1 here, which the sort needs.
  console_quicksort(keys, ranking, 0, n - 1);
  return n;
}

void gkEne_SetBloodDrip(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* drip_table, std::int32_t kind) {
  if (!work) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return;
  }
  std::int32_t ranking[kMaxRankedJoints];
  const std::int32_t n = gkEne_SortJointsByDistance(work, joint, ranking);
  if (n < 0) return;
  std::int32_t nearest = 2;
  // Kind 2 is kind 1 spread wider, over the five nearest joints instead of two.
  if (kind == 2) {
    nearest = 5;
    kind = 1;
  }
  bool has_water = true;
  // This height is written for works without the flag tested below, so for them the field is set
  // and not left out.
  float water = -500.0f;
  if (work->flg & 0x100000u) {
    const auto line = orvek_shared_service(&ORVEK_ZONZON_SERVICES::line_hits_round_walls);
    // Looks for a surface from the work's position up to 20 units above it; the height of the hit
    // becomes the water height.
    const NJS_VECTOR from{work->px, work->py, work->pz}, to{work->px, work->py + 20.0f, work->pz};
    NJS_VECTOR hit{};
    if (line && line(&from, &to, &hit)) {
      water = hit.y;
    } else {
      orvek_enemy_report(work, "zonzon:910 hitchk gkCheckL2Water ohne Treffer");
      has_water = false;
    }
  }
  // The joint itself comes first, as the ranking pushes it back. Two effects per joint make at
  // most 6 for the normal kinds and 12 for kind 2.
  blood_drip_at(work, joint, drip_table, kind, has_water, water);
  for (std::int32_t i = 0; i < nearest && i < n; ++i) blood_drip_at(work, ranking[i], drip_table, kind, has_water, water);
}

std::int32_t gkEne_SetSanEffect(ORVEK_ENEMY_WORK* work, std::int32_t joint, const void* joint_table) {
  if (!work) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return -1;
  }
  std::int32_t ranking[kMaxRankedJoints];
  const std::int32_t n = gkEne_SortJointsByDistance(work, joint, ranking);
  if (n < 0) return -1;
  joint_blood_at(work, joint, joint_table);
  // With the joint itself that makes up to four effects. The result is 0 even if some of them did
  // not start.
  for (std::int32_t i = 0; i < 3 && i < n; ++i) joint_blood_at(work, ranking[i], joint_table);
  return 0;
}

void gkEne_SetMinceEffect(ORVEK_ENEMY_WORK* work, std::int32_t type, std::int32_t count) {
  // A null scale lets mince draw the size itself.
  mince(work, type, nullptr, count);
}

void gkEne_SetMinceEffect2(ORVEK_ENEMY_WORK* work, std::int32_t type, float scale, std::int32_t count) {
  mince(work, type, &scale, count);
}

void gkEne_SetNikuhenEffect(ORVEK_ENEMY_WORK* work, std::int32_t type, const NJS_VECTOR* position,
                            const NJS_VECTOR* direction, std::int32_t word) {
  if (!work) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return;
  }
  // One draw sets both scales, between 2 and 3, so the piece keeps its proportions.
  const float r = blood_unit(work);
  const std::int32_t slot = start(work, request(0x1, 362, type, 0, 2.0f + r, 2.0f + r, 0), position, {work, 0, 0}, 0);
  if (slot < 0) return;
  ORVEK_EFFECT_FIELDS fields{};
  fields.mask = 15;
  fields.flags = 32;
  const auto textures = orvek_shared_service(&ORVEK_ZONZON_SERVICES::model_texture_list);
  fields.texture_list = textures ? textures(work) : nullptr;
  fields.variant = word;
  if (direction) set_direction(fields.direction, *direction);
  write_fields(work, slot, fields);
}

void gkEne_SetNikuhenEffect2(ORVEK_ENEMY_WORK* work, std::int32_t type, const NJS_VECTOR* position,
                             std::int32_t count, std::int32_t word) {
  if (!work) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return;
  }
  NJS_VECTOR away = against_hit(work);
  orvek::vector_normalize(away);
  for (std::int32_t i = 0; i < count; ++i) {
    // Each angle varies by about 20 degrees either way: a remainder of 0 to 7280 minus 3641 gives
    // -3641 to 3639. The z angle is drawn before the y angle, and the piece then draws once more
    // for its size.
    const std::int32_t z = blood_draw(work) % 7281 - 3641;
    const std::int32_t y = blood_draw(work) % 7281 - 3641;
    float m[16];
    orvek::matrix_unit(m);
    orvek::matrix_rotate_zxy(m, 0, y, z);
    NJS_VECTOR direction;
    // Turns the same base direction afresh each time, so the deviations do not add up.
    orvek::transform_vector(m, away, direction);
    gkEne_SetNikuhenEffect(work, type, position, &direction, word);
  }
}

void gkEne_SetFireEffectBody(ORVEK_ENEMY_REF owner, std::int32_t joint, const NJS_VECTOR* position, float scale,
                             std::int32_t ct0) {
  const NJS_VECTOR origin{0, 0, 0};
  const std::int32_t slot =
      start(owner.work, request(0x1, 252, 0, 0, scale, scale, 1.0f), position ? position : &origin, owner, joint);
  if (slot < 0) return;
  ORVEK_EFFECT_FIELDS fields{};
  fields.mask = 16;
  fields.counter[0] = ct0;
  write_fields(owner.work, slot, fields);
}

void gkEne_SetFireEffect(ORVEK_ENEMY_WORK* work, std::int32_t joint, const NJS_VECTOR* position, float scale,
                         std::int32_t ct0) {
  // Refuses a null work here, because gkEne_SetFireEffectBody accepts an owner without one, such
  // as the player.
  if (!work) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return;
  }
  gkEne_SetFireEffectBody({work, 0, 0}, joint, position, scale, ct0);
}

void gkEne_SetAcidEffect(ORVEK_ENEMY_WORK* work, std::int32_t joint, const NJS_VECTOR* position, float scale) {
  if (!work) {
    orvek_enemy_report(nullptr, "zonzon1:201 Work fehlt");
    return;
  }
  const NJS_VECTOR origin{0, 0, 0};
  // The extra bit 0x80 is set only for a real joint; a negative joint keeps the plain request.
  const std::uint32_t flags = joint >= 0 ? 0x81u : 0x1u;
  start(work, request(flags, 298, 20, 0, scale, scale, scale), position ? position : &origin, {work, 0, 0}, joint);
}

void gkEne_EraseArrow(ORVEK_ENEMY_WORK* work, std::int32_t word) {
  // The search for the effects lies behind the service; work and word are handed through
  // unchanged.
  if (const auto erase = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkEne_EraseArrow))
    erase(work, word);
  else
    orvek_enemy_report(work, "zonzon1:916 eff[]-Durchlauf id 13");
}
