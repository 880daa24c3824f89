// Enemy family 53: the pulsing core (see en53.h).
#include "enemies/en53.h"

#include <algorithm>
#include <cmath>

#include "assets/console_rand.h"
#include "bridge/enemy_services.h"
#include "bridge/module_service_tables.h"
#include "bridge/zonzon_services.h"
#include "enemies/family_steps.h"
#include "enemies/module_bindings.h"
#include "enemies/zonzon_blood.h"
#include "enemies/zonzon_geometry.h"
#include "enemies/zonzon_report.h"

namespace en53 {
namespace {

using orvek::NJS_VECTOR;

using AmbientSlot = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
using PartSlot = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t);
using PairSlot = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t, std::int32_t);
using PairReadSlot = std::int32_t (*)(ORVEK_ENEMY_WORK*, std::int32_t*, std::int32_t*);
using TextureSlot = const void* (*)(ORVEK_ENEMY_WORK*);

// Bit 0 of mdflg is set once, in the burst. After that the idle pulse stops and CoreDie returns at
// once.
constexpr std::uint32_t en53_kBurst = 0x1;
constexpr std::uint32_t en53_kAlive = 0x2;
constexpr std::int32_t en53_kFullAmbient = 178;
constexpr std::int32_t en53_kBurstSound = static_cast<std::int32_t>(0x8000020au);

// F must match the slot number: 0 AmbientSlot, 1 PartSlot, 2 PairSlot, 3 PairReadSlot, 4
// TextureSlot. The result can be null, so test it before the call.
template <typename F>
F en53_slot(int n) {
  return family_steps::module_slot<F>(orvek_en53_get_services(), n);
}

// The raw generator value: the work's random slot, else the console's.
std::int32_t en53_rand(ORVEK_ENEMY_WORK* w) {
  if (const auto random = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::random)) return random();
  return orvek::console_rand();
}

// One step of the five-step pulse. `div` divides every increase; `damage`
// selects the damage pulse's step 0 and step 1. False when a morph change
// failed (the step stays where it is).
bool en53_pulse_step(ORVEK_ENEMY_WORK* w, float div, bool damage) {
  float& level = w->shp_ct;
  switch (w->mode1) {
    case 0:
      if (level > 1000.0f) {
        // mode1 moves on only after the morph change has worked, so a failed change is tried again
        // on the next call with the same level.
        if (!gkEne53_SetMorph(w, 1, 2)) return false;
        w->mode1 = 1;
        if (!damage) w->ct0 = 0;
      } else {
        level += 400.0f / div;
      }
      break;
    case 1:
      if (level > 1000.0f) {
        w->ct0 = 0;
        if (damage) {
          // Damage pulses are counted here. The first four go on to step 2; the fifth sets mode1
          // to 5, which ends the pulsing.
          ++w->ct1;
          w->mode1 = w->ct1 < 5 ? 2 : 5;
        } else {
          w->mode1 = 2;
        }
      } else {
        level += 166.67f / div;
      }
      break;
    case 2:
      // Holds the pose: ct0 goes 0, 1, 2, 3 over three calls and the fourth changes the morph. On
      // failure ct0 stays 3, so the change is retried without a new wait.
      if (w->ct0 == 3) {
        if (!gkEne53_SetMorph(w, 2, 1)) return false;
        ++w->ct0;
        level = 0.0f;
        w->mode1 = 3;
      } else {
        ++w->ct0;
      }
      break;
    case 3:
      if (level > 1000.0f) {
        if (!gkEne53_SetMorph(w, 1, 0)) return false;
        level = 0.0f;
        w->mode1 = 4;
      } else {
        // With div 1 six increases give 1000.02, just past the limit, so the seventh call changes
        // the morph.
        level += 166.67f / div;
      }
      break;
    case 4:
      if (level > 1000.0f) {
        if (!gkEne53_SetMorph(w, 0, 1)) return false;
        level = 0.0f;
        w->mode1 = 0;
      } else {
        level += 150.0f / div;
      }
      break;
    default:
      break;
  }
  return true;
}

// Runs only with the alive bit set and the burst bit clear. The result can be dropped because
// SetMorph has already reported a failure and the step repeats next tick.
void en53_idle(ORVEK_ENEMY_WORK* w) {
  if ((w->mdflg & 3u) == en53_kAlive) en53_pulse_step(w, 1.0f, false);
}

