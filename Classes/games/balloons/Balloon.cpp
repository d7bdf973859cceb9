/*
 * Creates, relabels, hit-tests and bursts the letter balloons and sets up the closing word panel.
 * What a balloon needs later lives on its node: creation writes the letter number into the name
 * and the colour into the tag, balloonLetter reads the first back and popBalloon the second.
 * balloonAt judges by opacity and running actions, so a caller that adds an action to a balloon
 * also changes whether it answers.
 */
#include "games/balloons/Balloon.h"

#include "kit/HitDetectHelper.h"
#include "kit/SceneHelpers.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"

#include "engine/Actions.h"
#include "engine/Log.h"
#include "engine/Random.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// The letter a balloon carries is its only child with this tag.
constexpr int kLetterTag = 1;
constexpr int kBurstZ = 20;
constexpr float kBurstFrameSeconds = 0.1f;
constexpr int kPanelZ = 11;
constexpr int kPanelChildZ = 9999;
constexpr float kBreathSeconds = 0.7f;

std::string letterPicture(int letter) {
    return engine::format("balloon_capital_%d.png", letter);
}

} // namespace

std::shared_ptr<engine::Sprite> createBalloon(engine::Node& layer, int colour, int letter,
                                              engine::Vec2 position, float scale) {
    auto balloon =
        createSprite(layer, engine::format("baloon_%d_1.png", colour), position, colour, 0);
    balloon->setScale(scale);
    balloon->setName(std::to_string(letter));
    const engine::Size size = balloon->contentSize();
    auto letterOnIt = createSprite(*balloon, letterPicture(letter),
                                   {size.width / 2, size.height / 2}, kLetterTag, 0);
    // The letter is a child, so the balloon's own scale applies to it too: at 0.8 it shows at 0.8
    // × 0.8 = 0.64 of its picture size.
    letterOnIt->setScale(scale);
    return balloon;
}

int balloonLetter(const engine::Node& balloon) {
    return std::atoi(balloon.name().c_str());
}

void setBalloonLetter(engine::Sprite& balloon, int letter) {
    balloon.setName(std::to_string(letter));
    if (auto letterOnIt = std::dynamic_pointer_cast<engine::Sprite>(balloon.childByTag(kLetterTag)))
        letterOnIt->setPicture(letterPicture(letter));
}

engine::Sprite* balloonAt(const std::vector<engine::Sprite*>& balloons, engine::Vec2 location,
                          std::size_t restingActions) {
    // Only the first balloon's parent is searched, so the balloons passed in must share it; one
    // under another parent is never found.
    if (balloons.empty() || !balloons.front()->parent())
        return nullptr;
    engine::Touch touch;
    touch.location = touch.startLocation = touch.previousLocation = location;
    const std::vector<engine::NodePtr> drawn = balloons.front()->parent()->children();
    for (auto child = drawn.rbegin(); child != drawn.rend(); ++child) {
        const auto balloon = std::find(balloons.begin(), balloons.end(), child->get());
        if (balloon == balloons.end())
            continue;
        engine::Sprite& b = **balloon;
        // A popped balloon ends hidden at scale zero and is skipped here, so taps then reach
        // whatever lies below it. While it still bursts it is hit and ends the search with null.
        if (!b.isVisible() || b.scaleX() == 0 || b.scaleY() == 0 ||
            !HitDetectHelper::hitTest(b, touch, 0, 0))
            continue;
        const bool answers = b.opacity() == 255 && b.numberOfRunningActions() == restingActions;
        return answers ? &b : nullptr;
    }
    return nullptr;
}

bool WrongTaps::isNewAnswer(const engine::Node& balloon, double nowSeconds) {
    // The stored time moves on with each tap, so the window slides: taps on one balloon at 0, 1
    // and 2 s are one answer, and another at 3.5 s is new because 1.5 is not below the limit. A
    // tap on a different balloon in between also starts afresh.
    const bool sameBurst = last == &balloon && nowSeconds - lastSeconds < kBurstSeconds;
    last = &balloon;
    lastSeconds = nowSeconds;
    return !sameBurst;
}

int popBalloon(engine::Node& layer, engine::Sprite& balloon) {
    if (const engine::NodePtr letterOnIt = balloon.childByTag(kLetterTag))
        letterOnIt->setVisible(false);
    std::vector<std::string> frames;
    for (int frame = 1; frame <= kBalloonFrames; ++frame)
        frames.push_back(engine::format("baloon_%d_%d.png", balloon.tag(), frame));
    // Six frames of 0.1 s play for 0.6 s before the hide. This runs beside the float, which raises
    // the action count that balloonAt checks.
    balloon.runAction(
        engine::Sequence::create({engine::FrameAnimation::create(frames, kBurstFrameSeconds),
                                  engine::Hide::create(), engine::ScaleTo::create(0, 0)}));
    const int sound = engine::randomInt(1, 3);
    playClip(engine::format("Ballonblast (%d).mp3", sound));
    AddParticle(layer, kBalloonBlastParticles, balloon.position(), false, true, kBurstZ);
    return sound;
}

std::shared_ptr<EndPanel> installWordPanel(engine::Node& layer, int letter,
                                           engine::Vec2 scaleFactor, EndPanelSetup leaving) {
    const float sx = scaleFactor.x;
    // These fields overwrite whatever the caller put in them, and must be set before the setup is
    // moved into install.
    leaving.z = kPanelZ;
    leaving.buttonPosition = {960 + 2 * I5Width, 73};
    leaving.buttonScale = sx;
    leaving.buttonHidden = true;
    // In front of the word picture and its label, as though added after them.
    leaving.particlesZ = kPanelChildZ + 1;
    auto panel = EndPanel::install(layer, std::move(leaving));

    createSprite(*panel, "bg_panel_touch_letter.png", {512, 372.739f}, -1, kPanelChildZ)
        ->setScale(sx);
    auto word = createSprite(*panel, engine::format("touch_letter_obj_%d.png", letter),
                             {523.244f, 166}, -1, kPanelChildZ);
    // With the anchor at the foot, breathing lowers only the top edge.
    word->setAnchorPoint({0.5f, 0});
    word->setScale(sx);
    word->runAction(engine::RepeatForever::create(
        engine::Sequence::create({engine::ScaleTo::create(kBreathSeconds, sx, 0.95f * sx),
                                  engine::ScaleTo::create(kBreathSeconds, sx, sx)})));
    createSprite(*panel, engine::format("touch_letter_label_%d.png", letter), {516.873f, 605.862f},
                 -1, kPanelChildZ)
        ->setScale(sx);
    return panel;
}
