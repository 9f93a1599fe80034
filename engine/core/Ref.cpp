#include "engine/core/Ref.h"

#include <new>

namespace eng {
namespace {
long gLive = 0;
}

Ref::Ref() { ++gLive; }
Ref::~Ref() { --gLive; }

void Ref::release() {
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  ReleasePool::instance().add(this);
  return this;
}

long Ref::liveCount() { return gLive; }

ReleasePool& ReleasePool::instance() {
  static ReleasePool pool;
  return pool;
}

void ReleasePool::drain() {
  std::vector<Ref*> batch;
  batch.swap(objects_);
  for (Ref* object : batch)
    object->release();
}

} // namespace eng
