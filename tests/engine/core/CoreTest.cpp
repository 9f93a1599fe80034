// The engine core: reference counting and the release pool, the trace's JSON, the random source,
// file lookup and the settings store.
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Drives the engine core through its public calls and compares what comes back with values worked
// out by hand. Most settings tests use real files: they take an emptied directory from tempDir,
// plant or flush settings.txt, then open the store again so that the answers come from disk and
// not from memory. Log sink, trace sinks, file directories and the open store belong to the whole
// process, so ErrorLines works by scope and the trace tests remove their sinks. Where a test needs
// a limited, killed or competing process it forks, which keeps the damage out of the test runner.
struct Counted : eng::Ref {
  bool init() { return true; }
};

// The process id keeps test programs running side by side apart. Within one process the same name
// gives the same path, so the directory is emptied first; loops that reuse a name thus start each
// case with nothing from the last.
std::string tempDir(const char* name) {
  auto dir = fs::temp_directory_path() / ("pipit-core-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

void writeFile(const std::string& path, const std::string& text) {
  // The stream is a temporary, closed at the end of the statement, so the text is on file when
  // this returns.
  std::ofstream(path, std::ios::binary) << text;
}

// Runs `body` in a child process and returns its exit status (-1 when it did not exit).
template <class F> int inChild(F body) {
  pid_t pid = fork();
  // _exit skips the exit handlers and the stdio buffers copied from the parent, which could
  // otherwise print the test output twice.
  if (pid == 0) _exit(body());
  int status = 0;
  // A child ended by a signal is not WIFEXITED, so a crash gives -1, which no exit status (0 to
  // 255) can equal.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Files of `dir` other than the store itself (temporaries left behind).
std::vector<std::string> strayFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename() != "settings.txt") out.push_back(e.path().filename().string());
  // directory_iterator has no fixed order, so comparing the result with a literal list suits at
  // most one expected name.
  return out;
}

// Bytes this process has read through read() and its kin so far (from /proc/self/io).
uint64_t bytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  // Each line is a name with its colon and one number, so a pair of >> takes one line.
  while (io >> key >> value)
    if (key == "rchar:") return value;
  ADD_FAILURE() << "no rchar in /proc/self/io";
  return 0;
}

// Collects log lines at error level while alive.
struct ErrorLines {
  std::vector<std::string> lines;
  ErrorLines() {
    eng::setLogSink([this](eng::LogLevel level, const char*, const std::string& text) {
      if (level == eng::LogLevel::Error) lines.push_back(text);
    });
  }
  // The body runs before the members are destroyed, so the sink, which points at this object, is
  // gone while `lines` still exists.
  ~ErrorLines() { eng::setLogSink(nullptr); }
};

TEST(ReleasePool, DrainDestroysWhatNobodyRetained) {
  // Tests compare against this starting count, so objects that were alive before do not matter.
  long before = eng::Ref::liveCount();
  Counted* loose = eng::makeAutoreleased<Counted>();
  Counted* kept = eng::makeAutoreleased<Counted>();
  // `kept` now has two references, the pool's and this one; the drain drops the pool's and leaves
  // 1.
  kept->retain();
  EXPECT_EQ(eng::Ref::liveCount(), before + 2);
  eng::ReleasePool::instance().drain();
  EXPECT_EQ(eng::Ref::liveCount(), before + 1); // `loose` is gone
  (void)loose;
  EXPECT_EQ(kept->referenceCount(), 1);
  kept->release();
  EXPECT_EQ(eng::Ref::liveCount(), before);
}

TEST(ReleasePool, RefPtrOwnsAReference) {
  long before = eng::Ref::liveCount();
  {
    // The pointer holds a reference of its own, so the object outlives the drain with a count of
    // 1. The copy `q` makes it 2, and both end with the block.
    eng::RefPtr<Counted> p(eng::makeAutoreleased<Counted>());
    eng::ReleasePool::instance().drain();
    EXPECT_EQ(p->referenceCount(), 1);
    eng::RefPtr<Counted> q = p;
    EXPECT_EQ(p->referenceCount(), 2);
  }
  EXPECT_EQ(eng::Ref::liveCount(), before);
}

