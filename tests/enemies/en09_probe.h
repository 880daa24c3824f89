#pragma once
// The enemy probe's family-09 command (en09_probe.cpp): "tables09" prints
// the tables of the family's data record, as orvek_en09_fill_data fills it,
// and the module's own tables as one JSON object.
#include <istream>
#include <string>

// Runs `op` and prints its answer; false for an op it does not know.
bool en09_probe_run(const std::string& op, std::istream& in);
