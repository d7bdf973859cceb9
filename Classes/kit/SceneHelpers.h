// The two helpers every screen builds with: a particle effect placed on a parent, and a
// picture placed on a parent, plus the plain way every clip is played and the little pieces
// several screens share (the button pulse and press, the hold countdown).
#pragma once

#include "kit/VoiceClips.h"

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "engine/Sprite.h"

#include <memory>
#include <string>
#include <vector>

/// Adds the effect from `plistFile` to `parent` at `position` (parent's space) and z-order
/// `z`. A file that cannot be read gives an effect that emits nothing. `autoRemove`: it leaves the
/// scene once finished. `stopAtOnce`: it emits nothing, so with `autoRemove` as well it is gone at
/// its next frame.
std::shared_ptr<engine::ParticleEffect> AddParticle(engine::Node& parent,
                                                    const std::string& plistFile,
                                                    engine::Vec2 position, bool stopAtOnce,
                                                    bool autoRemove, int z);

/// Adds the picture `file` to `parent` at `position` with `tag` and z-order `z`.
std::shared_ptr<engine::Sprite> createSprite(engine::Node& parent, const std::string& file,
                                             engine::Vec2 position, int tag, int z);

/// A screen's scale factors for its window: width / 1024, height / 768 (both 1 at the fixed
/// design size).
engine::Vec2 scaleFactorOf(engine::Size winSize);

/// The pulse buttons run forever to draw the eye: wait 4 s, then twice a bounce up to
/// 1.1 × `restScale` and back (0.3 s each way); one round lasts 5.2 s.
engine::ActionPtr buttonPulse(float restScale);

/// A tap's press: scale to `factor` × `restScale` and back, `seconds` each way (by default
/// the usual dip to 0.9 in 0.1 s).
engine::ActionPtr buttonPress(float restScale, float factor = 0.9f, float seconds = 0.1f);

/// The "hold for 3 s" countdown on `picture`: shown at once with "btn_hold_for_3.png", then
/// "btn_hold_for_2.png" after 1 s and "btn_hold_for_1.png" after 2 s.
void startHoldCountdown(engine::Sprite& picture);
/// A lifted finger: the countdown stops on the number it shows and disappears 0.8 s later.
void endHoldCountdown(engine::Sprite& picture);

/// Runs on `node` a spoken line of several clips: [wait `delaySeconds`; each clip in turn as
/// a clip step of its length]. A wait of 0 is left out. The node counts as busy (running an
/// action) until the last step is over; stopping its actions silences the line.
void sayInTurn(engine::Node& node, float delaySeconds, const std::vector<TimedClip>& clips);

/// Plays a clip once as an effect with pitch 1, pan 0 and gain 1; returns its id.
unsigned playClip(const std::string& file);
/// A new line over silence: stops every effect, then plays `file` as playClip() does.
unsigned playClipAlone(const std::string& file);
