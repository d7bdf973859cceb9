// The balloons of the two balloon games: a coloured balloon carrying a capital letter, how it
// bursts, and the panel with the letter's word that both games end on. A balloon keeps its colour
// in its tag and its letter's number in its name, so a tap needs nothing else to be judged.
#pragma once

#include "kit/EndPanel.h"

#include "engine/Node.h"
#include "engine/Sprite.h"

#include <cstddef>
#include <memory>
#include <vector>

inline constexpr int kBalloonColours = 6;
/// Frames of a balloon's picture: 1 whole, 2 … 6 bursting.
inline constexpr int kBalloonFrames = 6;
/// A balloon's opacity once it has been popped; only balloons at 255 answer taps.
inline constexpr std::uint8_t kPoppedOpacity = 254;

/// Adds to `layer` at `position`, z-order 0, balloon "baloon_%d_1.png" of `colour` (1 … 6,
/// also its tag) scaled by `scale`, named after `letter` (1 … 26), with the letter's picture
/// "balloon_capital_%d.png" at its centre, scaled by `scale` as well.
std::shared_ptr<engine::Sprite> createBalloon(engine::Node& layer, int colour, int letter,
                                              engine::Vec2 position, float scale);
/// The number of the letter the balloon carries.
int balloonLetter(const engine::Node& balloon);
/// Gives the balloon another letter: its name and the picture it carries.
void setBalloonLetter(engine::Sprite& balloon, int letter);
/// The balloon a touch at `location` (design points, on screen) lands on: the top one in
/// drawing order, of those shown, whose painted pixels hold it, as the child sees it. It
/// answers only while it shows opacity 255 and runs exactly `restingActions` actions (what it
/// runs while nothing happens to it), so a tap on a bursting balloon reaches none below it.
/// Null when none answers.
engine::Sprite* balloonAt(const std::vector<engine::Sprite*>& balloons, engine::Vec2 location,
                          std::size_t restingActions);
template <class Balloons>
engine::Sprite* balloonAt(const Balloons& balloons, engine::Vec2 location,
                          std::size_t restingActions) {
    std::vector<engine::Sprite*> all;
    for (const auto& balloon : balloons)
        all.push_back(balloon.get());
    return balloonAt(all, location, restingActions);
}
/// Wrong taps noted as the child makes them: a burst of taps on one wrong balloon, each less
/// than kBurstSeconds after the one before, is one wrong answer, not ten.
class WrongTaps final {
public:
    static constexpr double kBurstSeconds = 1.5;
    /// Whether a wrong tap on `balloon` at `nowSeconds` (the director's clock) is a new wrong
    /// answer.
    bool isNewAnswer(const engine::Node& balloon, double nowSeconds);

private:
    const engine::Node* last = nullptr;
    double lastSeconds = 0;
};

/// The burst: the letter goes, the balloon plays its bursting frames (0.1 s each), then
/// hides and shrinks to nothing; a burst sound drawn from "Ballonblast (1..3).mp3" plays and
/// coloured bits fly from where it was (on `layer`, z-order 20). Returns the sound's number.
int popBalloon(engine::Node& layer, engine::Sprite& balloon);

/// The end panel on `layer`: a hidden next button bottom right and the word picture of
/// `letter`, breathing, over its label. `leaving` says how the button leaves (delay, fade,
/// effects, destination); the rest of it is filled in here.
std::shared_ptr<EndPanel> installWordPanel(engine::Node& layer, int letter,
                                           engine::Vec2 scaleFactor, EndPanelSetup leaving);
