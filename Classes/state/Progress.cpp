// Keys in the store: "capital_N" and "small_N" (times letter N was traced to its end),
// "boards_G" (boards finished in game number G) and "wrong_N" (wrong answers about letter N).
#include "state/Progress.h"

#include "engine/Log.h"

#include <algorithm>

namespace {

constexpr int kLetters = 26;
constexpr int kListedAtMost = 3;

bool isLetter(int n) {
    return n >= 1 && n <= kLetters;
}

std::string tracedKey(Game tracingGame, int n) {
    return engine::format(tracingGame == Game::AbcWriteSmall ? "small_%d" : "capital_%d", n);
}

std::string boardsKey(Game game) {
    return engine::format("boards_%d", static_cast<int>(game));
}

std::string wrongKey(int n) {
    return engine::format("wrong_%d", n);
}

char letterName(Game tracingGame, int n) {
    return static_cast<char>((tracingGame == Game::AbcWriteSmall ? 'a' : 'A') + n - 1);
}

struct Count {
    std::string name;
    int count;
};

// "A 5, m 3, B 2": the largest counts first, the earlier name first among equals.
std::string mostOf(std::vector<Count> counts) {
    std::stable_sort(counts.begin(), counts.end(),
                     [](const Count& a, const Count& b) { return a.count > b.count; });
    std::string text;
    for (size_t i = 0; i < counts.size() && i < size_t(kListedAtMost); ++i)
        text += (i ? ", " : "") + counts[i].name + " " + std::to_string(counts[i].count);
    return text.empty() ? "none yet" : text;
}

// The letters of one case not yet traced, runs of three or more as a range: "B D-Z".
std::string missingLetters(Progress& progress, Game tracingGame) {
    std::string text;
    for (int n = 1; n <= kLetters; ++n) {
        if (progress.timesTraced(tracingGame, n) > 0)
            continue;
        int last = n;
        while (last < kLetters && progress.timesTraced(tracingGame, last + 1) == 0)
            ++last;
        auto add = [&](int m) {
            text += (text.empty() ? "" : " ") + std::string(1, letterName(tracingGame, m));
        };
        if (last - n >= 2) {
            add(n);
            text += "-";
            text += letterName(tracingGame, last);
        } else {
            for (int m = n; m <= last; ++m)
                add(m);
        }
        n = last;
    }
    return text;
}

} // namespace

Progress& Progress::shared() {
    static Progress progress;
    return progress;
}

Progress::Progress() : store_("progress.json", engine::Settings::Writing::InBackground) {}

void Progress::keepOnDevice(bool onDevice) {
    unwrittenWrongAnswers_.clear();
    store_.setWriting(onDevice ? engine::Settings::Writing::InBackground
                               : engine::Settings::Writing::InMemory);
}

void Progress::letterTraced(Game tracingGame, int n) {
    if (!isLetter(n))
        return;
    write({{tracedKey(tracingGame, n), timesTraced(tracingGame, n) + 1},
           {boardsKey(tracingGame), boardsFinished(tracingGame) + 1}});
}

void Progress::boardFinished(Game game) {
    write({{boardsKey(game), boardsFinished(game) + 1}});
}

void Progress::wrongAnswer(int n) {
    if (isLetter(n))
        ++unwrittenWrongAnswers_[n];
}

void Progress::clear() {
    unwrittenWrongAnswers_.clear();
    store_.clear();
    engine::log("progress cleared");
}

int Progress::timesTraced(Game tracingGame, int n) {
    return isLetter(n) ? store_.getInt(tracedKey(tracingGame, n)) : 0;
}

int Progress::boardsFinished(Game game) {
    return store_.getInt(boardsKey(game));
}

int Progress::wrongAnswers(int n) {
    if (!isLetter(n))
        return 0;
    const auto unwritten = unwrittenWrongAnswers_.find(n);
    return store_.getInt(wrongKey(n)) +
           (unwritten == unwrittenWrongAnswers_.end() ? 0 : unwritten->second);
}

void Progress::write(std::map<std::string, int> changes) {
    for (const auto& [n, count] : unwrittenWrongAnswers_)
        changes[wrongKey(n)] = store_.getInt(wrongKey(n)) + count;
    unwrittenWrongAnswers_.clear();
    store_.setInts(changes); // a failed write warns once; the counts live on in memory
}

Progress::Summary Progress::summary(const char* (*gameName)(Game)) {
    int capitals = 0, smalls = 0;
    std::vector<Count> written, wrong;
    for (Game tracing : {Game::AbcWriteCapital, Game::AbcWriteSmall})
        for (int n = 1; n <= kLetters; ++n)
            if (const int times = timesTraced(tracing, n); times > 0) {
                ++(tracing == Game::AbcWriteCapital ? capitals : smalls);
                written.push_back({std::string(1, letterName(tracing, n)), times});
            }
    for (int n = 1; n <= kLetters; ++n)
        if (const int times = wrongAnswers(n); times > 0)
            wrong.push_back({std::string(1, letterName(Game::AbcWriteCapital, n)), times});

    std::string missing = missingLetters(*this, Game::AbcWriteCapital);
    const std::string missingSmall = missingLetters(*this, Game::AbcWriteSmall);
    missing += (missing.empty() || missingSmall.empty() ? "" : ", ") + missingSmall;

    std::string games;
    for (int g = 0; g < kGameCount; ++g)
        if (const int boards = boardsFinished(static_cast<Game>(g + 1)); boards > 0)
            games += (games.empty() ? "" : ", ") + std::string(gameName(static_cast<Game>(g + 1))) +
                     " " + std::to_string(boards);

    Summary s;
    s.traced = engine::format("Capitals %d of %d, small letters %d of %d", capitals, kLetters,
                              smalls, kLetters);
    s.writtenMost = "Written most: " + mostOf(written);
    s.notYet = "Not yet written: " + (missing.empty() ? std::string("none") : missing);
    s.gamesPlayed = "Games played: " + (games.empty() ? std::string("none yet") : games);
    s.wrongMost = "Wrong answers most: " + mostOf(wrong);
    return s;
}
