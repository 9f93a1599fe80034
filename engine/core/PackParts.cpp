/*
 * Holds back work that needs a late part of the pack. whenReady() runs a callback at once or
 * stores it, arrived() takes it out and runs it, and the hook hears only the changes between
 * nothing waiting and something waiting.
 */
#include "engine/core/PackParts.h"

#include <map>
#include <set>
#include <utility>

namespace eng::pack {

namespace {

struct State {
  std::set<std::string> pending;
  std::map<std::string, std::function<void()>> waiting; // one per part
  std::function<void(bool)> hook;
};

State& state() {
  static State s;
  return s;
}

void tellHook(bool waiting) {
  if (state().hook) state().hook(waiting);
}

} // namespace

void setPending(const std::string& part) {
  if (!part.empty()) state().pending.insert(part);
}

void arrived(const std::string& part) {
  State& s = state();
  s.pending.erase(part);
  auto it = s.waiting.find(part);
  if (it == s.waiting.end()) return;
  // Moved out and erased before it runs, so the callback may itself call whenReady() or
  // cancelWaits() without disturbing this entry.
  std::function<void()> then = std::move(it->second);
  s.waiting.erase(it);
  if (s.waiting.empty()) tellHook(false);
  then();
}

bool ready(const std::string& part) { return state().pending.count(part) == 0; }

void whenReady(const std::string& part, std::function<void()> then) {
  if (ready(part)) {
    then();
    return;
  }
  State& s = state();
  // Taken before the insert, so a second wait does not tell the hook again.
  bool wasIdle = s.waiting.empty();
  s.waiting[part] = std::move(then);
  if (wasIdle) tellHook(true);
}

void cancelWaits() {
  State& s = state();
  if (s.waiting.empty()) return;
  s.waiting.clear();
  tellHook(false);
}

void setWaitHook(std::function<void(bool)> hook) { state().hook = std::move(hook); }

void reset() { state() = State{}; }

} // namespace eng::pack
