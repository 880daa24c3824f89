// Family 22's harmful side: the ring attack and its schedule of sparks,
// arcs, flash and colour wave, the contact and touch shocks, the player's
// shock and knock-back reactions, the room light it animates, and damage,
// hit reactions and death.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "enemies/en22_support.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_sound.h"

namespace en22 {
namespace {

// One word per step of the wave, indexed by how long ago the wave reached a segment. Only the top
// byte changes: it climbs from 0x60 to 0xFF, holds there, and falls to 0x20.
constexpr std::uint32_t kColourTable[20] = {
    0x60B2B2FF, 0xC0B2B2FF, 0xFFB2B2FF, 0xFFB2B2FF, 0xFFB2B2FF, 0xFFB2B2FF, 0xFFB2B2FF,
    0xFFB2B2FF, 0xFFB2B2FF, 0xFFB2B2FF, 0xFFB2B2FF, 0xFFB2B2FF, 0xFFB2B2FF, 0xE0B2B2FF,
    0xC0B2B2FF, 0xAFB2B2FF, 0x80B2B2FF, 0x60B2B2FF, 0x40B2B2FF, 0x20B2B2FF};
// Written to a segment the wave has not reached yet or has already passed: the table's colour with
// a top byte of zero.
constexpr std::uint32_t kWaveRest = 0x00B2B2FF;
constexpr std::uint32_t kWaveReset = 0x00B2B2B2;

// A joint and a fixed offset from it; gkEne22_SetSpark adds a random sideways spread to x.
struct SparkRow {
  std::int32_t joint;
  float x, y, z;
};
constexpr SparkRow kSparkRows[5] = {{2, 0, 0, 1}, {3, 0, 1, 0}, {4, 0, 1, 0}, {5, 0, 0, 0}, {6, 0, 0, 0}};

struct LegSpark {
  std::int32_t joint, ct3;
};
// The ct3 values differ along each run of joints, for example 4, 12, 20, 28 on joints 26 to 29, so
// the arcs set in one frame do not share one value.
constexpr LegSpark kLegSparks[] = {{26, 4},  {27, 12}, {28, 20}, {29, 28}, {34, 6},  {35, 14}, {36, 22},
                                   {37, 30}, {12, 6},  {13, 14}, {14, 20}, {19, 4},  {20, 12}, {21, 20}};

// Indexed by weapon number 0 to 21. In flags, bits 1 and 2 ask for a blood drip, 4 suppresses the
// blood on the hit objects and 8 asks for the joint blood callback. light and heavy are reaction
// numbers, and gkEne22_SetDamageMode acts only on those below 4: in row 2 a light hit (4) is
// ignored and a heavy one (3) interrupts.
constexpr ORVEK_EN22_WPN_ROW kWeaponRows[22] = {
    {0, 0, 0, 0, 0},  {0, 0, 0, 0, 0},  {0, 4, 3, 3, 3},  {0, 4, 7, 3, 3},  {0, 4, 7, 3, 3},  {0, 4, 7, 3, 3},
    {0, 4, 7, 3, 3},  {0, 4, 7, 3, 3},  {0, 4, 7, 3, 3},  {0, 4, 7, 3, 3},  {0, 4, 7, 3, 3},  {0, 0, 5, 3, 5},
    {0, 4, 7, 3, 3},  {0, 4, 3, 3, 3},  {0, 0, 1, 3, 3},  {12, 0, 1, 3, 3}, {4, 0, 1, 3, 3},  {0, 0, 1, 3, 3},
    {0, 0, 1, 3, 3},  {0, 0, 1, 3, 3},  {0, 0, 1, 3, 3},  {0, 0, 1, 3, 3}};

// Blood rows, one per model object: the object, then seven words.
struct BloodRow {
  std::int32_t joint;
  float words[7];
};
// Builds rows whose index equals their object number. Row 0 stays zero, row 1 has only its number,
// and rows 2 to 41 also get 5.0 in words[5].
constexpr auto make_blood() {
  std::array<BloodRow, 42> rows{};
  for (std::int32_t i = 1; i < 42; ++i) {
    rows[i].joint = i;
    if (i >= 2) rows[i].words[5] = 5.0f;
  }
  return rows;
}
constexpr std::array<BloodRow, 42> kBlood = make_blood();

// Player offsets of the knock-back motions 30..33: x, z per frame.
constexpr float kMtn30[20] = {-3.220f, -1.462f, -1.447f, -1.429f, -1.408f, -1.384f, -1.356f,
                              -1.325f, -1.292f, -1.255f, -1.215f, -1.171f, -1.125f, -0.954f,
                              -0.690f, -0.470f, -0.293f, -0.161f, -0.072f, -0.028f};
// Positive where kMtn30 is negative. gkEne22_PlyDG01 uses both tables as the z offset with x zero,
// so the two motions push the player in opposite directions along his facing.
constexpr float kMtn31[20] = {5.829f, 2.017f, 1.855f, 1.721f, 1.613f, 1.533f, 1.480f, 1.455f, 1.456f, 0.956f,
                              0.575f, 0.703f, 0.676f, 0.611f, 0.494f, 0.348f, 0.270f, 0.242f, 0.189f, 0.110f};
struct Correction {
  std::int32_t row;
  float x, z;
};
// The getting-up corrections: the rows given, zero elsewhere.
constexpr Correction kMtn32[] = {{0, -0.001f, -0.008f}, {21, 0.000f, 0.367f}, {44, 0.001f, -0.132f}};
constexpr Correction kMtn33[] = {{0, 0.005f, 0.051f}, {17, 0.090f, -0.230f}, {49, -0.073f, 0.041f}};

template <std::size_t N>
void correction_at(const Correction (&rows)[N], std::int32_t f, float& x, float& z) {
  // A frame without a row yields zero for both. In kMtn32, frame 21 gives z 0.367 and frame 22
  // gives no correction.
  x = z = 0.0f;
  for (const Correction& c : rows)
    if (c.row == f) x = c.x, z = c.z;
}

// Succeeds only when both the starter and the field setter are bound, so that no effect is started
// that could not be linked to its work afterwards.
bool effect_slots(EffectStart& start, EffectSet& set) {
  start = module_slot<EffectStart>(0);
  set = module_slot<EffectSet>(1);
  return start && set;
}

// Uses mask 4, which leaves the effect's other fields as they were. Callers pass a slot of zero or
// more.
void set_ct3(ORVEK_ENEMY_WORK* w, std::int32_t slot, std::int32_t ct3) {
  const auto set = module_slot<EffectSet>(1);
  if (!set) {
    report(w, "eff[eno].ct3 (en22)");
    return;
  }
  ORVEK_EN22_EFFECT_SET r{};
  r.ct3 = ct3;
  set(slot, 4, &r);
}

// The room light is shared, so it is switched off only while this work's flag says it holds it. A
// second call does nothing.
void release_light(ORVEK_ENEMY_WORK* w) {
  if (ORVEK_EN22_EXP0* e = ext(w); e && (e->flag & kEn22LightHeld)) {
    gkEne22_LightOff(w);
    e->flag &= ~kEn22LightHeld;
  }
}

// The record is usable only when this returns true; callers give up otherwise and leave the light
// as it is.
bool read_light(ORVEK_ENEMY_WORK* w, ORVEK_EN22_LIGHT& l) {
  const auto get = module_slot<LightGet>(3);
  if (!get || !get(&l)) {
    report(w, "rom->lgtp[2] (en22)");
    return false;
  }
  return true;
}
// Stores the whole record, so callers read it first and change only the fields they mean to
// change.
void write_light(ORVEK_ENEMY_WORK* w, const ORVEK_EN22_LIGHT& l) {
  if (const auto set = module_slot<LightSet>(4))
    set(&l);
  else
    report(w, "rom->lgtp[2] (en22 Schreibzugriff)");
}

// Copies bytewise because a colour word lies inside a byte list and need not be aligned for a
// 32-bit store.
void write_word(std::uint8_t* at, std::uint32_t v) { std::memcpy(at, &v, 4); }

// The material chunks of one polygon list, found in one walk.
struct ChunkIndex {
  // Large enough for the highest chunk number colour_wave asks for, 4 * 19 + 1 = 77 on the reset
  // and 39 while the wave runs.
  static constexpr std::int32_t kMax = 80;
  ORVEK_EN22_CHUNK chunk[kMax];
  std::int32_t count = 0;
};

// Asks the service for object part + 1, so parts 1 to 6 become 2 to 7. A list of zero bytes still
// succeeds and simply holds no chunks; on failure list is not set.
bool polygon_list(ORVEK_ENEMY_WORK* w, std::int32_t part, std::uint8_t*& list, std::int32_t& size) {
  const auto plist = module_slot<PolygonList>(5);
  void* at = nullptr;
  size = 0;
  if (!plist || !plist(w, part + 1, 1, &at, &size) || !at || size < 0) {
    report(w, "epw->mdl[j + 1].objP[1].model->plist (en22)");
    return false;
  }
  list = static_cast<std::uint8_t*>(at);
  return true;
}

// Walks the list once; the visitor sees every material chunk in order and
// returns false to stop.
template <typename Visit>
void walk_chunks(std::uint8_t* list, std::int32_t size, Visit&& visit) {
  if (!list || size <= 0) return;
  std::int64_t pos = 0;
  const std::int64_t end = size;
  // Every chunk takes at least two bytes, so the walk ends here when a list has no 255 end mark.
  // The position is 64 bits wide, so a large body length cannot overflow it.
  while (pos + 2 <= end) {
    const std::uint8_t type = list[pos];
    if (type == 255) return;
    if (type == 8) {
      pos += 4;
      continue;
    }
    const bool material = type >= 17 && type <= 23;
    if (material || (type >= 56 && type <= 58) || (type >= 64 && type <= 66)) {
      if (pos + 4 > end) return;
      // Bytes 2 and 3 hold the body length in 16-bit units, low byte first. The bytes 17, 0, 2, 0
      // mean a material chunk with a 4-byte body, and the next chunk starts 8 bytes after this
      // one.
      const std::int64_t body = 2 * std::int64_t{static_cast<std::uint16_t>(list[pos + 2] | (list[pos + 3] << 8))};
      if (material) {
        // The stated length is cut to what the list really holds. Writers check this number before
        // they store a colour, which keeps them inside the list.
        const std::int64_t left = std::min(body, end - (pos + 4));
        if (!visit(ORVEK_EN22_CHUNK{list + pos + 4, type, static_cast<std::int32_t>(left)})) return;
      }
      pos += 4 + body;
      continue;
    }
    // All other types are taken as two bytes long with no body.
    pos += 2;
  }
}

// One walk collects the chunks of a part, so the wave does not have to walk the list again for
// every segment.
void index_chunks(std::uint8_t* list, std::int32_t size, ChunkIndex& index) {
  index.count = 0;
  walk_chunks(list, size, [&](const ORVEK_EN22_CHUNK& c) {
    index.chunk[index.count++] = c;
    // Stopping at kMax keeps the next store inside the array.
    return index.count < ChunkIndex::kMax;
  });
}

const ORVEK_EN22_CHUNK* chunk_of(const ChunkIndex& index, std::int32_t n) {
  return n >= 0 && n < index.count ? &index.chunk[n] : nullptr;
}

// With a at 0 it puts all segments back to the reset colour and rewinds the wave; with any other
// value it advances the wave by one step, whatever the value is. The position is kept in the
// record, so the caller has to make one call per motion frame for the wave to keep time.
void colour_wave(ORVEK_ENEMY_WORK* w, ORVEK_EN22_EXP0* e, std::int32_t a) {
  ChunkIndex index;
  if (a == 0) {
    for (std::uint32_t& c : e->colour) c = kWaveReset;
    for (std::int32_t part = 1; part <= 6; ++part) {
      std::uint8_t* list = nullptr;
      std::int32_t size = 0;
      if (!polygon_list(w, part, list, size)) continue;
      index_chunks(list, size, index);
      for (std::int32_t i = 0; i < 20; ++i) {
        for (std::int32_t n : {4 * i, 4 * i + 1}) {
          const ORVEK_EN22_CHUNK* c = chunk_of(index, n);
          if (!c) continue;
          // Types 17 and 21 get one colour word, types 19 and 23 get two, and the body must be
          // long enough for them. Other types and missing chunks are passed over without a report.
          if ((c->type == 17 || c->type == 21) && c->bytes >= 4) {
            write_word(c->colour, e->colour[i]);
          } else if ((c->type == 19 || c->type == 23) && c->bytes >= 8) {
            write_word(c->colour, e->colour[i]);
            write_word(c->colour + 4, e->colour[i]);
          }
        }
      }
    }
    // Marks that no flash runs; start_flash stores the real slot later in the same motion.
    e->flash_slot = -1;
    e->wave = 0;
    return;
  }
  const std::int32_t n = e->wave;
  for (std::int32_t k = 0; k < 20; ++k) {
    // t is the age of the wave at segment k. At position 5, segment 0 has age 5 (0xFF), segment 5
    // has age 0 (0x60) and segment 6 has age -1 and rests. At position 39 even segment 19 has age
    // 20, so the fortieth step leaves every segment at rest.
    const std::int32_t t = n - k;
    e->colour[k] = t >= 0 && t <= 19 ? kColourTable[t] : kWaveRest;
  }
  (e->wave = wrap_add(e->wave, 1));
  for (std::int32_t part = 1; part <= 6; ++part) {
    std::uint8_t* list = nullptr;
    std::int32_t size = 0;
    if (!polygon_list(w, part, list, size)) continue;
    index_chunks(list, size, index);
    for (std::int32_t i = 0; i < 20; ++i) {
      // Each segment covers two neighbouring chunks, and the numbering is shifted by half a turn:
      // segment 0 colours chunks 20 and 21, segment 9 chunks 38 and 39, segment 10 chunks 0 and 1.
      const std::int32_t m = (2 * i + 20) % 40;
      for (std::int32_t c : {m, m + 1}) {
        const ORVEK_EN22_CHUNK* chunk = chunk_of(index, c);
        if (chunk && chunk->bytes >= 4)
          write_word(chunk->colour, e->colour[i]);
        else
          report(w, "gkEne22_GetDengekiColorAddr: kein Materialchunk no (Rueckgabe undefiniert, :2458)");
      }
    }
  }
  // The burst of eight effects goes with every step of the wave, but not with the reset.
  gkEne22_SetDengekiEffect2(w);
}

// Light and flag are set even when the effect could not be started. flash_slot is then -1, which
// gkEne22_EndFlash checks before it ends the effect.
void start_flash(ORVEK_ENEMY_WORK* w, ORVEK_EN22_EXP0* e) {
  EffectStart start;
  EffectSet set;
  std::int32_t slot = -1;
  if (effect_slots(start, set)) {
    Request r;
    r.id = 353;
    r.sx = r.sy = r.sz = 25.0f;
    const NJS_VECTOR offset{0.0f, 0.1f, -5.0f};
    slot = start(&r, &offset, w, 0, 0);
    if (slot >= 0) {
      // Mask 7 stores flags, the link with its value, and ct3, and no other field.
      ORVEK_EN22_EFFECT_SET f{};
      f.flags = 32;
      f.link = w;
      f.link_value = 5;
      f.ct3 = 0;
      set(slot, 7, &f);
    }
  }
  if (slot < 0) report(w, "gkSetEffectTb (en22 Blitzlicht)");
  e->flash_slot = slot;
  const NJS_VECTOR offset{0.0f, 10.0f, 0.0f};
  gkEne22_SetLight(w, 0, &offset, 1);
  // Tells gkEne22_SetDamageMode that a hit has a flash to end.
  e->flag |= kEn22Flash;
}

// Player root position of the knock-back: (x, 0, z) through the player's
// translation and facing.
void place_player(Player& p, float x, float z) {
  // Turns the offset from the player's own axes into the room's. At facing 0 it is added
  // unchanged; a quarter turn sends a positive z offset along positive x.
  const float s = sin_a(p.ay), c = cos_a(p.ay);
  p.px += x * c + z * s;
  p.pz += -x * s + z * c;
}

}  // namespace
}  // namespace en22


