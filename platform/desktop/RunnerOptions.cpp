// Command-line parsing for the runner; see RunnerOptions.h.
#include "RunnerOptions.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace runner {
namespace {

// Turns the argument list into a ParsedOptions in two stages. A loop reads the arguments in order,
// taking the next one as a value where an option needs it; checks across options follow, once all
// of them have been seen. The small parsers report a bad text by returning false, and parseOptions
// words the message. The first error ends the parsing, so the options beside an error may be only
// partly filled in.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos)
        return false;
    char* end = nullptr;
    const long w = std::strtol(text.c_str(), &end, 10);
    // The width must end exactly at the x, which refuses "10a4x768". For "x768" no digit is read
    // and end already stands at the x, so it is the range check below that refuses the zero width;
    // "1024x" fails there too, through its zero height.
    if (end != text.c_str() + x)
        return false;
    const long h = std::strtol(text.c_str() + x + 1, &end, 10);
    if (*end != '\0' || w < 16 || h < 16 || w > 8192 || h > 8192)
        return false;
    // Written only after both numbers have passed, so a refused text leaves the caller's size as
    // it was.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool parseSeed(const std::string& text, std::uint32_t& seed) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    // An empty text needs its own test: it would read as 0 with end at the terminator. A number
    // too large for strtoull comes back as the largest value of its type, which the upper bound
    // refuses.
    if (text.empty() || text[0] == '-' || *end != '\0' || value > 0xffffffffull)
        return false;
    seed = static_cast<std::uint32_t>(value);
    return true;
}

// An hour of simulated time is far more than any animation or effect needs.
constexpr float kMaxInspectSeconds = 3600;

bool parseSeconds(const std::string& text, float& seconds) {
    char* end = nullptr;
    seconds = std::strtof(text.c_str(), &end);
    // strtof also accepts "inf" and "nan", hence the isfinite test. The output is set even when
    // the result is false.
    return !text.empty() && *end == '\0' && std::isfinite(seconds) && seconds >= 0 &&
           seconds <= kMaxInspectSeconds;
}

/// The member an option taking a file, directory or name sets; null for any other option.
std::string RunnerOptions::*textOption(const std::string& arg) {
    // Pointers to members let one branch of parseOptions serve all of these options. --inspect and
    // --check-assets are handled apart because they set the mode as well as a text.
    static const std::pair<const char*, std::string RunnerOptions::*> kOptions[] = {
        {"--assets", &RunnerOptions::assets},          {"--script", &RunnerOptions::script},
        {"--events", &RunnerOptions::events},          {"--shots", &RunnerOptions::shots},
        {"--frame-stats", &RunnerOptions::frameStats}, {"--animation", &RunnerOptions::animation},
    };
    for (const auto& [name, field] : kOptions)
        if (arg == name)
            return field;
    return nullptr;
}

} // namespace

const char* usageText() {
    return "usage:\n"
           "  ilvora [--assets DIR] [--seed N] [--window WxH] [--script FILE] [--events FILE]\n"
           "         [--shots DIR] [--frame-stats FILE] [--verbose] [--demo] [--keep-progress]\n"
           "  ilvora --headless --script FILE [--events FILE] [--shots DIR] [--assets DIR]\n"
           "         [--seed N] [--window WxH] [--frame-stats FILE] [--draw-every-frame]\n"
           "         [--verbose] [--demo] [--keep-progress]\n"
           "  ilvora --headless --monkey PHASES [--seed N] [--events FILE] [--assets DIR]\n"
           "  ilvora --check-assets DIR\n"
           "  ilvora --inspect FILE [--shots DIR] [--animation NAME] [--at SECONDS]\n";
}

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    RunnerOptions& o = parsed.options;
    bool headless = false, windowGiven = false;
    // Returns a copy of parsed, so help and the options read so far stay set beside the error.
    auto fail = [&](std::string why) {
        parsed.error = std::move(why);
        return parsed;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument as it stands, dashes or not, and moves i past it so the loop
        // does not read it again as an option. arg was bound before that step and still names the
        // option in messages.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--headless") {
            headless = true;
        } else if (arg == "--draw-every-frame") {
            o.drawEveryFrame = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--keep-progress") {
            o.keepProgress = true;
        } else if (arg == "--demo") {
            o.demo = true;
        } else if (std::string RunnerOptions::*field = textOption(arg)) {
            if (!value(o.*field))
                return fail(arg + " needs a value");
        } else if (arg == "--seed") {
            std::uint32_t seed = 0;
            if (!value(text) || !parseSeed(text, seed))
                return fail("--seed needs a whole number from 0 to 4294967295");
            o.seed = seed;
        } else if (arg == "--monkey") {
            std::uint32_t phases = 0;
            // Zero is refused because a monkey count of 0 stands for the option not being given in
            // the checks below.
            if (!value(text) || !parseSeed(text, phases) || phases == 0)
                return fail("--monkey needs a whole number of touch phases from 1 to 4294967295");
            o.monkey = phases;
        } else if (arg == "--window") {
            if (!value(text) || !parseWindowSize(text, o.windowWidth, o.windowHeight))
                return fail("--window needs a size like 1024x768");
            // The size alone cannot tell a given 1280x800 from the default, and headless runs
            // replace only the default.
            windowGiven = true;
        } else if (arg == "--at") {
            if (!value(text) || !parseSeconds(text, o.at))
                return fail("--at needs a number of seconds from 0 to 3600");
        } else if (arg == "--check-assets" || arg == "--inspect") {
            // In this loop only these two options change the mode, so a second one, even the same
            // again, is refused. --headless is kept in a flag until the loop ends, which makes its
            // place on the command line irrelevant.
            if (o.mode == RunnerOptions::Mode::CheckAssets ||
                o.mode == RunnerOptions::Mode::Inspect)
                return fail("--check-assets and --inspect each take the whole command line");
            if (!value(o.target))
                return fail(arg + " needs a " + (arg == "--inspect" ? "file" : "directory"));
            o.mode = arg == "--inspect" ? RunnerOptions::Mode::Inspect
                                        : RunnerOptions::Mode::CheckAssets;
        } else {
            return fail("unknown option \"" + arg + "\"");
        }
    }
    // Help skips the checks across options, so "--help --headless" is accepted without a script.
    if (parsed.help)
        return parsed;
    if (headless) {
        if (o.mode != RunnerOptions::Mode::Window)
            return fail("--headless plays a script; it does not go with " +
                        std::string(o.mode == RunnerOptions::Mode::Inspect ? "--inspect"
                                                                           : "--check-assets"));
        // The two sides are equal when both options are missing (true and true) or both are given
        // (false and false); exactly one of them passes.
        if (o.script.empty() == (o.monkey == 0))
            return fail("--headless needs --script FILE or --monkey PHASES");
        o.mode = RunnerOptions::Mode::Headless;
        if (!windowGiven) {
            o.windowWidth = 1024;
            o.windowHeight = 768;
        }
    }
    // These checks must follow the headless block, which is where the mode becomes Headless.
    if (o.drawEveryFrame && o.mode != RunnerOptions::Mode::Headless)
        return fail("--draw-every-frame is for headless runs");
    if (o.monkey && o.mode != RunnerOptions::Mode::Headless)
        return fail("--monkey is for headless runs");
    // This refuses a monkey run too, since it has no script.
    if (o.keepProgress && o.script.empty())
        return fail("--keep-progress is for scripts (play keeps the progress anyway)");
    return parsed;
}

} // namespace runner
