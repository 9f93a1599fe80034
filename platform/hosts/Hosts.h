// The host applications the shells can install (see engine/host/Host.h).
//
// desktop: the window's host; it draws its own exit dialog and "More" panel in the game's window,
//          each behind a grown-ups' gate (HostDialogs.h), and leaving ends the run; every other
//          method logs one line. recording: every static method exists, does nothing and is
//          remembered (tests). none: no host at all, so no method exists.
#pragma once

#include "engine/host/Host.h"
#include "platform/hosts/HostDialogs.h"
#include "platform/shell/Options.h"

#include <functional>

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
  // `leave` ends the run once the exit dialog's gate is passed.
  explicit DesktopHost(std::function<void()> leave = {}, std::function<uint32_t()> random = {})
      : dialogs_(std::move(leave), std::move(random)) {}
  bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                  bool* result) override;
  const HostDialogs& dialogs() const { return dialogs_; }

private:
  HostDialogs dialogs_;
};

// Null for HostKind::None. `leave` is what the desktop host's exit dialog does to end the run.
// `random` draws the desktop host's gate (default: the game's seeded source).
std::unique_ptr<eng::host::Host> createHost(HostKind kind, std::function<void()> leave = {},
                                            std::function<uint32_t()> random = {});

} // namespace pipit::shell