const ORVEK_EN22_WPN_ROW* orvek_en22_weapon_rows() { return en22::kWeaponRows; }

bool orvek_en22_find_material_chunk(std::uint8_t* list, std::int32_t size, std::int32_t n, ORVEK_EN22_CHUNK* out) {
  using namespace en22;
  std::int32_t seen = 0;
  bool found = false;
  walk_chunks(list, size, [&](const ORVEK_EN22_CHUNK& c) {
    // Counts from zero, so n = 0 is the first material chunk. A negative n never matches and the
    // walk runs to its end with false.
    if (seen++ != n) return true;
    // A null out is allowed and only asks whether the chunk exists.
    if (out) *out = c;
    found = true;
    return false;
  });
  return found;
}

bool gkEne22_GetMaterialChunk(ORVEK_ENEMY_WORK* work, std::int32_t part, std::int32_t n, ORVEK_EN22_CHUNK* out) {
  using namespace en22;
  std::uint8_t* list = nullptr;
  std::int32_t size = 0;
  if (!work || !polygon_list(work, part, list, size)) return false;
  return orvek_en22_find_material_chunk(list, size, n, out);
}

// Returns the effect slot, or -1 when nothing was started. A joint of -1 takes offset as a
// position in the room; any other joint hangs the effect on this work or, with player_flag set, on
// the player, in which case no work is passed to the starter.
std::int32_t gkEne22_SetDengekiEffect(ORVEK_ENEMY_WORK* work, std::int32_t joint, const orvek::NJS_VECTOR* offset,
                                      float scale, std::int32_t player_flag) {
  using namespace en22;
  EffectStart start;
  EffectSet set;
  if (!effect_slots(start, set)) {
    report(work, "gkSetEffectTb (en22 Dengeki)");
    return -1;
  }
  Request r;
  r.id = 354;
  r.sx = r.sy = r.sz = scale;
  std::int32_t slot;
  if (joint == -1) {
    if (offset) r.px = offset->x, r.py = offset->y, r.pz = offset->z;
    slot = start(&r, nullptr, nullptr, 0, 0);
  } else {
    slot = start(&r, offset, player_flag ? nullptr : work, player_flag, joint);
  }
  if (slot < 0) return -1;
  ORVEK_EN22_EFFECT_SET f{};
  f.flags = 32;
  f.link = work;
  f.link_value = 6;
  f.ct3 = 0;
  const float parameter = 1.5f;
  // The field is an integer word, so the float goes in by its bits; a plain assignment would
  // convert 1.5 to 1. Mask 15 then stores flags, link, ct3 and this parameter.
  std::memcpy(&f.parameter, &parameter, 4);
  set(slot, 15, &f);
  return slot;
}

