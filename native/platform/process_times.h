#pragma once
// CPU time the process has used, for the run statistics.

namespace orvek {

// User plus system CPU seconds of the whole process (all threads) so far;
// 0 when the system cannot tell.
double process_cpu_seconds();

}  // namespace orvek
