/*
 * Counts references and live objects, and holds handed-over references in a pool until drain()
 * releases them.
 */
#include "engine/core/Ref.h"

#include <new>

namespace eng {
namespace {
long gLive = 0;
long gPermanent = 0;
} // namespace

Ref::Ref() { ++gLive; }
Ref::~Ref() {
  --gLive;
  if (permanent_) --gPermanent;
}

void Ref::release() {
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  ReleasePool::instance().add(this);
  return this;
}

long Ref::liveCount() { return gLive; }

long Ref::permanentCount() { return gPermanent; }

void Ref::markPermanent() {
  if (permanent_) return;
  permanent_ = true;
  ++gPermanent;
}

ReleasePool& ReleasePool::instance() {
  static ReleasePool pool;
  return pool;
}

void ReleasePool::drain() {
  std::vector<Ref*> batch;
  // Swapped out first: a destructor run below may autorelease more objects, and growing the vector
  // being walked would invalidate the loop.
  batch.swap(objects_);
  for (Ref* object : batch)
    object->release();
}

} // namespace eng
