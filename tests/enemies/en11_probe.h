#pragma once
// The enemy probe's commands for families 11 and 16 (en11_probe.cpp):
//   "camera11 n" then n lines "type ay pan tilt vx vy vz steps": the beam's
//     aim on a fresh light of that mounting; prints "ok pan tilt" and the
//     body orientation's nine words as hex.
//   "angle11 n" then n pairs "a b": prints each gkEne11_GetAngle.
//   "sweep11 type kind dir ticks player_y": a light at (0, 50, 0) in the
//     open sweeping with state `kind` from its entry; prints the orientation,
//     then per tick "py pan tilt ct1" (py as hex).
//   "track16 hp ticks chest_x chest_y chest_z" then `3 * ticks` random
//     numbers: a gunman at (0, 10, 0) right after a shot's step (aim at the
//     chest, speed 0, the beam on no part); prints per tick "mode3 ct0" and
//     the aim and its velocity as hex.
#include <istream>
#include <string>

bool en11_probe_run(const std::string& op, std::istream& in);
