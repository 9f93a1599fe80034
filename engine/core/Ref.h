// Reference counting for engine objects.
//
// Nodes, actions, textures and listeners derive from Ref. A new object starts with one
// reference owned by whoever created it; `autorelease()` hands that reference to the release
// pool, which drops it when the frame ends. Anything that keeps an object retains it.
// Single-threaded: only the engine thread touches reference counts.
#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain() { ++refs_; }
  // Drops one reference; the object is destroyed when none are left.
  void release();
  // Puts the creator's reference into the release pool (drained at the end of the frame).
  Ref* autorelease();
  int referenceCount() const { return refs_; }

  // Number of Ref objects alive in the process; tests use it to find leaks.
  static long liveCount();
  // How many of those were marked as living until the process ends (shared caches made on first
  // use); a leak check counts liveCount() - permanentCount().
  static long permanentCount();
  // Marks this object as one that lives until the process ends (a second call does nothing).
  void markPermanent();

protected:
  Ref();

private:
  int refs_ = 1;
  bool permanent_ = false;
};

// The pool of autoreleased objects, drained once per frame by the director.
class ReleasePool {
public:
  static ReleasePool& instance();
  void add(Ref* object) { objects_.push_back(object); }
  // Releases every object added so far (objects added while draining wait for the next drain).
  void drain();
  std::size_t size() const { return objects_.size(); }

private:
  std::vector<Ref*> objects_;
};

// Intrusive owning pointer: retains on copy, releases on destruction.
template <class T> class RefPtr {
public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) { // NOLINT: implicit by design, like a raw pointer
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ~RefPtr() { reset(); }
  RefPtr& operator=(const RefPtr& o) {
    RefPtr(o).swap(*this);
    return *this;
  }
  RefPtr& operator=(RefPtr&& o) noexcept {
    RefPtr(std::move(o)).swap(*this);
    return *this;
  }
  RefPtr& operator=(T* p) {
    RefPtr(p).swap(*this);
    return *this;
  }
  void reset() {
    if (p_) std::exchange(p_, nullptr)->release();
  }
  void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  bool operator==(const T* p) const { return p_ == p; }

private:
  T* p_ = nullptr;
};

// Creates an object with `new (std::nothrow)`, runs `init(args...)` and autoreleases it;
// returns null when allocation or init fails. The engine's `create()` factories use it.
template <class T, class... Args> T* makeAutoreleased(Args&&... args) {
  T* object = new (std::nothrow) T();
  if (!object) return nullptr;
  if (!object->init(std::forward<Args>(args)...)) {
    delete object;
    return nullptr;
  }
  object->autorelease();
  return object;
}

} // namespace eng
