// Parsing of play scripts into primitive steps; see PlayScript.h.
#include "PlayScript.h"

#include "engine/Files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace runner {
namespace {

// Turns script text into the flat list of steps that the player later walks through. parseScript
// takes one line at a time: splitWords cuts it into words, and a LineParser picks the command and
// appends its steps straight to the result. Problems travel upwards as strings, where an empty one
// means success, and the first bad line empties the step list and ends the parse. Drags are stored
// whole, so the playing side asks dragPhaseCount and dragPhase for their touches one at a time.
constexpr float kFramesPerSecond = 60.0f;

// The whole word must be used up by strtof, so "1.5x" is refused. The finite check turns away
// "inf", "nan" and values too large for a float, such as 1e50, which come back as infinity.
bool parseNumber(const std::string& word, float& out) {
    // For an empty word strtof stops at once on the terminating zero, which would pass the test
    // below as the number 0.
    if (word.empty())
        return false;
    char* end = nullptr;
    out = std::strtof(word.c_str(), &end);
    return end && *end == '\0' && std::isfinite(out);
}

// More frames than any session plays (about 46 hours); also keeps counts well inside an int.
constexpr float kMaxFrames = 1e7f;

// Counts are read as floats, so "1e3" gives 1000 and "2.5" is refused. Every whole number up to
// kMaxFrames is exact in a float, so the cast loses nothing.
bool parseCount(const std::string& word, int& out) {
    float value = 0;
    if (!parseNumber(word, value) || value < 0 || value != std::floor(value) || value > kMaxFrames)
        return false;
    out = static_cast<int>(value);
    return true;
}

/// A number of seconds, as the whole frames it lasts.
bool parseDuration(const std::string& word, int& frames) {
    float seconds = 0;
    // The limit is tested before the conversion, since framesFor casts to int without a check of
    // its own.
    if (!parseNumber(word, seconds) || seconds < 0 || seconds * kFramesPerSecond > kMaxFrames)
        return false;
    // Very short times can round to nothing: 0.005 s is 0.3 of a frame and gives 0, while 0.01 s
    // is 0.6 and gives 1.
    frames = framesFor(seconds);
    return true;
}

/// A line's words and whether each was written in double quotes.
struct Words {
    // Runs in step with `quoted`: both grow together, so one index serves for the two.
    std::vector<std::string> text;
    std::vector<bool> quoted;
    std::string error; ///< set when a quote is left open or runs into the next word
};

/// Splits a line at blanks. `#` outside quotes starts a comment; a word in double quotes
/// keeps every character up to the closing quote, blanks and `#` included.
Words splitWords(const std::string& line) {
    Words words;
    size_t i = 0;
    const auto blank = [&](size_t at) {
        // The cast is needed because isspace is undefined for negative values, which bytes of
        // non-ASCII text can be where char is signed. The '\r' of a CRLF line counts as a blank
        // here.
        return std::isspace(static_cast<unsigned char>(line[at]));
    };
    while (i < line.size()) {
        if (blank(i)) {
            ++i;
            continue;
        }
        if (line[i] == '#')
            break;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                words.error = "a quote is not closed";
                return words;
            }
            // Only a blank, a comment or the end of the line may follow a closing quote: "a"#note
            // passes, "a"b does not.
            if (close + 1 < line.size() && !blank(close + 1) && line[close + 1] != '#') {
                words.error = "a closing quote must end its word";
                return words;
            }
            // Two quotes side by side give an empty word, which still counts as a word. Commands
            // that need a name test for this themselves.
            words.text.push_back(line.substr(i + 1, close - i - 1));
            words.quoted.push_back(true);
            i = close + 1;
            continue;
        }
        const size_t start = i;
        // A `#` ends a word even without a blank before it: `back#note` yields `back`, and the
        // next round of the outer loop stops at the `#`.
        while (i < line.size() && !blank(i) && line[i] != '#' && line[i] != '"')
            ++i;
        if (i < line.size() && line[i] == '"') {
            words.error = "a quote must start its word";
            return words;
        }
        words.text.push_back(line.substr(start, i - start));
        words.quoted.push_back(false);
    }
    return words;
}

