// Calls into the host application (the phone app around the game, or a stand-in shell).
//
// The game asks the host for services by class, static method name and type signature; the host
// that the shell installed answers whether the method exists and runs it. With no host installed
// nothing exists. Every call is traced as `host`. Engine thread only.
#pragma once

#include <optional>
#include <string>

namespace eng::host {

class Host {
public:
  virtual ~Host() = default;
  // Runs the static method if the host has it; returns whether it was found. `result` receives
  // the method's boolean answer for methods returning one ("()Z").
  virtual bool callStatic(const std::string& cls, const std::string& method,
                          const std::string& signature, bool* result) = 0;
};

// The host in use; null means none. The shell owns it and keeps it alive.
void setHost(Host* host);
Host* currentHost();

// Looks up and calls a static method with no arguments; returns whether it was found.
bool callStatic(const std::string& cls, const std::string& method, const std::string& signature);
// For "()Z" methods: the answer, or nullopt when the method was not found.
std::optional<bool> callStaticBool(const std::string& cls, const std::string& method,
                                   const std::string& signature);

} // namespace eng::host
