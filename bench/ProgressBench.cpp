// What a finished letter costs the frame that finishes it: the progress store hands its text
// to a writer thread, so the frame pays for building the text, not for the disk. The same write
// made before returning (file synced and renamed on the main thread) is measured beside it.
#include "state/Progress.h"

#include "engine/Settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string freshFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "ilvora-progress-bench-XXXXXX").string();
    return mkdtemp(pattern.data());
}

// One finished letter a frame, each written whole, on a store as full as a busy child makes it.
void writeEachFrame(benchmark::State& state, engine::Settings::Writing writing) {
    const std::string folder = freshFolder();
    {
        engine::Settings store("progress.json", writing);
        store.setDirectory(folder);
        for (int n = 1; n <= 26; ++n)
            store.setInts({{"capital_" + std::to_string(n), 9},
                           {"small_" + std::to_string(n), 9},
                           {"wrong_" + std::to_string(n), 3}});
        store.flush();
        int count = 0;
        for (auto _ : state)
            store.setInts({{"capital_1", ++count}, {"boards_1", count}});
        store.flush(); // after the timed loop
    }
    std::filesystem::remove_all(folder);
}

void BM_ProgressWriteInTheBackground(benchmark::State& state) {
    writeEachFrame(state, engine::Settings::Writing::InBackground);
}
BENCHMARK(BM_ProgressWriteInTheBackground)->Unit(benchmark::kMicrosecond);

void BM_ProgressWriteBeforeReturning(benchmark::State& state) {
    writeEachFrame(state, engine::Settings::Writing::BeforeReturning);
}
BENCHMARK(BM_ProgressWriteBeforeReturning)->Unit(benchmark::kMicrosecond);

// The game's own call, as the tracing scene makes it when a letter is done.
void BM_LetterTracedOnTheDevice(benchmark::State& state) {
    const std::string folder = freshFolder();
    Progress& progress = Progress::shared();
    progress.store().setDirectory(folder);
    progress.keepOnDevice(true);
    int n = 0;
    for (auto _ : state)
        progress.letterTraced(Game::AbcWriteCapital, n++ % 26 + 1);
    progress.store().flush();
    progress.keepOnDevice(false);
    progress.store().setDirectory("");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LetterTracedOnTheDevice)->Unit(benchmark::kMicrosecond);

} // namespace
