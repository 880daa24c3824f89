#pragma once
// The shape of every event opcode: who executes it and how many bytes it
// occupies. The interpreter reads a whole fixed-length instruction through one
// bounds check before it looks at its operands.
#include <cstdint>

namespace orvek {

enum class EventOpKind : std::uint8_t {
  Interpreter,  // executed inside the interpreter (a mixed one may also dispatch)
  World,        // handed whole to the command hook, then go on
  WorldYield,   // handed whole to the command hook, then the run stops
  Controll,     // a world command whose length depends on its sub-command
  Unassigned,   // no row in the console game's table: the task stays on it for good
};

struct EventOpShape {
  EventOpKind kind = EventOpKind::Unassigned;
  std::uint8_t length = 0;  // 0: the length is not fixed
};

EventOpShape event_op_shape(std::uint32_t opcode);

// Length of a Controll command (0x64, 0x67, 0x69) from its sub-command b1 and
// the bytes b2 and b3 that some of them consult; 0 for a sub-command the
// console game does not implement.
std::uint32_t controll_length(std::uint32_t opcode, std::uint32_t b1, std::uint32_t b2, std::uint32_t b3);

// Whether a Controll sub-command's length depends on b2 (0x69 10 and 22) or b3.
bool controll_reads_b2(std::uint32_t opcode, std::uint32_t b1);
bool controll_reads_b3(std::uint32_t opcode, std::uint32_t b1);

}  // namespace orvek
