// The instrument screen's own song through the headless driver: what the fingers play on each
// instrument recorded and played back at the same frames with the same keys lit, playing along
// on top, the 60 s limit and the event cap, leaving the screen or the instrument, the recording
// kept across launches, damaged files, the buttons among the monkey's targets and clear of every
// instrument on a 4:3 screen and a tall one.
#include "support/GameScript.h"
#include "support/InProcessScreen.h"

#include "Classes/instruments/Instrument.h"
#include "Classes/instruments/Recorder.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "platform/headless/Monkey.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pipit::test::DumpNode;
using pipit::test::dumpOf;
using pipit::test::effectCount;
using pipit::test::kToInstrument;
using pipit::test::run;
using pipit::test::ScriptResult;
using pipit::test::timeOf;

constexpr double kFrame = 1.0 / 60;
const std::string kRecord = "876 700", kPlay = "964 700";
const char* const kThumb[6] = {"", "243 696", "361 696", "479 696", "597 696", "715 696"};

std::string toInstrument(int n) {
  return kToInstrument + (n == 1 ? "" : "tap " + std::string(kThumb[n]) + "\nwait 1.5\n");
}
// A button pressed by finger 0: down, one frame, up.
std::string press(const std::string& at) { return "down " + at + "\nframes 1\nup " + at + "\n"; }

// A tune is script lines whose touches take no frame of their own ("frames N" between them), so
// the same lines without the touches keep its timing for the playback. Its dumps are renamed
// `prefix`-NAME.
std::string tuneLines(const std::string& tune, const std::string& prefix, bool touches) {
  std::istringstream in(tune);
  std::string out, line;
  while (std::getline(in, line)) {
    bool touch =
        line.rfind("down ", 0) == 0 || line.rfind("move ", 0) == 0 || line.rfind("up ", 0) == 0;
    if (touch && !touches) continue;
    if (line.rfind("dump ", 0) == 0) line = "dump " + prefix + "-" + line.substr(5);
    out += line + "\n";
  }
  return out;
}

// The `recording` lines: op and events, and their times.
struct Op {
  std::string op;
  int instrument = 0;
  long events = 0;
  double t = 0;
};
std::vector<Op> ops(const ScriptResult& r) {
  std::vector<Op> out;
  for (const std::string& line : r.events("recording")) {
    Op o;
    char op[16] = {};
    std::sscanf(line.c_str(),
                "{\"t\":%lf,\"ev\":\"recording\",\"op\":\"%15[a-z]\",\"instrument\":%d,"
                "\"events\":%ld",
                &o.t, op, &o.instrument, &o.events);
    o.op = op;
    out.push_back(o);
  }
  return out;
}

// What the instrument sounded between t0 and t1: effects (the click of a button left out) and
// music, each with its time from t0.
std::vector<std::pair<std::string, double>> heard(const ScriptResult& r, double t0, double t1) {
  std::vector<std::pair<std::string, double>> out;
  for (const std::string& line : r.trace) {
    bool sound = line.find("\"ev\":\"effect\"") != std::string::npos ||
                 line.find("\"ev\":\"music") != std::string::npos;
    if (!sound || line.find("tap.mp3") != std::string::npos) continue;
    double t = timeOf(line);
    if (t < t0 - 1e-6 || t > t1 + 1e-6) continue;
    size_t at = line.find("\"ev\":");
    size_t id = line.find(",\"id\":");
    out.emplace_back(line.substr(at, id == std::string::npos ? std::string::npos : id - at),
                     t - t0);
  }
  return out;
}

void expectSameTimes(const std::vector<std::pair<std::string, double>>& a,
                     const std::vector<std::pair<std::string, double>>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].first, b[i].first) << i;
    EXPECT_NEAR(a[i].second, b[i].second, kFrame + 1e-6) << a[i].first;
  }
}

