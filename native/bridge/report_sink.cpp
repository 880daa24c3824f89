/*
 * Keeps each distinct report text once in the thread's current set, and unhooks that set when its
 * owner goes.
 */
#include "bridge/report_sink.h"

namespace orvek {

thread_local ReportSet* current_report_sink = nullptr;

void report_to_sink(std::string_view text) {
  if (current_report_sink && !current_report_sink->contains(text)) current_report_sink->emplace(text);
}

ReportSinkRelease::~ReportSinkRelease() {
  if (current_report_sink == set_) current_report_sink = nullptr;
}

}  // namespace orvek
