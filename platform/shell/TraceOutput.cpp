/*
 * Feeds trace lines to a stdio stream through a sink, remembering the first write failure until
 * close() reports it.
 */
#include "platform/shell/TraceOutput.h"

#include "engine/core/Trace.h"

#include <cerrno>
#include <cstring>

namespace pipit::shell {

TraceOutput::TraceOutput(const std::string& where) : where_(where) {
  if (where.empty()) return;
  if (where == "-") {
    out_ = stdout;
  } else {
    file_ = std::fopen(where.c_str(), "wb");
    out_ = file_;
    if (!file_) why_ = std::strerror(errno);
  }
  if (out_)
    id_ = eng::trace::addSink([this](const std::string& line) {
      if (failed_) return; // said once, at the end of the run
      if (std::fwrite(line.data(), 1, line.size(), out_) != line.size() ||
          std::fputc('\n', out_) == EOF)
        fail();
    });
}

bool TraceOutput::close() {
  // The sink goes first, since its lambda writes through out_, which is closed and nulled below.
  if (id_) eng::trace::removeSink(id_);
  id_ = 0;
  if (out_ && std::fflush(out_) != 0) fail();
  if (file_ && std::fclose(file_) != 0) fail();
  // Nulled so the destructor's repeat close() touches no stream; stdout is flushed but stays open.
  file_ = out_ = nullptr;
  return !failed_;
}

void TraceOutput::fail() {
  if (!failed_) why_ = std::strerror(errno);
  failed_ = true;
}

} // namespace pipit::shell
