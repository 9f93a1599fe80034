// The --trace sink of a run: every trace line into a file, or onto standard output for "-".
#pragma once

#include <cstdio>
#include <string>

namespace pipit::shell {

// Installs the sink for its own lifetime (none when `where` is empty).
class TraceOutput {
public:
  explicit TraceOutput(const std::string& where);
  ~TraceOutput() { close(); }
  TraceOutput(const TraceOutput&) = delete;
  TraceOutput& operator=(const TraceOutput&) = delete;

  // False when a trace was asked for and its file cannot be written; why() says why.
  bool ok() const { return where_.empty() || (out_ && !failed_); }
  const std::string& why() const { return why_; }
  // Writes out what is buffered and closes the file; false when any of the trace was lost.
  bool close();

private:
  void fail();

  std::string where_, why_;
  std::FILE* file_ = nullptr;
  std::FILE* out_ = nullptr;
  int id_ = 0;
  bool failed_ = false;
};

} // namespace pipit::shell
