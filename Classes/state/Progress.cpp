// Keys in the store: "capital_N" and "small_N" (times letter N was traced to its end),
// "boards_G" (boards finished in game number G), "seen_N" (times the words of letter N were
// all heard) and "wrong_N" (wrong answers about letter N). A count is kept within
// 0 … kMostCount whatever the file says, so a hand-edited or damaged file cannot make a count
// wrap round or go negative.
#include "state/Progress.h"

#include "engine/Log.h"

#include <algorithm>

namespace {

constexpr int kListedAtMost = 3;

bool isLetter(int n) {
    return n >= 1 && n <= Progress::kLetters;
}

int oneMore(int count) {
    return std::min(count, Progress::kMostCount - 1) + 1;
}

std::string tracedKey(Game tracingGame, int n) {
    return engine::format(tracingGame == Game::AbcWriteSmall ? "small_%d" : "capital_%d", n);
}

std::string boardsKey(Game game) {
    return engine::format("boards_%d", static_cast<int>(game));
}

std::string seenKey(int n) {
    return engine::format("seen_%d", n);
}

std::string wrongKey(int n) {
    return engine::format("wrong_%d", n);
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
    write({{tracedKey(tracingGame, n), oneMore(timesTraced(tracingGame, n))},
           {boardsKey(tracingGame), oneMore(boardsFinished(tracingGame))}});
}

void Progress::boardFinished(Game game) {
    write({{boardsKey(game), oneMore(boardsFinished(game))}});
}

void Progress::letterSeen(int n) {
    if (isLetter(n))
        write({{seenKey(n), oneMore(timesSeen(n))}});
}

void Progress::wrongAnswer(int n) {
    if (isLetter(n)) {
        int& waiting = unwrittenWrongAnswers_[n];
        waiting = oneMore(waiting);
    }
}

void Progress::clear() {
    unwrittenWrongAnswers_.clear();
    store_.clear();
    engine::log("progress cleared");
}

bool Progress::flush() {
    return store_.flush();
}

int Progress::count(const std::string& key) {
    return std::clamp(store_.getInt(key), 0, kMostCount);
}

int Progress::timesTraced(Game tracingGame, int n) {
    return isLetter(n) ? count(tracedKey(tracingGame, n)) : 0;
}

int Progress::boardsFinished(Game game) {
    return count(boardsKey(game));
}

int Progress::timesSeen(int n) {
    return isLetter(n) ? count(seenKey(n)) : 0;
}

int Progress::wrongAnswers(int n) {
    if (!isLetter(n))
        return 0;
    const auto unwritten = unwrittenWrongAnswers_.find(n);
    const int waiting = unwritten == unwrittenWrongAnswers_.end() ? 0 : unwritten->second;
    return std::min(count(wrongKey(n)), kMostCount - waiting) + waiting;
}

void Progress::write(std::map<std::string, int> changes) {
    for (const auto& waiting : unwrittenWrongAnswers_)
        changes[wrongKey(waiting.first)] = wrongAnswers(waiting.first);
    unwrittenWrongAnswers_.clear();
    store_.setInts(changes); // a failed write warns once; the counts live on in memory
}

int Progress::gameCount(Game game, ProgressCount how) {
    if (how != ProgressCount::LettersSeen)
        return boardsFinished(game);
    int seen = 0;
    for (int n = 1; n <= kLetters; ++n)
        seen += timesSeen(n) > 0;
    return seen;
}

int Progress::lettersTraced() {
    int traced = 0;
    for (Game tracing : {Game::AbcWriteCapital, Game::AbcWriteSmall})
        for (int n = 1; n <= kLetters; ++n)
            traced += timesTraced(tracing, n) > 0;
    return traced;
}

std::vector<int> Progress::wrongMost() {
    std::vector<int> letters;
    for (int n = 1; n <= kLetters; ++n)
        if (wrongAnswers(n) > 0)
            letters.push_back(n);
    std::stable_sort(letters.begin(), letters.end(),
                     [this](int a, int b) { return wrongAnswers(a) > wrongAnswers(b); });
    if (letters.size() > size_t(kListedAtMost))
        letters.resize(kListedAtMost);
    return letters;
}