/// The line without its surrounding blanks, as a failed expectation quotes it back.
std::string trimmedLine(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    // getline leaves the '\r' of a CRLF line in place, so it is trimmed at this end too.
    const size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

// Parses one line and is then thrown away. It needs at least one word, because parse reads
// words_[0] unchecked; parseScript skips lines that have none. Each command checks all its words
// before it adds a step.
class LineParser {
public:
    LineParser(int line, const std::string& text, Words words, std::vector<ScriptStep>& steps)
        : line_(line), text_(trimmedLine(text)), words_(std::move(words.text)),
          quoted_(std::move(words.quoted)), steps_(steps) {}

    std::string parse() {
        const std::string& command = words_[0];
        if (command == "wait")
            return parseWait();
        if (command == "frames")
            return parseFrames();
        if (command == "down" || command == "move" || command == "up" || command == "cancel")
            return parsePhase();
        if (command == "tap")
            return parseTap();
        if (command == "hold")
            return parseHold();
        if (command == "drag")
            return parseDrag();
        if (command == "background" || command == "foreground" || command == "back") {
            if (words_.size() != 1)
                return command + " takes no arguments";
            addStep(command == "back"         ? ScriptStep::Kind::Back
                    : command == "background" ? ScriptStep::Kind::Background
                                              : ScriptStep::Kind::Foreground);
            // The back key gets a frame of its own, as a touch phase does; background and
            // foreground add none.
            if (command == "back")
                addFrames(1);
            return {};
        }
        if (command == "shot" || command == "tree")
            return parseOutput();
        if (command == "expect")
            return parseExpect();
        if (command == "mark")
            return parseMark();
        return "unknown command \"" + command + "\"";
    }

private:
    // The reference points into the growing vector, so it is good only until the next step is
    // added. Callers fill in the step first and add its frames afterwards.
    ScriptStep& addStep(ScriptStep::Kind kind) {
        ScriptStep step;
        step.kind = kind;
        step.line = line_;
        steps_.push_back(step);
        return steps_.back();
    }

    // Zero frames leave no step at all, so `wait 0` is valid and adds nothing.
    void addFrames(int frames) {
        if (frames > 0)
            addStep(ScriptStep::Kind::Frames).frames = frames;
    }

    void addPhase(TouchPhase phase, float x, float y, int id) {
        ScriptStep& step = addStep(ScriptStep::Kind::Touch);
        step.phase = phase;
        step.x = x;
        step.y = y;
        step.touchId = id;
        addFrames(1);
    }

    // Running out of words counts as failure, as a bad number does. `out` may then hold the values
    // read so far, so it is only of use when this returns true.
    bool numbers(size_t first, size_t count, std::vector<float>& out) {
        out.clear();
        for (size_t i = first; i < first + count; ++i) {
            float value = 0;
            if (i >= words_.size() || !parseNumber(words_[i], value))
                return false;
            out.push_back(value);
        }
        return true;
    }

    std::string parseWait() {
        int frames = 0;
        if (words_.size() != 2 || !parseDuration(words_[1], frames))
            return "wait takes one number of seconds";
        addFrames(frames);
        return {};
    }

    std::string parseFrames() {
        int frames = 0;
        if (words_.size() != 2 || !parseCount(words_[1], frames))
            return "frames takes one whole number";
        addFrames(frames);
        return {};
    }

    std::string parsePhase() {
        std::vector<float> xy;
        int id = 0;
        // Without an id the touch is number 0, the same one that tap, hold and drag use. A second
        // finger therefore needs another id, as in `down 100 200 1`.
        const bool withId = words_.size() == 4;
        if ((words_.size() != 3 && !withId) || !numbers(1, 2, xy) ||
            (withId && !parseCount(words_[3], id)))
            return words_[0] + " takes X Y and an optional touch id";
        const std::string& c = words_[0];
        const TouchPhase phase = c == "down"   ? TouchPhase::Began
                                 : c == "move" ? TouchPhase::Moved
                                 : c == "up"   ? TouchPhase::Ended
                                               : TouchPhase::Cancelled;
        addPhase(phase, xy[0], xy[1], id);
        return {};
    }

    std::string parseTap() {
        std::vector<float> xy;
        if (words_.size() != 3 || !numbers(1, 2, xy))
            return "tap takes X Y";
        // Becomes four steps: down, one frame, up, one frame.
        addPhase(TouchPhase::Began, xy[0], xy[1], 0);
        addPhase(TouchPhase::Ended, xy[0], xy[1], 0);
        return {};
    }

    std::string parseHold() {
        int frames = 0;
        std::vector<float> xy;
        if (words_.size() != 4 || !parseDuration(words_[1], frames) || !numbers(2, 2, xy))
            return "hold takes SECONDS X Y";
        // Built by hand because addPhase would add a frame of its own to the hold. `hold 0.5 X Y`
        // gives down, 30 frames, up and one last frame.
        ScriptStep& down = addStep(ScriptStep::Kind::Touch);
        down.phase = TouchPhase::Began;
        down.x = xy[0];
        down.y = xy[1];
        addFrames(frames);
        addPhase(TouchPhase::Ended, xy[0], xy[1], 0);
        return {};
    }

    std::string parseDrag() {
        int frames = 0;
        std::vector<float> v; // x1 y1 x2 y2 …
        // For a lone `drag` this unsigned subtraction wraps to a huge number. The word count is
        // tested first below, so the value is not used then.
        const size_t coordinates = words_.size() - 2;
        // Six words are the command, the seconds and two points. dragPhase relies on at least two
        // points and on complete pairs.
        if (words_.size() < 6 || coordinates % 2 != 0 || !parseDuration(words_[1], frames) ||
            !numbers(2, coordinates, v))
            return "drag takes SECONDS X1 Y1 X2 Y2 …";
        ScriptStep& drag = addStep(ScriptStep::Kind::Drag);
        // At least one move is kept even for `drag 0`, because dragPhase divides by this number.
        drag.frames = std::max(1, frames);
        drag.points = std::move(v);
        return {};
    }

    std::string parseOutput() {
        // The two arms differ in kind, so the result is a temporary copy, which the reference
        // keeps alive to the end of the method. A wrong word count becomes an empty name and fails
        // the same test.
        const std::string& name = words_.size() == 2 ? words_[1] : std::string();
        // The name becomes a file name inside the shots folder: keep it there.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
            return words_[0] + " takes one NAME without slashes";
        addStep(words_[0] == "shot" ? ScriptStep::Kind::Shot : ScriptStep::Kind::Tree).name = name;
        return {};
    }

    // A label for the frames that follow, in the frame statistics: letters, digits and
    // `_ - . :` alone, so that it goes into JSON as it is.
    std::string parseMark() {
        // A quoted label is refused even when its characters are all allowed.
        const std::string& name = words_.size() == 2 && !quoted_[1] ? words_[1] : std::string();
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ||
                   c == '.' || c == ':';
        });
        if (!plain)
            return "mark takes one NAME of letters, digits and _ - . :";
        addStep(ScriptStep::Kind::Mark).name = name;
        return {};
    }

    std::string parseExpect() {
        // `no` shifts the later words by one: in `expect no effect FILE 2` the kind is word 2, the
        // name word 3 and the seconds word 4. A quoted "no" does not negate.
        const bool no = words_.size() > 1 && words_[1] == "no" && !quoted_[1];
        const size_t kind = no ? 2 : 1;
        // A missing or quoted kind becomes empty, matches no branch and ends at the general
        // message. So does `expect no scene`, since scene and music have no negated form.
        const std::string what = kind < words_.size() && !quoted_[kind] ? words_[kind] : "";
        const size_t name = kind + 1;
        const bool hasName = name < words_.size() && !words_[name].empty();
        if (what == "scene" && !no) {
            if (!hasName || words_.size() != name + 1)
                return "expect scene takes one NAME";
            addExpect(Expectation::Scene, name);
            return {};
        }
        if (what == "music" && !no) {
            if (!hasName || words_.size() != name + 1)
                return "expect music takes one FILE";
            addExpect(Expectation::Music, name);
            return {};
        }
        if (what == "effect") {
            float seconds = 1;
            // One word after the name is taken as the seconds; without it the window stays at 1.
            const bool withSeconds = words_.size() == name + 2;
            if (!hasName || (words_.size() != name + 1 && !withSeconds) ||
                (withSeconds && (!parseNumber(words_[name + 1], seconds) || seconds < 0)))
                return std::string(no ? "expect no effect" : "expect effect") +
                       " takes FILE and optional SECONDS";
            addExpect(no ? Expectation::NoEffect : Expectation::Effect, name).seconds = seconds;
            return {};
        }
        if (what == "text" || what == "picture") {
            // Exactly one word is taken, so a text with blanks must be quoted: `expect text "one
            // two"`.
            if (!hasName || words_.size() != name + 1)
                return "expect " + std::string(no ? "no " : "") + what + " takes one " +
                       (what == "text" ? "TEXT" : "FILE");
            const bool text = what == "text";
            addExpect(text ? (no ? Expectation::NoText : Expectation::Text)
                           : (no ? Expectation::NoPicture : Expectation::Picture),
                      name);
            return {};
        }
        return "expect takes scene NAME, effect FILE [S], music FILE, no effect FILE [S], "
               "[no] text TEXT or [no] picture FILE";
    }

    // `name` is an index into the words, not the name itself.
    ScriptStep& addExpect(Expectation expectation, size_t name) {
        ScriptStep& step = addStep(ScriptStep::Kind::Expect);
        step.expectation = expectation;
        step.name = words_[name];
        step.text = text_;
        return step;
    }

    int line_;
    std::string text_;
    std::vector<std::string> words_;
    std::vector<bool> quoted_;
    std::vector<ScriptStep>& steps_;
};

} // namespace

