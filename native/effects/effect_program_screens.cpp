// Effects 110 and 111, the two screens of the room's events: the screen
// warp, which waves the grid the whole picture is drawn through, and the
// monitor screen, a quad showing another cut's view that the host renders
// into the effect's texture group.
#include <cmath>

#include "assets/angles.h"
#include "effects/effect_program_support.h"
#include "effects/effect_quad.h"
#include "effects/effect_screen_grid.h"
#include "effects/world_effect_programs.h"

namespace orvek {
namespace {

constexpr std::uint32_t kScreensHeld = 0x1;       // gm_flg: the screens hold still
constexpr std::uint32_t kWarpOn = 0x100;          // gm_flg: the warp runs
constexpr std::uint32_t kWarpWide = 0x100100;     // gm_flg in the wide warp
constexpr std::uint32_t kMonitorOff = 0x200;      // gm_flg
constexpr std::uint32_t kCutWarps = 0x400;        // the cut's flags: its view is warped
constexpr std::uint32_t kMonitorSize = 512;
constexpr std::int32_t kWarpLevelTop = 20;
constexpr std::int32_t kWarpStrengthUnit = 131072;

// False under an event camera, an active cut override or a cut number past the camera table, so
// the lookup below stays in range.
bool warp_cut_allows(const World& world) {
  if (world.event_camera_on || world.cut_override.active) return false;
  if (world.current_cut >= world.room_cameras.size()) return false;
  return (world.room_cameras[world.current_cut].flags & kCutWarps) != 0;
}

// Point 15 lands on x = 640, y = 480 and u = 1, while v stops at 0.9375 (480 / 512). warp_wave
// replaces only x and y, so the other values set here last.
void warp_lay_flat(World& world) {
  for (std::size_t i = 0; i < kScreenGridSide; ++i)
    for (std::size_t j = 0; j < kScreenGridSide; ++j) {
      ScreenGridPoint p;
      p.x = static_cast<float>(j) * 42.66666f;
      p.y = static_cast<float>(i) * 32.0f;
      p.z = 0.83f;
      p.u = static_cast<float>(j) / 15.0f;
      p.v = static_cast<float>(i) / 15.0f * 0.9375f;
      p.colour = 0xffffffffu;
      set_screen_grid_point(world.render_cells[i * kScreenGridSide + j], p);
    }
}

// Neighbouring rows and columns lie 4096 apart, a sixteenth of a turn, and ct2 restarts from each
// row's ct1, so b runs diagonally. ct0 gains 256 a frame; as the sign of the sine is dropped, the
// pattern repeats every 128 frames.
void warp_wave(World& world, EffectSprite& w, float ax, float ay) {
  w.ct1 = w.ct0;
  for (std::size_t i = 0; i < kScreenGridSide; ++i) {
    w.ct2 = w.ct1;
    const float a = std::fabs(angle_sin(w.ct1) * ax);
    for (std::size_t j = 0; j < kScreenGridSide; ++j) {
      const float b = std::fabs(angle_cos(w.ct2) * ay);
      auto& cell = world.render_cells[i * kScreenGridSide + j];
      ScreenGridPoint p = screen_grid_point(cell);
      // With a = 15 the row runs from -15 at j = 0 to 655 at j = 15. a and b are never negative,
      // so the edges move only outward and the 640 by 480 picture stays covered.
      p.x = (2.0f * a + 640.0f) / 15.0f * static_cast<float>(j) - a;
      p.y = (2.0f * b + 480.0f) / 15.0f * static_cast<float>(i) - b;
      set_screen_grid_point(cell, p);
      w.ct2 = (w.ct2 + 4096) & 0xffff;
    }
    w.ct1 = (w.ct1 + 4096) & 0xffff;
  }
  w.ct0 = (w.ct0 + 256) & 0xffff;
}

void warp_strength(World& world, float level) {
  // The fraction is cut off before scaling, so the strength climbs in whole levels: 5.75 gives 5 *
  // 131072 = 655360.
  const std::int32_t strength = static_cast<std::int32_t>(level) * kWarpStrengthUnit;
  for (auto& cell : world.render_cells) {
    ScreenGridPoint p = screen_grid_point(cell);
    p.strength = strength;
    set_screen_grid_point(cell, p);
  }
}

void monitor_flicker(EffectSprite& w) {
  w.ct3 = w.ct3 ? 0 : 1;
  set_quad_colour(w, w.ct3 == 1 ? 0xffffffffu : 0xffc0c0c0u);
}

// Puts an opaque black texture under the work's id and lists the effect in ren_idx, whose being
// empty is what gkEff111 tests before it calls this.
void monitor_open(World& world, std::uint32_t index, EffectSprite& w) {
  SceneTexture screen;
  screen.width = screen.height = kMonitorSize;
  screen.pixels = make_texture_pixels(TexturePixels(std::size_t{kMonitorSize} * kMonitorSize, 0xff000000u));
  world.effect_textures[static_cast<std::uint32_t>(w.id)] = {std::move(screen)};
  w.tex_id = w.id;
  world.ren_idx.push_back(index);
  const float u[4] = {1, 0, 1, 0}, v[4] = {0.9335f, 0.9335f, 0, 0};
  set_quad_corners(w, -1.0f, -1.0f, 1.0f, 1.0f, 0xffffffffu);
  for (int k = 0; k < 4; ++k) w.vtx[k].u = u[k], w.vtx[k].v = v[k];
  w.flg = (w.flg & ~kProgramHidden) | 0x4020000u;
}

void monitor_wobble(EffectSprite& w) {
  // The swing equals the 0.02 inset, so u stays within 0 to 1 and v within 0 to 0.9335. One turn
  // takes 65536 / 512 = 128 frames.
  const float p = angle_sin(w.wk8) * 0.02f, q = angle_cos(w.wk8) * 0.02f;
  const float u[4] = {0.98f + p, 0.02f - p, 0.98f + q, 0.02f - q};
  const float v[4] = {0.9135f - p, 0.9135f - q, 0.02f + p, 0.02f + q};
  for (int k = 0; k < 4; ++k) w.vtx[k].u = u[k], w.vtx[k].v = v[k];
  w.wk8 = (w.wk8 + 512) & 0xffff;
}

}  // namespace

void gkEff110(World& world, std::uint32_t index) {
  EffectSprite& w = program_slot(world, index).sprite;
  w.flg |= kProgramHidden;
  if (world.effect_run & 1u) return;
  if (!program_has_vm(world, "gkEff110: sys->gm_flg ohne EventVm")) return;
  std::uint32_t& gm_flg = program_bank(world, kGmFlg);
  // mode1 is cleared as it is taken, so a command acts once: 1 starts the warp, 2 lowers it, 3
  // stops it, and 4 also ends the work.
  const std::int32_t command = w.mode1;
  if (command == 1 || command == 2) {
    w.mode0 = command == 1 ? 10 : 12;
    w.mode1 = 0;
  } else if (command == 3 || command == 4) {
    w.mode1 = 0;
    gm_flg &= ~kWarpOn;
    world.render_scale = 1.0f;
    if (command == 4) {
      w.flg = 0;
      return;
    }
    w.mode0 = 1;
  }
  // Nonzero types also follow the camera, starting and stopping the warp as the cut changes. State
  // 0 is excluded so that the flat grid is laid first.
  if (w.type != 0 && w.mode0 != 0) {
    if (warp_cut_allows(world)) {
      if (!(gm_flg & kWarpOn)) w.mode0 = 10;
    } else if (gm_flg & kWarpOn) {
      gm_flg &= ~kWarpWide;
      world.render_scale = 1.0f;
      w.mode0 = 1;
    }
  }
  switch (w.mode0) {
    case 0:
      if (gm_flg & kScreensHeld) break;
      warp_lay_flat(world);
      w.wk8 = 0;
      w.mode0 = 1;
      break;
    case 10:
      world.render_scale = gm_flg & kScreensHeld ? 1.0f : 1.25f;
      if (gm_flg & kScreensHeld) break;
      if (w.type == 0) w.fparam = 0, w.mode0 = 11;
      else if (w.type == 1) w.mode0 = 14;
      gm_flg |= kWarpOn;
      break;
    case 11:
    case 12:
    case 13:
    case 14: {
      gm_flg |= w.mode0 == 14 ? kWarpWide : kWarpOn;
      const bool wide = w.mode0 == 14;
      warp_wave(world, w, wide ? w.sx : w.fparam, wide ? w.sy : w.fparam);
      if (w.mode0 == 11) {
        // From 0 the level needs 80 frames at 0.25 to reach 20. The wave above has already used
        // the old level.
        if (w.fparam < static_cast<float>(kWarpLevelTop)) {
          w.fparam += 0.25f;
          warp_strength(world, w.fparam);
        } else {
          w.mode0 = 13;
        }
      } else if (w.mode0 == 12) {
        w.fparam -= 0.2f;
        // State 13 then waves with zero amplitude, which leaves the points flat while kWarpOn
        // stays set.
        if (w.fparam < 0.0f) {
          w.fparam = 0.0f;
          w.mode0 = 13;
          w.ct3 = 4;
        }
        warp_strength(world, w.fparam);
      }
      break;
    }
    default:
      break;
  }
}

// State 0 opens the screen, 1 loads the tint, 2 counts it down and 3 waits. With mode1 at 0, state
// 3 goes back to 1 and the cycle repeats.
void gkEff111(World& world, std::uint32_t index) {
  EffectSlot& slot = program_slot(world, index);
  EffectSprite& w = slot.sprite;
  program_clear_shown(slot);
  if (world.effect_backfacing.test(index)) w.flg2 |= 0x10u;
  else w.flg2 &= ~0x10u;
  if (world.effect_run & 1u) return;
  if (!program_has_vm(world, "gkEff111: sys->gm_flg/cb_flg ohne EventVm")) return;
  std::uint32_t& gm_flg = program_bank(world, kGmFlg);
  switch (w.mode0) {
    case 0:
      if (world.ren_idx.empty()) {
        if (gm_flg & kScreensHeld) break;
        monitor_open(world, index, w);
      }
      w.mode0 = 1;
      break;
    case 1:
      w.fog_rgb = w.lkono == 0 ? 0u : 0x400000u;
      // 64 is the 0x40 in 0x400000, so counter and fog agree from the start and the tint is gone
      // after 64 countdown frames.
      w.ct0 = w.lkono == 0 ? 0 : 64;
      w.ct1 = w.ct2 = 0;
      w.own_fog = 1;
      w.mode0 = 2;
      break;
    case 2:
      // Leaving here skips the wobble, the countdown and monitor_flicker, so a held screen stays
      // shown but unchanged.
      if (gm_flg & kScreensHeld) {
        gm_flg &= ~kMonitorOff;
        program_mark_shown(slot);
        return;
      }
      if (w.lkono != 0) monitor_wobble(w);
      w.own_fog = 1;
      if (w.mode1 != 0) {
        if ((w.mode1 & 0xffff) == 2) {
          w.fog_rgb = 0;
          w.mode0 = 3;
          gm_flg |= kMonitorOff;
          program_mark_shown(slot);
          break;
        }
      } else {
        std::int32_t* counters[3] = {&w.ct0, &w.ct1, &w.ct2};
        for (std::int32_t* c : counters)
          if (*c > 0) --*c;
        w.fog_rgb = static_cast<std::uint32_t>(w.ct0 << 16 | w.ct1 << 8 | w.ct2) & 0xffffffu;
        if (w.ct0 == 0 && w.ct1 == 0 && w.ct2 == 0) w.mode0 = 3;
      }
      if (program_bank(world, kCbFlg) & 0x1u) gm_flg &= ~kMonitorOff;
      else gm_flg |= kMonitorOff;
      program_mark_shown(slot);
      break;
    case 3:
      if (w.mode1 == 0) w.mode0 = 1;
      gm_flg &= ~kMonitorOff;
      program_mark_shown(slot);
      break;
    default:
      return;
  }
  monitor_flicker(w);
}

}  // namespace orvek
