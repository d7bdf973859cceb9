// What the child has done, kept on the device between runs: which letters it traced to the
// end and how often, how many boards or rides each game saw finished, which letters' words it
// heard in alphabet pictures, and which letters it answered wrongly in the letter games. The
// tracing pickers star the traced letters and the parents' progress page shows it all.
// Nothing of it leaves the device.
#pragma once

#include "state/Game.h"

#include "engine/Settings.h"

#include <map>
#include <string>
#include <vector>

class Progress final {
public:
    /// Every count stops here instead of wrapping round; a count read below 0 reads as 0.
    static constexpr int kMostCount = 1000000;
    /// The letters a game counting letters can reach (26).
    static constexpr int kLetters = 26;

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
    /// A board, question or ride of `game` is done; written at once, in the background.
    void boardFinished(Game game);
    /// All three words of letter `n` were heard in alphabet pictures; written at once.
    void letterSeen(int n);
    /// A wrong answer about letter `n` in a letter game. Kept in memory until the next letter
    /// or board is finished, so nothing is written during play.
    void wrongAnswer(int n);
    /// Forgets all progress, on the device too.
    void clear();
    /// Waits until every count handed to the writer is on the device (going to the
    /// background, where the system may end the process). False when the store cannot be
    /// written; it warns once a run and the counts live on in memory.
    bool flush();

    /// Times `n` was traced to its end in `tracingGame`; 0 for a letter out of 1 … 26.
    int timesTraced(Game tracingGame, int n);
    /// Boards or questions of `game` finished.
    int boardsFinished(Game game);
    /// Times the three words of letter `n` were all heard.
    int timesSeen(int n);
    /// Wrong answers about `n`, those not yet written included.
    int wrongAnswers(int n);

    /// What the progress page shows for `game`, counted `how` its row of the table of games
    /// says: boards finished, or the letters seen (0 … 26).
    int gameCount(Game game, ProgressCount how);
    /// Letters traced at least once, capitals and small letters together (0 … 52).
    int lettersTraced();
    /// The letters answered wrongly most (at most three, most first, the earlier letter first
    /// among equals); letters never answered wrongly are not listed.
    std::vector<int> wrongMost();

private:
    Progress();
    /// A count as stored, within 0 … kMostCount.
    int count(const std::string& key);
    /// Writes the values of `changes` with the wrong answers still waiting.
    void write(std::map<std::string, int> changes);

    engine::Settings store_;
    std::map<int, int> unwrittenWrongAnswers_; // letter → wrong answers since the last write
};
