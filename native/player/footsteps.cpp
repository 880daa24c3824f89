/*
 * Compares a motion's 16.16 position with a table of landing frames and, on a match, sends the
 * step's sound and water effects through the binding's callbacks. The step functions share
 * step_sound and water_of_step; where a callback is not set, a report goes out instead. No step is
 * remembered between calls, so a step is requested again on each call that still sees its landing
 * frame. gkGetTransZ stands apart and reads a curve by the same frame number.
 */
#include "player/footsteps.h"

namespace orvek {

namespace {

// [foot][kind], the same for all four characters.
constexpr std::uint8_t kStepFrames[2][7] = {
    {10, 8, 10, 10, 0, 21, 20},
    {28, 18, 28, 30, 16, 8, 8},
};

constexpr std::uint32_t kFootstepsWading = 0x100000;
constexpr std::uint32_t kDeepWater = 0x8;
constexpr std::uint32_t kStepSounded = 0x200;

bool wading(const ORVEK_PLAYER_BIND& bind) { return bind.stflg && (*bind.stflg & kFootstepsWading); }
bool deep_water(const ORVEK_PLAYER_BIND& bind) { return bind.env_flags && (*bind.env_flags & kDeepWater); }

void step_sound(const ORVEK_PLAYER_BIND& bind, std::int32_t node, std::int32_t variant, std::int32_t splash_node) {
  if (bind.callbacks.step_sound)
    bind.callbacks.step_sound(bind.context, node, variant, splash_node);
  else
    player_report(bind, "gkCheckFloorSound/CallPlayerFootStepSe");
}

void splash(const ORVEK_PLAYER_BIND& bind, std::int32_t node, std::int32_t variant, float scale) {
  if (bind.callbacks.water_splash)
    bind.callbacks.water_splash(bind.context, node, variant, scale);
  else
    player_report(bind, "gkSetWaterSplash");
}

void second_splash(const ORVEK_PLAYER_BIND& bind, std::int32_t node, std::int32_t angle) {
  if (bind.callbacks.second_splash)
    bind.callbacks.second_splash(bind.context, node, angle);
  else
    player_report(bind, "gkSetWaterSplash3");
}

void mark_step(const ORVEK_PLAYER_BIND& bind) {
  if (bind.stflg) *bind.stflg |= kStepSounded;
}

// The effect and splash of a step's variant while wading, and the second
// splash in deep water.
void water_of_step(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind, std::int32_t splash_node,
                   std::int32_t variant, std::int32_t deep_node) {
  if (wading(bind)) {
    player_wading_effect(bind, variant ? 13 : 10);
    splash(bind, splash_node, variant, variant ? 1.6f : 0.8f);
  }
  // Tested apart from the wading bit, so deep water alone still asks for the second splash.
  if (deep_water(bind)) second_splash(bind, deep_node, action.angle);
}

}  // namespace

void player_wading_effect(const ORVEK_PLAYER_BIND& bind, std::int32_t n) {
  if (bind.callbacks.effect)
    bind.callbacks.effect(bind.context, n);
  else
    player_report(bind, "gkSetEffect(108)");
}

std::int32_t footstep_frame(std::uint32_t character, std::uint32_t foot, std::uint32_t kind) {
  // The character is range-checked but does not choose the frame. A negative bind.character, cast
  // to unsigned by the callers, becomes a huge number and also ends in -1.
  if (character > 3 || foot > 1 || kind > 6) return -1;
  return kStepFrames[foot][kind];
}

float gkGetTransZ(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind, std::int32_t curve) {
  if (!bind.callbacks.translation_curve) {
    player_report(bind, "gkGetTransZ (sys->plzmtp)");
    return 0.0f;
  }
  std::int32_t length = 0;
  const float* list = bind.callbacks.translation_curve(bind.context, curve, &length);
  const std::int64_t k = action.frm_no / 65536;
  // length starts at 0, so a callback that leaves it untouched fails this test. With frm_no
  // 0x28000, k is 2 and entry 3 is returned, which needs a length of at least 4.
  if (list && k >= -1 && k + 1 < length) return list[k + 1];
  player_report(bind, "gkGetTransZ: Schluessel ausserhalb der Kurve");
  return 0.0f;
}

void player_step_request(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind, std::int32_t step_node,
                         std::int32_t variant, std::int32_t splash_node) {
  step_sound(bind, step_node, variant, splash_node);
  mark_step(bind);
  water_of_step(action, bind, splash_node, variant, step_node);
}

void player_footsteps(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind, std::uint32_t kind,
                      std::int32_t variant) {
  const std::int32_t frame = action.frm_no / 65536;
  const auto character = static_cast<std::uint32_t>(bind.character);
  // Running (kind 1) at frm_no 0x8C000 gives frame 8, foot 0's entry, so the sound goes to node 17
  // and the splash to node 15.
  if (frame == footstep_frame(character, 0, kind)) player_step_request(action, bind, 17, variant, 15);
  if (frame == footstep_frame(character, 1, kind)) player_step_request(action, bind, 21, variant, 19);
}

void player_turn_footsteps(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind) {
  const std::int32_t frame = action.frm_no / 65536;
  const auto character = static_cast<std::uint32_t>(bind.character);
  for (std::uint32_t foot = 0; foot < 2; ++foot) {
    if (frame != footstep_frame(character, foot, kStepTurn)) continue;
    // mark_step is not called for turning, so status bit 0x200 stays as it was.
    step_sound(bind, -1, 0, -1);
    water_of_step(action, bind, foot == 0 ? 15 : 19, 0, foot == 0 ? 17 : 21);
  }
}

void player_quick_turn_landing(const ORVEK_PLAYER_ACTION& action, const ORVEK_PLAYER_BIND& bind) {
  step_sound(bind, 17, 1, 19);
  mark_step(bind);
  // player_step_request would put the second splash on the sound's node 17; the separate calls let
  // it go to node 21.
  water_of_step(action, bind, 19, 1, 21);
}

}  // namespace orvek
