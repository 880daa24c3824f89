// event-run as a process: the trace lines, the reports of unassigned opcodes,
// the exit statistics and the JSON lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "fixtures/bytes.h"
#include "fixtures/event_script.h"
#include "fixtures/run_program.h"

namespace {

using fixtures::EventScript;

const std::string kEventRun = std::string(ORVEK_BIN_DIR) + "/event-run";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool lower_hex(char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f'); }

// "EVTRACE ev=E lvl=L off=O op=hh:" and up to nine " hh".
bool trace_line(const std::string& line) {
  unsigned ev, lvl, op;
  unsigned long off;
  int used = 0;
  if (std::sscanf(line.c_str(), "EVTRACE ev=%u lvl=%u off=%lu op=%2x:%n", &ev, &lvl, &off, &op, &used) != 4 || used < 4)
    return false;
  if (line.compare(std::size_t(used) - 4, 1, "=") != 0 || !lower_hex(line[used - 3]) || !lower_hex(line[used - 2]))
    return false;
  const std::string rest = line.substr(std::size_t(used));
  if (rest.size() % 3 != 0 || rest.size() > 27) return false;
  for (std::size_t i = 0; i < rest.size(); i += 3)
    if (rest[i] != ' ' || !lower_hex(rest[i + 1]) || !lower_hex(rest[i + 2])) return false;
  return true;
}

// The four numbers of an unassigned-opcode report, or "" for another line.
std::string unassigned_report(const std::string& line) {
  unsigned event, level, opcode;
  unsigned long offset;
  int used = 0;
  if (std::sscanf(line.c_str(), "EVENT dm0: Ereignis %u, Ebene %u, Offset 0x%lx, Opcode 0x%2x%n", &event, &level,
                  &offset, &opcode, &used) != 4)
    return "";
  if (line.substr(std::size_t(used)) !=
      ": unbelegter Tabellenplatz (event:437), die Aufgabe steht hier dauerhaft")
    return "";
  char text[64];
  std::snprintf(text, sizeof text, "%u %u %lx %02x", event, level, offset, opcode);
  return text;
}

struct Traced {
  Traced() { setenv("ORVEK_EVENT_TRACE", "1", 1); }
  ~Traced() { unsetenv("ORVEK_EVENT_TRACE"); }
};

TEST(EventRunProgram, TraceLines) {
  fixtures::EventRoomDesc desc;
  desc.program.start.yield();
  desc.program.main.flag_op(8, 300, 0).op(0x16, {7}).yield();
  fixtures::TempDir dir;
  fixtures::write_file(dir / "room.rdt", fixtures::event_room(desc));
  fixtures::ProgramResult result;
  {
    Traced traced;
    result = fixtures::run_program(kEventRun, {"--ticks", "2", (dir / "room.rdt").string()});
  }
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> traces;
  for (const std::string& line : lines_of(result.err))
    if (line.rfind("EVTRACE", 0) == 0) {
      EXPECT_TRUE(trace_line(line)) << line;
      traces.push_back(line);
    }
  // The room-start script (FE at offset 8), then per tick the main script's
  // three instructions, run with slot 15's record. The last instruction of the
  // file shows no bytes after it.
  ASSERT_EQ(traces.size(), 7u);
  EXPECT_EQ(traces[0], "EVTRACE ev=0 lvl=0 off=8 op=fe: 05 08 2c 01 00 00 16 07 fe");
  EXPECT_EQ(traces[1], "EVTRACE ev=0 lvl=15 off=9 op=05: 08 2c 01 00 00 16 07 fe");
  EXPECT_EQ(traces[2], "EVTRACE ev=0 lvl=15 off=15 op=16: 07 fe");
  EXPECT_EQ(traces[3], "EVTRACE ev=0 lvl=15 off=17 op=fe:");
  EXPECT_NE(result.err.find("Event VM: 0 dispatches, 1 pending world bindings, 0 blocked commands.\n"),
            std::string::npos);
}

TEST(EventRunProgram, UnassignedOpcodesAreReportedOncePerSite) {
  // Two slots run event 0, which stops on 0xE0 for good; event 1 reaches 0xF6
  // at another offset.
  fixtures::EventRoomDesc desc;
  desc.program.start.start_event(3, 0).start_event(4, 0).start_event(5, 1).yield();
  desc.program.main.flag_op(6, 27, 0).yield();
  desc.program.events = {EventScript().nop().raw({0xE0}).end(), EventScript().raw({0xF6})};
  fixtures::TempDir dir;
  fixtures::write_file(dir / "room.rdt", fixtures::event_room(desc));
  const fixtures::ProgramResult result = fixtures::run_program(kEventRun, {"--ticks", "5", (dir / "room.rdt").string()});
  ASSERT_EQ(result.status, 0) << result.err;
  std::vector<std::string> reports;
  for (const std::string& line : lines_of(result.err))
    if (const std::string report = unassigned_report(line); !report.empty()) reports.push_back(report);
  // Table 16 bytes, start script 13, main 7: event 0 at 0x24, its 0xE0 at
  // 0x25; event 1 at 0x28.
  EXPECT_EQ(reports, (std::vector<std::string>{"0 3 25 e0", "1 5 28 f6"}));
  // The tasks stay on the byte: still running, not blocked.
  const std::vector<std::string> out = lines_of(result.out);
  ASSERT_EQ(out.size(), 7u);
  EXPECT_NE(out.back().find("\"tasks\":[[0,3,0,37,0,0],[0,4,0,37,0,0],[1,5,0,40,0,0]]"), std::string::npos)
      << out.back();
  EXPECT_NE(out.back().find("\"blocked\":[]"), std::string::npos);
}

TEST(EventRunProgram, UnreadableRoomsAndUsage) {
  fixtures::TempDir dir;
  fixtures::write_file(dir / "bad.rdt", fixtures::Bytes(2000, 0));
  const fixtures::ProgramResult bad = fixtures::run_program(kEventRun, {(dir / "bad.rdt").string()});
  EXPECT_EQ(bad.status, 0);
  EXPECT_NE(bad.out.find("{\"error\":\"unsupported RDT version\"}"), std::string::npos) << bad.out;
  EXPECT_EQ(fixtures::run_program(kEventRun, {}).status, 2);
  EXPECT_EQ(fixtures::run_program(kEventRun, {"--bogus", "x"}).status, 2);
}

}  // namespace
