// Sampling timelines and posing a skeleton from an animation. Bezier keys are solved for the
// curve parameter at the current time (not approximated by line pieces).
#include "engine/Skeleton.h"
#include "engine/SkeletonData.h"

#include <algorithm>

namespace engine {
namespace {

// Index of the last key at or before `time`; −1 before the first key.
int keyAt(const std::vector<float>& times, float time) {
    // The times must be sorted. Equal times pick the last of them: in 0, 1, 1, 2 the time 1 gives
    // index 2. An empty list gives -1.
    const auto after = std::upper_bound(times.begin(), times.end(), time);
    return static_cast<int>(after - times.begin()) - 1;
}

float cubic(float p0, float p1, float p2, float p3, float s) {
    const float r = 1 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

// The handles are stored as time, value, time, value. The time curve is solved for the parameter
// first, then the value curve is read there. Value handles aren't clamped, so a value may
// overshoot its keys.
float bezierValue(float t0, float v0, const float* handles, float t1, float v1, float time) {
    // Handles outside the segment would fold the time axis back; keep it monotonic.
    const float h1 = std::clamp(handles[0], t0, t1), h2 = std::clamp(handles[2], t0, t1);
    float low = 0, high = 1;
    // Halving works because the time curve never falls. Thirty rounds narrow the parameter to
    // about a billionth, finer than a float near 1 can show.
    for (int i = 0; i < 30; ++i) {
        const float mid = (low + high) / 2;
        if (cubic(t0, h1, h2, t1, mid) < time)
            low = mid;
        else
            high = mid;
    }
    return cubic(v0, handles[1], handles[3], v1, (low + high) / 2);
}

} // namespace

// Before the first key it returns false and leaves the output alone, so the caller keeps its
// current pose. The output needs room for all channels.
bool CurveTimeline::sample(float timeSeconds, float* out) const {
    const int key = keyAt(times, timeSeconds);
    if (key < 0)
        return false;
    const size_t k = static_cast<size_t>(key);
    const size_t n = static_cast<size_t>(channels);
    const float* from = &values[k * n];
    // The last key holds its value. The order of tests matters: the first one guards the reads at
    // k + 1, and the last one avoids dividing by zero when two keys share a time.
    if (k + 1 == times.size() || curves[k] == CurveType::Stepped || times[k + 1] <= times[k]) {
        std::copy(from, from + n, out);
        return true;
    }
    const float* to = &values[(k + 1) * n];
    const float t0 = times[k], t1 = times[k + 1];
    for (size_t c = 0; c < n; ++c) {
        // There are four handle numbers per channel and key: with 2 channels, key 3 and channel 1
        // begin at 28.
        if (curves[k] == CurveType::Bezier)
            out[c] = bezierValue(t0, from[c], &beziers[4 * (k * n + c)], t1, to[c], timeSeconds);
        else
            out[c] = from[c] + (to[c] - from[c]) * (timeSeconds - t0) / (t1 - t0);
    }
    return true;
}

// Bone values are built from the setup pose and not from the current one, so applying the same
// time twice gives the same result. Offsets are added, while scales multiply, so 1 keeps the setup
// scale.
void Animation::apply(Skeleton& skeleton, float timeSeconds) const {
    const SkeletonData& data = skeleton.data();
    for (const CurveTimeline& timeline : curves) {
        float v[4];
        if (!timeline.sample(timeSeconds, v))
            continue;
        const size_t target = static_cast<size_t>(timeline.target);
        // Relies on the enum's order: colour properties come from Rgba onwards and their target is
        // a slot index. For the rest it is a bone index.
        if (timeline.property >= TimelineProperty::Rgba) {
            SkeletonColor& color = skeleton.slots()[target].color;
            const auto unit = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
            if (timeline.property == TimelineProperty::Alpha) {
                color.a = unit(v[0]);
                continue;
            }
            color.r = unit(v[0]);
            color.g = unit(v[1]);
            color.b = unit(v[2]);
            if (timeline.property == TimelineProperty::Rgba)
                color.a = unit(v[3]);
            continue;
        }
        const BoneData& setup = data.bones[target];
        BonePose& bone = skeleton.bones()[target];
        switch (timeline.property) {
        case TimelineProperty::Rotate:
            bone.rotation = setup.rotation + v[0];
            break;
        case TimelineProperty::Translate:
            bone.x = setup.x + v[0];
            bone.y = setup.y + v[1];
            break;
        case TimelineProperty::TranslateX:
            bone.x = setup.x + v[0];
            break;
        case TimelineProperty::TranslateY:
            bone.y = setup.y + v[0];
            break;
        case TimelineProperty::Scale:
            bone.scaleX = setup.scaleX * v[0];
            bone.scaleY = setup.scaleY * v[1];
            break;
        case TimelineProperty::ScaleX:
            bone.scaleX = setup.scaleX * v[0];
            break;
        case TimelineProperty::ScaleY:
            bone.scaleY = setup.scaleY * v[0];
            break;
        case TimelineProperty::Shear:
            bone.shearX = setup.shearX + v[0];
            bone.shearY = setup.shearY + v[1];
            break;
        case TimelineProperty::ShearX:
            bone.shearX = setup.shearX + v[0];
            break;
        case TimelineProperty::ShearY:
            bone.shearY = setup.shearY + v[0];
            break;
        default:
            break;
        }
    }
    // Must run before the deforms, which test the attachment chosen here. A key without a name
    // empties the slot with -1.
    for (const AttachmentTimeline& timeline : attachments) {
        const int key = keyAt(timeline.times, timeSeconds);
        if (key < 0)
            continue;
        const auto& name = timeline.names[static_cast<size_t>(key)];
        skeleton.slots()[static_cast<size_t>(timeline.slot)].attachment =
            name ? skeleton.findAttachment(timeline.slot, *name) : -1;
    }
    for (const DeformTimeline& timeline : deforms) {
        const int key = keyAt(timeline.progress.times, timeSeconds);
        SlotPose& slot = skeleton.slots()[static_cast<size_t>(timeline.slot)];
        // A deform applies only while the slot shows an attachment that takes its deforms from
        // this timeline's attachment.
        if (key < 0 || slot.attachment < 0 ||
            data.attachments[static_cast<size_t>(slot.attachment)].deformSource !=
                timeline.attachment)
            continue;
        float progress = 0;
        timeline.progress.sample(timeSeconds, &progress);
        const size_t k = static_cast<size_t>(key);
        const std::vector<float>& from = timeline.offsets[k];
        slot.deform.assign(from.begin(), from.end());
        slot.deformAttachment = timeline.attachment;
        if (k + 1 == timeline.offsets.size())
            continue;
        const std::vector<float>& to = timeline.offsets[k + 1];
        // The progress values count keys, so 2.25 at key 2 means a quarter of the way to key 3.
        // Both offset lists must be equally long.
        const float along = progress - static_cast<float>(k);
        for (size_t i = 0; i < slot.deform.size(); ++i)
            slot.deform[i] += (to[i] - from[i]) * along;
    }
    for (const IkTimeline& timeline : ik) {
        const int key = keyAt(timeline.mix.times, timeSeconds);
        if (key < 0)
            continue;
        IkPose& pose = skeleton.ik()[static_cast<size_t>(timeline.constraint)];
        // Only the mix is blended between keys; the three settings below switch at each key.
        timeline.mix.sample(timeSeconds, &pose.mix);
        const size_t k = static_cast<size_t>(key);
        pose.bendPositive = timeline.bendPositive[k];
        pose.compress = timeline.compress[k];
        pose.stretch = timeline.stretch[k];
    }
    const int key = keyAt(drawOrder.times, timeSeconds);
    if (key >= 0) {
        const std::vector<int>& order = drawOrder.orders[static_cast<size_t>(key)];
        std::vector<int>& current = skeleton.drawOrder();
        // A list of another length can't be used as an order, so the slots go back to 0, 1, 2 and
        // so on.
        if (order.size() == current.size())
            current = order;
        else
            for (size_t i = 0; i < current.size(); ++i)
                current[i] = static_cast<int>(i);
    }
}

} // namespace engine
