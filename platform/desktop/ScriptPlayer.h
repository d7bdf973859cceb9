// Plays a parsed script against the application, one step at a time. The frames themselves
// are the runner's business (headless: as fast as possible; in a window: real time), so the
// player asks a FramePump for each one.
#pragma once

#include "PlayScript.h"
#include "ScriptExpectations.h"

#include <engine/Application.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace runner {

/// Runs one frame of the application: input, ticks, drawing as the mode needs.
class FramePump {
public:
    virtual ~FramePump() = default;
    /// One frame of at most `mostTicks` (≥ 1) ticks; returns how many ran. Headless runs one;
    /// a window runs as many as the wall clock says are due.
    virtual int frame(int mostTicks) = 0;
    /// Makes the renderer's last frame show the current state (draws one if needed).
    virtual void prepareShot() = 0;
    /// True once the user closed the window: the script stops there.
    virtual bool quitRequested() const { return false; }
    /// Labels the frames from the next one on in the frame statistics.
    virtual void mark(const std::string&) {}
};

/// One JSON line per frame with the frame's timings and draw counts (--frame-stats), and
/// `wall`: real seconds since the file was opened, to hold game time against. The first frame
/// after a script's `mark NAME` also carries `"mark":"NAME"`.
class FrameStatsWriter {
public:
    /// Opens `path` (truncated); an empty path writes nothing.
    explicit FrameStatsWriter(const std::string& path);
    ~FrameStatsWriter();
    FrameStatsWriter(const FrameStatsWriter&) = delete;
    FrameStatsWriter& operator=(const FrameStatsWriter&) = delete;

    /// True when the file could not be opened, or a line could not be written since.
    bool failed() const { return failed_; }
    /// Closes the file; false when it could not be opened or some line was not written.
    bool close();
    void write(long long frame, double seconds, double updateMs, double drawMs, double presentMs,
               const engine::RenderStats& stats);
    /// The label the next line written carries (a script checked it for JSON).
    void mark(const std::string& name) { mark_ = name; }

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    std::string mark_;
    Clock::time_point opened_ = Clock::now();
};

/// Plays `script`; `shots` is where shot/tree files go (created when first needed). Returns
/// an empty string when it played through, else what went wrong ("line N: …"); a failed
/// `expect` stops it there with the line as written and what was found instead. The
/// expectations must follow the log from before the first scene is made.
std::string playScript(const ParsedScript& script, engine::Application& app, FramePump& pump,
                       const std::string& shots, const ScriptExpectations& expectations);

} // namespace runner
