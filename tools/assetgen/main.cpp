// assetgen: turns the manifest (assets/manifest/) into the asset pack.
//
//   assetgen --manifest DIR --out DIR [--contact DIR] [--jobs N] [--only TEXT]
//   assetgen --measure DIR
//   assetgen --help
//
// Every item is made on a pool of worker threads; results do not depend on the order the threads
// run in. --contact also writes one PNG per group with each picture and its file name under it.
// Exit status 0 when every file was written.
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Images.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Measure.h"
#include "tools/assetgen/Particles.h"
#include "tools/assetgen/Skeletons.h"
#include "tools/assetgen/Sounds.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace fs = std::filesystem;
using namespace assetgen;

namespace {

// What one manifest item leaves behind for the end of main(), kept at the item's own index. `ok`
// starts true, so an item left out by --only does not look like a failure. A non-null `preview` is
// an owned cairo surface, which main() destroys after the sheets are written.
struct Result {
  bool ok = true;
  std::string error;
  cairo_surface_t* preview = nullptr; // for the contact sheet (images and skeletons)
};

Result makeItem(const Item& item, const Manifest& manifest, const std::string& out,
                bool wantPreview) {
  Result r;
  std::string path = out + "/" + item.file;
  const std::string& k = item.kind;
  if (k == "skeleton") {
    // Gets the output folder instead of `path`, unlike the other makers.
    r.ok = makeSkeleton(item, manifest, out, wantPreview ? &r.preview : nullptr, r.error);
  } else if (k == "particle") {
    r.ok = writeParticle(item, path, r.error);
  } else if (k == "copy") {
    // The error_code overload turns a failed copy into this item's error. The throwing one would
    // let an exception leave the worker thread, which ends the whole process.
    std::error_code ec;
    fs::copy_file(item.str("from"), path, fs::copy_options::overwrite_existing, ec);
    r.ok = !ec;
    if (ec) r.error = "cannot copy " + item.str("from") + ": " + ec.message();
  } else if (item.file.size() > 4 && item.file.substr(item.file.size() - 4) == ".mp3") {
    r.ok = makeSound(item, manifest, path, r.error);
  } else {
    cairo_surface_t* s = drawImage(item, manifest, r.error);
    // The test of `s` comes first so that writePng() is not handed a null surface.
    r.ok = s && writePng(s, path);
    // A message from drawImage() is kept; the general one fills in when nothing has been reported.
    if (!r.ok && r.error.empty()) r.error = "cannot write " + path;
    // Ownership of the surface moves to the Result when a preview is wanted, even if writing the
    // PNG failed; otherwise it is released here.
    if (s && wantPreview)
      r.preview = s;
    else if (s)
      cairo_surface_destroy(s);
  }
  return r;
}

// One sheet per group: cells of the pictures scaled to fit, each with its file name under it.
void writeSheets(const std::vector<Item>& items, std::vector<Result>& results,
                 const std::string& dir) {
  // Holds indexes, which address `items` and `results` alike. A group gets an entry only with its
  // first preview, so no sheet has zero rows.
  std::map<std::string, std::vector<size_t>> groups;
  for (size_t i = 0; i < items.size(); ++i)
    if (results[i].preview) groups[items[i].group].push_back(i);
  fs::create_directories(dir);
  for (const auto& [group, members] : groups) {
    bool big = group == "backgrounds";
    const int cellW = big ? 340 : 190, cellH = big ? 280 : 200, label = 22;
    const int cols = big ? 5 : 10;
    // Division rounded up: 23 pictures in 10 columns give (23 + 9) / 10 = 3 rows.
    int rows = static_cast<int>((members.size() + cols - 1) / cols);
    cairo_surface_t* sheet = newSurface(cols * cellW, rows * cellH);
    cairo_t* cr = cairo_create(sheet);
    // a checker so transparency shows
    for (int y = 0; y < rows * cellH; y += 20)
      for (int x = 0; x < cols * cellW; x += 20) {
        cairo_rectangle(cr, x, y, 20, 20);
        // The parity of the tile's diagonal picks the shade: (20, 0) gives 1, the darker one, and
        // (20, 20) gives 2, the lighter one.
        setColour(cr, ((x + y) / 20) % 2 ? Rgba{0.86, 0.88, 0.9, 1} : Rgba{0.95, 0.96, 0.97, 1});
        cairo_fill(cr);
      }
    for (size_t m = 0; m < members.size(); ++m) {
      const Item& item = items[members[m]];
      cairo_surface_t* p = results[members[m]].preview;
      int cx = static_cast<int>(m % cols) * cellW, cy = static_cast<int>(m / cols) * cellH;
      double pw = cairo_image_surface_get_width(p), ph = cairo_image_surface_get_height(p);
      // The limit of 1.0 keeps small pictures at their own size. A small cell leaves 180 x 168 for
      // the picture, so one of 360 x 168 gets min(0.5, 1, 1) = 0.5.
      double s = std::min({(cellW - 10) / pw, (cellH - label - 10) / ph, 1.0});
      cairo_save(cr);
      // Centres the scaled picture in the space above the label. It must precede cairo_scale() so
      // that the offset is in sheet pixels; the 360 x 168 picture lands 5 right and 5 + (168 - 84)
      // / 2 = 47 down.
      cairo_translate(cr, cx + (cellW - pw * s) / 2, cy + 5 + (cellH - label - 10 - ph * s) / 2);
      cairo_scale(cr, s, s);
      cairo_set_source_surface(cr, p, 0, 0);
      cairo_paint(cr);
      // Drops the picture's offset and scale, since the label and frame below use sheet
      // coordinates.
      cairo_restore(cr);
      drawText(cr, item.file, cx + cellW / 2.0, cy + cellH - label / 2.0 - 2, 14, cellW - 6,
               Rgba{0.1, 0.1, 0.15, 1}, Rgba{1, 1, 1, 1}, 2);
      // Cairo centres a stroke on its path, so the half-pixel shift makes the 1-pixel line fill
      // whole pixels instead of blurring over two.
      cairo_rectangle(cr, cx + 0.5, cy + 0.5, cellW - 1, cellH - 1);
      setColour(cr, Rgba{0.7, 0.72, 0.75, 1});
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    std::string sheetPath = dir;
    sheetPath.append("/contact_").append(group).append(".png");
    writePng(sheet, sheetPath);
    cairo_surface_destroy(sheet);
  }
}

// Prints the loudness, true peak, sample peak and DC offset of every MP3 in `dir`, by name.
int measureDir(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".mp3") files.push_back(e.path().filename().string());
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot read %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  // Directory iteration has no defined order; sorting makes two runs comparable.
  std::sort(files.begin(), files.end());
  std::printf("%-26s %8s %8s %7s %6s %8s %6s\n", "file", "LUFS", "M400", "dBTP", "peak", "DC",
              "len");
  int bad = 0;
  for (const auto& f : files) {
    std::vector<float> s;
    int rate = 0;
    std::string error;
    std::string path = dir;
    path.append("/").append(f);
    if (!decodeMp3File(path, s, rate, error)) {
      std::fprintf(stderr, "assetgen: %s\n", error.c_str());
      // An unreadable file does not stop the listing, but it makes the exit status 1.
      ++bad;
      continue;
    }
    Loudness l = measureLoudness(s, rate);
    double loudest = measureLoudestWindows(s, rate).momentary;
    std::printf("%-26s %8.2f %8.2f %7.2f %6.3f %8.4f %6.2f\n", f.c_str(), l.lufs, loudest,
                l.truePeak, l.samplePeak, meanOf(s, 0, s.size()), double(s.size()) / rate);
  }
  return bad ? 1 : 0;
}

const char kUsage[] =
    "usage: assetgen --manifest DIR --out DIR [--contact DIR] [--jobs N] [--only TEXT]\n"
    "       assetgen --measure DIR\n"
    "       assetgen --help\n";

const char kHelp[] =
    "Makes the asset pack from the manifest.\n"
    "\n"
    "  --manifest DIR  the manifest folder (assets/manifest): sizes.txt and every other *.txt\n"
    "  --out DIR       where the pack is written (created when missing)\n"
    "  --contact DIR   also write one contact sheet per group, contact_GROUP.png: every picture\n"
    "                  and skeleton's setup pose scaled into a cell with its file name under it\n"
    "  --jobs N        worker threads (default: one per core this process may use)\n"
    "  --only TEXT     make only the entries whose file name contains TEXT\n"
    "  --measure DIR   print loudness (LUFS), the loudest 400 ms (LUFS), true peak (dBTP), sample\n"
    "                  peak, DC offset and length of every MP3 in DIR, then exit\n"
    "  --help          this text\n"
    "\n"
    "Exit status: 0 when every file was written, 1 when any failed, 2 for a usage error.\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// The cores this process may run on: its CPU affinity (taskset, a container's cpuset), which
// std::thread::hardware_concurrency() ignores; every online core where the affinity is unknown.
unsigned usableCores() {
#if defined(__linux__)
  // Pid 0 means the calling thread. If the call fails or the set is empty, control falls through
  // to the general count below.
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return unsigned(CPU_COUNT(&set));
#endif
  // hardware_concurrency() may return 0 when the count is unknown, hence the minimum of one.
  return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

// Parses the options, loads the manifest, splits the chosen items into speech and the rest, runs
// the pool, then reports, writes the sheets and frees the previews on this thread.
int main(int argc, char** argv) {
  std::string manifestDir, outDir, contactDir, only;
  unsigned jobs = usableCores();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the option's value and steps past it. With none left it returns
    // false, so the `&&` tests below all fail and the loop ends in usage().
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    std::string n;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      std::fputs("\n", stdout);
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (a == "--manifest" && value(manifestDir)) continue;
    if (a == "--out" && value(outDir)) continue;
    if (a == "--contact" && value(contactDir)) continue;
    if (a == "--only" && value(only)) continue;
    if (a == "--measure" && value(n)) return measureDir(n);
    if (a == "--jobs" && value(n)) {
      // atoi() gives 0 for text that is not a number, so "--jobs abc" and "--jobs -3" both mean
      // one thread. The clamp must come before the cast, which would turn a negative into a huge
      // count.
      jobs = static_cast<unsigned>(std::max(1, std::atoi(n.c_str())));
      continue;
    }
    return usage();
  }
  if (manifestDir.empty() || outDir.empty()) return usage();

  auto start = std::chrono::steady_clock::now();
  Manifest manifest;
  if (!manifest.load(manifestDir)) {
    for (const auto& e : manifest.errors)
      std::fprintf(stderr, "assetgen: %s\n", e.c_str());
    return 1;
  }
  std::error_code ec;
  fs::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "assetgen: cannot create %s: %s\n", outDir.c_str(), ec.message().c_str());
    return 1;
  }
  std::vector<size_t> todo;
  for (size_t i = 0; i < manifest.items.size(); ++i)
    if (only.empty() || manifest.items[i].file.find(only) != std::string::npos) todo.push_back(i);
  // The long sounds first, so no thread is left with a big job at the end.
  std::stable_sort(todo.begin(), todo.end(), [&](size_t a, size_t b) {
    // Equal lengths keep their manifest order because the sort is stable.
    return manifest.items[a].number("len", 0) > manifest.items[b].number("len", 0);
  });

  // The speech engine is not re-entrant and its output depends on the utterances before it, so
  // the words are synthesised on one thread in manifest order; levelling and encoding them is
  // work for the pool like everything else, taken once their samples are ready.
  std::vector<size_t> speech, rest;
  for (size_t i : todo)
    (manifest.items[i].kind == "speech" ? speech : rest).push_back(i);
  // Undoes the sort by length: the values are manifest indexes, so ascending order is manifest
  // order.
  std::sort(speech.begin(), speech.end());

  // These three vectors get their full size before any thread starts. Threads then write separate
  // elements without a lock, which holds only while nothing resizes them.
  std::vector<Result> results(manifest.items.size());
  std::vector<std::vector<float>> spoken(speech.size());
  std::vector<std::string> spokenError(speech.size());
  // The first two counters hand out positions in `rest` and `speech`; `ready` is how many leading
  // entries of `spoken` are finished.
  std::atomic<size_t> next{0}, nextSpoken{0}, ready{0};
  bool wantPreview = !contactDir.empty();
  auto work = [&] {
    // fetch_add() returns the old value, so no two threads get the same k. Running past the end
    // just ends the loop.
    for (size_t k; (k = next.fetch_add(1)) < rest.size();) {
      size_t i = rest[k];
      results[i] = makeItem(manifest.items[i], manifest, outDir, wantPreview);
    }
    for (size_t k; (k = nextSpoken.fetch_add(1)) < speech.size();) {
      // Entry k is finished once `ready` exceeds k: k = 2 waits for 3. The atomic load also makes
      // the samples written before the store visible here.
      while (ready.load() <= k)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const Item& item = manifest.items[speech[k]];
      Result& r = results[speech[k]];
      r.error = spokenError[k];
      // Empty samples mean synthesis failed; levelling is then skipped and the error copied above
      // stands.
      r.ok = !spoken[k].empty() &&
             levelAndWrite(item, manifest, spoken[k], outDir + "/" + item.file, r.error);
    }
  };
  std::vector<std::thread> pool;
  // This thread speaks every word before it joins work(), so it never waits for itself, and a run
  // with one job still finishes.
  pool.emplace_back([&] {
    for (size_t k = 0; k < speech.size(); ++k) {
      spoken[k] = synthesise(manifest.items[speech[k]], spokenError[k]);
      // Stored after the samples and the error are in place, and also when synthesis failed, or
      // the threads waiting for k would sleep forever.
      ready.store(k + 1);
    }
    work();
  });
  // Starts at 1 because the speech thread is one of the `jobs`; 4 jobs add 3 threads here.
  for (unsigned t = 1; t < jobs; ++t)
    pool.emplace_back(work);
  // From here on the results are read without locks, so every thread must have ended.
  for (auto& t : pool)
    t.join();

  int failed = 0;
  size_t files = 0;
  for (size_t i : todo) {
    const Item& item = manifest.items[i];
    if (!results[i].ok) {
      ++failed;
      std::fprintf(stderr, "assetgen: %s (%s): %s\n", item.file.c_str(), item.where.c_str(),
                   results[i].error.c_str());
    } else {
      // One item can stand for several output files, so this can exceed the number of items.
      files += item.outputs.size();
    }
  }
  // Only borrows the previews, so it must run before the loop that destroys them.
  if (wantPreview) writeSheets(manifest.items, results, contactDir);
  for (auto& r : results)
    if (r.preview) cairo_surface_destroy(r.preview);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "assetgen: %zu files in %s (%.1f s, %u threads)%s\n", files, outDir.c_str(),
               secs, jobs, failed ? ", with errors" : "");
  return failed ? 1 : 0;
}
