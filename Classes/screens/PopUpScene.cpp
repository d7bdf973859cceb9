// The keys are tested in the order 1 … 12 by their boxes; the close button comes first.
// Three wrong answers in a row rest the keys for a minute (dimmed, deaf to touches) and every
// further wrong answer rests them again until a right one: a child mashing the keypad is kept
// out, while a parent's first try is unchanged. The rest is kept in the shared state, so
// closing and reopening the check does not end it, and in the stored settings, so restarting
// the game does not either: a restart takes it up where it was last stored (when it began,
// whenever the check opens and every few seconds while it shows), never shorter. It counts
// down in play time.
#include "screens/PopUpScene.h"

#include "kit/FShake.h"
#include "kit/SceneHelpers.h"
#include "kit/ScreenPlumbing.h"
#include "kit/VoiceClips.h"
#include "state/GameState.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

const char* const kFont = "ARLRDBD.TTF";
const float kFontSize = 50;

// Key n (1 … 12) sits at kKeyPositions[n - 1]: the digits in a 3 × 3 block with 1 at the
// bottom left, and 0, clear and check in a column to its right.
const int kWrongAnswersBeforeRest = 3;
const double kRestSeconds = 60;
const std::uint8_t kRestingKeyOpacity = 110;
const float kStoreRestEverySeconds = 5;
// The stored settings' keys: wrong answers since the last right one, and the rest still to
// serve in milliseconds.
const char* const kStoredWrongAnswers = "ParentalCheckWrongAnswers";
const char* const kStoredRestMs = "ParentalCheckRestMs";

double now() {
    return engine::Director::shared().elapsedSeconds();
}

// Writes the wrong answers and the rest left when they differ from what is stored.
void storeRest() {
    engine::Settings& settings = engine::Settings::shared();
    const int restMs = static_cast<int>(std::lround(std::max(0.0, CheckRestUntil - now()) * 1000));
    if (settings.getInt(kStoredWrongAnswers) != CheckWrongAnswers ||
        settings.getInt(kStoredRestMs) != restMs)
        settings.setInts({{kStoredWrongAnswers, CheckWrongAnswers}, {kStoredRestMs, restMs}});
}

const engine::Vec2 kKeyPositions[12] = {
    {346, 248}, {456, 248}, {566, 248}, {346, 357},      {456, 357},      {566, 357},
    {346, 466}, {456, 466}, {566, 466}, {677.783f, 466}, {677.783f, 357}, {677.783f, 248},
};

} // namespace

std::shared_ptr<PopUpScene> PopUpScene::create() {
    return buildLayer(&PopUpScene::init, nullptr);
}

std::shared_ptr<PopUpScene> PopUpScene::create(std::function<void(bool rightAnswer)> onClose) {
    return buildLayer(&PopUpScene::init, std::move(onClose));
}

void PopUpScene::init(std::function<void(bool rightAnswer)> onClose) {
    onClose_ = std::move(onClose);
    const engine::Size win = engine::Director::shared().designSize();
    scaleFactor = scaleFactorOf(win);
    const float sx = scaleFactor.x, sy = scaleFactor.y;
    auto at = [sx, sy](float x, float y) { return engine::Vec2{sx * x, sy * y}; };

    operandA_ = engine::randomInt(2, 9);
    operandB_ = engine::randomInt(2, 9);
    operation_ = engine::randomInt(1, 2);
    answer_ = operation_ == 1 ? operandA_ + operandB_ : operandA_ * operandB_;

    auto overlay = createSprite(*this, "overlay.png", {win.width / 2, win.height / 2}, -1, 0);
    overlay->setScaleX(sx);
    overlay->setScaleY(sy);
    overlay->setScaleX(1.25f);
    auto panel = createSprite(*this, "bg_check.png", at(512, 402.739f), -1, 0);
    panel->setScaleX(sx);
    panel->setScaleY(sy);

    auto addLabel = [&](const std::string& text, engine::Vec2 position) {
        auto label = engine::Label::create(text, kFont, kFontSize);
        label->setPosition(position);
        label->setScale(sx);
        addChild(label, 0);
        return label;
    };
    addLabel(engine::format("%d", operandA_), at(364.478f, 568));
    addLabel(operation_ == 1 ? "+" : "*", at(447.479f, 563));
    addLabel(engine::format("%d", operandB_), at(525.205f, 568));
    entry_ = addLabel("", at(663.492f, 568));

    for (int n = 1; n <= 12; ++n) {
        const int tag = n == 10 ? 0 : n;
        keys_[n - 1] = createSprite(*this, engine::format("btn_%d.png", n),
                                    at(kKeyPositions[n - 1].x, kKeyPositions[n - 1].y), tag, 0);
        keys_[n - 1]->setScale(sx);
    }
    closeButton_ = createSprite(*this, "close_button.png", at(838, 666), -1, 200);
    closeButton_->setScale(sx);

    wireTouches(*this, &PopUpScene::touchBegan);
    if (resting())
        showRest();
}

