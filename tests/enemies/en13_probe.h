#pragma once
// The enemy probe's family-13 and family-14 commands (en13_probe.cpp):
// "tables14" prints family 14's combination, hit effect, hit box, shape key
// and mirror tables as JSON; "tables13" family 13's player motion table,
// hatch placements and the known rows of its travel tables; "acid14 <type>
// <player y> <n> r1 .. rn" spits acid with the scripted generator's numbers
// and prints the joint, the player and each launch.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en13_probe_run(const std::string& op, std::istream& in);
