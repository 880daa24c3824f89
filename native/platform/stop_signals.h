#pragma once
// SIGTERM and SIGINT as a request to stop instead of an end: a run that looks
// at stop_signal() between its steps finishes cleanly (statistics, report,
// state dump, flushed output) and exits normally. Further signals change
// nothing: tools such as timeout send theirs to the process and to its group,
// so one stop request may come twice.
namespace orvek {

// Catches the two signals from now on, each unless the process was started
// with it ignored.
void catch_stop_signals();

// The number of the first signal caught (SIGTERM or SIGINT), 0 while none came.
int stop_signal();

}  // namespace orvek
