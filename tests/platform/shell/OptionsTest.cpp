// The command line's words as the pipit executable and the Java host's library read them: each
// refusal with the exact message it prints (the command line is a stable interface, so no
// spelling a general-purpose parser would take, an abbreviation or `--option=value`, gets in),
// and the values a good line gives.
#include "platform/shell/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pipit::shell::HostKind;
using pipit::shell::Options;
using pipit::shell::RendererKind;

// Builds the argument array that main would get, with the program name in front, so a test lists
// only the words after it. `words` is a copy because parseOptions takes mutable char pointers. No
// null pointer follows the last entry, so the count alone marks the end.
bool parse(std::vector<std::string> words, Options& options, std::string& error) {
  words.insert(words.begin(), "pipit");
  std::vector<char*> argv;
  // The pointers are taken only after the insert above, which moves the strings and would leave
  // earlier pointers dangling.
  for (std::string& w : words)
    argv.push_back(w.data());
  return pipit::shell::parseOptions(int(argv.size()), argv.data(), options, error);
}

struct Refusal {
  std::vector<std::string> words;
  std::string message;
};

// GoogleTest finds this by its name and by the namespace of Refusal, and prints a failing case
// with it. The quotes keep an empty word visible: '--trace' ''.
void PrintTo(const Refusal& r, std::ostream* os) {
  for (const std::string& w : r.words)
    *os << "'" << w << "' ";
}

class Refused : public ::testing::TestWithParam<Refusal> {};

TEST_P(Refused, WithItsMessage) {
  Options options;
  std::string error;
  EXPECT_FALSE(parse(GetParam().words, options, error));
  EXPECT_EQ(error, GetParam().message);
}

// Several cases sit just past a limit: a width of 0 or 8193, and a seed of 2^64, one more than 64
// bits hold. `--monkey 0` comes with --headless so that the count is refused, not the lack of
// --headless.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Refused,
    ::testing::Values(
        Refusal{{"--head"}, "unknown option '--head'"},
        Refusal{{"--seed=5"}, "unknown option '--seed=5'"},
        Refusal{{"-hx"}, "unknown option '-hx'"}, Refusal{{"--"}, "unknown option '--'"},
        Refusal{{"--headless", "tour.txt"}, "unknown option 'tour.txt'"},
        Refusal{{"--script"}, "option --script needs a value"},
        Refusal{{"--trace", ""}, "option --trace needs a value"},
        Refusal{{"--size", "0x5"}, "bad --size '0x5' (expected WxH, each 1 to 8192)"},
        Refusal{{"--size", "8193x1"}, "bad --size '8193x1' (expected WxH, each 1 to 8192)"},
        Refusal{{"--size", "+3x4"}, "bad --size '+3x4' (expected WxH, each 1 to 8192)"},
        Refusal{{"--seed", "-1"}, "bad --seed '-1' (expected a whole number 0 or more)"},
        Refusal{{"--seed", "18446744073709551616"},
                "bad --seed '18446744073709551616' (expected a whole number 0 or more)"},
        Refusal{{"--host", "Desktop"}, "bad --host 'Desktop'"},
        Refusal{{"--renderer", "vulkan"}, "bad --renderer 'vulkan'"},
        Refusal{{"--headless", "--monkey", "0"},
                "bad --monkey '0' (expected a number of events, 1 or more)"},
        Refusal{{"--monkey", "5"}, "--monkey plays instead of a script and needs --headless"},
        Refusal{{"--headless", "--monkey", "5", "--script", "s.txt"},
                "--monkey plays instead of a script and needs --headless"},
        Refusal{{"--headless", "--record-session", "s.txt"},
                "--record-session records a session in the window, not with --headless"}));

TEST(CommandLine, AGoodLineGivesItsValues) {
  Options o;
  std::string error;
  // A lone "-" passes as a value despite its dash, and the size may be split by a capital X.
  ASSERT_TRUE(parse({"--headless", "--script", "-", "--size", "2340X1080", "--seed",
                     "18446744073709551615", "--host", "none", "--renderer", "software", "--trace",
                     "-", "--out", "shots", "--profile", "--verbose"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless && o.sizeGiven && o.hostGiven && o.profile && o.verbose);
  EXPECT_EQ(o.script, "-");
  EXPECT_EQ(o.width, 2340);
  EXPECT_EQ(o.height, 1080);
  // ~0ull is 18446744073709551615, the largest 64-bit seed; the next number up is among the
  // refusals above.
  EXPECT_EQ(o.seed, ~0ull);
  EXPECT_EQ(o.host, HostKind::None);
  EXPECT_EQ(o.renderer, RendererKind::Software);
  EXPECT_EQ(o.trace, "-");
  EXPECT_EQ(o.out, "shots");

  // The last of an option given twice wins; --help lets the rest stand unchecked.
  Options twice;
  ASSERT_TRUE(parse({"--host", "desktop", "--host", "recording"}, twice, error));
  EXPECT_EQ(twice.host, HostKind::Recording);
  Options help;
  // Without -h this line would be refused, since --monkey needs --headless.
  ASSERT_TRUE(parse({"-h", "--monkey", "3"}, help, error));
  EXPECT_TRUE(help.help);
}

} // namespace