// Every key, bar, string, valve and drum part of the screen: its image, opacity and scale.
std::string keyState(const DumpNode& root, size_t* away = nullptr) {
  std::string out;
  size_t moved = 0;
  std::function<void(const DumpNode&)> walk = [&](const DumpNode& n) {
    for (const char* prefix :
         {"pianokey", "guitarbutton", "guitarwire", "trumpetbtn", "xylophonebtn", "Inst_Drom"})
      if (n.image.rfind(prefix, 0) == 0) {
        out += eng::format("%s %d %.3f %.3f; ", n.image.c_str(), n.opacity, n.scaleX, n.scaleY);
        moved += n.opacity != 255 || n.image.find("on.png") != std::string::npos ||
                 std::fabs(n.scaleX - 1) > 1e-3 || std::fabs(n.scaleY - 1) > 1e-3;
      }
    for (const DumpNode& c : n.children)
      walk(c);
  };
  walk(root);
  if (away) *away = moved;
  return out;
}

// Whether a dump's play button is shown (a failure when it has none).
bool playShown(const DumpNode& root) {
  const DumpNode* button = root.findImage("Record_play.png");
  EXPECT_NE(button, nullptr);
  return button && button->visible;
}

std::string dataFile(const pipit::shell::Options& o, int instrument) {
  return o.data + "/recording-" + std::to_string(instrument) + ".txt";
}

// --- record and play back -----------------------------------------------------------------------

// On each instrument a tune of single notes, a glide and a chord of fingers (the piano's rhythm
// button on and off too), stopped and played back: the same sounds at the same times from the
// start, and at the same moments the same keys lit, squashed or bouncing; all at rest once the
// playback ends.
TEST(InstrumentRecording, PlaybackSoundsAndLightsWhatWasPlayedAtTheSameFrames) {
  struct Case {
    int instrument;
    std::string tune;
    size_t sounds;
  };
  const Case cases[] = {
      {2,
       "frames 6\ndown 139 150\nframes 8\nup 139 150\nframes 6\n"                 // a note
       "down 245 150\nframes 4\nmove 351 150\nframes 4\nmove 457 150\nframes 2\n" // a glide
       "dump glide.json\nframes 2\nup 457 150\nframes 6\n"
       "down 139 150 0\ndown 563 150 1\ndown 775 150 2\nframes 3\ndump chord.json\n" // a chord
       "up 563 150 1\nframes 3\ndump lift.json\nup 139 150 0\nup 775 150 2\nframes 4\n"
       "down 482 447\nframes 1\nup 482 447\nframes 30\n" // rhythm 1 on, then off
       "down 482 447\nframes 1\nup 482 447\nframes 6\n",
       9},
      {1,
       "frames 4\ndown 132 269\nframes 2\ndump hit.json\nup 132 269\nframes 8\n"
       "down 383 302 0\ndown 901 237 1\nframes 2\ndump chord.json\nup 383 302 0\n"
       "up 901 237 1\nframes 6\n",
       3},
      {3,
       "frames 3\ndown 150 470\nframes 1\nmove 150 435\nframes 2\ndump string.json\n"
       "move 150 406\nframes 2\nup 150 406\nframes 5\n"
       "down 439 377 0\ndown 627 411 1\nframes 3\ndump chord.json\nup 439 377 0\n"
       "up 627 411 1\nframes 15\n",
       4},
      {4,
       "frames 5\ndown 363 437\nframes 3\ndump valve.json\nmove 432 437\nframes 3\n"
       "up 432 437\nframes 4\ndown 503 437 0\ndown 646 437 1\nframes 3\ndump chord.json\n"
       "up 503 437 0\nup 646 437 1\nframes 15\n",
       4},
      {5,
       "frames 2\ndown 117 355\nframes 2\nmove 231 355\nframes 2\nmove 347 355\nframes 2\n"
       "dump glide.json\nup 347 355\nframes 4\ndown 572 356 0\ndown 800 359 1\nframes 2\n"
       "dump chord.json\nup 572 356 0\nup 800 359 1\nframes 4\n",
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instrument);
    auto r = run(toInstrument(c.instrument) + press(kRecord) + tuneLines(c.tune, "rec", true) +
                 press(kRecord) + "frames 5\n" + press(kPlay) + tuneLines(c.tune, "play", false) +
                 "wait 0.5\ndump after.json\n");
    auto o = ops(r);
    ASSERT_EQ(o.size(), 4u);
    const char* order[] = {"start", "stop", "play", "end"};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(o[i].op, order[i]);
      EXPECT_EQ(o[i].instrument, c.instrument);
      EXPECT_EQ(o[i].events, i == 0 ? 0 : o[1].events);
    }
    EXPECT_GT(o[1].events, 0);
    // The playback lasts as long as the recording did.
    EXPECT_NEAR(o[3].t - o[2].t, o[1].t - o[0].t, kFrame + 1e-6);
    auto recorded = heard(r, o[0].t, o[1].t), played = heard(r, o[2].t, o[3].t);
    EXPECT_EQ(recorded.size(), c.sounds);
    expectSameTimes(recorded, played);

    for (const auto& [name, dump] : r.dumps) {
      if (name.rfind("rec-", 0) != 0) continue;
      SCOPED_TRACE(name);
      size_t away = 0;
      std::string live = keyState(dumpOf(r, name), &away);
      EXPECT_GT(away, 0u);
      EXPECT_EQ(keyState(dumpOf(r, "play-" + name.substr(4))), live);
    }
    size_t away = 1;
    keyState(dumpOf(r, "after.json"), &away);
    EXPECT_EQ(away, 0u);
  }
}

