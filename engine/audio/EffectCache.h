// Decoded effects by file name, bounded by bytes with least-recently-used eviction. A voice that
// plays an evicted sound keeps it alive through its own shared_ptr. Internal to engine/audio;
// engine thread only.
#pragma once

#include "engine/audio/Pcm.h"

#include <list>
#include <memory>
#include <string>
#include <unordered_map>

namespace eng::audio {

class EffectCache {
public:
  explicit EffectCache(size_t budgetBytes) : budget_(budgetBytes) {}

  // The cached sound, marked as most recently used; null when not cached.
  std::shared_ptr<const Pcm> find(const std::string& file);
  // Adds (or replaces) a sound, then evicts the least recently used others until the total fits
  // the budget. The newest entry is never evicted by its own insertion, even when it alone is
  // larger than the budget.
  void insert(const std::string& file, std::shared_ptr<const Pcm> pcm);
  void clear();

  size_t bytes() const { return bytes_; }
  size_t size() const { return entries_.size(); }
  size_t budget() const { return budget_; }
  void setBudget(size_t bytes);

private:
  struct Entry {
    std::string file;
    std::shared_ptr<const Pcm> pcm;
  };
  void evictToFit();

  size_t budget_;
  size_t bytes_ = 0;
  std::list<Entry> entries_; // most recently used first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

} // namespace eng::audio
