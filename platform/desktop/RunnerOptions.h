// The runner's command line: window play, headless replay, asset check and inspection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace runner {

struct RunnerOptions {
    enum class Mode { Window, Headless, CheckAssets, Inspect };
    Mode mode = Mode::Window;
    std::string assets; ///< empty: the kit built with the project
    std::optional<std::uint32_t> seed;
    /// Without --window: 1280 × 800 in a window (the shape the wide-screen squeeze is made for,
    /// so round pictures stay round), 1024 × 768 headless.
    int windowWidth = 1280;
    int windowHeight = 800;
    std::string script;
    std::string events;
    std::string shots;
    std::string frameStats;
    bool drawEveryFrame = false;
    long long monkey = 0; ///< headless: this many touch phases of random play instead of a script
    bool verbose = false; ///< also print the game's log lines on standard output
    /// A script keeps the child's progress on the device, read and written as in play, instead
    /// of in memory from none (checks that need the real progress file).
    bool keepProgress = false;
    bool demo = false;     ///< start on the engine's demo scene instead of the game
    std::string target;    ///< --check-assets DIR or --inspect FILE
    std::string animation; ///< --inspect: skeleton animation to pose
    float at = 0;          ///< --inspect: seconds into the animation or emission
};

struct ParsedOptions {
    RunnerOptions options;
    bool help = false;
    /// Empty when the command line is good; otherwise what is wrong with it.
    std::string error;
};

ParsedOptions parseOptions(const std::vector<std::string>& args);

/// The usage text printed for --help and after a bad command line.
const char* usageText();

} // namespace runner
