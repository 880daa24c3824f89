// Room lights frame by frame: flickers, fades and one-shots, lights that
// follow the player, characters, objects or effects, and the simple light
// mode of the event scripts.
#include "world/light_pass.h"

#include "assets/angles.h"
#include "assets/matrix.h"
#include "effects/effect_light_channels.h"
#include "effects/effect_wind.h"
#include "world/effect_light.h"
#include "world/world.h"
#include "world/world_flags.h"

namespace orvek {
namespace {

constexpr std::uint32_t kLightOn = 0x1;
constexpr std::uint32_t kPassLightRunning = 0x2;
constexpr std::uint32_t kSimpleLights = 0x80;     // gm_flg
constexpr std::int32_t kLightsDuringFlight = 4;   // room lights that run while an event camera plays
constexpr std::uint32_t kCopyPlacement = 0x80;    // sp_flags: lights take their placement each frame
// The cosine fades end once their phase passes this. A full turn is 0x10000, so the cosine reaches
// zero at 0x4000; at speed 4 a phase starting from 0 grows by 0x400 a step and passes the limit on
// the 16th.
constexpr std::uint32_t kPhaseLimit = 0x3fff;

// Type, speed, link kind, link index and link node in the light's words.
enum : std::size_t { kType, kSpeed, kLinkKind, kLinkIndex, kLinkNode };
// The types step_light handles itself, once the channel animation has declined them.
enum : std::uint32_t { kCosineFadeOut = 13, kOneShot = 100, kCosineFade = 101 };

// The flag lives in the low byte of the word; the upper 24 bits are kept.
void set_finished(RoomLight& light, bool finished) { light.spare = (light.spare & ~0xFFu) | (finished ? 1u : 0u); }

void advance_phase(RoomLight& light) { light.cut_word_a += light.words[kSpeed] * 256u; }

// Scales the base colour and not the current one, so the fade does not compound: phase 0 gives the
// full colour, phase 0x2000 about 0.71 of it.
void cosine_colour(RoomLight& light) {
  const float c = angle_cos(static_cast<Angle>(light.cut_word_a));
  for (int i = 0; i < 3; ++i) light.values_c[i] = light.values_b[i] * c;
}

// The effect code's animation channels over the light's words: its state,
// phase and channel words hold the channel's state, counter, flicker colour
// and angles; the lightning flash of the wind record drives channel 7.
bool animate_light_channel(RoomLight& light) {
  // The channel works on copies, so the light's words must be packed in here and written back
  // below, field for field.
  EffectLightChannel channel{static_cast<std::int32_t>(light.cut_word_b), static_cast<std::int32_t>(light.cut_word_a),
                             {light.values_d[0], light.values_d[1], light.values_d[2]},
                             static_cast<std::int32_t>(light.codes[0]), static_cast<std::int32_t>(light.codes[1]),
                             static_cast<std::int32_t>(light.codes[2])};
  const NJS_VECTOR base{light.values_b[0], light.values_b[1], light.values_b[2]};
  NJS_VECTOR colour{light.values_c[0], light.values_c[1], light.values_c[2]};
  NJS_VECTOR direction{light.values_e[3], light.values_e[4], light.values_e[5]};
  // On false nothing is written back: the light keeps its state and step_light goes on to its own
  // types.
  if (!effect_animate_channel(static_cast<std::int32_t>(light.words[kType]), static_cast<std::int32_t>(light.words[kSpeed]),
                              base, effect_wind_state().flash, channel, colour, direction))
    return false;
  light.cut_word_b = static_cast<std::uint32_t>(channel.state);
  light.cut_word_a = static_cast<std::uint32_t>(channel.counter);
  light.values_d[0] = channel.value.x, light.values_d[1] = channel.value.y, light.values_d[2] = channel.value.z;
  light.codes[0] = static_cast<std::uint32_t>(channel.ax);
  light.codes[1] = static_cast<std::uint32_t>(channel.ay);
  light.codes[2] = static_cast<std::uint32_t>(channel.az);
  light.values_c[0] = colour.x, light.values_c[1] = colour.y, light.values_c[2] = colour.z;
  light.values_e[3] = direction.x, light.values_e[4] = direction.y, light.values_e[5] = direction.z;
  return true;
}

// The random offset of spread modes 1 to 6 on the current colour.
void offset_light_colour(RoomLight& light, bool enabled) {
  NJS_VECTOR colour{light.values_c[0], light.values_c[1], light.values_c[2]};
  effect_random_offset(static_cast<std::int32_t>(light.words[kType]), static_cast<std::int32_t>(light.words[kSpeed]),
                       light.cut_word_a, {light.values_b[0], light.values_b[1], light.values_b[2]}, colour, enabled);
  light.values_c[0] = colour.x, light.values_c[1] = colour.y, light.values_c[2] = colour.z;
}

}  // namespace

// The result tells a switched-off target from no target at all. step_light puts the light out only
// when it is linked and not alive; the empty result lets it run on.
LightLinkState light_link_state(World& world, RoomLight& light) {
  const std::uint32_t kind = light.words[kLinkKind];
  switch (kind) {
    case 1: {
      const std::uint32_t word = world.event_vm ? world.event_vm->flags.word0(kPlayerFlg)
                                                : static_cast<std::uint32_t>(world.flag_substitutes.bank13);
      return {(word & 1u) != 0, true};
    }
    case 2:
    case 3:
    case 4: {
      // Link kinds 2 to 4 stand for entity kinds 1 to 3, so kind 2 with index 5 looks up entity 5
      // of kind 1.
      const WorldEntity* e = world.find_entity(kind - 1, light.words[kLinkIndex]);
      if (!e) {
        world.report("gkControlLight: Lichtlink auf nicht geladenes Werk (ETTY flg 0x1 aus, wrk_no unbestimmt)");
        return {};
      }
      // A character with enemy work is judged by the work's own flag word; other entities by their
      // object flags. Bit 0 is tested in both.
      const bool work = kind - 1 == kEntityCharacter && e->has_enemy_work;
      return {((work ? e->enemy_work.flg : e->object_flags) & 1u) != 0, true};
    }
    case 0:
    // Kind 5 does follow something, but gkControlLight resolves it after the step, so here it
    // counts as unlinked.
    case 5:
      return {};
    default:
      // The reset is stored in the light, so later frames take the unlinked case directly.
      light.words[kLinkKind] = 0;
      light.words[kLinkIndex] = 0;
      return {};
  }
}

void World::step_light(RoomLight& light, bool enable) {
  if (!(light.flags & kLightOn) || !enable) return;
  const LightLinkState link = light_link_state(*this, light);
  if (link.linked && !link.alive) {
    // With both bits gone the pass no longer steps this light, even if the target comes back;
    // something else has to set them again.
    light.flags &= ~(kLightOn | kPassLightRunning);
    return;
  }
  // The first step seeds the current colour, position and direction from the base values. Later
  // steps must not repeat this for the colour, which the animations carry from frame to frame.
  if (!light.loaded) {
    for (int i = 0; i < 3; ++i) {
      light.values_c[i] = light.values_b[i];
      light.values_e[i] = light.values_a[i];
      light.values_e[3 + i] = light.values_a[6 + i];
    }
    light.values_f[0] = light.values_b[3];
    light.values_f[1] = light.values_b[4];
    light.loaded = 1;
  }
  const bool copy = (static_cast<std::uint32_t>(sp_flags) & kCopyPlacement) != 0;
  // Refreshes placement only; values_c is left alone so that a running animation keeps its colour.
  if (copy) {
    for (int i = 0; i < 3; ++i) {
      light.values_e[i] = light.values_a[i];
      light.values_e[3 + i] = light.values_a[6 + i];
    }
    light.values_f[0] = light.values_b[3];
    light.values_f[1] = light.values_b[4];
  }
  // The channel code gets the first try at the type. When it accepts, the switch below must not
  // run as well, since both use the same phase and state words.
  if (animate_light_channel(light)) return;
  switch (light.words[kType]) {
    case kCosineFadeOut:
      // The colour is taken before the phase advances, so a phase of 0 shows the full colour for
      // one step.
      cosine_colour(light);
      advance_phase(light);
      if (light.cut_word_a > kPhaseLimit) {
        // Clears the on bit, unlike type 101, so the light goes dark as well as stopping.
        light.flags &= ~kLightOn;
        set_finished(light, true);
      }
      break;
    case kOneShot:
      for (int i = 0; i < 3; ++i) light.values_c[i] = light.values_b[i];
      // The shot lasts two steps: the first moves the state from 0 to 1, the second clears the
      // running bit. The light itself stays on.
      if (light.cut_word_b == 0) {
        light.cut_word_b = 1;
      } else if (light.cut_word_b == 1) {
        light.flags &= ~kPassLightRunning;
        set_finished(light, true);
      }
      break;
    case kCosineFade:
      cosine_colour(light);
      advance_phase(light);
      // Compared as signed, so a phase with its top bit set does not end this fade. Only the
      // running bit is cleared: the light stays on with its last colour.
      if (static_cast<std::int32_t>(light.cut_word_a) > static_cast<std::int32_t>(kPhaseLimit)) {
        light.flags &= ~kPassLightRunning;
        set_finished(light, true);
      }
      break;
    default:
      // The flag that refreshes the placement also enables the random offset.
      offset_light_colour(light, copy);
      break;
  }
}

// The order matters for lights on effects: the step may copy the stored placement into the current
// one, and the effect's position must then overwrite it.
void gkControlLight(World& world, RoomLight& light, bool enable) {
  if (!(light.flags & kLightOn) || !enable) return;
  world.step_light(light, enable);
  if (light.words[kLinkKind] != 5) return;
  const std::uint32_t effect = light.words[kLinkIndex];
  // Two lookups are checked: the link index into efid, and the slot number found there into eff.
  if (effect >= world.efid.size() || world.efid[effect] >= world.eff.size()) {
    world.report("gkControlLight: sys->efid[lkno] ausserhalb der Raumzuordnung");
    return;
  }
  const std::uint32_t slot = world.efid[effect];
  // The effect has ended, so its light goes out with it, and the finished mark is withdrawn even
  // if this step has just set it.
  if (!(world.eff[slot].sprite.flg & 1u)) {
    light.flags &= ~(kLightOn | kPassLightRunning);
    set_finished(light, false);
    return;
  }
  const EffectLightMatrix m = effect_light_matrix(world, slot, light.words[kLinkNode]);
  // Without a valid matrix the light keeps its earlier position and is not marked as placed.
  if (!m.valid) return;
  NJS_VECTOR position;
  // The offset in values_a[3..5] is only read and the result goes to values_a[0..2], so repeated
  // frames do not add up.
  njCalcPoint(m.matrix.m, {light.values_a[3], light.values_a[4], light.values_a[5]}, position);
  light.values_a[0] = position.x;
  light.values_a[1] = position.y;
  light.values_a[2] = position.z;
  light.tail = 1;
  if (static_cast<std::uint32_t>(world.sp_flags) & kCopyPlacement) {
    light.values_e[0] = position.x;
    light.values_e[1] = position.y;
    light.values_e[2] = position.z;
  }
}

void gkSetEasyDirLight(World& world) {
  for (auto* lights : {&world.room_lights, &world.cut_lights}) {
    for (RoomLight& light : *lights) {
      // Both marks last one frame. They are cleared on all lights, including those not stepped
      // below, so a set mark means it happened in this pass.
      set_finished(light, false);
      light.tail = 0;
    }
  }
  if (vm_word(world, kGmFlg) & kSimpleLights) {
    if (world.room_lights.empty()) {
      world.report("gkSetEasyDirLight: rom->lgtp[0] fehlt");
      return;
    }
    RoomLight& light = world.room_lights.front();
    const std::uint32_t type = light.words[kType];
    // Only the timing of types 100 and 101 advances here; colour and finished mark are untouched.
    if (light.flags & kPassLightRunning) {
      if (type == kOneShot) {
        if (light.cut_word_b == 0) light.cut_word_b = 1;
        else if (light.cut_word_b == 1) light.flags &= ~kPassLightRunning;
      } else if (type == kCosineFade) {
        advance_phase(light);
        const auto phase = static_cast<std::int32_t>(light.cut_word_a);
        if (phase >= 0 && phase > static_cast<std::int32_t>(kPhaseLimit)) light.flags &= ~kPassLightRunning;
      }
    }
    if (type == kOneShot || type == kCosineFade)
      world.report("gkSetEasyDirLight: Zeichenaufruffolge/Einzellichtzustand Typ 100/101 offen");
    return;
  }
  const std::size_t count = world.event_camera_on
                                ? std::min<std::size_t>(world.room_lights.size(), kLightsDuringFlight)
                                : world.room_lights.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoomLight& light = world.room_lights[i];
    // The running bit serves as the enable argument, so a light needs both its on and running bits
    // to be stepped.
    gkControlLight(world, light, (light.flags & kPassLightRunning) != 0);
  }
  if (world.event_camera_on) {
    for (RoomLight& light : world.cut_lights) gkControlLight(world, light, (light.flags & kPassLightRunning) != 0);
  }
}

}  // namespace orvek