TEST(Trace, EventsAreJsonLinesWithTimeAndEscapedText) {
  std::vector<std::string> lines;
  int id = eng::trace::addSink([&](const std::string& l) { lines.push_back(l); });
  // A fixed time makes "t":1.500 predictable, so whole lines can be compared.
  eng::trace::setNow(1.5);
  eng::trace::Event("log").str("text", "a\"b\\c\n\x01").num("v", 0.25).flag("on", true).emit();
  // Bytes FF and FE cannot occur in UTF-8, so each becomes one U+FFFD (EF BF BD). JSON has no NaN,
  // so 0.0 / 0.0 is written as null.
  eng::trace::Event("x").str("bad", std::string("\xff\xfe ok", 5)).num("nan", 0.0 / 0.0).emit();
  // The sink refers to the local `lines`, so it has to go before an ASSERT can leave the function
  // early.
  eng::trace::removeSink(id);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], R"({"t":1.500,"ev":"log","text":"a\"b\\c\n\u0001","v":0.25,"on":true})");
  EXPECT_EQ(lines[1],
            "{\"t\":1.500,\"ev\":\"x\",\"bad\":\"\xEF\xBF\xBD\xEF\xBF\xBD ok\",\"nan\":null}");
  eng::trace::setNow(0);
}

TEST(Trace, LogLinesAndAssertionsReachTheTraceAndGoOn) {
  std::vector<std::string> lines;
  int id = eng::trace::addSink([&](const std::string& l) { lines.push_back(l); });
  // This level is for stderr alone: the debug line below is still expected in the trace.
  eng::setStderrLevel(eng::LogLevel::Error);
  ENG_LOGD("main", "Tap %d", 7);
  bool continued = false;
  ENG_ASSERT(1 + 1 == 3, "Out of bounds.");
  continued = true;
  eng::trace::removeSink(id);
  EXPECT_TRUE(continued);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(R"("tag":"main","level":"debug","text":"Tap 7")"), std::string::npos);
  EXPECT_NE(lines[1].find(R"("level":"error")"), std::string::npos);
  EXPECT_NE(lines[1].find("Out of bounds."), std::string::npos);
  EXPECT_NE(lines[1].find("CoreTest.cpp"), std::string::npos);
  // TEST puts its body in a method named TestBody, hence this text.
  EXPECT_NE(lines[1].find("TestBody"), std::string::npos); // the function name
}

TEST(Random, SameSeedSameSequence) {
  eng::seedRandom(42);
  // Initialisers in braces are evaluated left to right, so `a` holds the draws in sequence.
  uint32_t a[4] = {eng::random32(), eng::random32(), eng::random32(), eng::random32()};
  eng::seedRandom(42);
  for (uint32_t v : a)
    EXPECT_EQ(eng::random32(), v);
  eng::seedRandom(43);
  EXPECT_NE(eng::random32(), a[0]);
}

TEST(Files, WritableDirectoryComesFirstAndNamesStayInside) {
  std::string writable = tempDir("writable"), pack = tempDir("pack");
  writeFile(pack + "/a.txt", "pack");
  writeFile(pack + "/b.txt", "pack");
  writeFile(writable + "/a.txt", "writable");
  // The file sits beside both directories, so "../outside.txt" names something that exists. An
  // empty path below then means the name was refused, not that nothing was found.
  writeFile(fs::path(pack).parent_path().string() + "/outside.txt", "secret");
  eng::files::setWritableDir(writable);
  eng::files::setAssetDir(pack);
  eng::files::setSearchPaths({});
  EXPECT_EQ(eng::files::readText("a.txt").value(), "writable");
  EXPECT_EQ(eng::files::readText("b.txt").value(), "pack");
  EXPECT_FALSE(eng::files::readText("missing.txt"));
  EXPECT_EQ(eng::files::fullPath("../outside.txt"), "");
  // b.txt holds 4 bytes and the cap is 2.
  EXPECT_FALSE(eng::files::readAll("b.txt", 2)); // over the cap
  eng::files::setWritableDir("");
  eng::files::setAssetDir("");
}