// The child plays along: a key of its own sounds beside the playback's, and lifting it leaves the
// playback's key lit until the playback lets it go.
TEST(InstrumentRecording, TheChildPlaysAlongWithoutReleasingThePlaybacksKeys) {
  auto r = run(toInstrument(2) + press(kRecord) + "down 139 150\nframes 40\nup 139 150\n" +
               press(kRecord) + press(kPlay) + "frames 10\ndown 351 150 0\nframes 3\n" +
               "dump along.json\nup 351 150 0\nframes 3\ndump lifted.json\nwait 1\n" +
               "dump end.json\n");
  EXPECT_EQ(effectCount(r, "Piano_white1.mp3"), 2u);
  EXPECT_EQ(effectCount(r, "Piano_white3.mp3"), 1u);
  auto lit = [&](const std::string& dump) {
    std::vector<std::string> keys;
    dumpOf(r, dump).find([&](const DumpNode& n) {
      if (n.image.rfind("pianokey", 0) == 0 && n.opacity == 254) keys.push_back(n.image);
      return false;
    });
    return keys;
  };
  // Keys 1 and 3 are both white keys' images; their order is the keys' order.
  EXPECT_EQ(lit("along.json").size(), 2u);
  EXPECT_EQ(lit("lifted.json").size(), 1u);
  EXPECT_TRUE(lit("end.json").empty());
  auto o = ops(r);
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o[3].op, "end");
}

// --- limits -------------------------------------------------------------------------------------

// A recording stops by itself 60 s after its start; a note played at 59.5 s comes back at
// 59.5 s, and the playback ends at 60 s too.
TEST(InstrumentRecording, StopsByItselfAfterSixtySecondsAndPlaysBackToTheLastFrame) {
  auto options = pipit::test::testOptions();
  auto r = run(toInstrument(5) + press(kRecord) + "wait 1\ntap 117 355\nwait 58.5\n" +
                   "tap 918 355\nwait 1\ndump stopped.json\n" + press(kPlay) + "wait 61\n",
               options);
  auto o = ops(r);
  ASSERT_EQ(o.size(), 4u);
  EXPECT_EQ(o[1].op, "stop");
  EXPECT_NEAR(o[1].t - o[0].t, 60, kFrame + 1e-6);
  EXPECT_EQ(o[1].events, 4);
  EXPECT_NEAR(o[3].t - o[2].t, 60, kFrame + 1e-6);
  auto recorded = heard(r, o[0].t, o[1].t), played = heard(r, o[2].t, o[3].t);
  ASSERT_EQ(recorded.size(), 2u);
  EXPECT_NEAR(recorded[1].second, 59.5 + 2 * kFrame, 2 * kFrame);
  expectSameTimes(recorded, played);
  // The record button no longer glows and the play button is there.
  DumpNode stopped = dumpOf(r, "stopped.json");
  ASSERT_NE(stopped.findImage("Record_off.png"), nullptr);
  EXPECT_EQ(stopped.findImage("Record_off.png")->actions, 0);
  EXPECT_TRUE(playShown(stopped));
  std::ifstream in(dataFile(options, 5));
  std::string header, counts;
  std::getline(in, header);
  std::getline(in, counts);
  EXPECT_EQ(counts, "instrument 5 length 3600 events 4");
}