// Starts eight effects in a circle around the body centre, 4.5 above the work's height, each tied
// to a random model part from 1 to 6.
void gkEne22_SetDengekiEffect2(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  EffectStart start;
  EffectSet set;
  if (!effect_slots(start, set)) {
    report(work, "gkSetEffectTb (en22 Dengeki2)");
    return;
  }
  Request r;
  r.id = 364;
  r.type = 1;
  r.px = centre_x(work), r.py = work->py + 4.5f, r.pz = centre_z(work);
  r.sx = r.sy = r.sz = 1.0f;
  r.words[2] = 1;
  r.words[3] = 3;
  // The circle starts at 0 or at 4096, half of the 8192 spacing, so successive bursts may fall
  // between each other's directions. Eight steps of 8192 make the full 65536 turn.
  std::int32_t angle = s16(std::int64_t{work->ay} + 4096 * (rand_int(work) % 2));
  for (std::int32_t k = 0; k < 8; ++k) {
    const std::int32_t slot = start(&r, nullptr, nullptr, 0, 0);
    // Drawn before the slot is checked, so a full effect pool does not change how many random
    // numbers are used.
    const std::int32_t rr = rand_int(work);
    if (slot < 0) {
      report(work, "eff[-1] (en22.c:2680 gkEne22_SetDengekiEffect2 bei vollem Effektpool)");
    } else {
      // Mask 115 is 1 + 2 + 16 + 32 + 64. It also stores a null link and zero words from this
      // cleared record, and leaves ct3 and the parameter alone.
      ORVEK_EN22_EFFECT_SET f{};
      f.flags = 32;
      f.words[1] = angle;
      f.model_work = work;
      f.model_part = rr % 6 + 1;
      set(slot, 115, &f);
    }
    // Advances after a failed start too, so the remaining effects keep their directions.
    angle = s16(std::int64_t{angle} + 8192);
  }
}

