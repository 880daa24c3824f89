#pragma once
// The enemy probe's family-21 command (en21_probe.cpp): "walls21 x z ay
// radius range n" and n boxes "x0 z0 x1 z1" (from y -1 to 1) asks
// gkEne21_CheckWalls for a work at (x, 0, z) facing ay with wall radius
// `radius` among those boxes and prints the bits, for a Python ray model to
// judge.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en21_probe_run(const std::string& op, std::istream& in);