void PopUpScene::restoreRest() {
    engine::Settings& settings = engine::Settings::shared();
    CheckWrongAnswers = std::clamp(settings.getInt(kStoredWrongAnswers), 0, 1000);
    const int restMs =
        std::clamp(settings.getInt(kStoredRestMs), 0, static_cast<int>(kRestSeconds * 1000));
    CheckRestUntil = restMs > 0 ? now() + restMs / 1000.0 : 0;
}

bool PopUpScene::touchBegan(const engine::Touch& touch) {
    const auto keepAlive = shared_from_this(); // closing removes the layer during the touch
    const engine::Vec2 p = convertToNodeSpace(touch.location);

    if (closeButton_->boundingBox().contains(p)) {
        if (!onClose_) {
            IsPopUpScene = false;
            IsCheckAns = false;
        }
        playClip(kButtonClip);
        removeFromParent();
        if (onClose_)
            onClose_(false);
        return true;
    }
    engine::Sprite* key = nullptr;
    for (const auto& candidate : keys_)
        if (candidate->boundingBox().contains(p)) {
            key = candidate.get();
            break;
        }
    if (!key || resting())
        return true;

    playClip(kButtonClip);
    const int tag = key->tag();
    if (tag == kClearKey) {
        bounce(*key);
        clearEntry();
    } else if (tag == kCheckKey) {
        bounce(*key);
        // The answer and the digits typed are the gate's secret: only the outcome is logged.
        const int entered = std::atoi(entry_->string().c_str());
        if (entered == answer_) {
            CheckWrongAnswers = 0;
            storeRest();
            engine::log("parental check: right answer");
            if (onClose_) {
                onClose_(true);
            } else {
                IsPopUpScene = false;
                IsCheckAns = true;
                if (parent())
                    parent()->scheduleUpdate();
            }
            runAction(engine::Sequence::create(
                {engine::Ease::create(engine::ScaleTo::create(0, 0), engine::EaseCurve::BackInOut),
                 engine::RemoveSelf::create()}));
        } else {
            engine::log("parental check: wrong answer");
            clearEntry();
            runAction(FShake::actionWithDuration(1.0f, 10.0f));
            if (++CheckWrongAnswers >= kWrongAnswersBeforeRest) {
                CheckRestUntil = engine::Director::shared().elapsedSeconds() + kRestSeconds;
                engine::log("parental check: %d wrong answers in a row; the keys rest for %.0f s",
                            CheckWrongAnswers, kRestSeconds);
                showRest();
            }
            storeRest();
        }
    } else {
        if (digitCount_ == 2)
            return false;
        bounce(*key);
        digits_[digitCount_++] = tag;
        entry_->setString(digitCount_ == 1 ? engine::format("%d", digits_[0])
                                           : engine::format("%d%d", digits_[0], digits_[1]));
    }
    return true;
}

void PopUpScene::bounce(engine::Node& key) const {
    key.runAction(buttonPress(scaleFactor.x, 0.97f, 0.2f));
}

bool PopUpScene::resting() const {
    return now() < CheckRestUntil;
}

void PopUpScene::showRest() {
    for (const auto& key : keys_)
        key->setOpacity(kRestingKeyOpacity);
    const double left = CheckRestUntil - now();
    storeRest();
    schedule(
        "storeRest", [](float) { storeRest(); }, kStoreRestEverySeconds);
    scheduleOnce(
        "restOver",
        [this](float) {
            for (const auto& key : keys_)
                key->setOpacity(255);
            unschedule("storeRest");
            storeRest();
        },
        static_cast<float>(left));
}

void PopUpScene::clearEntry() {
    digitCount_ = 0;
    entry_->setString("");
}
