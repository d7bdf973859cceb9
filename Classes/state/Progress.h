// What the child has done, kept on the device between runs: which letters it traced to the
// end and how often, how many boards or questions each game saw finished, and which letters
// it answered wrongly in the letter games. The tracing pickers star the traced letters and
// the parents' page sums it all up. Nothing of it leaves the device.
#pragma once

#include "state/Game.h"

#include "engine/Settings.h"

#include <map>
#include <string>
#include <vector>

class Progress final {
public:
    /// The game's progress, in "progress.json" beside the settings, written in the background.
    static Progress& shared();

    /// Keeps the progress in memory only, starting from none (replays and tests), or again
    /// on the device (`onDevice`), read afresh from there.
    void keepOnDevice(bool onDevice);
    /// The store underneath (tests and tools: its folder, flush()).
    engine::Settings& store() { return store_; }

    /// `n` (1 … 26) was traced to its end in `tracingGame` (capital or small tracing): one
    /// more time traced and one more board of that game. Written at once, in the background.
    void letterTraced(Game tracingGame, int n);
    /// A board or question of `game` is done; written at once, in the background.
    void boardFinished(Game game);
    /// A wrong answer about letter `n` in a letter game. Kept in memory until the next letter
    /// or board is finished, so nothing is written during play.
    void wrongAnswer(int n);
    /// Forgets all progress, on the device too.
    void clear();

    /// Times `n` was traced to its end in `tracingGame`; 0 for a letter out of 1 … 26.
    int timesTraced(Game tracingGame, int n);
    /// Boards or questions of `game` finished.
    int boardsFinished(Game game);
    /// Wrong answers about `n`, those not yet written included.
    int wrongAnswers(int n);

    /// The parents' page's summary: the traced counts ("Capitals 12 of 26, small letters 8
    /// of 26"), the letters written most, those not yet, the games played and the letters
    /// answered wrongly most, one short line each. `gameName` says what a parent calls a game.
    struct Summary {
        std::string traced, writtenMost, notYet, gamesPlayed, wrongMost;
    };
    Summary summary(const char* (*gameName)(Game));

private:
    Progress();
    /// Writes the values of `changes` with the wrong answers still waiting.
    void write(std::map<std::string, int> changes);

    engine::Settings store_;
    std::map<int, int> unwrittenWrongAnswers_; // letter → wrong answers since the last write
};
