// Memory cards played with taps over the asset kit: the deal, the preview that refuses every
// touch, one card per touch, the pair lock, a pair, a wrong pair turning back, the win and the
// next deal, and a seed that replays the same game.
#include "KitScreens.h"

#include "games/memory/CardMatch.h"
#include "kit/CloseClass.h"
#include "kit/EndPanel.h"
#include "state/GameState.h"
#include "state/LetterTables.h"

#include "engine/EventLog.h"
#include "engine/Random.h"

#include <map>
#include <set>
#include <utility>

namespace {

using engine::Vec2;

// Plays the card game by tapping at card positions and checks its rules against visible faces,
// opacities and the log of sounds. The helpers work out matching and differing cards from the
// letters the board reports, so the tests hold for whatever deal comes up. A test that wants its
// touches accepted opens the board and then waits out the preview, because until that ends a tap
// is refused. Time moves only as the tests advance it, so each wait is chosen to land before or
// after a change.
struct MemoryCards : gametest::KitScreens {
    // Looks the board up afresh on each call, so it follows the game to a newly dealt board. The
    // reference cast throws if another kind of screen is running.
    CardMatch& board() const { return dynamic_cast<CardMatch&>(screen()); }
    void openBoard() { open(&CardMatch::createScene); }
    // Aims at the face even while the back is showing; the two share one position, which the deal
    // test checks.
    void tapCard(int card) { tap(centreOf(board().face(card))); }
    /// The other card showing `card`'s letter.
    int partnerOf(int card) const {
        // Cards count from 1, which leaves 0 free to mean that no such card was found.
        for (int other = 1; other <= CardMatch::kCards; ++other)
            if (other != card && board().letterOf(other) == board().letterOf(card))
                return other;
        return 0;
    }
    /// A card whose letter differs from `card`'s.
    int strangerTo(int card) const {
        for (int other = 1; other <= CardMatch::kCards; ++other)
            if (board().letterOf(other) != board().letterOf(card))
                return other;
        return 0;
    }
    /// Past the preview and the cards' turn (a card halfway through it is too thin to hit).
    void pastPreview() { seconds(CardMatch::kPreviewSeconds + 0.4); }
    static std::string letterName(int letter) { return std::to_string(letter) + "_1_Cap.mp3"; }
};

TEST_F(MemoryCards, EveryDealHoldsSixLettersOnTwoCardsEachAndOneCardPerCell) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        // Seeding has to come before the board opens, so that the deal draws from this seed.
        engine::seedRandom(seed);
        openBoard();
        std::map<int, int> cardsOfLetter;
        // Two cards in one cell would collapse into a single entry, so fewer than 12 entries
        // reveals an overlap.
        std::set<std::pair<float, float>> cells;
        for (int card = 1; card <= CardMatch::kCards; ++card) {
            const CardMatch& b = board();
            ++cardsOfLetter[b.letterOf(card)];
            EXPECT_EQ(b.back(card).tag(), b.letterOf(card));
            EXPECT_EQ(b.face(card).fileName(),
                      "memory_card_" + std::to_string(b.letterOf(card)) + ".png");
            EXPECT_EQ(b.face(card).position(), b.back(card).position());
            cells.insert({b.face(card).position().x, b.face(card).position().y});
        }
        EXPECT_EQ(cardsOfLetter.size(), 6u);
        for (const auto& [letter, count] : cardsOfLetter) {
            EXPECT_GE(letter, 1);
            EXPECT_LE(letter, 26);
            EXPECT_EQ(count, 2) << "letter " << letter;
        }
        EXPECT_EQ(cells.size(), 12u);
    }
}

TEST_F(MemoryCards, ThePreviewShowsEveryFaceAndRefusesEveryTouch) {
    openBoard();
    seconds(1);
    for (int card = 1; card <= CardMatch::kCards; ++card) {
        EXPECT_TRUE(board().face(card).isVisible());
        EXPECT_FALSE(board().back(card).isVisible());
    }
    // A face shown by the preview still has the closed opacity: visibility alone doesn't make a
    // card open.
    tapCard(1);
    EXPECT_EQ(plays("btn.mp3"), 0u);
    EXPECT_EQ(board().face(1).opacity(), CardMatch::kClosed);

    // With the second already spent this reaches the full preview time. The preview flag drops
    // first; the cards need the further 0.4 s to finish turning.
    seconds(CardMatch::kPreviewSeconds - 1);
    EXPECT_FALSE(board().isInPreview());
    seconds(0.4);
    for (int card = 1; card <= CardMatch::kCards; ++card) {
        EXPECT_FALSE(board().face(card).isVisible());
        EXPECT_TRUE(board().back(card).isVisible());
    }
}

