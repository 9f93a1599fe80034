// Parts of the asset pack that arrive after the game has started.
//
// A host whose pack comes in parts (the browser: what the first screens need, then the rest in
// the background) marks the later parts pending before the start and reports each as it arrives.
// Code that is about to use a part's files asks for it with whenReady: at once when the part is
// here (always, on hosts with the whole pack), otherwise once it arrives, with the host's wait
// shown meanwhile. Engine thread only.
#pragma once

#include <functional>
#include <string>

namespace eng::pack {

// Host: `part` is not here yet.
void setPending(const std::string& part);
// Host: `part` has arrived; the calls waiting for it run now, in the order they asked.
void arrived(const std::string& part);
// True unless `part` is pending. The empty name is the part every host has from the start.
bool ready(const std::string& part);
// Runs `then` now when `part` is ready, else when it arrives. A later ask for the same part
// replaces an earlier one still waiting (a second tap on a card that is still waiting does not
// open its screen twice).
void whenReady(const std::string& part, std::function<void()> then);
// Drops what waits (a screen left before its part came): nothing runs on arrival.
void cancelWaits();
// Host: told true when something starts waiting and false when nothing waits any more.
void setWaitHook(std::function<void(bool waiting)> hook);
// Forgets every pending part, waiter and hook (tests).
void reset();

} // namespace eng::pack
