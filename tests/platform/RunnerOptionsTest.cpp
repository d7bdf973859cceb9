/*
 * Checks how command-line words become the options of a run, and which combinations are refused.
 * Each test splits a line into words, hands them to parseOptions and reads back either the options
 * or the error. The mode follows from the flags, and some defaults and permitted options depend on
 * it in turn.
 */
#include "RunnerOptions.h"

#include <gtest/gtest.h>

namespace {

using runner::parseOptions;
using Mode = runner::RunnerOptions::Mode;

// Splits on blanks alone and knows no quoting, so an argument holding a blank cannot be written
// this way.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    // The added blank ends the last word, which would otherwise never be pushed.
    for (char c : line + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            // Reached only with a word in hand, so several blanks in a row yield no empty
            // arguments.
            out.push_back(word);
            word.clear();
        }
    }
    return out;
}

TEST(RunnerOptions, HeadlessReplayTakesEveryOption) {
    const auto parsed = parseOptions(words("--headless --script s.txt --events e.jsonl --shots out "
                                           "--assets kit --seed 42 --window 800x600 "
                                           "--frame-stats f.jsonl --draw-every-frame"));
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    const auto& o = parsed.options;
    EXPECT_EQ(o.mode, Mode::Headless);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.events, "e.jsonl");
    EXPECT_EQ(o.shots, "out");
    EXPECT_EQ(o.assets, "kit");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_EQ(o.frameStats, "f.jsonl");
    EXPECT_TRUE(o.drawEveryFrame);
}

// --monkey supplies the play that --script otherwise would, so headless mode is accepted here
// without a script.
TEST(RunnerOptions, TheMonkeyPlaysHeadlessInsteadOfAScript) {
    const auto parsed = parseOptions(words("--headless --monkey 200000 --seed 3"));
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    EXPECT_EQ(parsed.options.mode, Mode::Headless);
    EXPECT_EQ(parsed.options.monkey, 200000);
}

// The window size left unset depends on the mode: 1280 by 800 in a window, 1024 by 768 headless.
TEST(RunnerOptions, ModesAndDefaults) {
    auto window = parseOptions({});
    EXPECT_EQ(window.options.mode, Mode::Window);
    EXPECT_EQ(window.options.windowWidth, 1280);
    EXPECT_EQ(window.options.windowHeight, 800);
    EXPECT_FALSE(window.options.seed);
    EXPECT_FALSE(window.options.verbose);
    auto headless = parseOptions(words("--headless --script s.txt --verbose"));
    EXPECT_EQ(headless.options.windowWidth, 1024);
    EXPECT_EQ(headless.options.windowHeight, 768);
    EXPECT_TRUE(headless.options.verbose);
    EXPECT_FALSE(headless.options.keepProgress);
    // A script also plays without --headless, and it is what makes --keep-progress acceptable;
    // alone or with the monkey that flag is refused below.
    EXPECT_TRUE(parseOptions(words("--script s.txt --keep-progress")).options.keepProgress);

    // --check-assets and --inspect both store their path in `target`, and giving both is an error.
    auto check = parseOptions(words("--check-assets build/assets"));
    EXPECT_EQ(check.options.mode, Mode::CheckAssets);
    EXPECT_EQ(check.options.target, "build/assets");

    auto inspect = parseOptions(words("--inspect ilvora.json --animation talk --at 0.5 --shots d"));
    ASSERT_TRUE(inspect.error.empty()) << inspect.error;
    EXPECT_EQ(inspect.options.mode, Mode::Inspect);
    EXPECT_EQ(inspect.options.animation, "talk");
    EXPECT_FLOAT_EQ(inspect.options.at, 0.5f);
}

TEST(RunnerOptions, BadCommandLinesSayWhy) {
    // Only the presence of an error is checked, not its wording. The seed 4294967296 is 2^32, one
    // more than 32 unsigned bits can hold.
    const char* bad[] = {
        "--headless", // no script
        "--script",   // value missing
        "--seed -1",
        "--seed x",
        "--seed 4294967296",
        "--window 1024",
        "--window 0x768",
        "--window 1024x768x2",
        "--at -1",
        "--at soon",
        "--at 1e9",
        "--frobnicate",
        "--check-assets a --inspect b",
        "--headless --script s --check-assets a",
        "--draw-every-frame", // not headless
        "--monkey 100",       // not headless
        "--headless --monkey 0",
        "--headless --monkey many",
        "--headless --monkey 100 --script s.txt", // one or the other
        "--keep-progress",                        // play keeps it anyway
        "--headless --monkey 100 --keep-progress",
    };
    for (const char* line : bad)
        EXPECT_FALSE(parseOptions(words(line)).error.empty()) << line;
}

} // namespace
