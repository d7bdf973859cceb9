// The connect board played with touches over the asset kit: the boards it deals, joins in
// both directions, the wrong releases, the pick lock, and the end of a board.
#include "KitScreens.h"

#include "games/connect/ConnectLetters.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "state/GameState.h"
#include "state/Progress.h"

#include "engine/Random.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

using engine::TouchPhase;
using engine::Vec2;

// Plays the connect screen with injected touches, then checks the cards, the drag line and the log
// of sounds. A test opens a scene through openBoard, which sets the shared OneTimeSoundCall, then
// reads where the cards stand and sends touches there. board() casts whatever screen is current,
// so it follows along when the next button brings a new board, and throws std::bad_cast if another
// kind of screen is up. Picks are locked for a moment after one is taken, so tests that pick again
// let that lock run out first.
struct Connect : gametest::KitScreens {
    ConnectLetters& board() const { return dynamic_cast<ConnectLetters&>(screen()); }

    ConnectLetters& openBoard(bool introduced = true) {
        // The flag has to be set before the scene is created: with false the board speaks its
        // introduction, with true it leaves it out.
        OneTimeSoundCall = introduced;
        open(&ConnectLetters::createScene);
        seconds(1); // the letters have popped in
        return board();
    }
    /// Down on `from`, a move halfway, then a move and the release on `to`.
    void drag(Vec2 from, Vec2 to) {
        down(from);
        move((from + to) * 0.5f);
        move(to);
        up(to);
    }
    static Vec2 on(const engine::Node& card) { return centreOf(card); }
    void join(int pair) {
        drag(on(board().capital(pair)), on(board().small(pair)));
        seconds(0.4); // past the pick lock
    }
    // A card counts as free at full opacity, 255. A single card of the eight below that makes the
    // answer false.
    bool allFree() const {
        for (int j = 0; j < ConnectLetters::kPairs; ++j)
            if (board().capital(j).opacity() != 255 || board().small(j).opacity() != 255)
                return false;
        return true;
    }
    static size_t wrongReleases() { return plays("wrong_tap.mp3"); }
};

TEST_F(Connect, EveryBoardHasFourDistinctLettersAndEachRowItsOwnOrder) {
    std::set<int> capitalSlotsOfFirstPair;
    int rowsOrderedAlike = 0;
    const int boards = 40;
    for (int b = 0; b < boards; ++b) {
        engine::seedRandom(100 + b);
        ConnectLetters& c = openBoard();
        std::set<int> letters, capitalXs, smallXs;
        bool alike = true;
        for (int j = 0; j < ConnectLetters::kPairs; ++j) {
            letters.insert(c.letterOf(j));
            EXPECT_GE(c.letterOf(j), 1);
            EXPECT_LE(c.letterOf(j), 26);
            // The x positions are cut to whole numbers so they can serve as set keys. Two cards
            // sharing a slot would collapse into one entry and leave fewer than four.
            capitalXs.insert(static_cast<int>(c.capital(j).position().x));
            smallXs.insert(static_cast<int>(c.small(j).position().x));
            // Stays true only if all four pairs stand capital above small in the same column; one
            // pair out of line clears it for this board.
            alike = alike && c.capital(j).position().x == c.small(j).position().x;
            // Both cards of a pair name its letter.
            EXPECT_EQ(c.capital(j).name(), std::to_string(c.letterOf(j)));
            // The small card's tag is the pair's number counted from 1, so pair 0 has tag 1,
            // whatever its letter is.
            EXPECT_EQ(c.small(j).tag(), j + 1);
        }
        EXPECT_EQ(letters.size(), 4u);
        EXPECT_EQ(capitalXs.size(), 4u) << "one card per slot";
        EXPECT_EQ(smallXs.size(), 4u);
        capitalSlotsOfFirstPair.insert(static_cast<int>(c.capital(0).position().x));
        rowsOrderedAlike += alike;
    }
    // Over the 40 seeded boards the first pair's capital must have stood in each of the four
    // slots, which a deal that kept it in place would fail.
    EXPECT_EQ(capitalSlotsOfFirstPair.size(), 4u);
    // Independent orders agree one time in 24.
    EXPECT_LT(rowsOrderedAlike, boards / 4);
}

