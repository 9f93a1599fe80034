/*
 * Forwards static-method requests from the game to the one installed host and reports whether the
 * method existed. Both public calls go through one helper, which asks the host, traces the outcome
 * and logs a miss.
 */
#include "engine/host/Host.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace eng::host {
namespace {
Host* gHost = nullptr;

bool call(const std::string& cls, const std::string& method, const std::string& signature,
          bool* result) {
  bool found = gHost && gHost->callStatic(cls, method, signature, result);
  trace::Event("host")
      .str("cls", cls)
      .str("method", method)
      .str("sig", signature)
      .flag("found", found)
      .emit();
  if (!found)
    ENG_LOGD("host", "static method %s.%s%s not found", cls.c_str(), method.c_str(),
             signature.c_str());
  return found;
}
} // namespace

void setHost(Host* host) { gHost = host; }
Host* currentHost() { return gHost; }

bool callStatic(const std::string& cls, const std::string& method, const std::string& signature) {
  return call(cls, method, signature, nullptr);
}

std::optional<bool> callStaticBool(const std::string& cls, const std::string& method,
                                   const std::string& signature) {
  // Starts as false so that a host that finds the method but writes no result still yields a
  // defined answer.
  bool answer = false;
  if (!call(cls, method, signature, &answer)) return std::nullopt;
  return answer;
}

} // namespace eng::host
