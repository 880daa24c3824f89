#pragma once
// The calling thread's report sink: the set of distinct texts that reports of
// carried-over code go to when they have no reporter slot of their own. Room
// set-up points it at the World's gap set, so that what the carried-over code
// reports while the room is built lands in that room's world.
//
// A World takes the sink back when its gap set goes away (ReportSinkRelease),
// so a dropped or temporary World never leaves the sink dangling.
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace orvek {

// An ordered set of unique texts; a text already present is not added again.
using ReportSet = std::set<std::string, std::less<>>;

// Null while no set collects the thread's reports.
extern thread_local ReportSet* current_report_sink;

// Adds the text to the current sink; without one the text is dropped.
void report_to_sink(std::string_view text);

// A member of the record that owns a report set: on destruction it clears the
// thread's sink when the sink still names that set.
class ReportSinkRelease {
 public:
  explicit ReportSinkRelease(const ReportSet* set) : set_(set) {}
  ReportSinkRelease(const ReportSinkRelease&) = delete;
  ReportSinkRelease& operator=(const ReportSinkRelease&) = delete;
  ~ReportSinkRelease();

 private:
  const ReportSet* set_;
};

}  // namespace orvek