// Busy play with ten fingers on the guitar's strings, late in the minute: the recording stops at
// Recorder::kMaxEvents, and its file stays within 16 KB.
TEST(InstrumentRecording, BusyPlayStopsAtTheEventCapWithTheFileWithinSixteenKilobytes) {
  auto options = pipit::test::testOptions();
  const int kStringY[8] = {435, 406, 379, 351, 325, 297, 271, 243};
  std::string s = toInstrument(3) + press(kRecord) + "wait 20\n";
  for (int i = 0; i < 800; ++i) {
    int f = i % 10, y = kStringY[i % 8];
    s += "down 200 " + std::to_string(y) + " " + std::to_string(f) + "\nframes 1\nup 200 " +
         std::to_string(y) + " " + std::to_string(f) + "\nframes 1\n";
  }
  s += "frames 2\n" + press(kPlay) + "frames 2\n";
  auto r = run(s, options);
  auto o = ops(r);
  ASSERT_GE(o.size(), 3u);
  EXPECT_EQ(o[1].op, "stop");
  EXPECT_EQ(o[1].events, long(Recorder::kMaxEvents));
  EXPECT_EQ(o[2].op, "play");
  EXPECT_EQ(o[2].events, long(Recorder::kMaxEvents));
  EXPECT_LE(std::filesystem::file_size(dataFile(options, 3)), Recorder::kMaxFileBytes);
}

// --- leaving ------------------------------------------------------------------------------------

// Leaving the screen (the back key) or the instrument (another thumbnail) stops the recording,
// keeping what was played, and stops the playback with its keys let go.
TEST(InstrumentRecording, LeavingTheScreenOrTheInstrumentStopsRecordingAndPlayback) {
  const std::string kWays[] = {"key back\n", "tap " + std::string(kThumb[3]) + "\n"};
  for (const std::string& way : kWays) {
    SCOPED_TRACE(way);
    auto options = pipit::test::testOptions();
    auto r = run(toInstrument(2) + press(kRecord) + "tap 139 150\nframes 5\n" + way + "wait 1.5\n",
                 options);
    auto o = ops(r);
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[1].op, "stop");
    EXPECT_GE(o[1].events, 1);
    EXPECT_TRUE(std::filesystem::exists(dataFile(options, 2)));

    auto p = run(toInstrument(2) + press(kRecord) + "down 139 150\nframes 30\nup 139 150\n" +
                 press(kRecord) + press(kPlay) + "frames 10\ndump held.json\n" + way +
                 "frames 1\ndump left.json\nwait 1.5\n");
    auto po = ops(p);
    ASSERT_EQ(po.size(), 4u);
    EXPECT_EQ(po[3].op, "end");
    EXPECT_LT(po[3].t - po[2].t, 0.5);
    EXPECT_EQ(effectCount(p, "Piano_white1.mp3"), 2u);
    size_t held = 0, left = 1;
    keyState(dumpOf(p, "held.json"), &held);
    keyState(dumpOf(p, "left.json"), &left);
    EXPECT_EQ(held, 1u);
    EXPECT_EQ(left, 0u);
  }
}

// --- kept ---------------------------------------------------------------------------------------

