// Play scripts: the runner's line-by-line session format. A script is parsed up front into
// primitive steps (one touch phase, a number of frames, a drag, a screenshot…), so that
// running it is a plain loop and a bad line is reported before anything plays. A drag stays
// one step and yields its moves as it plays, so a long one costs no memory up front.
#pragma once

#include <engine/Touch.h>

#include <cstddef>
#include <string>
#include <vector>

namespace runner {

using engine::TouchPhase;

/// What an `expect` line checks.
enum class Expectation {
    Scene,     ///< the running scene's root layer class is `name`
    Effect,    ///< the effect `name` started within the last `seconds`
    Music,     ///< `name` is the music playing now
    NoEffect,  ///< the effect `name` did not start within the last `seconds`
    Text,      ///< a label shown in the running scene holds the text `name`
    NoText,    ///< no label shown in the running scene holds the text `name`
    Picture,   ///< a picture shown in the running scene is the file `name`
    NoPicture, ///< no picture shown in the running scene is the file `name`
};

/// One primitive step of a script. `line` is the 1-based script line it came from.
struct ScriptStep {
    enum class Kind { Touch, Frames, Drag, Back, Background, Foreground, Shot, Tree, Expect, Mark };
    Kind kind = Kind::Frames;
    int line = 0;
    TouchPhase phase = TouchPhase::Began; ///< Touch only
    int touchId = 0;                      ///< Touch only
    float x = 0, y = 0;                   ///< Touch only: design points, y up
    int frames = 0; ///< Frames: how many 1/60 s frames pass; Drag: how many moves (≥ 1)
    std::vector<float> points; ///< Drag only: the polyline, x1 y1 x2 y2 … in design points
    /// Shot / Tree: the output file's base name; Expect: the scene or file; Mark: the label
    std::string name;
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

/// The longest line and the largest script the reader takes; anything larger is refused
/// with an error naming it, before anything plays.
constexpr std::size_t kMaxScriptLineLength = 4096;
constexpr std::size_t kMaxScriptBytes = 4u << 20;

/// How many touch phases a Drag step plays: down, its moves, up (each followed by a frame).
int dragPhaseCount(const ScriptStep& drag);
/// Phase `k` (0 … dragPhaseCount − 1) of a Drag step: down at the first point, then moves at
/// constant speed along the polyline so that the last point is reached by the last move,
/// then up there.
ScriptStep dragPhase(const ScriptStep& drag, int k);

/// Parses script text. Touch phases each take one frame after them; `tap` and `hold` expand
/// into phases and frames, `drag` into one Drag step, as the runner's contract describes.
ParsedScript parseScript(const std::string& text);

/// Reads and parses a file; a missing file is an error naming it.
ParsedScript parseScriptFile(const std::string& path);

} // namespace runner
