// Family 02's sand: the schedule by motion and frame, the emitter with its
// ten kinds, the spray (effect 253) and particle (effect 254) starters, the
// sand the player's reaction motions raise and the bridge's two host
// entries.
#include <array>
#include <bit>

#include "enemies/en02.h"
#include "enemies/en02_support.h"

namespace en02 {
namespace {

// col[6]: the particle's effect type and rise speed.
constexpr std::int32_t kParticleType[6] = {0, 1, 2, 0, 1, 2};
// Entries 3 to 5 repeat the types of 0 to 2 at half the speed.
constexpr float kParticleRise[6] = {2.0f, 2.0f, 1.0f, 1.0f, 1.0f, 0.5f};

constexpr std::int32_t kIndexedMotions = 64;

// The schedule's rows by motion, built once.
const std::array<const SandRow*, kIndexedMotions>& row_index() {
  // Filled on the first call and constant afterwards. When two rows name the same motion the
  // earlier one wins, and a motion of 64 or more gets no place in the index.
  static const std::array<const SandRow*, kIndexedMotions> index = [] {
    std::array<const SandRow*, kIndexedMotions> t{};
    for (const SandRow* r = kSandSchedule; r->motion != -1; ++r)
      if (r->motion >= 0 && r->motion < kIndexedMotions && !t[static_cast<std::size_t>(r->motion)])
        t[static_cast<std::size_t>(r->motion)] = r;
    return t;
  }();
  return index;
}

// The effect request of slot 11: id, type, flg, the fourth word, position
// and scale.
struct SandRequest {
  std::int32_t id, type;
  std::uint32_t flg;
  std::int32_t word4;
  float px, py, pz, sx, sy, sz;
};
// The request goes to the service by address, so its ten four-byte fields must stay in this order
// without padding.
static_assert(sizeof(SandRequest) == 40);

// The field service takes raw 32-bit words, so floats are passed by bit pattern and not converted
// to integers.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// One emitter run; every draw can fail, which stops it.
class Emitter {
 public:
  Emitter(ORVEK_ENEMY_WORK* w, std::int32_t colour, const NJS_VECTOR& at) : w_(w), c_(colour), p_(at) {}

  bool ok() const { return ok_; }

  float u() {
    // After one failure this returns 0 and draws nothing more. Callers can therefore finish a
    // whole expression and test ok() once at the end.
    float v = 0.0f;
    if (ok_ && !en02_draw(w_, v)) ok_ = false;
    return v;
  }
  // A ring sample of radius R (or the fixed radius from `r` when given) and
  // the height yb + ys * u; false once a draw failed.
  bool ring(float R, float yb, float ys, NJS_VECTOR& out, std::int32_t& angle, float fixed_r = -1.0f,
            float fixed_span = 0.0f) {
    // The draws run in the order angle, radius, height. A draw of 0.75 gives 49152, which wraps to
    // -16384, the same direction.
    angle = s16(static_cast<std::int64_t>(u() * 65536.0f));
    // A negative fixed_r selects the plain disc from 0 to R. Otherwise the sample lies in a band:
    // 10 with a span of 4 gives radii from 10 to 14.
    const float r = fixed_r >= 0.0f ? fixed_r + fixed_span * u() : R * u();
    const float y = p_.y + yb + ys * u();
    out = {p_.x - r * sin_a(angle), y, p_.z - r * cos_a(angle)};
    return ok_;
  }
  bool spray(const NJS_VECTOR& at, std::int32_t sprite, std::uint32_t mirror, bool random_scale,
             std::int32_t angle) {
    // Only a failed draw stops the series. The result of gkEne02_SetSandSpr is not looked at, so a
    // spray that finds no effect slot does not hold back the next.
    const float s = random_scale ? 0.7f + 0.3f * u() : 1.0f;
    if (!ok_) return false;
    gkEne02_SetSandSpr(w_, c_, &at, sprite, mirror, s, angle);
    return true;
  }
  void particles(const NJS_VECTOR& at, int n = 3) {
    // The loop index picks the particle's type and rise speed, so the default three differ from
    // each other.
    for (int i = 0; i < n; ++i) gkEne02_SetSandParticle(w_, &at, i);
  }