// Rounds to the nearest frame, halves upwards for positive times: 0.25 s is 15 frames. The result
// must fit an int, which parseDuration sees to for script values.
int framesFor(float seconds) {
    return static_cast<int>(std::lround(seconds * kFramesPerSecond));
}

int dragPhaseCount(const ScriptStep& drag) {
    return drag.frames + 2;
}

// Works each phase out afresh from `k`, so calls may come in any order. With points (0,0),
// (100,0), (100,50) and 3 moves the length is 150: move 1 is at (50,0), move 2 at (100,0), move 3
// at (100,50), and phase 4 lifts there.
ScriptStep dragPhase(const ScriptStep& drag, int k) {
    const std::vector<float>& v = drag.points;
    const size_t points = v.size() / 2;
    ScriptStep phase;
    phase.kind = ScriptStep::Kind::Touch;
    phase.line = drag.line;
    // Values of `k` outside the range fall to the nearer end: down at the first point or up at the
    // last.
    if (k <= 0 || k > drag.frames) {
        const size_t at = k <= 0 ? 0 : points - 1;
        phase.phase = k <= 0 ? TouchPhase::Began : TouchPhase::Ended;
        phase.x = v[2 * at];
        phase.y = v[2 * at + 1];
        return phase;
    }
    float total = 0;
    for (size_t i = 1; i < points; ++i)
        total += std::hypot(v[2 * i] - v[2 * i - 2], v[2 * i + 1] - v[2 * i - 1]);
    // Walk to the segment holding this move's share of the length.
    float along = total * static_cast<float>(k) / static_cast<float>(drag.frames);
    // Segment i joins points i - 1 and i, so counting starts at 1.
    size_t segment = 1;
    float length = points > 1 ? std::hypot(v[2] - v[0], v[3] - v[1]) : 0;
    // Stops at the last segment at the latest. A position exactly on a corner stays in the segment
    // that ends there.
    while (segment + 1 < points && along > length) {
        along -= length;
        ++segment;
        length = std::hypot(v[2 * segment] - v[2 * segment - 2],
                            v[2 * segment + 1] - v[2 * segment - 1]);
    }
    // The cap keeps rounding errors from carrying the last move past the end. A segment of no
    // length, made by a repeated point, takes its end point instead of dividing by zero.
    const float f = length > 0 ? std::min(1.0f, along / length) : 1.0f;
    const float x0 = v[2 * (segment - 1)], y0 = v[2 * (segment - 1) + 1];
    const float x1 = v[2 * segment], y1 = v[2 * segment + 1];
    phase.phase = TouchPhase::Moved;
    phase.x = x0 + (x1 - x0) * f;
    phase.y = y0 + (y1 - y0) * f;
    return phase;
}