// A recording made in one run is there in the next one sharing the writable directory: the play
// button shows on its instrument only, and plays it at the same times. Nothing else is stored.
TEST(InstrumentRecording, TheRecordingIsThereAtTheNextLaunch) {
  auto options = pipit::test::testOptions();
  const std::string tune = "frames 3\ndown 245 150\nframes 5\nmove 351 150\nframes 5\nup 351 150\n"
                           "frames 7\ndown 139 150 0\ndown 457 150 1\nframes 4\nup 139 150 0\n"
                           "up 457 150 1\nframes 3\n";
  auto first = run(toInstrument(2) + press(kRecord) + tune + press(kRecord), options);
  std::vector<std::string> stored;
  for (const auto& e : std::filesystem::directory_iterator(options.data))
    stored.push_back(e.path().filename().string());
  EXPECT_NE(std::find(stored.begin(), stored.end(), "recording-2.txt"), stored.end());
  for (const std::string& name : stored)
    EXPECT_TRUE(name == "recording-2.txt" || name == "settings.txt") << name;

  options.out = pipit::test::freshTempDir("out");
  auto second = run(kToInstrument + "dump drum.json\ntap " + kThumb[2] + "\nwait 1.5\n" +
                        "dump piano.json\n" + press(kPlay) + "wait 1\n",
                    options);
  EXPECT_FALSE(playShown(dumpOf(second, "drum.json")));
  EXPECT_TRUE(playShown(dumpOf(second, "piano.json")));
  auto a = ops(first), b = ops(second);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[0].op, "play");
  EXPECT_EQ(b[0].events, a[1].events);
  auto recorded = heard(first, a[0].t, a[1].t), played = heard(second, b[0].t, b[1].t);
  EXPECT_EQ(recorded.size(), 4u);
  expectSameTimes(recorded, played);
}

// A damaged or oversized file, or something that is no file: one error line naming it, no play
// button, nothing played, no crash. A new recording replaces a damaged file; what is no file is
// left as it is, the recording played from memory.
TEST(InstrumentRecording, ADamagedOrOversizedFileGivesOneErrorLineAndNoPlayButton) {
  const std::string kHead = "pipit-recording 1\ninstrument 2 length 60 events ";
  const std::string kCases[] = {
      "not a recording at all",
      kHead + "2\n10 t 1 0\n",           // fewer events than announced
      kHead + "1\n10 t 14 0\n",          // no such key on the piano
      kHead + "1\n70 t 1 0\n",           // after the recording's end
      kHead + "2\n20 t 1 0\n10 t 2 0\n", // out of order
      kHead + "1\n10 x 1 0\n",           // no such kind
      kHead + "1\n10 t 1 12\n",          // no such finger
      kHead + "1\n-5 t 1 0\n",           // before the start
      "pipit-recording 1\ninstrument 3 length 60 events 1\n10 t 1 0\n", // another instrument's
      kHead + "1\n10 t 1 0\n" + std::string(17 << 10, '#'),             // larger than 16 KB
      "",                                                               // a directory in its place
  };
  for (const std::string& content : kCases) {
    SCOPED_TRACE(content.substr(0, 60));
    auto options = pipit::test::testOptions();
    std::string file = dataFile(options, 2);
    bool directory = content.empty();
    if (directory)
      std::filesystem::create_directory(file);
    else
      std::ofstream(file, std::ios::binary) << content;
    auto r =
        run(toInstrument(2) + "dump piano.json\n" + press(kPlay) + "frames 5\n" + press(kRecord) +
                "tap 139 150\nframes 3\n" + press(kRecord) + "dump recorded.json\n",
            options);
    auto errors = r.events("log", "\"level\":\"error\"");
    ASSERT_EQ(errors.size(), directory ? 2u : 1u);
    EXPECT_NE(errors[0].find("recording-2.txt"), std::string::npos);
    EXPECT_FALSE(playShown(dumpOf(r, "piano.json")));
    auto o = ops(r);
    ASSERT_EQ(o.size(), 2u); // the tap where the play button would be plays nothing
    EXPECT_EQ(o[0].op, "start");
    EXPECT_TRUE(playShown(dumpOf(r, "recorded.json")));
    if (directory) {
      EXPECT_TRUE(std::filesystem::is_directory(file));
      continue;
    }
    std::ifstream in(file);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header, "pipit-recording 1");
  }
}