TEST(Settings, ValuesSurviveAFlushAndReopen) {
  std::string dir = tempDir("settings");
  eng::settings::open(dir);
  eng::settings::setFloat("AdScaleRatio", 1.0f);
  eng::settings::setInt("count", -3);
  eng::settings::setBool("on", true);
  // The key has spaces and the value a space, a newline and a backslash, all of which would break
  // a format of lines and words unless escaped.
  eng::settings::setString("name with spaces", "a b\nc\\d");
  ASSERT_TRUE(eng::settings::flush());
  EXPECT_EQ(strayFiles(dir), std::vector<std::string>{});
  eng::settings::open(dir);
  EXPECT_FLOAT_EQ(eng::settings::getFloat("AdScaleRatio"), 1.0f);
  EXPECT_EQ(eng::settings::getInt("count"), -3);
  EXPECT_TRUE(eng::settings::getBool("on"));
  EXPECT_EQ(eng::settings::getString("name with spaces"), "a b\nc\\d");
  EXPECT_EQ(eng::settings::getInt("absent", 9), 9);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Settings, AFileThatIsNoStoreGivesEmptySettingsOneErrorLineAndIsKeptAside) {
  // No bytes, a wrong first line, and a header with another number. The last one has a well-formed
  // volume entry, which must not be used once its header is refused.
  for (const char* text : {"", "garbage\n", "pipit-settings 2\ni volume 7\n"}) {
    std::string dir = tempDir("corrupt");
    writeFile(dir + "/settings.txt", text);
    ErrorLines errors;
    eng::settings::open(dir);
    EXPECT_FALSE(eng::settings::has("volume")) << text;
    EXPECT_EQ(errors.lines.size(), 1u) << text;
    // The store works afterwards and replaces the bad file whole, once it is copied aside.
    eng::settings::setFloat("AdScaleRatio", 1.0f);
    EXPECT_TRUE(eng::settings::flush());
    EXPECT_EQ(readFile(dir + "/settings.txt.damaged"), text);
    eng::settings::open(dir);
    EXPECT_FLOAT_EQ(eng::settings::getFloat("AdScaleRatio"), 1.0f) << text;
  }
}

// Lines the store cannot read are skipped, one error line each, and written back as they
// stand; the good keys around them are used.
TEST(Settings, ALineItCannotReadIsSkippedLoggedAndKeptAndTheRestIsUsed) {
  // Each entry fails in its own way: for example 99999999999 exceeds a 32-bit int, and \q is no
  // escape. The length 5 takes in the literal's closing NUL, so that line also holds a zero byte.
  std::string twenty, garbage[] = {"@@ not ~ a line",
                                   "f k 1 extra",
                                   "i big 99999999999",
                                   "s esc bad\\q",
                                   std::string("\x01\x02 \xff", 5),
                                   "   "};
  for (int k = 0; k < 20; ++k) {
    twenty += "i key" + std::to_string(k) + " " + std::to_string(k * 3) + "\n";
    // The bad lines follow key9, so key10 to key19 show that reading goes on after them.
    if (k == 9)
      for (const std::string& g : garbage)
        twenty += g + "\n";
  }
  // `kept` also gives the number of error lines expected, one for each. `damaged` tells whether a
  // copy is set aside and, below, which keys to check.
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> kept;
    bool damaged;
  } cases[] = {
      {"a later version's type letter",
       "pipit-settings 1\ns keep yes\ni volume 7\nd future 1.5\n",
       {"d future 1.5"},
       false},
      {"garbage among twenty keys", "pipit-settings 1\n" + twenty, {garbage, garbage + 6}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = tempDir("lines");
    writeFile(dir + "/settings.txt", c.file);
    ErrorLines errors;
    eng::settings::open(dir);
    EXPECT_EQ(errors.lines.size(), c.kept.size());
    if (c.damaged) {
      for (int k = 0; k < 20; ++k)
        EXPECT_EQ(eng::settings::getInt("key" + std::to_string(k), -1), k * 3) << k;
    } else {
      EXPECT_EQ(eng::settings::getString("keep"), "yes");
      EXPECT_EQ(eng::settings::getInt("volume"), 7);
      EXPECT_FALSE(eng::settings::has("future"));
    }
    eng::settings::setInt("volume", 8);
    ASSERT_TRUE(eng::settings::flush());
    std::string saved = readFile(dir + "/settings.txt");
    // The newlines on both sides make this match a whole line, so one that was altered or joined
    // to another fails.
    for (const std::string& line : c.kept)
      EXPECT_NE(saved.find("\n" + line + "\n"), std::string::npos) << line;
    // Damage is copied aside before the rewrite; a later version's entry is no damage.
    EXPECT_EQ(fs::exists(dir + "/settings.txt.damaged"), c.damaged);
    if (c.damaged) {
      EXPECT_EQ(readFile(dir + "/settings.txt.damaged"), c.file);
    }
    // Read again, the kept lines are skipped again and everything else reads back.
    eng::settings::open(dir);
    EXPECT_EQ(eng::settings::getInt("volume"), 8);
    // Only the twenty-key file, the damaged case, has key19.
    EXPECT_EQ(eng::settings::has("key19"), c.damaged);
  }
}

