#pragma once
// The enemy probe's family-06 command (en06_probe.cpp): "parts06" bursts a
// flyer over a floor plane of a given normal and prints every broken part's
// state tick by tick. Float words travel as hexadecimal bit patterns.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en06_probe_run(const std::string& op, std::istream& in);
