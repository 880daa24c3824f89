#pragma once
// The enemy probe's family-19 commands (en19_probe.cpp), answered with the
// floats as hex words for the Python check's float32 models:
//   "capsule19 x y z margin x0 y0 z0 x1 y1 z1 r": gkEne19_CheckCapsule's 0 or 1;
//   "pushout19 angle tx tz a b c x z": gkEne19_PushOutEllipse through a
//     joint matrix turned by `angle` about y and placed at (tx, 0, tz): the
//     answer and the point's new x and z;
//   "reach19 type n x z ...": n targets in turn before a work of `type` at
//     the origin facing -z: flags 0x1002 after each sensing;
//   "fall19 type reverse angle n": a thrown player of a work of `type`
//     falling from (0, 50, 0) on a drop floor with push speed 2.0 along
//     `angle`: the player's x, y, z after each of n ticks.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en19_probe_run(const std::string& op, std::istream& in);
