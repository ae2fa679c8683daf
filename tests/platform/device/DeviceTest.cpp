/*
 * Checks how the game opens web links, reads its TOML settings, builds store addresses and tells
 * from a route table whether a network is there. The settings cases hand text to a parser that
 * returns either the settings or an error, then read values back by dotted key or compare the
 * error's whole message. The link and file-lookup cases work on real files in temporary folders,
 * which they delete when they end. Some cases change state that the whole process shares, namely
 * PATH and the installed settings, and put it back so that later cases don't inherit it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/frontend/StoreLinks.h"
#include "platform/core/Log.h"
#include "platform/device/Links.h"
#include "platform/device/Network.h"
#include "platform/device/SettingRules.h"
#include "platform/device/Settings.h"

using namespace cs;

namespace {

TEST(Links, OnlyAbsoluteHttpAndHttpsLinksOpen) {
    struct Case {
        const char* url;
        bool ok;
    };
    for (Case c :
         {Case{"https://play.google.com/store/apps/details?id=a.b", true},
          Case{"http://x.org", true}, Case{"file:///etc/passwd", false},
          Case{"javascript:alert(1)", false}, Case{"https://", false}, Case{"https://-rf /", false},
          Case{"https://a.org/x y", false}, Case{"https://a.org/\n", false},
          Case{"ftp://a.org", false}, Case{"HTTPS//a.org", false}}) {
        // The link is printed on failure, since the rows share this one line and it would not
        // otherwise show which of them failed.
        EXPECT_EQ(isOpenableLink(c.url), c.ok) << c.url;
    }
}

// Puts a script named xdg-open first on PATH and holds it at a named pipe, so the opener is
// certain to be still running when openLink returns. Opening the pipe lets the script end, and the
// wait then brings the count of running openers back to zero.
TEST(Links, OpeningALinkNeverWaitsForTheOpenerAndReapsItLater) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "the web build opens links in a new tab: no opener process to wait for";
#endif
    namespace fs = std::filesystem;
    // The process id keeps test runs going on side by side out of each other's folder.
    const fs::path dir =
        fs::temp_directory_path() / ("carsoccer-links-" + std::to_string(getpid()));
    // Clears what an earlier run with the same id may have left: mkfifo fails on a path that
    // already exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path gate = dir / "gate", seen = dir / "seen";
    // A FIFO makes each side wait for the other: the script's read stops until the test opens the
    // pipe for writing. Without the pipe the script would end at once and the count below would
    // prove nothing, hence the ASSERT.
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    // A stand-in for xdg-open that hangs until the test opens its gate.
    {
        std::ofstream script(dir / "xdg-open");
        // Streaming a filesystem path writes it in double quotes, so both paths reach the shell
        // script already quoted. The argument is saved before the script waits at the gate, and
        // printf '%s' adds no newline, which lets the test compare it exactly.
        script << "#!/bin/sh\nprintf '%s' \"$1\" >" << seen << "\nread line <" << gate << "\n";
    }
    // The script has to be executable to be started by name. The block above has closed the stream
    // by now, so its text is fully written.
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned.
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // PATH is searched from left to right, so the script is found ahead of a real xdg-open on the
    // machine.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // The query holds a semicolon on purpose: a shell would end the command there and the script
    // would receive the link without its ";y".
    openLink("https://a.org/page?x=1;y", false);
    EXPECT_EQ(linkOpenersRunning(), 1) << "returned while the opener still runs";
    std::ofstream(gate) << "go\n";  // blocks until the opener reads: it has started
    // Has to come after the gate is opened, or it would wait for a script that can't finish. Once
    // it returns, the script has ended and its output file is complete.
    waitForLinkOpeners();
    EXPECT_EQ(linkOpenersRunning(), 0);
    std::ifstream in(seen);
    std::string arg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(arg, "https://a.org/page?x=1;y") << "one argument, no shell";

    setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(dir);
}

TEST(Links, HeadlessRunsLogTheLinkAndRefusalsAreErrors) {
    // Set up before the calls so that their log lines are captured.
    LogCapture log;
    openLink("https://a.org/page", true);
    // The headless flag doesn't get a link past the check: a file link is refused here too, and at
    // Error level, while the accepted one is logged as Normal.
    openLink("file:///etc/passwd", true);
    EXPECT_TRUE(log.contains("open link: https://a.org/page", LogLevel::Normal));
    EXPECT_TRUE(log.contains("refused to open link: file:///etc/passwd", LogLevel::Error));
}

// A key inside a table is read by the table's name, a dot and its own name, so host under [store]
// is "store.host". Keys above the first header have no prefix.
TEST(Settings, ReadsTablesOfTypedValuesWithDefaults) {
    auto parsed = Settings::parse(
        "# build settings\n"
        "test_mode = true\n"
        "[store]\n"
        "host = \"play.google.com\"  # comment\n"
        "package = \"com.a.b\"\n"
        "[ads]\n"
        "fill = 0.75\n"
        "latency_ms = 300\n",
        "settings.toml");
    // Stops the test here on a parse error, since std::get on the other alternative would throw.
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed));
    const Settings& s = std::get<Settings>(parsed);
    EXPECT_TRUE(s.getBool("test_mode", false));
    EXPECT_EQ(s.getString("store.host", ""), "play.google.com");
    // 0.75 is exact in binary, so plain equality holds without a tolerance.
    EXPECT_EQ(s.getFloat("ads.fill", 0), 0.75);
    EXPECT_EQ(s.getInt("ads.latency_ms", 0), 300);
    EXPECT_EQ(s.getFloat("ads.latency_ms", 0), 300.0) << "an integer reads as a float";
    EXPECT_EQ(s.getString("store.missing", "dflt"), "dflt");
    EXPECT_EQ(s.getInt("store.host", 7), 7) << "a key of another kind gives the default";
}

TEST(Settings, AcceptsWhatTomlAccepts) {
    // The text goes through two layers of escapes. For path, the C++ source's four backslashes are
    // two in the TOML text, which the parser reads as one, giving C:\games\. The literal string in
    // single quotes has no TOML escapes, so there two in the source are one in the value.
    auto parsed = Settings::parse(
        "\xEF\xBB\xBF# opened by an editor that writes a byte order mark\n"
        "path = \"C:\\\\games\\\\\" # a string ending in a backslash, then a comment\n"
        "literal = 'C:\\no\\escapes' # single quotes\n"
        "hash = \"#not a comment\"\n"
        "quote = \"say \\\"hi\\\"\" # \"quoted\" in a comment\n"
        "unicode = \"\\u00e9\\U0001F600\"\n"
        "accents = \"Soci\u00e9t\u00e9\" # caf\u00e9\n"
        "multi = \"\"\"two \"quoted\"\nlines \u00e9\"\"\"\n"
        "raw = '''one\n\u00e9'''\n"
        "t.\"cl\u00e9\" = \"quoted keys may hold any letter\"\n"
        "inline = { name = \"Soci\u00e9t\u00e9\", n = 1, deep = { word = \"\u00fc\" } }\n"
        "[numbers] # a table header with a comment\n"
        "big = 1_000_000\n"
        "plus = +5\n"
        "hex = 0xff\n"
        "exp = -2.5e3 # a float\n"
        "flag = true#no space\n",
        "settings.toml");
    // The streamed message is evaluated only when the assertion fails, so taking the ParseError
    // out here can't throw after a good parse.
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed))
        << std::get<Settings::ParseError>(parsed).message;
    const Settings& s = std::get<Settings>(parsed);
    EXPECT_EQ(s.getString("path", ""), "C:\\games\\");
    EXPECT_EQ(s.getString("literal", ""), "C:\\no\\escapes");
    EXPECT_EQ(s.getString("hash", ""), "#not a comment");
    EXPECT_EQ(s.getString("quote", ""), "say \"hi\"");
    EXPECT_EQ(s.getString("unicode", ""), "\u00e9\U0001F600");
    EXPECT_EQ(s.getString("accents", ""), "Soci\u00e9t\u00e9");
    EXPECT_EQ(s.getString("multi", ""), "two \"quoted\"\nlines \u00e9");
    EXPECT_EQ(s.getString("raw", ""), "one\n\u00e9");
    // The quotes round a key part are dropped from the dotted name: t."clé" is read as t.clé.
    EXPECT_EQ(s.getString("t.cl\u00e9", ""), "quoted keys may hold any letter");
    EXPECT_EQ(s.getString("inline.name", ""), "Soci\u00e9t\u00e9");
    EXPECT_EQ(s.getInt("inline.n", 0), 1);
    // Nested inline tables add one name per level, just as headers do.
    EXPECT_EQ(s.getString("inline.deep.word", ""), "\u00fc");
    EXPECT_EQ(s.getInt("numbers.big", 0), 1000000);
    EXPECT_EQ(s.getInt("numbers.plus", 0), 5);
    // 0xff is 15 * 16 + 15 = 255.
    EXPECT_EQ(s.getInt("numbers.hex", 0), 255);
    EXPECT_EQ(s.getFloat("numbers.exp", 0), -2500.0);
    EXPECT_TRUE(s.getBool("numbers.flag", false));
}

// The lookup takes the executable's path and the install folder. The file beside the executable
// wins, the install folder comes next, and an empty path means neither has it.
TEST(Settings, TheFileIsFoundBesideTheGameOrWhereItIsInstalled) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("carsoccer-settings-" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const char* dir : {"bin", "share", "empty"}) fs::create_directories(root / dir);
    for (const char* file : {"bin/settings.toml", "share/settings.toml"})
        std::ofstream(root / file) << "a = 1\n";
    // Both folders hold the file here, so this shows which one is preferred. The executable itself
    // is never created; its path just names the folder to look in.
    EXPECT_EQ(Settings::locate(root / "bin/carsoccer", root / "share"), root / "bin/settings.toml");
    EXPECT_EQ(Settings::locate(root / "empty/carsoccer", root / "share"),
              root / "share/settings.toml");
    EXPECT_EQ(Settings::locate(root / "empty/carsoccer", root / "empty"), fs::path());
    // A relative executable path would mean the current folder.
    EXPECT_EQ(Settings::locate("carsoccer", ""), fs::path());
    // On Linux /proc/self/exe links to the running program, and canonical follows the link to the
    // real path.
    EXPECT_EQ(Settings::executablePath(), fs::canonical("/proc/self/exe"));
    fs::remove_all(root);
}

// Each message is built as file, line counted from 1, dotted key, then the reason. "[t]\nx = nope"
// fails on its second line, and its key carries the table's name: "f.toml:2: key 't.x'". Where no
// key could be read, as in "just words", the text itself stands in its place. Arrays and dates are
// valid TOML but are refused as unsupported.
TEST(Settings, MalformedFilesNameTheFileLineAndKey) {
    struct Case {
        const char* text;
        const char* message;
    };
    for (Case c :
         {Case{"a = 1\nb = \"open\n",
               "f.toml:2: key 'b': Error while parsing string: unescaped control characters other "
               "than TAB (U+0009) are explicitly prohibited"},
          Case{"[t]\nx = nope\n",
               "f.toml:2: key 't.x': Error while parsing floating-point: expected 'nan', saw 'no'"},
          Case{"x = 1\nx = 2\n",
               "f.toml:2: key 'x': Error while parsing key-value pair: cannot redefine existing "
               "integer 'x'"},
          Case{"[broken\n",
               "f.toml:1: key '[broken': Error while parsing table header: expected ']', saw "
               "'\\n'"},
          Case{"just words\n",
               "f.toml:1: key 'just words': Error while parsing key-value pair: expected '=', saw "
               "'w'"},
          Case{"a = \"x\" y\n",
               "f.toml:1: key 'a': Error while parsing key-value pair: expected a comment or "
               "whitespace, saw 'y'"},
          Case{"a = \"x\\\\\"\"\n",
               "f.toml:1: key 'a': Error while parsing key-value pair: expected a comment or "
               "whitespace, saw '\"'"},
          Case{"a = \"\x01\"\n",
               "f.toml:1: key 'a': Error while parsing string: unescaped control characters other "
               "than TAB (U+0009) are explicitly prohibited"},
          Case{"a = 1__0\n",
               "f.toml:1: key 'a': Error while parsing decimal integer: underscores may only "
               "follow digits"},
          Case{"a = 007\n",
               "f.toml:1: key 'a': Error while parsing decimal integer: leading zeroes are "
               "prohibited"},
          Case{"a = \"\\q\"\n",
               "f.toml:1: key 'a': Error while parsing string: unknown escape sequence '\\q'"},
          Case{"a = [1, 2]\n", "f.toml:1: key 'a': arrays are not supported here"},
          Case{"[t]\nb = \"\u00e9\"\na = \u00e9\n",
               "f.toml:3: key 't.a': a character that is not allowed outside a string or comment"},
          Case{"f = {e = \". \" \u036f\n",
               "f.toml:1: key 'f': a character that is not allowed outside a string or comment"},
          Case{"a = 1979-05-27\n", "f.toml:1: key 'a': dates and times are not supported here"}}) {
        // The name given here is just a label for the messages; the text comes from memory.
        auto parsed = Settings::parse(c.text, "f.toml");
        ASSERT_TRUE(std::holds_alternative<Settings::ParseError>(parsed)) << c.text;
        EXPECT_EQ(std::get<Settings::ParseError>(parsed).message, c.message);
    }
}

// A key the game reads holds a value of its kind and range, or the file is as bad as a
// syntax error: the game would otherwise run on a default nobody chose.
TEST(Settings, AValueOfTheWrongKindOrRangeNamesTheFileLineAndKey) {
    struct Case {
        const char* text;
        const char* message;
    };
    // nan and inf are floats in TOML, so they are of the right kind and have to fail on range, inf
    // even where the rule sets no upper limit. A key given as a table, like [sdk.ad_fill], is
    // reported at its header's line. The accounts row shows that a rule also reaches keys under a
    // name chosen in the file.
    for (Case c : {
             Case{"[store]\nhost = 5\n", "f.toml:2: key 'store.host': expected a string, found 5"},
             Case{"[sdk]\nad_fill = \"x\"\n",
                  "f.toml:2: key 'sdk.ad_fill': expected a number from 0 to 1, found \"x\""},
             Case{"[sdk]\nad_fill = nan\n",
                  "f.toml:2: key 'sdk.ad_fill': expected a number from 0 to 1, found nan"},
             Case{"[sdk]\nvideo_fill = 1.5\n",
                  "f.toml:2: key 'sdk.video_fill': expected a number from 0 to 1, found 1.5"},
             Case{"[sdk]\nad_latency = -0.5\n",
                  "f.toml:2: key 'sdk.ad_latency': expected a number of at least 0, found -0.5"},
             Case{"[sdk]\nvideo_seconds = inf\n",
                  "f.toml:2: key 'sdk.video_seconds': expected a number of at least 0, found inf"},
             Case{"[sdk]\nvideo_outcome = \"maybe\"\n",
                  "f.toml:2: key 'sdk.video_outcome': expected one of watch finished skipped "
                  "failed, found \"maybe\""},
             Case{"[device]\nnetwork = true\n",
                  "f.toml:2: key 'device.network': expected a string, found true"},
             Case{"[ads]\ncan_call_ads = 1\n",
                  "f.toml:2: key 'ads.can_call_ads': expected true or false, found 1"},
             Case{"[accounts.Lorvane]\nprivacy = 3\n",
                  "f.toml:2: key 'accounts.Lorvane.privacy': expected a string, found 3"},
             Case{"store = { host = 5 }\n",
                  "f.toml:1: key 'store.host': expected a string, found 5"},
             Case{"[sdk.ad_fill]\nx = 1\n",
                  "f.toml:1: key 'sdk.ad_fill': expected a number from 0 to 1, found a table"},
             Case{"render_scale = \"big\"\n",
                  "f.toml:1: key 'render_scale': expected a number from 0 to 1 or one of auto, "
                  "found \"big\""},
             Case{"render_scale = 2\n",
                  "f.toml:1: key 'render_scale': expected a number from 0 to 1, found 2"},
             // The first wrong value in the file is named, whatever the keys' order.
             Case{"[sdk]\nvideo_fill = 2\nad_fill = 2\n",
                  "f.toml:2: key 'sdk.video_fill': expected a number from 0 to 1, found 2"},
         }) {
        auto parsed = Settings::parse(c.text, "f.toml");
        ASSERT_TRUE(std::holds_alternative<Settings::ParseError>(parsed)) << c.text;
        EXPECT_EQ(std::get<Settings::ParseError>(parsed).message, c.message);
    }
    // Whole numbers serve where a number is asked for, and the ends of a range are in it.
    auto fine = Settings::parse(
        "render_scale = \"auto\"\n[sdk]\nad_fill = 0\nvideo_fill = 1\nrewarded_seconds = 5\n"
        "video_outcome = \"failed\"\n",
        "f.toml");
    ASSERT_TRUE(std::holds_alternative<Settings>(fine))
        << std::get<Settings::ParseError>(fine).message;
    // The file says 5, a whole number, which passes the rule and reads back as 5.0.
    EXPECT_EQ(std::get<Settings>(fine).getFloat("sdk.rewarded_seconds", 0), 5.0);
}

// The shipped file holds every key the game reads, each as its rule asks.
TEST(Settings, TheShippedFileListsEveryKeyTheGameReads) {
    std::ifstream in(std::string(CARSOCCER_SOURCE_DIR) + "/content/settings.toml");
    // The extra parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto parsed = Settings::parse(text, "settings.toml");
    ASSERT_TRUE(std::holds_alternative<Settings>(parsed))
        << std::get<Settings::ParseError>(parsed).message;
    const Settings& s = std::get<Settings>(parsed);
    // A file that lacks some keys still parses, so the successful parse above doesn't show that
    // they are all there. This loop asks for each rule's key in turn.
    for (const SettingRule& rule : settingRules()) {
        std::string key(rule.key);
        // A star in a rule's key stands for a name chosen in the file, so it is replaced with one
        // account name before the lookup. The change is made on a copy, not on the rule.
        if (const size_t star = key.find('*'); star != std::string::npos)
            key.replace(star, 1, "Quillmoor");
        EXPECT_TRUE(s.has(key)) << key;
    }
}

TEST(StoreLinksFromSettings, QueryValuesAreEncoded) {
    auto parsed = Settings::parse(
        "[store]\nhost = \"store.example\"\npackage = \"com.x\"\ndeveloper = \"Big & Small\"\n",
        "s");
    // The store links take no settings argument and read what is installed, so this has to come
    // before them.
    Settings::install(std::get<Settings>(parsed));
    EXPECT_EQ(store_links::appDetails(), "https://store.example/store/apps/details?id=com.x");
    // A bare & would end the id value and start another parameter. Encoded, "Big & Small" becomes
    // Big%20%26%20Small and stays one value.
    EXPECT_EQ(store_links::developerPage(),
              "https://store.example/store/apps/developer?id=Big%20%26%20Small");
    // Puts empty settings back so that later tests don't see this store.
    Settings::install(Settings{});
}

// The text has the layout of Linux's /proc/net/route: a header, then one route per line with tabs
// between hexadecimal fields. A route counts when its destination is all zeros, its lowest flag
// bit says it is up, and its interface isn't lo.
TEST(NetworkReachability, ADefaultRouteOffLoopbackCounts) {
    const char* header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    EXPECT_TRUE(hasDefaultRoute(std::string(header) +
                                "eth0\t00000000\t0102A8C0\t0003\t0\t0\t0\t00000000\n"));
    // This route is up, but its destination isn't zero: it leads to one subnet, not everywhere.
    EXPECT_FALSE(hasDefaultRoute(std::string(header) +
                                 "eth0\t0002A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n"));
    EXPECT_FALSE(
        hasDefaultRoute(std::string(header) + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n"));
    // Flags 0002 differ from the first case's 0003 just in the lowest bit, the one that marks a
    // route as up.
    EXPECT_FALSE(hasDefaultRoute(std::string(header) +
                                 "eth0\t00000000\t0102A8C0\t0002\t0\t0\t0\t00000000\n"))
        << "a route that is down";
}

}  // namespace
