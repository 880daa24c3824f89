#pragma once
// The enemy probe's family-04 commands (en04_probe.cpp): "tables04" prints
// the family's constant tables as one JSON object; "sight04" and "head04"
// run 64 and 40 scripted ticks and print, per tick, the inputs and what the
// family made of them, for the Python models to replay.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en04_probe_run(const std::string& op, std::istream& in);
