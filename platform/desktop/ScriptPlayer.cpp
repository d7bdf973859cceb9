// Script playing and frame statistics; see ScriptPlayer.h.
#include "ScriptPlayer.h"

#include <engine/Files.h>
#include <engine/Image.h>

#include <filesystem>

namespace runner {
namespace {

// Carries out a parsed script step by step: input goes straight to the application, while frames
// are asked of the FramePump. The first step that fails ends the play with its line number,
// whereas a request to quit ends it without an error. FrameStatsWriter works apart from this and
// keeps one failure flag through opening and writing, so its owner can ask once at the end.
std::string lineError(const ScriptStep& step, const std::string& why) {
    return "line " + std::to_string(step.line) + ": " + why;
}

/// The output file for a shot or tree step, creating the directory on first use.
std::string outputPath(const std::string& shots, const ScriptStep& step, const char* extension,
                       std::string& error) {
    // The caller tells failure by the error text, not by the empty path returned with it.
    if (shots.empty()) {
        error = lineError(step, "\"" + step.name + "\" needs --shots DIR");
        return {};
    }
    std::error_code ec;
    // A directory that already exists is no error here, so each shot or tree step can make this
    // call.
    std::filesystem::create_directories(shots, ec);
    if (ec) {
        error = lineError(step, "cannot create " + shots + ": " + ec.message());
        return {};
    }
    return (std::filesystem::path(shots) / (step.name + extension)).string();
}

} // namespace

FrameStatsWriter::FrameStatsWriter(const std::string& path) {
    // With no file and no failure noted, write does nothing and close reports success.
    if (path.empty())
        return;
    file_ = std::fopen(path.c_str(), "w");
    failed_ = file_ == nullptr;
}

FrameStatsWriter::~FrameStatsWriter() {
    close();
}

bool FrameStatsWriter::close() {
    if (file_) {
        failed_ = std::ferror(file_) != 0 || std::fclose(file_) != 0 || failed_;
        // Makes a second close harmless, such as the destructor's after an explicit one: it just
        // gives the same result again.
        file_ = nullptr;
    }
    return !failed_;
}

void FrameStatsWriter::write(long long frame, double seconds, double updateMs, double drawMs,
                             double presentMs, const engine::RenderStats& stats) {
    // After one failed line nothing more is written, so the flag cannot be reset by a later
    // success.
    if (!file_ || failed_)
        return;
    const double wall = std::chrono::duration<double>(Clock::now() - opened_).count();
    // The last three texts are all empty without a mark; with the mark "intro" they add
    // ,"mark":"intro" before the closing brace. The name is written without escaping, so it must
    // already be fit for JSON.
    failed_ =
        std::fprintf(file_,
                     "{\"frame\":%lld,\"t\":%.3f,\"update_ms\":%.3f,\"draw_ms\":%.3f,"
                     "\"present_ms\":%.3f,\"draws\":%d,\"texture_switches\":%d,\"quads\":%d,"
                     "\"wall\":%.3f%s%s%s}\n",
                     frame, seconds, updateMs, drawMs, presentMs, stats.draws,
                     stats.textureSwitches, stats.quads, wall, mark_.empty() ? "" : ",\"mark\":\"",
                     mark_.c_str(), mark_.empty() ? "" : "\"") < 0;
    // A mark labels one line only.
    mark_.clear();
}

std::string playScript(const ParsedScript& script, engine::Application& app, FramePump& pump,
                       const std::string& shots, const ScriptExpectations& expectations) {
    if (!script.error.empty())
        return script.error;
    for (const ScriptStep& step : script.steps) {
        if (pump.quitRequested())
            break;
        std::string error;
        switch (step.kind) {
        case ScriptStep::Kind::Touch:
            app.injectTouch(step.phase, {step.x, step.y}, step.touchId);
            break;
        case ScriptStep::Kind::Frames:
            // The pump is told how many ticks are left, so it is never asked to overrun the step:
            // of 10, if 4 ran, the next call allows 6. A frame that ran none is simply asked for
            // again.
            for (int ticks = 0; ticks < step.frames && !pump.quitRequested();)
                ticks += pump.frame(step.frames - ticks);
            break;
        case ScriptStep::Kind::Drag:
            // A frame follows each phase, limited to one tick so that several cannot pass between
            // two points of the drag.
            for (int k = 0; k < dragPhaseCount(step) && !pump.quitRequested(); ++k) {
                const ScriptStep phase = dragPhase(step, k);
                app.injectTouch(phase.phase, {phase.x, phase.y}, phase.touchId);
                pump.frame(1);
            }
            break;
        case ScriptStep::Kind::Back:
            app.injectBackKey();
            break;
        case ScriptStep::Kind::Background:
            app.enterBackground();
            break;
        case ScriptStep::Kind::Foreground:
            app.enterForeground();
            break;
        case ScriptStep::Kind::Shot: {
            const std::string path = outputPath(shots, step, ".png", error);
            if (!error.empty())
                return error;
            // Must come before readFrame, which would otherwise read a picture that may be older
            // than the current state.
            pump.prepareShot();
            engine::Renderer* renderer = app.renderer();
            const auto frame = renderer ? renderer->readFrame() : nullptr;
            // A missing renderer or an unreadable frame ends up here as well, with the same
            // message as a failed save.
            if (!frame || !engine::saveImagePng(*frame, path))
                return lineError(step, "cannot write " + path);
            break;
        }
        case ScriptStep::Kind::Tree: {
            const std::string path = outputPath(shots, step, ".json", error);
            if (!error.empty())
                return error;
            const std::string tree = app.treeJson() + "\n";
            if (!engine::writeWholeFile(path, tree.data(), tree.size()))
                return lineError(step, "cannot write " + path);
            break;
        }
        case ScriptStep::Kind::Mark:
            pump.mark(step.name);
            break;
        case ScriptStep::Kind::Expect:
            // Judged at the application's simulated time, so the result does not hang on how fast
            // the frames were run.
            if (const std::string found = expectations.check(step, app.timeSeconds());
                !found.empty())
                return lineError(step, step.text + ": " + found);
            break;
        }
    }
    return {};
}

} // namespace runner