TEST_F(Connect, APairJoinsFromEitherEndAndLeavesItsLineOnTheBoard) {
    for (const bool fromSmall : {false, true}) {
        SCOPED_TRACE(fromSmall ? "small to capital" : "capital to small");
        ConnectLetters& c = openBoard();
        const Vec2 from = on(fromSmall ? c.small(2) : c.capital(2));
        const Vec2 to = on(fromSmall ? c.capital(2) : c.small(2));
        down(from);
        EXPECT_EQ(plays(std::to_string(c.letterOf(2)) + "_1_Cap.mp3"), 1u);
        EXPECT_TRUE(c.line().isVisible());
        move(to);
        // Read before the release, because the dragged line is hidden by then and the line left
        // behind must match these values. A finger 301 points from the start gives a stretch of
        // 0.5.
        const float rotation = c.line().rotation(), stretch = c.line().scaleX();
        // From the start to the finger: 602 points at x-scale 1, in the layer's own space.
        EXPECT_NEAR(stretch * 602, c.convertToNodeSpace(from).distance(c.convertToNodeSpace(to)),
                    0.5);
        up(to);

        EXPECT_TRUE(c.isJoined(2));
        EXPECT_EQ(c.joinedCount(), 1);
        EXPECT_EQ(plays("right_tap.mp3"), 1u);
        EXPECT_EQ(wrongReleases(), 0u);
        EXPECT_FALSE(c.line().isVisible());
        EXPECT_EQ(c.capital(2).fileName(), "connected_bg.png");
        EXPECT_EQ(c.small(2).fileName(), "connected_bg.png");
        engine::Node* left = nullptr;
        // The line left behind is found by its file name among the layer's children. The drag line
        // is ruled out by address, so it cannot be taken for the joined one.
        for (const engine::NodePtr& child : c.children())
            if (child.get() != &c.line() && child->fileName().rfind("connect_lines_", 0) == 0)
                left = child.get();
        ASSERT_NE(left, nullptr) << "the joined line stays";
        // The line starts where the drag began, so it hangs from the small card when the pair was
        // joined from that end.
        EXPECT_EQ(left->position(), c.convertToNodeSpace(from));
        EXPECT_FLOAT_EQ(left->rotation(), rotation);
        EXPECT_FLOAT_EQ(left->scaleX(), stretch);
        EXPECT_LT(left->localZOrder(), c.capital(0).localZOrder()) << "under the cards";

        // A joined card can no longer be picked.
        seconds(0.4);
        // The 0.4 s wait rules out the pick lock as the reason for the silence: the count stays at
        // 1 because the card is joined.
        tap(on(c.capital(2)));
        EXPECT_EQ(plays(std::to_string(c.letterOf(2)) + "_1_Cap.mp3"), 1u);
    }
}

TEST_F(Connect, AReleaseAnywhereButOnThePartnerIsWrongAndPutsEverythingBack) {
    struct Case {
        const char* name;
        std::function<Vec2(const ConnectLetters&)> from, to;
    };
    const Case cases[] = {
        {"same row", [](const ConnectLetters& c) { return on(c.capital(0)); },
         [](const ConnectLetters& c) { return on(c.capital(1)); }},
        {"another pair", [](const ConnectLetters& c) { return on(c.small(0)); },
         [](const ConnectLetters& c) { return on(c.capital(3)); }},
        {"from empty space",
         [](const ConnectLetters&) {
             return Vec2{512, 384};
         },
         [](const ConnectLetters& c) { return on(c.small(1)); }},
    };
    // Wrong answers noted for any letter: one per drag from a card, none from empty space.
    auto wrongAnswers = [] {
        int count = 0;
        for (int n = 1; n <= 26; ++n)
            count += Progress::shared().wrongAnswers(n);
        return count;
    };
    for (const Case& w : cases) {
        SCOPED_TRACE(w.name);
        ConnectLetters& c = openBoard();
        const int noted = wrongAnswers();
        drag(w.from(c), w.to(c));
        EXPECT_EQ(wrongReleases(), 1u);
        EXPECT_EQ(wrongAnswers() - noted, std::string(w.name) == "from empty space" ? 0 : 1);
        ASSERT_EQ(negatives(), 1u);
        double grumbledAt = -1;
        for (int n = 1; n <= kNegativeClipCount; ++n)
            grumbledAt = std::max(grumbledAt, timeOf("effect", {{"file", negativeClip(n)}}));
        EXPECT_EQ(grumbledAt, timeOf("effect", {{"file", "wrong_tap.mp3"}}))
            << "at the same moment";
        EXPECT_EQ(c.guideFigure().current(0)->name, "no");
        EXPECT_EQ(c.joinedCount(), 0);
        EXPECT_FALSE(c.line().isVisible());
        seconds(gametest::kFrame);
        EXPECT_TRUE(allFree());

        // The board plays on: the right drag still joins.
        seconds(0.4);
        join(0);
        EXPECT_TRUE(c.isJoined(0));
    }
}

