// Arbitrary bytes as a control file: read in its bounded pieces by
// read_control_lines and run tick by tick on a host without a room. Reading
// throws only its over-long-line text, every command does its work or
// throws one of the interpreter's texts (failures of deferred lines are
// reported, never thrown), no line stays queued past its tick, and the held
// input keeps its ranges.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "control_texts.h"
#include "fuzz_input_file.h"
#include "runtime/control_script.h"
#include "runtime/host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The control file in a folder of its own: the dumps its lines ask for go
  // beside it and are removed after each input.
  static const fuzz_support::ScratchFolder folder("control-lines-fuzz-");
  folder.empty();
  const std::filesystem::path file = folder.path / "control.txt";
  {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) std::abort();
    if (size != 0 && std::fwrite(data, 1, size, out) != size) std::abort();
    std::fclose(out);
  }
  std::ostringstream quiet;
  std::streambuf* const err = std::cerr.rdbuf(quiet.rdbuf());
  orvek::Host host;
  host.control.path = file;
  for (std::uint32_t tick = 0; tick < 64; ++tick) {
    try {
      orvek::read_control_lines(host.control, tick);
    } catch (const std::runtime_error& e) {
      if (!control_fuzz::starts_with(e.what(), "Control: invalid line: ")) std::abort();
      break;
    }
    if (host.control.read_offset > size) std::abort();
    orvek::control_tick(host, tick);
    const orvek::ControlInput& in = host.control.input;
    if (in.forward < -1 || in.forward > 1 || in.turn < -1 || in.turn > 1) std::abort();
    // Everything due has run; a route's follow-up may have queued more for this tick.
    if (!host.control.deferred.empty() && host.control.deferred.begin()->first < tick) std::abort();
  }
  // The same lines run directly: their errors are the interpreter's own.
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(lines, line);) {
    try {
      orvek::run_control_command(host, line);
    } catch (const std::exception& e) {
      if (!control_fuzz::interpreter_text(e.what())) std::abort();
    }
  }
  std::cerr.rdbuf(err);
  return 0;
}
