/*
 * Answers the static method calls made on the host. The recording host accepts and remembers
 * whatever is asked; the desktop host first looks the call up in a fixed table, then opens a
 * dialog, answers a query or logs the name. createHost picks one of them, or none, and the caller
 * owns the result.
 */
#include "platform/hosts/Hosts.h"

#include "engine/core/Log.h"

namespace pipit::shell {
namespace {
// What the host activity offers: static methods with no arguments.
struct Method {
  const char* cls;
  const char* name;
  const char* signature;
};
constexpr Method kMethods[] = {
    {"HostActivity", "showFullAd", "()V"},
    {"HostActivity", "showBanner", "()V"},
    {"HostActivity", "hideBanner", "()V"},
    {"HostActivity", "showExitDialog", "()V"},
    {"HostActivity", "moreApps", "()V"},
    {"HostActivity", "rateus", "()V"},
    {"HostActivity", "SaveImageToAlbum", "()V"},
    {"HostActivity", "ShowShareDailog", "()V"},
    {"HostActivity", "startPlaying", "()V"},
    {"HostActivity", "stopPlaying", "()V"},
    {"HostActivity", "startRecording", "()V"},
    {"HostActivity", "stopRecording", "()V"},
    {"HostConnectivity", "isConnectedToInternet", "()Z"},
};

// Class, name and signature must match exactly, so the spellings in the table have to stay the
// ones the caller uses.
const Method* findMethod(const std::string& cls, const std::string& method,
                         const std::string& signature) {
  for (const Method& m : kMethods)
    if (cls == m.cls && method == m.name && signature == m.signature) return &m;
  return nullptr;
}

} // namespace

bool RecordingHost::callStatic(const std::string& cls, const std::string& method,
                               const std::string& signature, bool* result) {
  calls_.push_back({cls, method, signature});
  if (result) *result = false;
  return true;
}

bool DesktopHost::callStatic(const std::string& cls, const std::string& method,
                             const std::string& signature, bool* result) {
  // An unlisted method is reported as missing, with *result left untouched. Past this point the
  // name alone is enough, as no name occurs twice in the table.
  if (!findMethod(cls, method, signature)) return false;
  if (method == "showExitDialog") {
    dialogs_.showExitDialog();
    return true;
  }
  if (method == "moreApps") {
    dialogs_.showMore();
    return true;
  }
  if (method == "isConnectedToInternet") {
    // The desktop has no connectivity service of its own; it answers no.
    if (result) *result = false;
    return true;
  }
  ENG_LOGI("host", "desktop host: %s.%s", cls.c_str(), method.c_str());
  return true;
}

std::unique_ptr<eng::host::Host> createHost(HostKind kind, std::function<void()> leave,
                                            std::function<uint32_t()> random) {
  switch (kind) {
  case HostKind::Desktop: return std::make_unique<DesktopHost>(std::move(leave), std::move(random));
  case HostKind::Recording: return std::make_unique<RecordingHost>();
  case HostKind::None: return nullptr;
  }
  // Reached only for a value outside the enum.
  return nullptr;
}

} // namespace pipit::shell