ParsedScript parseScript(const std::string& text) {
    ParsedScript result;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    if (text.size() > kMaxScriptBytes) {
        result.error =
            "the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return result;
    }
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, so error messages and step lines match the file
        // as an editor shows it.
        ++number;
        // Length is measured in bytes, so a letter that takes several bytes in UTF-8 counts more
        // than once.
        if (line.size() > kMaxScriptLineLength) {
            // Earlier lines have already added their steps; clearing them means an error never
            // comes with half a script.
            result.steps.clear();
            result.error = "line " + std::to_string(number) + ": longer than " +
                           std::to_string(kMaxScriptLineLength) + " characters";
            return result;
        }
        Words words = splitWords(line);
        // This also guarantees LineParser its first word.
        if (words.error.empty() && words.text.empty())
            continue;
        // A quoting error wins over the command, because the words collected up to it may be
        // incomplete.
        const std::string why =
            words.error.empty() ? LineParser(number, line, std::move(words), result.steps).parse()
                                : words.error;
        if (!why.empty()) {
            result.steps.clear();
            result.error = "line " + std::to_string(number) + ": " + why;
            return result;
        }
    }
    return result;
}

ParsedScript parseScriptFile(const std::string& path) {
    std::string text;
    switch (engine::readBoundedFile(path, kMaxScriptBytes, text)) {
    case engine::ReadOutcome::Read:
        // Errors found in the text carry only the line number; the runner puts the script's path
        // in front when it prints them.
        return parseScript(text);
    case engine::ReadOutcome::Missing:
        return {{}, "cannot read script " + path + ": no such regular file"};
    case engine::ReadOutcome::TooLarge:
        return {{},
                "script " + path + " is larger than " + std::to_string(kMaxScriptBytes >> 20) +
                    " MiB"};
    // Leaves the switch for the general message below, which gives no cause.
    case engine::ReadOutcome::Unreadable:
        break;
    }
    return {{}, "cannot read script " + path};
}

} // namespace runner