void gkEne22_SetSpark(ORVEK_ENEMY_WORK* work, std::int32_t kind) {
  using namespace en22;
  // Kind 0 sets one spark, 1 sets four, 3 sets five; any other kind sets none.
  const std::int32_t count = kind == 0 ? 1 : kind == 1 ? 4 : kind == 3 ? 5 : 0;
  for (std::int32_t k = 0; k < count; ++k) {
    // Kind 1 draws only from the first two rows, joints 2 and 3.
    const std::int32_t row = rand_int(work) % (kind == 1 ? 2 : 5);
    const float u = rand_fraction(work), v = rand_fraction(work);
    const SparkRow& s = kSparkRows[row];
    // The first fraction spreads x around the row's value and the second sets the size: two draws
    // of 0.5 give exactly s.x and a scale of 7.
    const NJS_VECTOR offset{u * 6.0f + s.x - 3.0f, s.y, s.z};
    const std::int32_t slot = gkEne22_SetDengekiEffect(work, s.joint, &offset, v * 2.0f + 6.0f, 0);
    // A single spark keeps the ct3 of 0 it was started with; sparks of a group get 0, 2, 4 and so
    // on.
    if (kind != 0 && slot >= 0) set_ct3(work, slot, 2 * k);
  }
}

// Covers the player with four arcs on his joints 1, 1, 2 and 3. One that cannot be started is
// skipped and the others still come.
void gkEne22_SetPlayerDengeki(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  static constexpr struct {
    std::int32_t joint;
    float y;
  } kSpots[4] = {{1, -3.0f}, {1, 0.0f}, {2, 0.0f}, {3, 1.0f}};
  for (std::int32_t k = 0; k < 4; ++k) {
    const float u = rand_fraction(work), v = rand_fraction(work);
    const NJS_VECTOR offset{u - 0.5f, kSpots[k].y, v - 0.5f};
    const std::int32_t slot = gkEne22_SetDengekiEffect(work, kSpots[k].joint, &offset, 7.0f, 1);
    if (slot < 0) continue;
    // Mask 6 rewrites only the link and ct3, which becomes 0, 4, 8 and 12 for the four arcs.
    if (const auto set = module_slot<EffectSet>(1)) {
      ORVEK_EN22_EFFECT_SET f{};
      f.link = work;
      f.link_value = 6;
      f.ct3 = 4 * k;
      set(slot, 6, &f);
    }
  }
}

