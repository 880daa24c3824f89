#pragma once
// The enemy probe's commands for the room's scripted objects
// (scripted_objects_probe.cpp):
//   fall56 y speed state n k  k x number
//       n ticks of the lifting machine's mode 6 on room object 4 lying at
//       height y with that fall speed (floats as hex bits) and state, the
//       generator answering the k numbers in turn: per tick y, speed and
//       state, then the number of landing sounds
//   heading20 px pz
//       the init of a family-20 work of type 0 at (px, pz): its ay
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool scripted_objects_probe_run(const std::string& op, std::istream& in);