// Any failure returns with mode0 still 0, so the whole init runs again next tick. That works
// because each write before mode0 = 1 sets a fixed value or fixed bits and can be repeated.
void en53_init(ORVEK_ENEMY_WORK* w) {
  if (!en53_slot<AmbientSlot>(0) || !en53_slot<PartSlot>(1) || !en53_slot<PairSlot>(2))
    return orvek_enemy_report(w, "EN53 CoreInit: model/material services");
  w->flg &= ~0x17eu;
  w->mdflg |= 0x6u;
  w->aox = w->aoy = w->aoz = 0.0f;
  w->family_128[0] = w->family_128[1] = w->family_128[2] = 0;
  w->shp_ct = 0.0f;
  w->mtn_no = 0;
  w->mtn_md = 0;
  w->mtn_tp = nullptr;
  w->frm_no = w->mtn_add = w->hokan_rate = w->hokan_count = 0;
  for (std::int32_t part = 0; part < 3; ++part)
    if (!gkEne53_ChangeAmbient(w, part, en53_kFullAmbient)) return;
  // Slot 1 is called without a test here because the check at the top has already found it.
  if (!en53_slot<PartSlot>(1)(w, 0)) return orvek_enemy_report(w, "EN53 mlwP->objP = mbp[0]");
  if (!gkEne53_SetMorph(w, 0, 1)) return;
  w->mode0 = 1;
  w->shp_ct = 0.0f;
  w->mode1 = 0;
  // Takes the first pulse step in the same tick, so the level is already 400 when init ends,
  // provided the burst bit is clear.
  en53_idle(w);
}

// mode3 marks the first tick, when the pulse count is cleared. mode1 and the level are kept, so
// the damage pulse carries on from wherever the idle pulse stood.
void en53_damage_pulse(ORVEK_ENEMY_WORK* w) {
  if (w->mode3 == 0) {
    w->ct1 = 0;
    w->mode3 = 1;
  }
  // The divisor grows with the count: 2 at first, then 3, up to 6 before the fifth count. With 2,
  // step 0 rises by 200 a tick and changes on its seventh call instead of its fourth.
  en53_pulse_step(w, static_cast<float>(w->ct1 + 2), true);
}

// The burst: everything it needs is checked before anything is changed.
std::int32_t en53_burst(ORVEK_ENEMY_WORK* w) {
  const ORVEK_ENEMY_SERVICES* s = w->svc;
  const bool own = s && s->control_matrix && s->table_count && s->table_work && s->enemy_se;
  const bool shared = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffectTb) &&
                      orvek_shared_service(&ORVEK_ZONZON_SERVICES::effect_slot_write) &&
                      orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffParticleMk2);
  // A return of 0 leaves mode1 at 5, so CoreDie comes back here next tick. These checks cover what
  // SetMince needs, which is why its result is not tested below.
  if (!own || !shared || !en53_slot<TextureSlot>(4)) {
    orvek_enemy_report(w, "EN53 CoreDie debris/blood/texture/SE services");
    return 0;
  }
  float m[16]{};
  if (!s->control_matrix(w, 1, m)) {
    orvek_enemy_report(w, "EN53 owP[1].mtx");
    return 0;
  }
  // The own index comes first, so that a work missing from the table keeps
  // its state and retries next tick.
  std::int32_t index = -1;
  const std::int32_t count = s->table_count();
  for (std::int32_t i = 0; i < count && i < 128; ++i)
    if (s->table_work(i) == w) {
      index = i;
      break;
    }
  if (index < 0) {
    orvek_enemy_report(w, "GetLocalEneNo: EN53 absent from ene[]");
    return 0;
  }
  w->mdflg |= en53_kBurst;
  // Elements 12 to 14 are the matrix translation, here the position of joint 1. SetMince reads dpx
  // to dpz and dvx to dvz, so both sets must be filled before it is called.
  w->dpx = m[12], w->dpy = m[13], w->dpz = m[14];
  // The chunk and blood calls receive this work while its id reads 15. Line up any new exit with
  // the restore to 53 below, or the work would keep the wrong id.
  w->id = 15;
  w->djnt_no = 1;
  w->dvx = family_steps::sin_a(w->ay) * 2.0f;
  w->dvy = 0.0f;
  w->dvz = family_steps::cos_a(w->ay) * 2.0f;
  gkEne53_SetMince(w, 2, 32);
  const ORVEK_ENEMY_REF self{w, 0, 0};
  gkEne_SetHitBloodEffect(self, 2, 2);
  for (int k = 0; k < 5; ++k) {
    // For raw values from 0 to 2147483647 each offset lies between -2.5 and 2.5. The offsets add
    // up from one pass to the next, so the blood wanders away from the joint by up to 12.5 per
    // axis.
    w->dpx += (static_cast<float>(en53_rand(w)) / 2147483648.0f - 0.5f) * 5.0f;
    w->dpy += (static_cast<float>(en53_rand(w)) / 2147483648.0f - 0.5f) * 5.0f;
    w->dpz += (static_cast<float>(en53_rand(w)) / 2147483648.0f - 0.5f) * 5.0f;
    gkEne_SetHitBloodEffect(self, 0, 2);
  }
  w->id = 53;
  // The sound uses the work's own position, since dpx to dpz have drifted by now.
  const NJS_VECTOR at{w->px, w->py, w->pz};
  s->enemy_se(index, &at, en53_kBurstSound);
  w->mode1 = 6;
  return 1;
}

}  // namespace
}  // namespace en53