 private:
  ORVEK_ENEMY_WORK* w_;
  std::int32_t c_;
  NJS_VECTOR p_;
  bool ok_ = true;
};

// Ring samples with sprays of sprite 2 (random scale, mirror i mod 4).
bool small_sprays(Emitter& e, int n, float R, float ys) {
  // i mod 4 serves as two mirror bits, bit 0 for x and bit 1 for z. Three sprays use the
  // combinations 0, 1 and 2; the four of kind 9 use them all.
  for (int i = 0; i < n; ++i) {
    NJS_VECTOR at{};
    std::int32_t a = 0;
    if (!e.ring(R, 0.0f, ys, at, a) || !e.spray(at, 2, static_cast<std::uint32_t>(i % 4), true, a)) return false;
  }
  return true;
}

// The second series of kinds 2, 3, 6 and 9: two high sprays, with particles.
bool high_sprays(Emitter& e, bool with_particles, float fixed_r = -1.0f) {
  // These start 6 to 14 above the point. Without fixed_r they fall within a radius of 8.
  for (int i = 0; i < 2; ++i) {
    NJS_VECTOR at{};
    std::int32_t a = 0;
    if (!e.ring(8.0f, 6.0f, 8.0f, at, a, fixed_r, 4.0f) || !e.spray(at, 0, 0, false, a)) return false;
    if (with_particles) e.particles(at);
  }
  return true;
}

}  // namespace

const SandRow* sand_row(std::int32_t motion) {
  // The bounds test must come before the lookup, because the motion number indexes the array
  // directly.
  if (motion < 0 || motion >= kIndexedMotions) return nullptr;
  return row_index()[static_cast<std::size_t>(motion)];
}

}  // namespace en02


void gkEne02_ScheduleSand(ORVEK_ENEMY_WORK* w) {
  using namespace en02;
  const SandRow* row = sand_row(w->mtn_no);
  if (!row) return;
  // Nothing records which frames have already fired. A second call on the same whole frame raises
  // the sand again, and a frame that the motion steps over raises none.
  const std::int32_t f = whole_frame(w);
  for (std::int32_t i = 0; i < row->count; ++i) {
    const SandEntry& s = row->entries[i];
    if (s.frame != f) continue;
    // Entry offsets are relative to the creature's heading, so they are turned by ay before its
    // position is added.
    const NJS_VECTOR o = turned(s.x, s.y, s.z, w->ay);
    const NJS_VECTOR at{w->px + o.x, w->py + o.y, w->pz + o.z};
    gkEne02_SetSand(w, colour(w), &at, s.kind);
  }
}

