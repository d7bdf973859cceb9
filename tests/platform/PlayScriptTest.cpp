/*
 * Checks how script text becomes the list of steps that a run plays, and how bad text is refused.
 * parseScript returns either steps or an error naming the line, so the tests look at the error
 * before they index into the steps. Touches are expanded at once into phases with frames between
 * them, whereas a drag stays one step whose phases are worked out on request by dragPhase. Seconds
 * turn into frames at 60 a second, which is where the expected counts come from.
 */
#include "PlayScript.h"

#include <gtest/gtest.h>

namespace {

using runner::ScriptStep;
using runner::TouchPhase;
using Kind = ScriptStep::Kind;

// Adds up the Frames steps alone. A drag counts as nothing here, although playing it takes frames,
// because its moves are not steps of the list.
int totalFrames(const std::vector<ScriptStep>& steps) {
    int frames = 0;
    for (const auto& step : steps)
        frames += step.kind == Kind::Frames ? step.frames : 0;
    return frames;
}

TEST(PlayScript, TapAndHoldExpandIntoPhasesAndFrames) {
    const auto parsed = runner::parseScript("# title\n\ntap 10 20   # play\nhold 0.5 1 2\n");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    const auto& s = parsed.steps;
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0].kind, Kind::Touch);
    EXPECT_EQ(s[0].phase, TouchPhase::Began);
    EXPECT_EQ(s[0].line, 3);
    EXPECT_EQ(s[2].phase, TouchPhase::Ended);
    EXPECT_EQ(s[4].phase, TouchPhase::Began);
    EXPECT_EQ(s[5].kind, Kind::Frames);
    // 0.5 s at 60 frames a second.
    EXPECT_EQ(s[5].frames, 30);
    EXPECT_EQ(s[6].phase, TouchPhase::Ended);
    // One frame while the tap is down and one after its release, then 30 while the hold is down
    // and one after it: 33.
    EXPECT_EQ(totalFrames(s), 1 + 1 + 30 + 1);
}

TEST(PlayScript, DragMovesAtConstantSpeedAlongThePolyline) {
    // 0.1 s = 6 frames over a path of length 60 + 60: each move advances 20 points.
    const auto parsed = runner::parseScript("drag 0.1 0 0 60 0 60 60");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    ASSERT_EQ(parsed.steps.size(), 1u);
    const ScriptStep& drag = parsed.steps[0];
    // Six moves, plus the press before them and the release after them.
    ASSERT_EQ(runner::dragPhaseCount(drag), 8);
    EXPECT_EQ(runner::dragPhase(drag, 0).phase, TouchPhase::Began);
    // The third move lands exactly on the corner. The fourth is 80 points along the path: 60 use
    // up the first leg and the other 20 go up the second.
    const float expected[][2] = {{20, 0}, {40, 0}, {60, 0}, {60, 20}, {60, 40}, {60, 60}};
    for (int i = 0; i < 6; ++i) {
        // Phase 0 is the press, so move i is phase i + 1.
        const ScriptStep move = runner::dragPhase(drag, i + 1);
        EXPECT_EQ(move.phase, TouchPhase::Moved);
        EXPECT_NEAR(move.x, expected[i][0], 1e-3) << i;
        EXPECT_NEAR(move.y, expected[i][1], 1e-3) << i;
    }
    // The release repeats the position of the last move, so lifting the finger adds no further
    // movement.
    const ScriptStep up = runner::dragPhase(drag, 7);
    EXPECT_EQ(up.phase, TouchPhase::Ended);
    EXPECT_EQ(up.x, 60);
    EXPECT_EQ(up.y, 60);
}

// The longest drag and hold a script may ask for are one and four steps, not ten million:
// nothing is allocated for their moves before they play.
TEST(PlayScript, LongDragsAndHoldsCostNothingUpFront) {
    // 166666 s at 60 frames a second is 9999960 frames, just under ten million. The steps are the
    // drag at index 0, the hold at 1 to 4, and the back key with its frame at 5 and 6.
    const auto parsed = runner::parseScript("drag 166666 0 0 1 1\nhold 166666 5 5\nback\n");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    ASSERT_EQ(parsed.steps.size(), 1u + 4u + 2u);
    EXPECT_EQ(runner::dragPhaseCount(parsed.steps[0]), 9999960 + 2);
    // Phase 4999980 is half of the 9999960 moves, hence halfway from 0 to 1. It is computed
    // directly, without walking through the earlier moves.
    EXPECT_NEAR(runner::dragPhase(parsed.steps[0], 4999980).x, 0.5f, 1e-3);
    EXPECT_EQ(parsed.steps[5].kind, Kind::Back);
    EXPECT_EQ(parsed.steps[6].frames, 1) << "the back key, like a touch, is followed by a frame";
}

TEST(PlayScript, OverlongLinesAndScriptsAreRefused) {
    // The command itself is valid and only the blanks after it make the line too long, so the
    // length has to be judged on the raw line, before any trimming.
    const std::string longLine = "wait 1" + std::string(runner::kMaxScriptLineLength, ' ');
    EXPECT_EQ(runner::parseScript("tap 1 1\n" + longLine).error,
              "line 2: longer than 4096 characters");
    // One byte over the limit, and made of empty lines that would otherwise be accepted. This
    // error concerns the whole script, so it names no line.
    const std::string huge(runner::kMaxScriptBytes + 1, '\n');
    EXPECT_EQ(runner::parseScript(huge).error, "the script is larger than 4 MiB");
}