std::int32_t orvek_en53_patch_ambient(std::uint8_t* buffer, std::uint32_t length, std::int32_t value) {
  if (!buffer) return 0;
  // Only the low eight bits are written, so 178 is stored as 0xB2.
  const auto byte = static_cast<std::uint8_t>(value);
  // Offsets are 64 bits wide so that adding a packet size cannot wrap past the length tests.
  std::uint64_t at = 0;
  while (true) {
    if (at + 2 > length) return 0;
    const std::uint8_t type = buffer[at];
    if (type == 255 && buffer[at + 1] == 0) return 1;
    std::uint64_t size = 0;
    if (type <= 5) {
      size = 2;
    } else if (type == 8 || type == 9) {
      size = 4;
    } else {
      if (at + 4 > length) return 0;
      // Bytes 2 and 3 give a signed little-endian count of 16-bit words after the four-byte head.
      // A count of 1 gives size 6, just enough for byte 5; a count of 3 gives size 10, just enough
      // for byte 9.
      const auto count = static_cast<std::int16_t>(buffer[at + 2] | (buffer[at + 3] << 8));
      if (count < 0) return 0;
      size = 4 + 2 * static_cast<std::uint64_t>(count);
    }
    if (at + size > length) return 0;
    if (type == 18 || type == 22) {
      if (size < 6) return 0;
      buffer[at + 5] = byte;
    } else if (type == 19 || type == 23) {
      if (size < 10) return 0;
      buffer[at + 9] = byte;
    }
    at += size;
  }
}

std::int32_t gkEne53_ChangeAmbient(ORVEK_ENEMY_WORK* w, std::int32_t part, std::int32_t value) {
  using namespace en53;
  const auto change = en53_slot<AmbientSlot>(0);
  if (!change || !change(w, part, value)) {
    orvek_enemy_report(w, "EN53 ChangeAmbient(mbp[].child.model.plist)");
    return 0;
  }
  return 1;
}

// Callers advance the pulse or init only on 1, so a missing slot and a refused change both leave
// the step to be repeated.
std::int32_t gkEne53_SetMorph(ORVEK_ENEMY_WORK* w, std::int32_t a, std::int32_t b) {
  using namespace en53;
  const auto set = en53_slot<PairSlot>(2);
  if (!set || !set(w, a, b)) {
    orvek_enemy_report(w, "EN53 obj_a/obj_b (mbp[])");
    return 0;
  }
  return 1;
}

float gkEne53_RandFloat(ORVEK_ENEMY_WORK* w) {
  // Dividing in double keeps all bits of the raw value, but the cast to float can still round up:
  // 2147483647 gives exactly 1.0.
  return static_cast<float>(static_cast<double>(en53::en53_rand(w)) / 2147483648.0);
}