TEST(Settings, AKeySetHereReplacesALaterVersionsLineOfThatKey) {
  std::string dir = tempDir("replace");
  writeFile(dir + "/settings.txt", "pipit-settings 1\nz AdScaleRatio 2\nz other 3\n");
  eng::settings::open(dir);
  eng::settings::setFloat("AdScaleRatio", 1.0f);
  ASSERT_TRUE(eng::settings::flush());
  // The whole file is compared, so the old z line of AdScaleRatio must be gone, not merely joined
  // by the new f line.
  EXPECT_EQ(readFile(dir + "/settings.txt"), "pipit-settings 1\nf AdScaleRatio 1\nz other 3\n");
}

TEST(Settings, AFailedFlushKeepsTheOldStore) {
  std::string dir = tempDir("readonly");
  eng::settings::open(dir);
  eng::settings::setInt("v", 1);
  ASSERT_TRUE(eng::settings::flush());
  // A file size limit makes the write fail half-way, in a child so the limit stays there.
  int rc = inChild([&] {
    // By default SIGXFSZ would kill the child; ignored, it lets the write fail with an error that
    // flush can report.
    signal(SIGXFSZ, SIG_IGN);
    // The header line alone is 17 bytes, so 8 cuts the write inside it.
    rlimit limit{8, 8};
    setrlimit(RLIMIT_FSIZE, &limit);
    eng::settings::setInt("v", 2);
    ErrorLines errors;
    bool ok = eng::settings::flush();
    return !ok && errors.lines.size() == 1 ? 0 : 1;
  });
  EXPECT_EQ(rc, 0) << "the flush should fail with one error line";
  // The child's change was to its own copy of memory; opening again here shows what its failed
  // flush left on disk.
  eng::settings::open(dir);
  EXPECT_EQ(eng::settings::getInt("v"), 1);
  EXPECT_EQ(strayFiles(dir), std::vector<std::string>{});
}

TEST(Settings, SomethingNotAFileInItsPlaceGivesTheDefaultsOneErrorAndIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a directory", [](const std::string& p) { fs::create_directories(p); }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    std::string dir = tempDir("special");
    std::string file = dir + "/settings.txt";
    c.make(file);
    ErrorLines errors;
    // A plain blocking open of a FIFO waits for a writer, and /dev/zero has no end, so returning
    // from this call is itself part of the test.
    eng::settings::open(dir);
    EXPECT_EQ(errors.lines.size(), 1u) << c.what;
    EXPECT_FALSE(eng::settings::has("AdScaleRatio")) << c.what;
    EXPECT_FLOAT_EQ(eng::settings::getFloat("AdScaleRatio", 2.0f), 2.0f) << c.what;
    // The run plays on with its values in memory; nothing replaces what is there.
    eng::settings::setFloat("AdScaleRatio", 1.0f);
    EXPECT_FLOAT_EQ(eng::settings::getFloat("AdScaleRatio"), 1.0f) << c.what;
    EXPECT_FALSE(eng::settings::flush()) << c.what;
    // Still one line: the failed flush adds no second error to the one from open.
    EXPECT_EQ(errors.lines.size(), 1u) << c.what;
    // symlink_status looks at the link itself and does not follow it to the device.
    auto kind = fs::symlink_status(file).type();
    EXPECT_NE(kind, fs::file_type::regular) << c.what;
    EXPECT_EQ(strayFiles(dir).size(), 0u) << c.what;
  }
}

TEST(Settings, AHugeSparseFileIsRefusedBeforeItIsRead) {
  std::string dir = tempDir("huge");
  std::string file = dir + "/settings.txt";
  { std::ofstream(file) << "pipit-settings 1\n"; }
  fs::resize_file(file, uintmax_t(2) << 30); // 2 GiB of holes: costs nothing on disk
  ErrorLines errors;
  uint64_t before = bytesRead();
  eng::settings::open(dir);
  // The difference includes reading /proc/self/io itself, so some slack is needed: 2 MiB, against
  // a file 1024 times that size.
  EXPECT_LT(bytesRead() - before, uint64_t(2) << 20) << "the file was read before it was refused";
  EXPECT_EQ(errors.lines.size(), 1u);
  EXPECT_FALSE(eng::settings::has("anything"));
  // A regular file that is no store is replaced by the next write, like a corrupt one.
  eng::settings::setInt("k", 4);
  ASSERT_TRUE(eng::settings::flush());
  // The header and "i k 4" come to 23 bytes, so a small size shows the 2 GiB are gone.
  EXPECT_LT(fs::file_size(file), 100u);
  eng::settings::open(dir);
  EXPECT_EQ(eng::settings::getInt("k"), 4);
}

