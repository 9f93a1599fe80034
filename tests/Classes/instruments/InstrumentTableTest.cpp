// The instrument tables as the screen and the recorder read them: every table fits the screen's
// bookkeeping (a held key is a bit of 32, a sounding key known by its opacity), and what a kept
// recording may hold follows each instrument's table — its keys, whether it glides, its buttons.
#include "support/ScriptRun.h"

#include "Classes/instruments/InstrumentTable.h"
#include "Classes/instruments/Recorder.h"
#include "engine/core/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using instrument::InstrumentTable;
using instrument::instrumentTables;

TEST(InstrumentTables, EveryTableFitsTheScreensBookkeeping) {
  std::set<int> buildOrders;
  std::set<std::string> names;
  for (const InstrumentTable* table : instrumentTables()) {
    SCOPED_TRACE(table->name);
    EXPECT_TRUE(names.insert(table->name).second);
    EXPECT_TRUE(buildOrders.insert(table->buildOrder).second);
    // Finger_Keys holds key k as bit k of 32 bits.
    EXPECT_GE(instrument::keyCount(*table), 1);
    EXPECT_LE(instrument::keyCount(*table), 31);
    // A sounding key is told from one at rest (255) by its opacity alone.
    EXPECT_TRUE(!table->held || table->sounding != 255);
    for (const instrument::Part& part : table->parts)
      EXPECT_TRUE(!part.keys || part.keys->count() >= 1);
    if (const instrument::ButtonStrip* strip = instrument::buttonsOf(*table)) {
      EXPECT_GE(strip->music, 1);
      EXPECT_LE(strip->music, int(strip->spots.size()));
    }
  }
  // The numbers the recordings' files and the thumbnails go by (a new instrument comes after).
  ASSERT_GE(instrumentTables().size(), 5);
  const char* const kNames[] = {"drums", "piano", "guitar", "trumpet", "xylophone"};
  for (int n = 1; n <= 5; ++n)
    EXPECT_STREQ(instrumentTables()[n]->name, kNames[n - 1]);
}

// A recording file is kept only when every event is one its instrument's table can play.
TEST(InstrumentTables, AKeptRecordingHoldsOnlyWhatItsInstrumentPlays) {
  struct Case {
    int instrument;
    const char* event;
    bool kept;
  };
  const Case kCases[] = {
      {1, "10 t 10 0", true}, {1, "10 t 11 0", false}, // ten drum parts
      {1, "10 g 1 0", false},                          // the drum kit does not glide
      {2, "10 t 13 0", true}, {2, "10 g 13 0", true},  {2, "10 t 14 0", false},
      {2, "10 b 6 0", true},  {2, "10 o 1 0", true},   {2, "10 b 7 0", false}, // six buttons
      {3, "10 t 16 0", true}, {3, "10 g 9 0", true},   {3, "10 t 17 0", false},
      {3, "10 b 1 0", false}, // no buttons on the guitar
      {4, "10 g 8 0", true},  {4, "10 t 9 0", false},  {5, "10 g 8 0", true},
      {5, "10 o 6 0", false}, {5, "10 l 0 3", true},
  };
  std::string dir = pipit::test::freshTempDir("tables");
  eng::files::setWritableDir(dir);
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.instrument) + ": " + c.event);
    std::string file = dir + "/recording-" + std::to_string(c.instrument) + ".txt";
    std::ofstream(file) << "pipit-recording 1\ninstrument " << c.instrument
                        << " length 60 events 1\n"
                        << c.event << "\n";
    Recorder recorder;
    recorder.load();
    EXPECT_EQ(recorder.hasTune(c.instrument), c.kept);
    std::filesystem::remove(file);
  }
  eng::files::setWritableDir("");
  std::filesystem::remove_all(dir);
}

} // namespace