void gkEne02_SetSand(ORVEK_ENEMY_WORK* w, std::int32_t c, const orvek::NJS_VECTOR* point, std::int32_t kind) {
  using namespace en02;
  // Bad arguments are dropped here without a report, which lets the host entries pass their point
  // and kind on unchecked.
  if (!w || !point || kind < 0 || kind > 9) return;
  Emitter e(w, c, *point);
  NJS_VECTOR at{};
  std::int32_t a = 0;
  switch (kind) {
    case 0:
    case 1:
      // The kind doubles as the sprite number, so kinds 0 and 1 differ only in the sprite.
      for (int i = 0; i < 6; ++i)
        if (!e.ring(8.0f, 0.0f, 8.0f, at, a) || !e.spray(at, kind, 0, false, a)) return;
      // at still holds the sixth ring sample, so both particles rise from the last spray and not
      // from the centre.
      gkEne02_SetSandParticle(w, &at, 0);
      gkEne02_SetSandParticle(w, &at, 1);
      return;
    case 2:
      // The second series runs only if every draw of the first succeeded.
      if (small_sprays(e, 3, 6.0f, 6.0f)) high_sprays(e, true);
      return;
    case 3:
      if (small_sprays(e, 3, 6.0f, 1.0f)) high_sprays(e, true);
      return;
    case 4:
    case 5:
      // A base of -8 and a span of 16 centre the heights on the point, from 8 below to 8 above.
      // Kind 4 makes six sprays of sprite 0, kind 5 eight of sprite 1.
      for (int i = 0; i < (kind == 4 ? 6 : 8); ++i)
        if (!e.ring(8.0f, -8.0f, 16.0f, at, a) || !e.spray(at, kind == 4 ? 0 : 1, 0, false, a)) return;
      return;
    case 6:
      if (small_sprays(e, 3, 6.0f, 1.0f)) high_sprays(e, false);
      return;
    case 7:
      for (int i = 0; i < 3; ++i)
        if (!e.ring(2.0f, 0.0f, 5.0f, at, a) || !e.spray(at, 1, 0, false, a)) return;
      for (int i = 0; i < 4; ++i)
        if (!e.ring(3.0f, 0.0f, 5.0f, at, a) || !e.spray(at, 0, 0, false, a)) return;
      return;
    case 8:
      for (int i = 0; i < 3; ++i) {
        // A box instead of a ring: x and z reach 6 to either side, and a draw of 0.5 lands on the
        // point itself. The declarators run in order, so the draws go x, y, z.
        const float x = point->x + 12.0f * e.u() - 6.0f, y = point->y + e.u(), z = point->z + 12.0f * e.u() - 6.0f;
        if (!e.ok() || !e.spray({x, y, z}, 2, static_cast<std::uint32_t>(i % 2), true, 0)) return;
      }
      for (int i = 0; i < 2; ++i) {
        const float x = point->x + 16.0f * e.u() - 8.0f, y = point->y + 8.0f * e.u() + 2.0f,
                    z = point->z + 16.0f * e.u() - 8.0f;
        if (!e.ok()) return;
        at = {x, y, z};
        // Two sprays share one position, the second mirrored in x. With the three small sprays and
        // the particles, a full run makes 13 effect requests, which the ring child asks for every
        // tick it rolls.
        e.spray(at, 0, 0, false, 0);
        e.spray(at, 0, 1, false, 0);
        e.particles(at);
      }
      return;
    case 9:
      if (small_sprays(e, 4, 7.0f, 1.0f)) high_sprays(e, true, 10.0f);
      return;
    default: return;
  }
}

std::int32_t gkEne02_SetSandSpr(ORVEK_ENEMY_WORK* w, std::int32_t c, const orvek::NJS_VECTOR* point, std::int32_t sprite,
                                std::uint32_t mirror, float scale, std::int32_t angle) {
  using namespace en02;
  const auto start = en02_slot<EffectStart>(11);
  if (!start) {
    en02_report(w, "gkSetEffectTb (en02 SandSpr)");
    return -1;
  }
  // Both services are fetched before anything starts, so no effect is left running because its
  // fields could not be written.
  const auto fields = en02_slot<EffectFields>(12);
  if (!fields) {
    en02_report(w, "eff[eno].xn/yn/zn (en02 SandSpr)");
    return -1;
  }
  // The colour travels as the effect's type and the sprite as the fourth word. Mirroring is a
  // negative scale: mirror 3 at 0.8 gives -0.8, 0.8, -0.8.
  const SandRequest r{253,
                      c,
                      1,
                      sprite,
                      point->x,
                      point->y,
                      point->z,
                      (mirror & 0x1) ? -scale : scale,
                      scale,
                      (mirror & 0x2) ? -scale : scale};
  const std::int32_t slot = start(0x3F, &r);
  // Any negative slot is a start that failed.
  if (slot < 0) return slot;
  float u = 0.0f;
  // The effect already runs at this point, so a failed draw still returns its slot, only without
  // the vector below.
  if (!en02_draw(w, u)) return slot;
  // The signs match those of Emitter::ring, so x and z point from the centre outward through the
  // sample. The y part runs from 0.3 up to 0.9 as the draw goes from 0 to 1, and the six words not
  // listed are zero.
  const std::uint32_t words[9] = {bits(-0.5f * sin_a(angle)), bits(0.3f + 0.6f * u), bits(-0.5f * cos_a(angle))};
  fields(slot, 0x1, words);
  return slot;
}

