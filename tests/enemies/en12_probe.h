#pragma once
// The enemy probe's family-12 commands (en12_probe.cpp): "tables12" prints
// the family's constant tables as one JSON object; "effects12" takes the
// generator's numbers from the rest of its line and runs the blood drops,
// the acid spray, a burning puddle, the lit hand and the hand's spray of one
// work, printing every effect request and the view each left, for a Python
// model to replay.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en12_probe_run(const std::string& op, std::istream& in);