// Takes the room light over and sets its start phase; gkEne22_LightControl does the animation from
// there. A link of -1 fixes the light at a point in the room, any other value ties it to this
// work's slot with at as the offset. A null at counts as zero.
void gkEne22_SetLight(ORVEK_ENEMY_WORK* work, std::int32_t link, const orvek::NJS_VECTOR* at, std::int32_t long_flash) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  ORVEK_EN22_LIGHT l{};
  if (!e || !read_light(work, l)) return;
  // Set only after the record was read, since the flag entitles this work to animate the light and
  // switch it off.
  e->flag |= kEn22LightHeld;
  l.flags = 3;
  l.step = 4;
  l.word2 = 4;
  l.word3 = 0;
  // Starts dark; the first sine phase brings the brightness up.
  l.colour[0] = l.colour[1] = l.colour[2] = 0.0f;
  l.inner = 20.0f;
  l.outer = 40.0f;
  const NJS_VECTOR v = at ? *at : NJS_VECTOR{};
  if (link == -1) {
    l.link[0] = l.link[1] = l.link[2] = 0;
    l.point[0] = v.x, l.point[1] = v.y, l.point[2] = v.z;
  } else {
    l.link[0] = 2, l.link[1] = work->slot, l.link[2] = 3;
    l.offset[0] = v.x, l.offset[1] = v.y, l.offset[2] = v.z;
    l.point[0] = l.point[1] = l.point[2] = 0.0f;
  }
  // Phase 2 leads into the long flash that widens, phase 0 into the short pulse. Both phases set
  // their own angle and counter, so old values left in the record do no harm.
  l.phase = long_flash ? 2 : 0;
  write_light(work, l);
}

void gkEne22_LightOff(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_LIGHT l{};
  if (!read_light(work, l)) return;
  // Clears only the two lit bits; colour, ranges and phase stay in the record.
  l.flags &= ~3u;
  write_light(work, l);
}

// Advances the held light by one step per call. The short pulse takes phases 0 and 1; the long
// flash rises in 2 and 3, widens at constant brightness in 4 and 5, and fades in 6.
void gkEne22_LightControl(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e || !(e->flag & kEn22LightHeld)) return;
  ORVEK_EN22_LIGHT l{};
  if (!read_light(work, l)) return;
  // Both bits must be set; a light switched off in the meantime is not animated further.
  if ((l.flags & 3u) != 3u) return;
  const auto sine = [&] {
    const float s = sin_a(l.angle);
    l.colour[0] = l.colour[1] = s;
    l.colour[2] = 6.375f * s;
    // The angle is added without sign and cut to 15 bits. It thus stays within half a turn, where
    // the sine is not negative.
    const std::uint32_t advanced = static_cast<std::uint32_t>(l.angle) + 256u * static_cast<std::uint32_t>(l.step);
    l.angle = static_cast<std::int32_t>(advanced & 0x7fffu);
    (l.counter = wrap_add(l.counter, -1));
  };
  const auto growth = [&](std::int32_t next) {
    (l.counter = wrap_add(l.counter, -1));
    l.inner += 0.8f;
    l.outer += 4.0f;
    // Leads to the phase after next and gives it a count of 15. Coming from phase 5 this is the
    // fade, which lasts 16 calls.
    if (l.counter < 0) {
      l.phase = next + 1;
      l.counter = 15;
    }
  };
  switch (l.phase) {
    case 0:
      l.counter = 16;
      l.angle = 0;
      // 8 * 256 = 2048 per call. After 16 calls the angle is back at 0, so the seventeenth call,
      // which ends the pulse, leaves the light dark.
      l.step = 8;
      l.phase = 1;
      [[fallthrough]];
    case 1:
    case 6:
      sine();
      if (l.counter < 0) {
        l.flags &= ~3u;
        e->flag &= ~kEn22LightHeld;
      }
      break;
    case 2:
      // 4 * 256 = 1024 per call, so the seventeenth call uses 16384, a quarter turn, and phase 4
      // begins at full brightness.
      l.step = 4;
      l.angle = 0;
      l.counter = 16;
      l.phase = 3;
      [[fallthrough]];
    case 3:
      sine();
      if (l.counter < 0) {
        l.phase = 4;
        l.counter = 4;
      }
      break;
    case 4: {
      std::int32_t next = 4;
      // The counter drops here and again in growth, so a count of 4 lasts three calls. The third
      // one moves to phase 5 and already takes one from its 22. Phases 4 and 5 widen the light in
      // 25 calls, from 20 to 40 inside and from 40 to 140 outside.
      if ((l.counter = wrap_add(l.counter, -1)) < 0) {
        l.phase = 5;
        l.counter = 22;
        next = 5;
      }
      growth(next);
      break;
    }
    case 5: growth(5); break;
    default: break;
  }
  write_light(work, l);
}

// Ends the effect if there is one and releases the light in any case. It leaves kEn22Flash alone,
// so callers clear that flag themselves.
void gkEne22_EndFlash(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  if (e->flash_slot < 0) {
    report(work, "(*(O_WRK**)(exp0 + 0x4C))->flg bei NULL (en22.c:661)");
  } else if (const auto end = module_slot<FlashEnd>(2)) {
    end(e->flash_slot, work);
  } else {
    report(work, "eff[].mode0 = 4 (en22 Blitzlicht)");
  }
  release_light(work);
}

// The schedule of the ring attack by motion frame: reset at 0, flash at 11, a spark on each even
// frame from 12 to 54, leg arcs at 21, and the wave from 30 to 69. Those 40 frames are what the
// wave needs to run out over its 20 segments. Frame 0 has to come first, because it rewinds the
// wave.
void gkEne22_GetDengekiColorAddr(ORVEK_ENEMY_WORK* work, std::int32_t a) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  if (a == 0 || (a >= 30 && a <= 69)) colour_wave(work, e, a);
  if (a >= 11 && a <= 54 && a % 2 == 0) gkEne22_SetSpark(work, 0);
  if (a == 21) {
    for (const LegSpark& leg : kLegSparks) {
      const NJS_VECTOR zero{};
      const std::int32_t slot = gkEne22_SetDengekiEffect(work, leg.joint, &zero, 5.0f, 0);
      if (slot >= 0) set_ct3(work, slot, leg.ct3);
    }
  }
  if (a == 11) start_flash(work, e);
}