std::int32_t gkEne53_SetMince(ORVEK_ENEMY_WORK* w, std::int32_t kind, std::int32_t count) {
  using namespace en53;
  const auto start = orvek_shared_service(&ORVEK_ZONZON_SERVICES::gkSetEffectTb);
  const auto patch = orvek_shared_service(&ORVEK_ZONZON_SERVICES::effect_slot_write);
  const auto texture = en53_slot<TextureSlot>(4);
  if (!start || !patch || !texture) {
    orvek_enemy_report(w, "EN53 SetMince: effect_tb/effect_patch/epw->txp[0]");
    return 0;
  }
  // One draw sets the size for the whole batch, 0.1 to 0.4 for raw values that are not negative.
  // It comes after the service checks, so a failed call uses up no random number.
  const float s = gkEne53_RandFloat(w) * 0.3f + 0.1f;
  const std::int32_t heading = gkEne_GetVectorAngle(w->dvx, w->dvz);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t r = en53_rand(w);
    ORVEK_EFFECT_SET set{};
    set.flags = 1;
    set.id = 250;
    set.type = kind;
    set.position[0] = w->dpx, set.position[1] = w->dpy, set.position[2] = w->dpz;
    set.scale[0] = s, set.scale[1] = s, set.scale[2] = 0.0f;
    // Spreads the chunks around the direction of travel: raw 0 gives heading - 10922, 1073741824
    // gives heading itself and 2147483647 gives heading + 10922.
    set.ay = heading + static_cast<std::int32_t>(static_cast<double>(r) / 2147483648.0 * 21845.0) - 10922;
    const NJS_VECTOR at{w->dpx, w->dpy, w->dpz};
    const std::int32_t effect = start(&set, &at, ORVEK_ENEMY_REF{w, 0, 0}, 0);
    // An effect that could not be started is skipped. The others still start, and the function
    // returns 1 even if none did.
    if (effect == -1) continue;
    ORVEK_EFFECT_FIELDS fields{};
    fields.mask = 15;
    fields.flags = 32;
    fields.texture_list = texture(w);
    fields.variant = 1;
    fields.direction[0] = w->dvx, fields.direction[1] = w->dvy, fields.direction[2] = w->dvz;
    patch(effect, &fields);
  }
  return 1;
}

std::int32_t gkEne53_CoreDie(ORVEK_ENEMY_WORK* w) {
  using namespace en53;
  if (w->mdflg & en53_kBurst) return 1;
  const auto read = en53_slot<PairReadSlot>(3);
  if (!read) {
    orvek_enemy_report(w, "EN53 obj_a/obj_b indices");
    return 0;
  }
  if (w->mode3 == 0) {
    w->ct2 = en53_kFullAmbient;
    // A running pulse restarts at step 0 and keeps its level. If mode1 is already 5, as after the
    // fifth damage pulse, the burst comes on this first tick without the fade.
    if (w->mode1 < 5) w->mode1 = 0;
    w->mode3 = 1;
  }
  std::int32_t a = 0, b = 0;
  if (!read(w, &a, &b)) {
    orvek_enemy_report(w, "EN53 morph_indices");
    return 0;
  }
  const std::int32_t before = w->ct2;
  // Only the two parts of the current morph pair are dimmed. ct2 drops after both calls succeed,
  // so a failure applies the same brightness again next tick.
  if (!gkEne53_ChangeAmbient(w, a, before) || !gkEne53_ChangeAmbient(w, b, before)) return 0;
  w->ct2 = std::max(before - 4, 0);
  switch (w->mode1) {
    case 0:
    case 1:
    case 3:
    case 4:
      en53_pulse_step(w, 1.0f, false);
      break;
    case 2:
      // The pulse waits in step 2 for the fade. ct2 runs 178, 174 and so on to 2, which is reached
      // on the 45th tick; the 46th applies 0 and bursts.
      if (before <= 4) w->mode1 = 5;
      break;
    case 5:
      return en53_burst(w);
    default:
      break;
  }
  return 1;
}

void gkEne53(ORVEK_ENEMY_WORK* w) {
  using namespace en53;
  if (!w) return;
  switch (w->mode0) {
    case 0:
      en53_init(w);
      break;
    case 1:
      en53_idle(w);
      break;
    case 3:
      if (w->mode2 == 1)
        en53_damage_pulse(w);
      else if (w->mode2 == 2)
        gkEne53_CoreDie(w);
      break;
    case 5:
      if (const auto event = orvek_work_service(w, &ORVEK_ENEMY_SERVICES::gkEne_Event))
        event(w);
      else
        orvek_enemy_report(w, "gkEne_Event (EN53)");
      break;
    default:
      break;
  }
}
