#pragma once
// The enemy probe's family-15 commands (en15_probe.cpp): "strike15" reads
// strike poses (the row, its joints' matrices, the last tick's points, the
// heading and the player's capsule) and prints each shape's corners or
// segment, knock vector, contact and whether it touches the capsule;
// "held15" reads a held player's start and runs the creature's hold on it
// tick by tick, printing the player and the push record after each.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en15_probe_run(const std::string& op, std::istream& in);
