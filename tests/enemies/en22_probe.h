#pragma once
// The enemy probe's family-22 command (en22_probe.cpp): "light22 kind n"
// switches the room light on as a short pulse (kind 0, linked to the work)
// or a long flash (kind 1) and runs n frames of the light control, printing
// after each frame the light record's 21 words as hex, for a Python model of
// the phases to replay.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en22_probe_run(const std::string& op, std::istream& in);
