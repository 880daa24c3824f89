#pragma once
// The report at the end of every run: the raster backend, the interpreter's
// counters and blocked commands, the gaps the world and the combat code
// reported, and the --state dump.
#include <iosfwd>

namespace orvek {

class SceneRaster;
struct Host;

// Prints the report; throws "state output already exists" (after the lines)
// when a file is at the --state path.
void print_run_report(Host& host, std::ostream& out, std::ostream& err);

// The raster's stage times per frame over `frames` frames: "setup a, gpu b,
// bands c, shadow d, lines e ms/frame" and the line's end.
void print_raster_times(std::ostream& out, const SceneRaster& raster, double frames);

// "<routine>: not built yet" for every stand-in and unbuilt host step that
// this run asked for, each once, on the error stream.
void report_stand_ins(const Host& host, std::ostream& err);

}  // namespace orvek
