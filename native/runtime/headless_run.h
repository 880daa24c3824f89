#pragma once
// The windowless run (--headless): a fixed number of ticks back to back, no
// SDL, no waiting, one frame per tick (only the last drawn whole), then the
// timing statistics and the run report.
namespace orvek {

struct Host;

// Returns 1 when the interpreter ends the run with blocked commands, else 0.
int headless_run(Host& host);

}  // namespace orvek