TEST_F(Connect, ADragTheSystemCancelsLeavesNoLineBehind) {
    ConnectLetters& c = openBoard();
    down(on(c.capital(1)));
    move(on(c.small(2)));
    // The cancel comes over the partner of the picked card. Handled as an ordinary release it
    // would join pair 1, so zero joins and zero wrong releases show that it takes a path of its
    // own.
    app->injectTouch(TouchPhase::Cancelled, on(c.small(1)));
    app->tick();
    seconds(gametest::kFrame);
    EXPECT_FALSE(c.line().isVisible());
    EXPECT_TRUE(allFree());
    EXPECT_EQ(c.joinedCount(), 0);
    EXPECT_EQ(wrongReleases(), 0u);
}

TEST_F(Connect, ATapOnACardOnlySaysItsLetterAndASecondPickWithinTheLockIsIgnored) {
    ConnectLetters& c = openBoard();
    tap(on(c.capital(1)));
    EXPECT_EQ(plays(std::to_string(c.letterOf(1)) + "_1_Cap.mp3"), 1u);
    EXPECT_EQ(wrongReleases(), 0u);
    EXPECT_EQ(plays("right_tap.mp3"), 0u);
    seconds(gametest::kFrame);
    EXPECT_TRUE(allFree());

    seconds(0.4);
    // Finger 0 stays down to the end of the test, so the later pick by finger 1 shows that time
    // alone frees the pick, not the first finger lifting.
    down(on(c.capital(0)), 0);
    seconds(0.2);
    down(on(c.small(3)), 1); // a second finger inside 0.3 s
    EXPECT_EQ(plays(std::to_string(c.letterOf(3)) + "_1_Cap.mp3"), 0u);
    EXPECT_EQ(c.small(3).opacity(), 255);
    up(on(c.small(3)), 1);
    seconds(0.2);
    // Now 0.4 s after the first pick but only 0.2 s after the refused one. It is accepted, so a
    // refused touch does not start the lock again.
    down(on(c.small(3)), 1); // and after it
    EXPECT_EQ(plays(std::to_string(c.letterOf(3)) + "_1_Cap.mp3"), 1u);
}

TEST_F(Connect, TheFourthJoinEndsTheBoardAndOnlyNextActsThenANewBoardWithoutTheIntro) {
    ConnectLetters& c = openBoard(false);
    EXPECT_EQ(plays("Hello friends Can you help me to connect capital alphabet with small "
                    "alphabet.mp3"),
              1u);
    const auto overlay = Close5.lock();
    ASSERT_TRUE(overlay);
    for (int j = 0; j < 3; ++j)
        join(j);
    EXPECT_EQ(overlay->scale(), 1);
    drag(on(c.small(3)), on(c.capital(3)));
    const double done = now();
    EXPECT_EQ(overlay->scale(), 0) << "the leave control goes at once";
    EXPECT_EQ(c.guideFigure().localZOrder(), 9999);
    EXPECT_EQ(plays("particle.mp3"), 1u);

    // Until the panel is in, the next button's place does nothing.
    tap(c.convertToWorldSpace({931 + 88, 73}));
    EXPECT_EQ(plays("btn.mp3"), 0u);
    seconds(2 - (now() - done) - 0.05);
    EXPECT_EQ(c.panel().position().x, 11111);
    EXPECT_EQ(plays("task_complete.mp3"), 0u);
    seconds(0.1);
    EXPECT_EQ(c.panel().position(), (Vec2{0, 0}));
    EXPECT_EQ(plays("task_complete.mp3"), 1u);
    seconds(1);
    EXPECT_EQ(find("effect", {{"file", "Alphabet_write_completion.mp3"}}).size(), 1u);

    // Cards say nothing any more.
    const size_t letterClips = find("effect", {{"file", "_1_Cap.mp3"}}).size();
    tap(on(c.capital(0)));
    EXPECT_EQ(find("effect", {{"file", "_1_Cap.mp3"}}).size(), letterClips);

    std::set<int> before;
    for (int j = 0; j < ConnectLetters::kPairs; ++j)
        before.insert(c.letterOf(j));
    engine::EventLog::shared().clearCaptured();
    tap(on(c.panel().button()));
    tap(on(c.panel().button())); // a second press while the first is busy
    EXPECT_EQ(plays("btn.mp3"), 1u);
    seconds(1);
    EXPECT_EQ(screenName(), "ConnectLetters");
    ConnectLetters& fresh = board();
    ASSERT_NE(&fresh, &c);
    std::set<int> after;
    for (int j = 0; j < ConnectLetters::kPairs; ++j)
        after.insert(fresh.letterOf(j));
    EXPECT_NE(before, after);
    EXPECT_EQ(effectsNamed("Hello friends").size(), 0u);
    EXPECT_EQ(fresh.joinedCount(), 0);
}

