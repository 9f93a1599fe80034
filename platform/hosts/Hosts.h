// The host applications the shells can install (see engine/host/Host.h).
//
// desktop: the window's host; its exit dialog is a real dialog, and leaving quits the game; every
//          other method logs one line. recording: every static method exists, does nothing and is
//          remembered (tests). none: no host at all, so no method exists.
#pragma once

#include "engine/host/Host.h"
#include "platform/app/Options.h"

#include <memory>
#include <string>
#include <vector>

namespace pipit::shell {

class RecordingHost : public eng::host::Host {
public:
  struct Call {
    std::string cls, method, signature;
  };
  bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                  bool* result) override;
  const std::vector<Call>& calls() const { return calls_; }

private:
  std::vector<Call> calls_;
};

class DesktopHost : public eng::host::Host {
public:
  bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                  bool* result) override;
};

// Null for HostKind::None.
std::unique_ptr<eng::host::Host> createHost(HostKind kind);

} // namespace pipit::shell
