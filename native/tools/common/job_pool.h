#pragma once
// Worker threads over a list of jobs. Each worker takes the next job number
// with one atomic fetch-and-add on a shared 64-bit index and stops when the
// number reaches the job count, so every job runs exactly once. The first job
// that throws keeps its text under a mutex and moves the index to the end, so
// no worker starts a further job; jobs already running finish.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace orvek {

// The number of concurrent threads the hardware reports, at least 1.
unsigned hardware_workers();

// Runs job(i) for i in [0, count) on `workers` threads (at least one) and
// joins them all. Returns the text of the first failure, nothing when none.
// A thread that cannot be started stops the run: the threads already started
// are joined and the platform's error is thrown.
std::optional<std::string> run_jobs(std::uint64_t count, unsigned workers, const std::function<void(std::uint64_t)>& job);

}  // namespace orvek