// A join takes a drag from one card that ends on its partner. A tap on one card, or a card
// picked in the frame its drag was reset (a finger's cancel and new down together; one finger
// lifting as another lands), once let the card's own release count as reaching its partner;
// a second finger's release on the partner ended the first finger's drag.
TEST_F(Connect, OnlyADragFromACardToItsPartnerJoins) {
    struct Case {
        const char* name;
        std::function<void(Connect&, ConnectLetters&)> play;
    };
    auto together = [](Connect& t, std::initializer_list<std::pair<TouchPhase, int>> phases,
                       Vec2 at) {
        for (const auto& [phase, id] : phases)
            t.app->injectTouch(phase, at, id);
        t.app->tick();
    };
    const Case cases[] = {
        {"a tap on one card", [](Connect& t, ConnectLetters& c) { t.tap(on(c.capital(0))); }},
        {"one finger drawing from a card cancelled and down on another in one frame",
         [&](Connect& t, ConnectLetters& c) {
             t.down(on(c.capital(1)));
             t.seconds(0.4);
             t.app->injectTouch(TouchPhase::Cancelled, on(c.capital(1)), 0);
             together(t, {{TouchPhase::Began, 0}}, on(c.capital(0)));
             t.up(on(c.capital(0)));
         }},
        {"one finger down again on a card without its up, in one frame",
         [&](Connect& t, ConnectLetters& c) {
             t.down({512, 384});
             t.seconds(0.4);
             together(t, {{TouchPhase::Cancelled, 0}, {TouchPhase::Began, 0}}, on(c.capital(0)));
             t.up(on(c.capital(0)));
         }},
        {"one finger lifts off empty space as another lands on a card",
         [&](Connect& t, ConnectLetters& c) {
             t.down({512, 384}, 1);
             t.seconds(0.4);
             t.app->injectTouch(TouchPhase::Ended, {512, 384}, 1);
             together(t, {{TouchPhase::Began, 0}}, on(c.capital(0)));
             t.up(on(c.capital(0)));
         }},
        {"another finger taps the partner during a drag",
         [](Connect& t, ConnectLetters& c) {
             t.down(on(c.capital(0)), 0);
             t.move(on(c.capital(0)) + Vec2{0, -40}, 0);
             t.down(on(c.small(0)), 1);
             t.up(on(c.small(0)), 1);
             t.up(on(c.capital(0)) + Vec2{0, -40}, 0);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ConnectLetters& c = openBoard();
        k.play(*this, c);
        seconds(0.5);
        EXPECT_EQ(c.joinedCount(), 0);
        EXPECT_EQ(plays("right_tap.mp3"), 0u);
        EXPECT_TRUE(allFree());
    }
}

// The joined line runs from where the drag began to where it ended on the partner, whatever
// a second finger did meanwhile; a drag from empty space after the join blames no letter.
TEST_F(Connect, TheJoinedLineRunsBetweenTheTwoCardsAndASecondFingerCannotBendIt) {
    ConnectLetters& c = openBoard();
    const Vec2 from = on(c.capital(2)), to = on(c.small(2));
    down(from, 0);
    move((from + to) * 0.5f, 0);
    down({20, 20}, 1);
    move({1000, 20}, 1);
    const float rotation = c.line().rotation(), length = c.line().scaleX();
    move({20, 700}, 1);
    EXPECT_EQ(c.line().rotation(), rotation) << "the second finger bent the line";
    EXPECT_EQ(c.line().scaleX(), length);
    up({20, 700}, 1);
    EXPECT_TRUE(c.line().isVisible()) << "the second finger ended the drag";
    move(to, 0);
    move({from.x, 100}, 0); // the last move is off the card; the release comes back onto it
    up(to, 0);
    ASSERT_TRUE(c.isJoined(2));

    const engine::Sprite* joined = nullptr;
    for (const engine::NodePtr& child : c.children())
        if (child->fileName() == "connect_lines_1.png" && child.get() != &c.line())
            joined = dynamic_cast<const engine::Sprite*>(child.get());
    ASSERT_TRUE(joined);
    const engine::Size size = joined->contentSize();
    const Vec2 start = joined->convertToWorldSpace({0, size.height / 2});
    const Vec2 end = joined->convertToWorldSpace({size.width, size.height / 2});
    EXPECT_LT(start.distance(from), 2);
    EXPECT_LT(end.distance(to), 2);

    seconds(0.4);
    const int noted = Progress::shared().wrongAnswers(c.letterOf(2));
    drag({512, 384}, on(c.capital(0)));
    EXPECT_EQ(Progress::shared().wrongAnswers(c.letterOf(2)), noted);
}

} // namespace