TEST(PlayScript, PhasesCarryTouchIdsAndOutputsTheirNames) {
    const auto parsed = runner::parseScript("down 1 2 3\ncancel 4 5\nshot title\ntree t1\n");
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    // The third number of `down` is the touch id; `cancel` leaves it out and gets 0. Each phase is
    // followed by a frame step, which puts the cancel at index 2 and the shot at 4. A shot adds no
    // frame, so the tree comes right after it.
    EXPECT_EQ(parsed.steps[0].touchId, 3);
    EXPECT_EQ(parsed.steps[2].phase, TouchPhase::Cancelled);
    EXPECT_EQ(parsed.steps[2].touchId, 0);
    EXPECT_EQ(parsed.steps[4].kind, Kind::Shot);
    EXPECT_EQ(parsed.steps[4].name, "title");
    EXPECT_EQ(parsed.steps[5].kind, Kind::Tree);
}

TEST(PlayScript, ExpectationsKeepTheirFileAndWindow) {
    // A row without a number of seconds expects the default window of 1.
    const struct {
        const char* line;
        runner::Expectation expectation;
        const char* name;
        float seconds;
    } cases[] = {
        {"expect scene LavelScreen", runner::Expectation::Scene, "LavelScreen", 1},
        {"expect effect btn.mp3", runner::Expectation::Effect, "btn.mp3", 1},
        {"expect effect \"Is_For.mp3\" 2.5", runner::Expectation::Effect, "Is_For.mp3", 2.5f},
        // Quotes keep every character: double blanks and a # that is not a comment.
        {"expect effect \"Lets ride  collect alphabets.mp3\" 3 # the guide",
         runner::Expectation::Effect, "Lets ride  collect alphabets.mp3", 3},
        {"expect no effect \"no #1.mp3\"", runner::Expectation::NoEffect, "no #1.mp3", 1},
        {"expect effect no", runner::Expectation::Effect, "no", 1},
        {"  expect music bg_main.mp3\t", runner::Expectation::Music, "bg_main.mp3", 1},
        {"expect text \"1 of 26\"", runner::Expectation::Text, "1 of 26", 1},
        {"expect no text Capitals", runner::Expectation::NoText, "Capitals", 1},
        {"expect picture progress_star.png", runner::Expectation::Picture, "progress_star.png", 1},
        {"expect no picture \"a b.png\"", runner::Expectation::NoPicture, "a b.png", 1},
    };
    for (const auto& c : cases) {
        const auto parsed = runner::parseScript(std::string("wait 1\n") + c.line);
        ASSERT_TRUE(parsed.error.empty()) << c.line << ": " << parsed.error;
        ASSERT_EQ(parsed.steps.size(), 2u) << c.line;
        const ScriptStep& step = parsed.steps[1];
        EXPECT_EQ(step.kind, Kind::Expect) << c.line;
        EXPECT_EQ(step.line, 2);
        EXPECT_EQ(step.expectation, c.expectation) << c.line;
        EXPECT_EQ(step.name, c.name) << c.line;
        // Exact comparison works because 1, 2.5 and 3 have exact float values.
        EXPECT_EQ(step.seconds, c.seconds) << c.line;
    }
}

TEST(PlayScript, BadLinesAreNamed) {
    const char* const kExpectTakes =
        "line 1: expect takes scene NAME, effect FILE [S], music FILE, no effect FILE [S], [no] "
        "text TEXT or [no] picture FILE";
    // Messages are compared whole, so rewording one in the parser means changing it here too. `no`
    // goes with effect, text and picture only, which is why "expect no scene" gets the general
    // usage line.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait\n", "line 1: wait takes one number of seconds"},
        {"wait 1e9", "line 1: wait takes one number of seconds"}, // more frames than an int holds
        {"tap 1 2\nfly 3\n", "line 2: unknown command \"fly\""},
        {"frames 2.5", "line 1: frames takes one whole number"},
        {"drag 1 0 0 5", "line 1: drag takes SECONDS X1 Y1 X2 Y2 …"},
        {"shot ../escape", "line 1: shot takes one NAME without slashes"},
        {"down 1 x", "line 1: down takes X Y and an optional touch id"},
        {"background now", "line 1: background takes no arguments"},
        {"mark \"a b\"", "line 1: mark takes one NAME of letters, digits and _ - . :"},
        {"mark a\\b", "line 1: mark takes one NAME of letters, digits and _ - . :"},
        {"mark", "line 1: mark takes one NAME of letters, digits and _ - . :"},
        {"expect", kExpectTakes},
        {"expect no scene MainScene", kExpectTakes},
        {"expect scene", "line 1: expect scene takes one NAME"},
        {"expect text", "line 1: expect text takes one TEXT"},
        {"expect no picture a.png b.png", "line 1: expect no picture takes one FILE"},
        {"expect scene A B", "line 1: expect scene takes one NAME"},
        {"expect music \"\"", "line 1: expect music takes one FILE"},
        {"expect effect a.mp3 soon", "line 1: expect effect takes FILE and optional SECONDS"},
        {"expect no effect a.mp3 -1", "line 1: expect no effect takes FILE and optional SECONDS"},
        {"expect effect \"Is_For.mp3", "line 1: a quote is not closed"},
        {"expect effect \"a\"b 2", "line 1: a closing quote must end its word"},
        {"expect effect a\"b\"", "line 1: a quote must start its word"},
    };
    for (const auto& c : cases) {
        const auto parsed = runner::parseScript(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        // A refused script keeps none of its steps, not even those from good lines before the bad
        // one: the tap ahead of "fly 3" is dropped as well.
        EXPECT_TRUE(parsed.steps.empty());
    }
}

} // namespace
