// Where the runtime's warnings go. The core knows nothing of the engine's log, so it reports
// through one replaceable handler (stderr by default); the node layer points it at eng::log.
#pragma once

#include <functional>
#include <string>

namespace skel {

using WarningHandler = std::function<void(const std::string& text)>;

// Replaces the handler (null restores stderr). Not thread-safe: set it once at start-up.
void setWarningHandler(WarningHandler handler);
// Sends one line to the handler.
void warn(const std::string& text);

} // namespace skel
