/*
 * Reads whole files up to a size cap and replaces them so that a reader finds either the old
 * contents or the new. A write locks the directory, clears temporaries left by earlier runs, fills
 * a new temporary and renames it over the target. write() does all these steps itself; a caller
 * using removeStaleTemporaries() and replace() directly has to hold a DirLock around them.
 * replace() leaves its reason for failing in errno.
 */
#include "engine/core/StoreFile.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::storefile {
namespace {
// Temporary files are the file's name, this and six random characters.
constexpr const char* kTempSuffix = ".tmp-";

std::string tooLarge(size_t maxBytes) { return format("larger than %zu KiB", maxBytes >> 10); }

// One write may take only part of the text, so it loops from where the last one stopped; an
// interrupted call is retried.
bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}
} // namespace

Read read(const std::string& path, size_t maxBytes) {
  Read r;
  // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the type is checked only
  // afterwards, on the open descriptor.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return r;
    r.state = Read::Refused;
    r.why = std::strerror(errno);
    return r;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    r.state = Read::Refused;
    r.why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    r.state = Read::Refused;
    r.why = S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file";
  } else if (uint64_t(st.st_size) > maxBytes) {
    r.state = Read::Oversized;
    r.why = tooLarge(maxBytes);
  } else {
    // The file may grow between fstat and read: read at most one byte past the cap.
    r.state = Read::Whole;
    // The extra byte tells a file of exactly the cap, which is accepted, from one that outgrew it.
    r.text.resize(maxBytes + 1);
    size_t got = 0;
    while (got < r.text.size()) {
      ssize_t n = ::read(fd, r.text.data() + got, r.text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        r.state = Read::Refused;
        r.why = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      got += size_t(n);
    }
    r.text.resize(got);
    if (r.state == Read::Whole && got > maxBytes) {
      r.state = Read::Oversized;
      r.why = tooLarge(maxBytes);
    }
    // Callers get text only with Whole, never a partial read.
    if (r.state != Read::Whole) r.text.clear();
  }
  ::close(fd);
  return r;
}

DirLock::DirLock(const std::string& dir) {
  fd_ = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) {
    why_ = std::strerror(errno);
    return;
  }
  // Set in advance: it stays the reason when every try finds the lock taken.
  why_ = "another run holds it";
  for (int tries = 0; tries < 3000; ++tries) { // 30 s
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      held_ = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      why_ = std::strerror(errno);
      break;
    }
    ::usleep(10000);
  }
}

DirLock::~DirLock() {
  if (fd_ >= 0) ::close(fd_); // closing drops the lock
}

// Call with the directory lock held, or another run's temporary could be deleted while it is being
// written.
void removeStaleTemporaries(const std::string& dir, const std::string& path) {
  std::string prefix = path.substr(path.rfind('/') + 1) + kTempSuffix; // npos + 1 is 0
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // For "settings.txt" this matches "settings.txt.tmp-" plus exactly six characters, so longer
    // or shorter names are left alone.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
      ::unlink(files::join(dir, name).c_str());
  }
  ::closedir(d);
}

bool replace(const std::string& path, const std::string& text) {
  // The temporary sits beside the target because rename cannot cross file systems.
  std::string tmp = path + kTempSuffix + "XXXXXX";
  int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  int err = 0;
  // Synced before the rename, so the new name does not point at data still unwritten after a
  // crash. A write that returns 0 may leave errno unset, hence EIO.
  if (!writeAll(fd, text) || ::fsync(fd) != 0) err = errno ? errno : EIO;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(tmp.c_str(), path.c_str()) != 0) err = errno;
  if (!err) return true;
  ::unlink(tmp.c_str());
  // The unlink may have changed errno, which callers read for the reason.
  errno = err;
  return false;
}

bool write(const std::string& path, const std::string& text, std::string& why) {
  std::string dir = files::dirName(path);
  files::makeDirs(dir);
  DirLock lock(dir);
  if (!lock.held()) {
    why = lock.why();
    return false;
  }
  removeStaleTemporaries(dir, path);
  // Something that is not a file where the file should be is left as it is.
  struct stat st {};
  // lstat does not follow links, so a symbolic link here is refused too; a missing target passes
  // and is created.
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = S_ISDIR(st.st_mode) ? "a directory, not a file" : "not a regular file";
    return false;
  }
  if (!replace(path, text)) {
    why = std::strerror(errno);
    return false;
  }
  return true;
}

} // namespace eng::storefile
