#pragma once
// The enemy probe's family-07 and family-08 commands (en07_probe.cpp):
// "attach07" runs one tick of a body grab with a given player joint matrix
// and prints where the work went; "ball08" runs the sphere test of one work
// among others and prints where it went and which others it marked. Float
// words travel as hexadecimal bit patterns.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en07_probe_run(const std::string& op, std::istream& in);
