#pragma once
// The JSON state document of the running game: one object of ten lines
// (debug menu; title; room, door, collision, events, control run and
// partner; retry checkpoint, combat, inventory, files and dialog; items,
// flag words, camera and fog; the interpreter; actor, sound, effects and
// entities; combat probes, stairs, chain, head, push and terminal; the map;
// the screen fade), every value read from the live records at the moment
// of writing (state_records.h). Written at the end of a run (--state), by a
// control line's dump and by the autodump.
#include <filesystem>
#include <string>

namespace orvek {

struct Host;

// The dump's text.
std::string state_dump_json(const Host& host);

// Writes the dump (--state) to a file that must not exist yet, through a
// temporary linked in without replacing anything: "state output already
// exists" when there is one, "cannot create state output" for another
// failure; nothing is left half-written.
void write_state_dump(const Host& host, const std::filesystem::path& path);

// Writes the dump (a control line's dump, the autodump) to `path` through
// "<path>.tmp" and a rename over any file there, so that a reader polling
// the file never sees a part: "cannot create state output" when the
// temporary cannot be made, the file system's "rename" error when it cannot
// replace the file, "cannot write state output" for a failed write. The
// temporary never remains and the old file stays on every failure.
void write_state_json(const Host& host, const std::filesystem::path& path);

// The autodump: the dump to "<autodump name>.json" beside the control file.
// Never throws: a failure is written as "Control: autodump: " and its text.
void write_json_atomic(const Host& host);

}  // namespace orvek
