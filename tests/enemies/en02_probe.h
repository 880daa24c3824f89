#pragma once
// The enemy probe's family-02 commands (en02_probe.cpp), one case a line:
//   sand02 colour kind x y z n (n slot answers) m (m draws)
//       the sand emitter on those answers and draws: every effect start and
//       field write as one JSON line, and the draws left
//   side02 ay px pz pay
//       the dive back's sweep of a creature at the origin facing ay on a
//       player at (px, -10, pz) facing pay: the player's mode, side,
//       heading, hit points and the hit direction written for it
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en02_probe_run(const std::string& op, std::istream& in);
