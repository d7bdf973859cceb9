// Ilvora, the guide every screen shows: how a screen sets the figure up, and the gesture
// patterns the screens share (talk, praise, completion voice, celebration, idle variety).
// Each screen picks its own positions and delays; the patterns here are the same everywhere.
#pragma once

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/SkeletonNode.h"

#include <memory>
#include <string>

/// The tag the guide carries on its screen's layer.
inline constexpr int kGuideTag = 1;
/// The guide's z-order on its screen's layer.
inline constexpr int kGuideZOrder = 50;

inline constexpr const char* kGuideSkeleton = "ilvora.json";
inline constexpr const char* kGuideAtlas = "ilvora.atlas";
/// The figure the world map and the car ride's finish use.
inline constexpr const char* kGuideWithLegsSkeleton = "ilvora_char_leg.json";
inline constexpr const char* kGuideWithLegsAtlas = "ilvora_char_leg.atlas";

inline constexpr const char* kRestAnimation = "still_1";
inline constexpr const char* kTalkAnimation = "hand_right_2_talk";
inline constexpr const char* kAnswerTalkAnimation = "hand_right_4_talk";
inline constexpr const char* kPlainTalkAnimation = "talk";
inline constexpr const char* kCheerAnimation = "hand_right_4";
/// The head shake after a wrong answer.
inline constexpr const char* kNoAnimation = "no";

/// How a screen places its guide.
struct GuideSetup {
    engine::Vec2 position;
    float scaleX = 0.5f;
    float scaleY = 0.5f;
    /// The pose set at creation, on track 0; the screen's opening talk follows at once.
    std::string firstAnimation = "hand_right_3";
    bool firstAnimationLoops = true;
    std::string skeletonFile = kGuideSkeleton;
    std::string atlasFile = kGuideAtlas;
};

/// Loads the figure at scale 1, sets its first pose, scales and places it, and adds it to
/// `layer` at z-order 50 with tag 1. Missing skeleton files give a figure that shows nothing.
std::shared_ptr<engine::SkeletonNode> createGuideCharacter(engine::Node& layer,
                                                           const GuideSetup& setup);

/// [gesture looping; wait `seconds`; "still_1" looping], as one sequence to run on the figure.
engine::ActionPtr talkSequence(const std::shared_ptr<engine::SkeletonNode>& guide, float seconds,
                               const char* gesture = kTalkAnimation);
/// The talk pattern: stops the figure's actions (cutting an older talk short) and runs the
/// talk sequence on it. The caller starts the clip itself.
void talk(const std::shared_ptr<engine::SkeletonNode>& guide, float seconds,
          const char* gesture = kTalkAnimation);
/// Praise: a 1 s talk, every effect stopped, then a praise line drawn from the whole list.
/// Returns the line's number (1 … 19).
int praise(const std::shared_ptr<engine::SkeletonNode>& guide);
/// A praise line drawn from the whole list and played, with no gesture; `alone` stops every
/// effect first, otherwise it sounds over them (balloon pop). Returns its number (1 … 19).
int sayPraise(bool alone = true);

/// How a game grumbles after a wrong answer.
struct GrumbleSetup {
    /// Stop the guide's actions first, cutting a talk short (connect, memory cards).
    bool stopsGuide = false;
    /// Stop every effect just before the line (balloon pop).
    bool stopsEffects = false;
    /// Negative: the line plays at once as a plain effect. Otherwise `layer` runs [wait this
    /// long; the line as a clip step of its recorded length] (find the pictures 0.3 s, memory
    /// cards 0.2 s).
    float clipDelaySeconds = -1;
};
/// The grumble: "no" once on track 0 with a looping "still_1" queued behind it, and a negative
/// line drawn from 1 … 5. Returns the line's number.
int grumble(engine::SkeletonNode& guide, engine::Node& layer, const GrumbleSetup& setup = {});
/// Completion voice on `layer`: [wait `delaySeconds`; the drawn completion line for its
/// length]. Returns the line's number (1 … 5).
int runCompletionVoice(engine::Node& layer, float delaySeconds);
/// Celebration: a dance drawn from 1 … 7 set directly on the figure (so stopping its actions
/// does not stop it), its voice for 6 and 7, then "hand_right_4" and a looping "still_1"
/// queued to follow. Returns the dance's number.
int celebrate(engine::SkeletonNode& guide);

/// Idle variety: keeps exactly one random idle ("still_1" … "still_5") queued behind
/// whatever the figure does. The draw comes from the separate random stream (seeded with the
/// shared one), so idles replay by seed yet never move the boards' draws.
class IdleVariety final {
public:
    /// Fills the list of idles.
    void NormalAnimation();
    /// One frame's check: queues an idle when track 0 has no follower (or no entry at all).
    void RandomAnimation(engine::SkeletonNode& guide) const;
    /// Runs RandomAnimation on every frame from now on, as a timer of the figure itself.
    void start(const std::shared_ptr<engine::SkeletonNode>& guide);

private:
    std::string idles_[5];
    int count_ = 0;
};