std::int32_t gkEne02_SetSandParticle(ORVEK_ENEMY_WORK* w, const orvek::NJS_VECTOR* point, std::int32_t index) {
  using namespace en02;
  const auto start = en02_slot<EffectStart>(11);
  if (!start) {
    en02_report(w, "gkSetEffectTb (en02 SandParticle)");
    return -1;
  }
  const auto fields = en02_slot<EffectFields>(12);
  if (!fields) {
    en02_report(w, "eff[eno] Nachfelder (en02 SandParticle)");
    return -1;
  }
  // Must precede the request, which reads kParticleType with this index.
  if (index < 0 || index > 5) {
    en02_report(w, "gkEne02_SetSandParticle: type ausserhalb col[6]");
    return -1;
  }
  const SandRequest r{254, kParticleType[index], 1, 0, point->x, point->y, point->z, 0, 0, 0};
  const std::int32_t slot = start(0xF, &r);
  if (slot < 0) return slot;
  const float v = kParticleRise[index];
  // Two words depend on the rise speed, v itself and 0.6 of it: 2.0 and 1.2 for index 0, 0.5 and
  // 0.3 for index 5.
  const std::uint32_t words[9] = {bits(0.0f), bits(v),    bits(0.0f),     bits(8.0f), bits(8.0f),
                                  bits(8.0f), bits(1.0f), bits(0.6f * v), bits(1.0f)};
  fields(slot, 0x7, words);
  return slot;
}

void gkEne02_PlayerSand(ORVEK_ENEMY_WORK* w, const ORVEK_ENEMY_PLAYER* p) {
  using namespace en02;
  // The player's reactions are played from the creature's motion set, so the same schedule serves
  // them, looked up by the player's own motion number.
  const SandRow* row = sand_row(p->mtn_no);
  if (!row) return;
  // frm_no is 16.16 fixed point: 0x1C000 is frame 1.
  const std::int32_t f = p->frm_no / 65536;
  for (std::int32_t i = 0; i < row->count; ++i) {
    const SandEntry& s = row->entries[i];
    // Only entries of kind 0 count for the player; the others are passed over.
    if (s.frame != f || s.kind != 0) continue;
    const NJS_VECTOR o = turned(s.x, s.y, s.z, p->ay);
    const NJS_VECTOR q{p->px + o.x, p->py + o.y, p->pz + o.z};
    for (int k = 0; k < 4; ++k) {
      // The first two sprays scatter up to 2 units either way with sprite 0, the last two up to 1
      // unit with sprite 1. A failed draw ends the whole call, including later entries of the same
      // frame.
      const float span = k < 2 ? 4.0f : 2.0f;
      float d[3]{};
      for (float& v : d)
        if (!en02_draw(w, v)) return;
      const NJS_VECTOR at{q.x + span * d[0] - span / 2, q.y + span * d[1] - span / 2, q.z + span * d[2] - span / 2};
      gkEne02_SetSandSpr(w, colour(w), &at, k < 2 ? 0 : 1, 0, 1.0f, 0);
    }
  }
}

void orvek_en02_sand_particle_at(ORVEK_ENEMY_WORK* work, const orvek::NJS_VECTOR* point, std::int32_t kind) {
  using namespace en02;
  if (work) gkEne02_SetSand(work, colour(work), point, kind);
}

void orvek_en02_sand_particle(ORVEK_ENEMY_WORK* work, std::int32_t c, std::int32_t kind) {
  using namespace en02;
  // The test has to come first, since pos reads the work before gkEne02_SetSand can check it.
  if (!work) return;
  const NJS_VECTOR at = pos(work);
  gkEne02_SetSand(work, c, &at, kind);
}
