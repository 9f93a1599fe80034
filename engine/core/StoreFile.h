// Small files of the writable directory that are kept whole: read without ever blocking and under
// a size cap, and replaced atomically while the directory's advisory lock is held, so runs that
// share the directory take turns and a crash never leaves half a file. The settings store and the
// instrument screen's recordings are written through it. Engine thread only.
#pragma once

#include <cstddef>
#include <string>

namespace eng::storefile {

// What reading a store's file found.
struct Read {
  enum State {
    Missing,   // no file
    Whole,     // a regular file of at most the cap, in `text`
    Oversized, // a regular file over the cap (nothing of it is kept)
    Refused,   // not a regular file, or it cannot be opened or read
  } state = Missing;
  std::string text;
  std::string why; // for Oversized and Refused
};

// Reads `path` opened non-blocking (a FIFO does not wait for a writer), refused unless fstat calls
// it a regular file (a directory, a FIFO, a device or a link to one), its size checked before the
// read and at most one byte past the cap read.
Read read(const std::string& path, size_t maxBytes);

// An advisory lock on a directory, held while a run reads, merges and replaces a file in it. A
// run that cannot get it within half a minute (another one stopped while holding it) gives up.
class DirLock {
public:
  explicit DirLock(const std::string& dir);
  ~DirLock();
  DirLock(const DirLock&) = delete;
  DirLock& operator=(const DirLock&) = delete;
  bool held() const { return held_; }
  const std::string& why() const { return why_; }

private:
  int fd_ = -1;
  bool held_ = false;
  std::string why_;
};

// Removes the temporaries a run killed half-way through replacing `path` left beside it. Only
// while the lock is held: temporaries are only made then.
void removeStaleTemporaries(const std::string& dir, const std::string& path);

// Writes `text` into a temporary file of its own next to `path` and renames it over `path`, so a
// reader (or a run killed half-way) sees the old file or the new one, whole. Sets errno.
bool replace(const std::string& path, const std::string& text);

// The whole write of a file that only this run writes: the directory made, the lock taken, stale
// temporaries removed, then `text` put in place unless something that is not a regular file
// holds the path. False with the reason in `why` when nothing was written.
bool write(const std::string& path, const std::string& text, std::string& why);

} // namespace eng::storefile