void gkEne22_MV04(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  // Runs once per attack; the counters must start anew or the ring would begin at its old size.
  if (work->mode3 == 0) {
    change_motion(work, 9, 5);
    work->ct0 = 30;
    work->ct1 = 0;
    work->mode3 = 1;
  }
  const std::int32_t f = frame_of(work);
  // The flag is used up here whether or not it has an effect. Before frame 21 a close player makes
  // the creature drop the attack for movement 2; later the ring goes on.
  if (e->flag & kEn22PlayerClose) {
    e->flag &= ~kEn22PlayerClose;
    if (f < 21) {
      e->flag &= ~kEn22Flash;
      to_move(work, 2);
      gkEne22_EndFlash(work);
      return;
    }
  }
  if (work->ct0 >= 1)
    (work->ct0 = wrap_add(work->ct0, -1));
  else
    (work->ct1 = wrap_add(work->ct1, 1));
  // The radius stays at 24 for the first 30 calls, while ct0 runs down, and then grows by 4 per
  // call: 28, 32, 36.
  e->ring_radius = static_cast<float>(work->ct1) * 4.0f + 24.0f;
  // The ring can shock only in motion frames 21 to 60, and the window flag follows the same range.
  if (f >= 21 && f <= 60) {
    e->flag |= kEn22ShockWindow;
    Player p{};
    // Hits when the player is within the outer 8 units of the ring, for example at a distance of
    // 32 to 40 with a radius of 40. The band is wider than the growth of 4 per call, so the ring
    // does not jump over a player who stands still. The player's state bits can rule the shock
    // out.
    if (read_player(work, p, "plp (en22 MV04)") && e->ring_radius - 8.0f <= e->dist && e->dist <= e->ring_radius &&
        !(p.flg & 0x6u) && !(p.stflg & 0x80000000u)) {
      shock_player(work, p, 0);
      write_player(work, p);
      gkEne22_SetPlayerDengeki(work);
      const NJS_VECTOR at{p.px, p.py, p.pz};
      gkEne22_CallSE(work, &at, 0x1012302);
    }
  } else {
    e->flag &= ~kEn22ShockWindow;
  }
  if (motion_ended(work)) {
    e->flag &= ~kEn22Flash;
    to_move(work, 0);
  }
}

// Two separate shocks: one while the contact window is open, within 20 units, and one by touch,
// within 10 units and in front of the creature.
void gkEne22_PlyerHitCheck(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  Player p{};
  if (!e || !read_player(work, p, "plp (en22 PlyerHitCheck)")) return;
  if (e->contact > 0 && e->dist <= 20.0f && shockable(work, p)) {
    e->flag |= kEn22PlayerShocked;
    shock_player(work, p, 0);
    write_player(work, p);
    gkEne22_SetPlayerDengeki(work);
    const NJS_VECTOR at{p.px, p.py, p.pz};
    gkEne22_CallSE(work, &at, 0x1012302);
    const NJS_VECTOR point{p.px, 10.0f, p.pz};
    gkEne22_SetLight(work, -1, &point, 0);
    // Closes the window, so one opening gives at most one shock.
    e->contact = 0;
    // The touch check below has to see the state just written, so that shockable judges the player
    // as he is after the first shock.
    if (!read_player(work, p, "plp (en22 PlyerHitCheck)")) return;
  }
  const NJS_VECTOR at{p.px, p.py, p.pz};
  // 5461 is about 30 degrees at 65536 to the turn.
  if (e->dist <= 10.0f && gkEne_GetTurnDir(work, &at, 5461) == 0 && shockable(work, p)) {
    e->flag |= kEn22PlayerShocked;
    // Motions 5 to 7 select reaction 1 instead of 0.
    const bool charging = work->mtn_no >= 5 && work->mtn_no <= 7;
    shock_player(work, p, charging ? 1 : 0);
    write_player(work, p);
    gkEne22_SetPlayerDengeki(work);
    gkEne22_SetSpark(work, 1);
    gkEne22_CallSE(work, &at, 0x1012302);
    const NJS_VECTOR point{p.px, 10.0f, p.pz};
    gkEne22_SetLight(work, -1, &point, 0);
  }
}

namespace en22 {
namespace {

void clear_pad(ORVEK_ENEMY_WORK* w) {
  if (const auto pad = en01_callback(&ORVEK_EN01_CALLBACKS::game_hook))
    pad(15, 0, 0);
  else
    report(w, "sys->pad_on &= ~0xF (en22)");
}

void start_reaction_motion(Player& p) {
  p.flg = (p.flg & ~0x40000u) | 0x10000u | 0x200000u;
  // Frames are kept in units of 65536, so this is frame 1. The reactions treat frame 0 as the sign
  // that the motion has come round, and starting at 0 would end them at once.
  p.frm_no = 0x10000;
  p.mtn_add = 0x10000;
  p.hokan_count = 0;
  p.hokan_rate = 0xC000;
  p.mtn_md = 0;
}

// Gives the player back to normal control and drops this work's mark. It changes only the copy, so
// the caller has to write the player back.
void release_player(ORVEK_ENEMY_WORK* w, Player& p) {
  clear_pad(w);
  p.flg &= ~0x10000u;
  p.stflg &= ~0x10000u;
  p.hold_word = 0;
  p.mode0 = 1;
  p.mode1 = p.mode2 = p.mode3 = 0;
  if (ORVEK_EN22_EXP0* e = ext(w)) e->shock_mark = 0;
}

}  // namespace
}  // namespace en22

// The shock in place. The motion is played through twice, counted in wk0, with a vibration at the
// start and after the first pass; then the player is released.
void gkEne22_PlyDG00(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player) {
  using namespace en22;
  if (!player) return;
  Player& p = *player;
  if (p.mode3 == 0) {
    start_reaction_motion(p);
    p.wk0 = 2;
    const NJS_VECTOR to_work{work->px - p.px, 0.0f, work->pz - p.pz};
    // Motion 73 when the work stands in front of the player, 74 otherwise.
    p.mtn_no = gkEne_IsInFront(&to_work, p.ay) ? 73 : 74;
    gkEne_SetVibration(1);
    gkEne_PlayerVoice(work, 0x402);
    p.mode3 = 1;
  } else if (p.mode3 == 1) {
    if (p.frm_no / 65536 == 0) {
      (p.wk0 = wrap_add(p.wk0, -1));
      if (p.wk0 > 0) gkEne_SetVibration(1);
    }
    if (p.wk0 <= 0) {
      // Bit 0x4 is one of those that keep the ring in gkEne22_MV04 from shocking the player, so it
      // must go when the reaction ends.
      p.flg &= ~(0x4u | 0x200000u);
      release_player(work, p);
      p.flg |= 0x8u;
    }
  }
  write_player(work, p);
}

