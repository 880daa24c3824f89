#include "platform/stop_signals.h"

#include <signal.h>

#include <initializer_list>

namespace orvek {

namespace {

volatile sig_atomic_t stop_signal_caught = 0;

void stop_signal_note(int signal_number) {
  if (stop_signal_caught == 0) stop_signal_caught = signal_number;
}

}  // namespace

void catch_stop_signals() {
  struct sigaction action {};
  action.sa_handler = stop_signal_note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal_number : {SIGTERM, SIGINT}) {
    // A signal the process was started ignoring (a background job of a
    // script) stays ignored.
    struct sigaction current {};
    if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

int stop_signal() { return stop_signal_caught; }

}  // namespace orvek
