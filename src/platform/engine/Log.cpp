/*
 * Passes each line with its level to a replaceable sink, which by default prints to stderr.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace dd {

Log::Log() : sink_(StderrSink()) {}

void Log::Write(Level level, const std::string& line) const {
  if (sink_) sink_(level, line);
}

std::function<void(const std::string&)> Log::Printer(Level level) const {
  // The returned function owns a copy of the sink, so it can outlive the Log and ignores a later
  // SetSink.
  Sink sink = sink_;
  return [sink, level](const std::string& line) {
    if (sink) sink(level, line);
  };
}

Log::Sink Log::StderrSink() {
  return [](Level level, const std::string& line) {
    const char* tag = level == Level::Info ? "info" : (level == Level::Warning ? "warning" : "error");
    std::fprintf(stderr, "[%s] %s\n", tag, line.c_str());
  };
}

}  // namespace dd