// The knock-back in three steps: mode3 0 chooses motion and heading, 1 turns the player and throws
// up water, 2 waits for the getting-up motion to end. After each step the motion's offset for the
// current frame is added to the player's position.
void gkEne22_PlyDG01(ORVEK_ENEMY_WORK* work, ORVEK_ENEMY_PLAYER* player) {
  using namespace en22;
  if (!player) return;
  Player& p = *player;
  // Read before the set-up below puts the motion at frame 1, so it is not valid for the new
  // motion; the position part reads the frame again.
  const std::int32_t f = p.frm_no / 65536;
  if (p.mode3 == 0) {
    start_reaction_motion(p);
    p.wk0 = 0;
    p.link_flag = 1;
    p.link_no = work->slot;
    p.link_work = work;
    const float dx = work->px - p.px, dz = work->pz - p.pz;
    const NJS_VECTOR to_work{dx, 0.0f, dz};
    if (gkEne_IsInFront(&to_work, p.ay)) {
      // The factor is 65536 / 2 pi. This heading points away from the work and motion 31 has
      // positive offsets; the other branch points towards it and motion 30 has negative ones.
      // Either way the player moves away from the creature.
      p.wk1 = orvek::saturate_cast<std::int32_t>(std::atan2(-dx, -dz) * 10430.381f);
      p.mtn_no = 31;
    } else {
      p.wk1 = orvek::saturate_cast<std::int32_t>(std::atan2(dx, dz) * 10430.381f);
      p.mtn_no = 30;
      p.wk0 = 1;
    }
    gkEne_PlayerVoice(work, 0x402);
    gkEne_SetVibration(1);
    p.mode3 = 1;
    write_player(work, p);
  } else if (p.mode3 == 1) {
    // Takes half of the remaining turn per call, the short way round because of s16. With 16384
    // left it turns by 8192, then 4096, then 2048.
    if (f < 10) p.ay = s16(std::int64_t{p.ay} + s16(std::int64_t{p.wk1} - p.ay) / 2);
    if (f == 6 || f == 9 || f == 12 || f == 15 || f == 18) {
      const auto node = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_node_matrix);
      float m[16];
      if (!node || !node(1, m)) {
        report(work, "plp->mlwP->owP[joint].mtx (en22)");
      } else {
        // Elements 12 to 14 of the matrix are the translation, here the position of the player's
        // joint 1.
        const NJS_VECTOR at{m[12], m[13], m[14]};
        if (const auto effect = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::gkSetEffect))
          effect(108, &at, nullptr, nullptr, 15);
        else
          report(work, "gkSetEffect(108) (en22)");
        if (const auto splash = module_slot<Splash>(6))
          splash(&at, 1, 2.0f, 2.0f, 2.0f);
        else
          report(work, "gkSetWaterSplash2(plp) (en22)");
      }
    }
    // The motion has come round to frame 0. Motion 31 is followed by 33 and motion 30 by 32, so
    // the getting-up matches the fall.
    if (f == 0) {
      p.mode3 = 2;
      p.mtn_no = p.mtn_no == 31 ? 33 : 32;
    }
    write_player(work, p);
  } else if (p.mode3 == 2) {
    if (f == 0) {
      if (const auto zero = en01_callback(&ORVEK_EN01_CALLBACKS::player_control_node_clear))
        zero(0);
      else
        report(work, "plp->mlwP->objP->pos[0/2] = 0 (en22)");
      p.flg &= ~0x200000u;
      release_player(work, p);
      p.flg = (p.flg | 0x8u) & ~0x4u;
      // The link to this work was made in the first step and must not outlast the reaction.
      p.link_flag = 0;
      p.link_work = nullptr;
    }
    write_player(work, p);
  }
  // After the release above mode0 is 1, so the last call adds no further offset.
  if ((p.mode0 == 4 || p.mode0 == 6) && p.mtn_no >= 30 && p.mtn_no <= 33) {
    float x = 0, z = 0;
    const std::int32_t frame = p.frm_no / 65536;
    const bool first = p.mtn_no <= 31;
    // The fall tables have 20 rows, so their last frame is 19; the getting-up motions may run to
    // frame 49. Any other frame would read outside the table and is reported instead.
    if (frame < 0 || frame > (first ? 19 : 49)) {
      report(work, "ply_mtn4xb_pos[frm] ausserhalb (en22.c:2148)");
      return;
    }
    if (p.mtn_no == 30) z = kMtn30[frame];
    else if (p.mtn_no == 31) z = kMtn31[frame];
    else if (p.mtn_no == 32) correction_at(kMtn32, frame, x, z);
    else correction_at(kMtn33, frame, x, z);
    place_player(p, x, z);
    write_player(work, p);
  } else if (p.mode0 == 4 || p.mode0 == 6) {
    report(work, "mtn_pos[mtn_no - 30] ausserhalb (en22.c:2145)");
  }
}

// Returns 1 with the joint's position in out, or 0 with out untouched.
std::int32_t gkEne22_GetPlayerJointPos(ORVEK_ENEMY_WORK* work, std::int32_t joint, orvek::NJS_VECTOR* out) {
  using namespace en22;
  const auto node = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::player_node_matrix);
  float m[16];
  if (!out || !node || !node(joint, m)) {
    report(work, "plp->mlwP->owP[joint].mtx (en22)");
    return 0;
  }
  *out = {m[12], m[13], m[14]};
  return 1;
}

