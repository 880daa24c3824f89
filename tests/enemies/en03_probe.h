#pragma once
// The enemy probe's family-03 shape commands (en03_probe.cpp).
#include <istream>
#include <string>

// Runs `op` with its arguments from `in` and prints the answer line; false
// for an op it does not know.
bool en03_probe_run(const std::string& op, std::istream& in);