// --- the monkey ---------------------------------------------------------------------------------

// The monkey aims at the nodes the running scene shows: the record button always, the play
// button once the instrument has a recording.
TEST(InstrumentRecording, TheMonkeyAimsAtBothButtons) {
  pipit::test::InProcessScreen screen;
  std::string dir = pipit::test::freshTempDir("data");
  eng::files::setWritableDir(dir);
  std::ofstream(dir + "/recording-1.txt")
      << "pipit-recording 1\ninstrument 1 length 30 events 1\n10 t 3 0\n";
  Instrument* instrument = screen.show<Instrument>();
  ASSERT_NE(instrument, nullptr);
  ASSERT_TRUE(instrument->Play_Button->isVisible());
  auto targets =
      pipit::headless::Monkey::targets(eng::Director::instance().getRunningScene(), 1024, 768);
  for (eng::Sprite* button : {instrument->Record_Button, instrument->Play_Button}) {
    eng::Vec2 at = button->getPosition();
    bool aimed = false;
    for (const auto& b : targets)
      aimed |= std::fabs(b.x + b.w / 2 - at.x) < 1 && std::fabs(b.y + b.h / 2 - at.y) < 1;
    EXPECT_TRUE(aimed) << at.x << " " << at.y;
  }
  eng::files::setWritableDir("");
}

// --- where the buttons are ----------------------------------------------------------------------

bool overlap(const double a[4], const double b[4]) {
  return a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

// On a 4:3 screen and a tall one, with a recording on every instrument, the two buttons show on
// each instrument and cover nothing drawn over its background: no key, body, part, thumbnail or
// the settings button (the full-screen covers, the flash and the settings overlay, left aside).
TEST(InstrumentRecording, TheButtonsCoverNoPartOfAnyInstrument) {
  for (const char* size : {"1024 768", "2340 1080"}) {
    SCOPED_TRACE(size);
    auto options = pipit::test::testOptions();
    for (int n = 1; n <= 5; ++n)
      std::ofstream(dataFile(options, n))
          << "pipit-recording 1\ninstrument " << n << " length 30 events 1\n10 t 1 0\n";
    std::string go = std::string("size ") + size + "\n" + kToInstrument;
    auto first = run(go + "dump i1.json\n", options);
    DumpNode drum = dumpOf(first, "i1.json");
    std::string script = go;
    for (int n = 2; n <= 5; ++n) {
      const DumpNode* thumb = drum.findImage("Inst_Thumb_Off" + std::to_string(n) + ".png");
      ASSERT_NE(thumb, nullptr);
      script += eng::format("tap %.0f %.0f\nwait 1.5\ndump i%d.json\n", thumb->centreX(),
                            thumb->centreY(), n);
    }
    options.out = pipit::test::freshTempDir("out");
    auto r = run(script, options);
    for (int n = 1; n <= 5; ++n) {
      SCOPED_TRACE(n);
      std::string name = "i" + std::to_string(n) + ".json";
      DumpNode d = dumpOf(n == 1 ? first : r, name);
      EXPECT_NE(d.findImage(eng::format("Inst_Thumb_On%d.png", n)), nullptr);
      for (const char* image : {"Record_off.png", "Record_play.png"}) {
        const DumpNode* button = d.findImage(image);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->visible);
        d.find([&](const DumpNode& other) {
          bool drawn = other.visible && other.opacity > 0 && !other.image.empty() &&
                       other.image.rfind("Record_", 0) != 0 &&
                       other.image.find("bg.png") == std::string::npos &&
                       other.image != "WhiteScreen.png" && other.image != "Black.png";
          if (drawn && overlap(button->wbox, other.wbox))
            ADD_FAILURE() << image << " covers " << other.image;
          return false;
        });
      }
    }
  }
}

} // namespace