void gkEne22_DamageBlood(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  const auto objects = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::object_count);
  const std::int32_t count = objects ? objects(work) : 0;
  // Row 0 is all zero, so a work already dead or a weapon outside the table produces no drip.
  const ORVEK_EN22_WPN_ROW* row = &kWeaponRows[0];
  if (work->hp >= 0) {
    work->hp = wrap_add(work->hp, -std::int64_t{family_work::dmg(*work)});
    const std::int32_t weapon = family_work::comb_wep(*work);
    if (weapon < 0 || weapon > 21)
      report(work, "En22_WpnDamageTbl[comb_wep] ausserhalb der Tabelle");
    else
      row = &kWeaponRows[weapon];
    // Objects 0 and 1 are not looked at. djnt_no ends up as the last object hit, and the drip
    // below starts from it.
    for (std::int32_t i = 2; i < count && i < 64; ++i) {
      if (work->dam[i] <= 0) continue;
      work->djnt_no = i;
      if (!(row->flags & 4)) {
        // A hit that takes hp below zero bleeds as a heavy one, even when the combo flag is not
        // set.
        const bool light = !(family_work::comb_flg(*work) & 1u) && work->hp >= 0;
        gkEne_SetBlood(work, static_cast<std::uint8_t>(light ? row->blood_light : row->blood_heavy), kBlood.data());
      }
    }
  }
  // A new drip waits until the count of 10 set here has run down to zero.
  if (e->blood_count == 0) {
    if (row->flags & 3) {
      e->blood_count = 10;
      gkEne_SetBloodDrip(work, work->djnt_no, kBlood.data(), (row->flags & 2) ? 2 : 1);
    }
    if (row->flags & 8) {
      e->blood_count = 10;
      if (const auto joint_blood = en01_callback(&ORVEK_EN01_CALLBACKS::gkEne_SetSanEffect))
        joint_blood(work, work->djnt_no, kBlood.data());
      else
        report(work, "gkEne_SetJointBlood (en22)");
    }
  }
}

void gkEne22_SetDamageMode(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  const ORVEK_EN22_WPN_ROW* row = &kWeaponRows[0];
  if (work->wpnr_no < 0 || work->wpnr_no > 21)
    report(work, "En22_WpnDamageTbl[wpnr_no] ausserhalb der Tabelle");
  else
    row = &kWeaponRows[work->wpnr_no];
  if (work->hp < 0) {
    // Death always takes the heavy column of the weapon's row.
    family_work::comb_flg(*work) |= 1u;
    family_work::comb_cnt(*work) = 0;
  }
  const std::int32_t reaction = (family_work::comb_flg(*work) & 1u) ? row->heavy : row->light;
  // Leaves modes, flash and movement untouched, so the creature carries on with what it was doing.
  if (reaction >= 4) return;
  // The interrupted attack no longer reaches its own end, so its flash and the held light are
  // ended here.
  if (e->flag & kEn22Flash) {
    gkEne22_EndFlash(work);
    e->flag &= ~kEn22Flash;
  }
  work->mode1 = work->mode3 = 0;
  if (work->hp < 0) {
    work->mode0 = 4;
    work->mode2 = 0;
  } else {
    work->mode0 = 3;
    // Reaction 0 keeps a charge moving, reaction 1 stops the creature for a hit motion.
    work->mode2 = (e->flag & kEn22Charging) ? 0 : 1;
  }
}

void gkEne22_Damage(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  switch (work->mode2) {
    case 0: {
      if (work->mode3 == 0) {
        change_motion(work, 13, 5);
        work->mode3 = 1;
      }
      // The creature goes on towards its target at 0.6 while it reacts. When the motion ends, it
      // returns to movement 2 with the restart flag set.
      work->spd = 0.6f;
      const NJS_VECTOR t{e->target[0], e->target[1], e->target[2]};
      gkEne_TurnToward(work, &t, 384);
      gkEne22_AddSpeed(work, 0);
      if (motion_ended(work)) {
        e->flag |= kEn22RestartCharge;
        to_move(work, 2);
      }
      break;
    }
    case 1:
      if (work->mode3 == 0) {
        const std::uint32_t q = e->flag & kEn22HitQuadrant;
        const auto random = orvek_work_service(work, &ORVEK_ENEMY_SERVICES::random);
        // Called only for the two quadrants that vary the motion; a missing random service counts
        // as even.
        const auto even = [&] {
          if (!random) {
            report(work, "rand (en22)");
            return true;
          }
          return (random() & 1) == 0;
        };
        if (q == 0)
          change_motion(work, 10, 5, even());
        else if (q == 0x20)
          change_motion(work, 11, 5, even());
        else
          change_motion(work, 10, 5);
        work->mode3 = 1;
      }
      if (motion_ended(work)) to_move(work, 0);
      break;
    case 2: break;
    default: report(work, "gkEne22_DamageMode2[mode2] ausserhalb der Tabelle"); break;
  }
}

void gkEne22_Die(ORVEK_ENEMY_WORK* work) {
  using namespace en22;
  // Without the family's record neither the motion nor the mode changes.
  ORVEK_EN22_EXP0* e = ext(work);
  if (!e) return;
  switch (work->mode2) {
    case 0:
      if (work->mode3 == 0) {
        // A charging creature falls in motion 20 and slides on; otherwise it drops in place with
        // motion 19.
        change_motion(work, (e->flag & kEn22Charging) ? 20 : 19, 5);
        work->spd = 0.8f;
        work->ct0 = 0;
        work->mode3 = 1;
      }
      if (work->mode3 == 1) {
        if (work->mtn_no == 20) {
          (work->ct0 = wrap_add(work->ct0, 1));
          // From 0.8 the speed reaches zero after about 80 calls and is held there, so the slide
          // never turns backwards.
          work->spd = std::fmax(work->spd - 0.01f, 0.0f);
          gkEne22_AddSpeed(work, 0);
        }
        if (motion_ended(work)) {
          // Collision goes off only when the fall has ended. Mode3 2 then has no branch of its
          // own, so motion 22 stays and this step is not repeated.
          work->flg = (work->flg & ~0x28u) | kCollisionOff;
          change_motion(work, 22, 0);
          work->mode3 = 2;
        }
      }
      break;
    case 1: break;
    default: report(work, "gkEne22_DieMode2[mode2] ausserhalb der Tabelle"); break;
  }
}