// One touch opens one card; the same card, an open card or any card during the lock opens
// nothing and plays nothing. A wrong pair turns down after 1 s and opens again after 1.1 s.
TEST_F(MemoryCards, WrongPairLocksTheBoardThenTurnsBack) {
    openBoard();
    pastPreview();
    const int first = 1, second = strangerTo(1);
    // This card must be neither of the two tapped and must not match the first. It may well be the
    // partner of the second, which makes no difference to a locked board.
    const int third = [&] {
        for (int c = 2; c <= CardMatch::kCards; ++c)
            if (c != second && board().letterOf(c) != board().letterOf(first))
                return c;
        return 0;
    }();
    tapCard(first);
    EXPECT_EQ(board().face(first).opacity(), CardMatch::kOpen);
    EXPECT_EQ(plays(letterName(board().letterOf(first))), 1u);
    tapCard(first);
    // The count of one belongs to the first tap; the repeated tap on the open card added nothing.
    EXPECT_EQ(plays("btn.mp3"), 1u);

    tapCard(second);
    EXPECT_TRUE(board().isPairLocked());
    // Both opacities fall back to closed as soon as the wrong pair is known, well before the backs
    // come round, so opacity can't be used to tell whether the cards have turned.
    EXPECT_EQ(board().face(first).opacity(), CardMatch::kClosed);
    EXPECT_EQ(board().face(second).opacity(), CardMatch::kClosed);
    // Counting every played effect, whatever its clip, catches any sound the refused tap might
    // make.
    const size_t effectsSoFar = find("effect", {{"op", "play"}}).size();
    tapCard(third);
    EXPECT_EQ(find("effect", {{"op", "play"}}).size(), effectsSoFar);
    EXPECT_EQ(board().face(third).opacity(), CardMatch::kClosed);

    seconds(0.3);
    EXPECT_EQ(effectsNamed("Negative_sound_").size(), 1u);
    EXPECT_FALSE(find("anim", {{"name", "no"}}).empty());
    // 0.3 + 0.7 puts this about 1 s after the second card: the back is visible but its scale has
    // not yet reached -1, so the turn is still under way.
    seconds(0.7); // FlipCard has begun turning them down; the lock still holds
    EXPECT_TRUE(board().back(first).isVisible());
    EXPECT_GT(board().back(first).scaleX(), -1.0f);
    tapCard(first);
    EXPECT_EQ(board().face(first).opacity(), CardMatch::kClosed);
    // About 1.3 s after the second card, beyond the 1.1 s at which the lock ends.
    seconds(0.3);
    EXPECT_FALSE(board().isPairLocked());
    EXPECT_FALSE(board().face(first).isVisible());
    tapCard(first);
    EXPECT_EQ(board().face(first).opacity(), CardMatch::kOpen);
}

TEST_F(MemoryCards, APairIsPraisedSaysItsWordAndItsBacksLeave) {
    openBoard();
    pastPreview();
    const int first = 1, second = partnerOf(1);
    const int letter = board().letterOf(first);
    tapCard(first);
    tapCard(second);
    EXPECT_EQ(board().pairsFound(), 1);
    EXPECT_EQ(effectsNamed("Correct_match_").size(), 1u);
    EXPECT_EQ(plays("particle.mp3"), 2u);
    seconds(2.5);
    // The word's number comes from the letter's entry in arrSound: letter 3 with an entry of 2
    // would give "3_2_touchlater.mp3".
    const std::string word =
        std::to_string(letter) + "_" + std::to_string(arrSound[letter]) + "_touchlater.mp3";
    EXPECT_EQ(plays(word), 1u);
    for (int card : {first, second}) {
        // The backs of a found pair are moved far outside the screen, while the faces stay in
        // place and keep the open opacity.
        EXPECT_GT(board().back(card).position().x, 10000);
        EXPECT_EQ(board().face(card).opacity(), CardMatch::kOpen);
        EXPECT_TRUE(board().face(card).isVisible());
    }
    const size_t buttonClips = plays("btn.mp3");
    tapCard(first);
    EXPECT_EQ(plays("btn.mp3"), buttonClips);
}

TEST_F(MemoryCards, SixPairsBringTheEndPanelAndItsButtonDealsAgain) {
    openBoard();
    pastPreview();
    std::set<int> done;
    for (int card = 1; card <= CardMatch::kCards; ++card) {
        if (done.count(card))
            continue;
        const int partner = partnerOf(card);
        // Both cards go in together, so the loop skips the partner later and plays six pairs from
        // twelve cards.
        done.insert({card, partner});
        tapCard(card);
        tapCard(partner);
        // The next pair's first tap would be refused if it came before the lock had run out.
        seconds(CardMatch::kPairLockSeconds);
    }
    EXPECT_EQ(board().pairsFound(), 6);
    EXPECT_EQ(Close1.lock()->scaleX(), 0);
    EXPECT_FALSE(board().endPanel().isIn());
    // Where the next button comes in takes no tap before it is there.
    const engine::Node* before = &screen();
    // The button's position is relative to the panel, so it is converted into the world
    // coordinates that a tap uses. The same point serves for the early tap and the real one.
    const Vec2 next = board().convertToWorldSpace(board().endPanel().button().position());
    tap(next);
    seconds(1);
    EXPECT_EQ(&screen(), before);
    seconds(3);
    EXPECT_TRUE(board().endPanel().isIn());
    EXPECT_FALSE(find("effect", {{"file", "Alphabet_write_completion.mp3"}}).empty());

    tap(next);
    seconds(1);
    // The screen's address shows that a new board was dealt; its name is the same before and
    // after.
    EXPECT_NE(&screen(), before);
    EXPECT_EQ(screenName(), "CardMatch");
    EXPECT_TRUE(board().isInPreview());
}

TEST_F(MemoryCards, TheSameSeedPlaysTheSameGame) {
    // Taps come 0.6 s apart without regard to the deal, so after a wrong pair some fall inside the
    // lock. Refused touches are thereby part of the replay too.
    auto play = [this] {
        pastPreview();
        for (int card = 1; card <= CardMatch::kCards; ++card) {
            tapCard(card);
            seconds(0.6);
        }
        seconds(6);
    };
    const std::vector<std::string> first = replayedLog(&CardMatch::createScene, 77, play);
    const std::vector<std::string> second = replayedLog(&CardMatch::createScene, 77, play);
    EXPECT_EQ(first, second);
    // Two empty logs would also be equal, so this makes sure that a real game was recorded.
    EXPECT_GT(first.size(), 50u);
}

} // namespace