TEST(Settings, AKilledWriterAlwaysLeavesAWholeFile) {
  std::string dir = tempDir("kill");
  eng::settings::open(dir);
  // A first value on disk lets round 0 find the key even when the kill comes before any write;
  // `last` starts at the same -1.
  eng::settings::setInt("round", -1);
  ASSERT_TRUE(eng::settings::flush());
  std::mt19937 rng(7);
  int last = -1;
  for (int round = 0; round < 60; ++round) {
    pid_t pid = fork();
    if (pid == 0) {
      eng::settings::open(dir);
      // Many keys make each write long enough for a kill to land inside it.
      for (int i = 0;; ++i) {
        // 200 values of 40 letters make about 8000 bytes besides the keys, and the letter changes
        // with each pass.
        for (int k = 0; k < 200; ++k)
          eng::settings::setString("pad" + std::to_string(k), std::string(40, char('a' + i % 26)));
        eng::settings::setInt("round", round);
        eng::settings::flush();
      }
    }
    ASSERT_GT(pid, 0);
    // Waits 500 to 20499 microseconds, so kills land at different points of the child's work.
    usleep(useconds_t(500 + rng() % 20000));
    kill(pid, SIGKILL);
    // Waiting makes sure the child has ended before its file is read, and reaps it.
    waitpid(pid, nullptr, 0);
    ErrorLines errors;
    eng::settings::open(dir);
    ASSERT_EQ(errors.lines.size(), 0u) << "round " << round;
    // The last whole write is there: this round's, or an earlier one when the kill came first.
    int seen = eng::settings::getInt("round", -2);
    // A missing key gives -2, below any value `last` can hold, so it fails too. The lower bound
    // rules out a return to an older write than one already seen.
    EXPECT_TRUE(seen >= last && seen <= round) << seen << " in round " << round;
    last = seen;
  }
  // What a killed writer left behind is swept by the next write; a file of the user's is not.
  writeFile(dir + "/settings.txt.backup", "mine");
  eng::settings::setInt("round", 99);
  ASSERT_TRUE(eng::settings::flush());
  EXPECT_EQ(strayFiles(dir), std::vector<std::string>{"settings.txt.backup"});
}

TEST(Settings, RunsSharingADirectoryLoseNoKey) {
  std::string dir = tempDir("shared");
  constexpr int kRuns = 8, kRounds = 60;
  std::vector<pid_t> pids;
  for (int run = 0; run < kRuns; ++run) {
    pid_t pid = fork();
    if (pid == 0) {
      ErrorLines errors;
      eng::settings::open(dir);
      for (int round = 0; round < kRounds; ++round) {
        // Now and then a run starts over, as a new launch would.
        if (round % 7 == 6) eng::settings::open(dir);
        std::string me = "run" + std::to_string(run);
        eng::settings::setInt(me + ".round" + std::to_string(round), round);
        eng::settings::setInt(me + ".last", round);
        eng::settings::setInt("everyone", run); // a key they all write: any value is fine
        // A run knows its own keys and what it has read of the others', so a flush that wrote only
        // that would erase keys saved by others since. Status 2 means a failed flush, 3 below a
        // logged error.
        if (!eng::settings::flush()) _exit(2);
      }
      _exit(errors.lines.empty() ? 0 : 3);
    }
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The raw wait status is printed; on Linux the exit code is in its second byte, so 2 shows as
    // 512 and 3 as 768.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  ErrorLines errors;
  // Opened only after every child has ended, so this reads the final result of all their writes.
  eng::settings::open(dir);
  EXPECT_EQ(errors.lines.size(), 0u);
  // Counts the missing ones among 8 * 60 = 480 round keys, so a failure gives one number instead
  // of hundreds of messages.
  int lost = 0;
  for (int run = 0; run < kRuns; ++run) {
    std::string me = "run" + std::to_string(run);
    EXPECT_EQ(eng::settings::getInt(me + ".last", -1), kRounds - 1) << me;
    for (int round = 0; round < kRounds; ++round)
      lost += !eng::settings::has(me + ".round" + std::to_string(round));
  }
  EXPECT_EQ(lost, 0);
  EXPECT_TRUE(eng::settings::has("everyone"));
  EXPECT_EQ(strayFiles(dir), std::vector<std::string>{});
}

} // namespace
