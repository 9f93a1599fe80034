// Keeps the system's GL driver mapped until the process exits, in sanitizer builds.
//
// SDL unloads the GL driver when its last window or renderer goes. What the driver allocated
// for itself and never freed is then reported as a leak from an unknown module, which no
// suppression can name. Pinned, the driver stays mapped and its allocations are named by their
// library, so tests/sanitizers/lsan.supp can leave them out and a report means our code.
// Does nothing in other builds.
#pragma once

namespace pipit::shell {

// Call before a GL renderer is made and again once it has drawn; safe to call any number of times.
void keepGraphicsDriverLoaded();

} // namespace pipit::shell
