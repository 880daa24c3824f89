#pragma once
// The enemy probe's commands for families 21 and 10 (en21_probe.cpp), each
// answered on standard output for a Python check to judge:
//   walls21 x z ay radius range n, then n boxes "x0 z0 x1 z1" (from y -1 to
//     1): gkEne21_CheckWalls for a work at (x, 0, z) facing ay with wall
//     radius `radius` among those boxes; prints the bits.
//   mark21 ticks: a fresh mark (effect 396, size 2 x 3) stepped `ticks`
//     times; one line a tick: "shown timer frame", the four corners' u and
//     v, the size (floats as C hex floats).
//   spark21 kind seed ticks: the same for a spark of that kind whose
//     generator starts at `seed`, the line ending with the generator state.
//   turn10 n, then n cases "px pz ay x z limit": gkEne10_TurnTo for a work
//     at (px, 0, pz) facing ay toward (x, z); prints one result a line.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en21_probe_run(const std::string& op, std::istream& in);
