// Play scripts: the runner's line-by-line session format. A script is parsed up front into
// primitive steps (one touch phase, a number of frames, a screenshot…), so that running
// it is a plain loop and a bad line is reported before anything plays.
#pragma once

#include <engine/Touch.h>

#include <string>
#include <vector>

namespace runner {

using engine::TouchPhase;

/// What an `expect` line checks.
enum class Expectation {
    Scene,    ///< the running scene's root layer class is `name`
    Effect,   ///< the effect `name` started within the last `seconds`
    Music,    ///< `name` is the music playing now
    NoEffect, ///< the effect `name` did not start within the last `seconds`
};

/// One primitive step of a script. `line` is the 1-based script line it came from.
struct ScriptStep {
    enum class Kind { Touch, Frames, Background, Foreground, Shot, Tree, Expect };
    Kind kind = Kind::Frames;
    int line = 0;
    TouchPhase phase = TouchPhase::Began; ///< Touch only
    int touchId = 0;                      ///< Touch only
    float x = 0, y = 0;                   ///< Touch only: design points, y up
    int frames = 0;                       ///< Frames only: how many 1/60 s frames pass
    std::string name; ///< Shot / Tree: the output file's base name; Expect: the scene or file
    Expectation expectation = Expectation::Scene; ///< Expect only
    float seconds = 1;                            ///< Expect only: the window an effect counts in
    std::string text; ///< Expect only: the line as written, for the failure message
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    /// Empty when every line parsed; otherwise "line N: why" for the first bad line.
    std::string error;
};

/// Frames in `seconds`, rounded to whole 1/60 s frames.
int framesFor(float seconds);

/// Parses script text. Touch phases each take one frame after them; `tap`, `hold` and
/// `drag` expand into phases and frames exactly as the runner's contract describes.
ParsedScript parseScript(const std::string& text);

/// Reads and parses a file; a missing file is an error naming it.
ParsedScript parseScriptFile(const std::string& path);

} // namespace runner
