#pragma once
#include <functional>
#include <string>

namespace dd {

// The development log of one engine. Lines go to a sink (stderr by default) so that a
// test can capture what one engine said without seeing another's.
class Log {
 public:
  enum class Level { Info, Warning, Error };
  using Sink = std::function<void(Level, const std::string&)>;

  Log();
  explicit Log(Sink sink) : sink_(std::move(sink)) {}

  void Info(const std::string& line) const { Write(Level::Info, line); }
  void Warning(const std::string& line) const { Write(Level::Warning, line); }
  void Error(const std::string& line) const { Write(Level::Error, line); }
  void Write(Level level, const std::string& line) const;

  void SetSink(Sink sink) { sink_ = std::move(sink); }
  // A plain function for layers that only take a line printer.
  std::function<void(const std::string&)> Printer(Level level = Level::Info) const;

  static Sink StderrSink();

 private:
  Sink sink_;
};

}  // namespace dd
