/*
 * A list ordered by use and a map of iterators into it make lookup, promotion and eviction
 * constant-time on average. Entries, index and byte total must change together, or eviction works
 * from a wrong sum.
 */
#include "engine/audio/EffectCache.h"

namespace eng::audio {

std::shared_ptr<const Pcm> EffectCache::find(const std::string& file) {
  auto it = index_.find(file);
  if (it == index_.end()) return nullptr;
  // Relinks the node without copying it, so the iterator stored in index_ stays valid.
  entries_.splice(entries_.begin(), entries_, it->second);
  return it->second->pcm;
}

void EffectCache::insert(const std::string& file, std::shared_ptr<const Pcm> pcm) {
  auto it = index_.find(file);
  if (it != index_.end()) {
    bytes_ -= it->second->pcm->bytes();
    entries_.erase(it->second);
    index_.erase(it);
  }
  bytes_ += pcm->bytes();
  entries_.push_front(Entry{file, std::move(pcm)});
  index_[file] = entries_.begin();
  evictToFit();
}

void EffectCache::evictToFit() {
  while (bytes_ > budget_ && entries_.size() > 1) {
    Entry& last = entries_.back();
    bytes_ -= last.pcm->bytes();
    // Must precede pop_back(), which destroys the node that owns this key.
    index_.erase(last.file);
    entries_.pop_back();
  }
}

void EffectCache::setBudget(size_t bytes) {
  budget_ = bytes;
  evictToFit();
}

void EffectCache::clear() {
  entries_.clear();
  index_.clear();
  bytes_ = 0;
}

} // namespace eng::audio
