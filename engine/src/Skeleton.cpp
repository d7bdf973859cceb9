// Posing a skeleton: world transforms bone by bone in the file's inheritance modes, and the
// textured triangles of its attachments in draw order, ready for the renderer.
#include "engine/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;

float cosDegrees(float degrees) {
    return std::cos(degrees * kRadiansPerDegree);
}
float sinDegrees(float degrees) {
    return std::sin(degrees * kRadiansPerDegree);
}

// An angle difference brought into [−180°, 180°], so a turn takes the short way.
float wrapDegrees(float degrees) {
    // fmod leaves a value strictly between −360 and 360, so one correction is enough: 350 becomes
    // −10, −340 becomes 20, and exactly 180 or −180 stays as it is.
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180)
        degrees -= 360;
    else if (degrees < -180)
        degrees += 360;
    return degrees;
}

// Takes x before y, the reverse of std::atan2, and answers in degrees.
float angleOf(float x, float y) {
    return std::atan2(y, x) * kDegreesPerRadian;
}

// A bone's local matrix [a b; c d] from rotation, scale and shear.
void localMatrix(float rotation, float scaleX, float scaleY, float shearX, float shearY,
                 float m[4]) {
    // m[0] and m[2] are where the bone's x axis lands, m[1] and m[3] its y axis. Shear turns each
    // axis on its own; with none, the y axis stays 90° ahead, so a rotation of 90 at scale 1 gives
    // [0 −1; 1 0].
    m[0] = cosDegrees(rotation + shearX) * scaleX;
    m[1] = cosDegrees(rotation + 90 + shearY) * scaleY;
    m[2] = sinDegrees(rotation + shearX) * scaleX;
    m[3] = sinDegrees(rotation + 90 + shearY) * scaleY;
}

std::uint8_t channel(float value) {
    // Clamping first keeps the cast in range; adding 0.5 rounds to nearest, so 0.5 gives 128 and
    // 1.0 gives 255.
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Pictures hold straight alpha (premultiplied atlas pages are converted when loaded).
BlendFunc blendFor(SlotBlend blend) {
    switch (blend) {
    case SlotBlend::Additive:
        return {kGlSrcAlpha, kGlOne};
    case SlotBlend::Multiply:
        return {kGlDstColor, kGlOneMinusSrcAlpha};
    case SlotBlend::Screen:
        return {kGlOne, kGlOneMinusSrcColor};
    case SlotBlend::Normal:
        break;
    }
    // Normal leaves the switch to end here, and so would a value outside the enum.
    return {kGlSrcAlpha, kGlOneMinusSrcAlpha};
}

} // namespace

// The order matters: the setup pose looks attachments up in the default skin and loops over the
// sizes of the pose arrays, so both must be set first. The world transforms follow, so a new
// skeleton can be drawn at once. The data must not be null.
Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    defaultSkin_ = data_->findSkin("default");
    bones_.resize(data_->bones.size());
    slots_.resize(data_->slots.size());
    ik_.resize(data_->ikConstraints.size());
    setToSetupPose();
    updateWorldTransform();
}

bool Skeleton::setSkin(std::string_view name) {
    const SkinData* skin = data_->findSkin(name);
    if (!skin)
        return false;
    // The default skin is stored as null because findAttachment falls back to it anyway. Slots
    // keep the attachment they already show; the new skin counts from the next lookup, for
    // instance in setToSetupPose. An unknown name changes nothing.
    skin_ = skin == defaultSkin_ ? nullptr : skin;
    return true;
}

// Resets local values only: the world matrices stay as they were until updateWorldTransform runs.
// The skin, the root scale and the skeleton's own colour are kept.
void Skeleton::setToSetupPose() {
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& setup = data_->bones[i];
        BonePose& bone = bones_[i];
        bone.x = setup.x;
        bone.y = setup.y;
        bone.rotation = setup.rotation;
        bone.scaleX = setup.scaleX;
        bone.scaleY = setup.scaleY;
        bone.shearX = setup.shearX;
        bone.shearY = setup.shearY;
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        const SlotData& setup = data_->slots[i];
        slots_[i].color = setup.color;
        slots_[i].deform.clear();
        slots_[i].deformAttachment = -1;
        slots_[i].attachment =
            setup.attachment.empty() ? -1 : findAttachment(static_cast<int>(i), setup.attachment);
    }
    drawOrder_.resize(slots_.size());
    for (size_t i = 0; i < drawOrder_.size(); ++i)
        drawOrder_[i] = static_cast<int>(i);
    for (size_t i = 0; i < ik_.size(); ++i) {
        const IkConstraintData& setup = data_->ikConstraints[i];
        ik_[i] = {setup.mix, setup.bendPositive, setup.compress, setup.stretch};
    }
}

// The chosen skin wins over the default one, so a skin needs to hold only what it changes. The
// result is an index into the data's attachments, or −1 when neither skin has the key for this
// slot.
int Skeleton::findAttachment(int slot, std::string_view key) const {
    for (const SkinData* skin : {skin_, defaultSkin_}) {
        if (!skin)
            continue;
        const auto it = skin->attachments.find(std::make_pair(slot, std::string(key)));
        if (it != skin->attachments.end())
            return it->second;
    }
    return -1;
}

// Takes effect at the next updateWorldTransform. A negative value mirrors the skeleton. Neither
// may be zero where bones use the no-rotation or no-scale modes, since computeWorld divides by
// both there.
void Skeleton::setRootScale(float scaleX, float scaleY) {
    rootScaleX_ = scaleX;
    rootScaleY_ = scaleY;
}

// Rotation and scale are copied to applied_, and constraints change only that copy, so calling
// this repeatedly does not pile up IK turns on the pose. Bones must be listed parents first.
// Constraints run after all bones because they need the target's world position, and each sees the
// results of those before it.
void Skeleton::updateWorldTransform() {
    applied_.resize(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        applied_[i] = {bones_[i].rotation, bones_[i].scaleX, bones_[i].scaleY};
        computeWorld(i);
    }
    for (size_t i = 0; i < data_->ikConstraints.size(); ++i)
        applyIk(data_->ikConstraints[i], ik_[i]);
}

// Builds one bone's world matrix from its applied rotation and scale, its posed position and
// shear, and its parent's world matrix, which must already be up to date.
void Skeleton::computeWorld(size_t i) {
    const float sx = rootScaleX_, sy = rootScaleY_;
    const float rotation = applied_[i].rotation;
    const float scaleX = applied_[i].scaleX, scaleY = applied_[i].scaleY;
    const BoneData& setup = data_->bones[i];
    BonePose& bone = bones_[i];
    float local[4];
    localMatrix(rotation, scaleX, scaleY, bone.shearX, bone.shearY, local);
    float la = local[0], lb = local[1], lc = local[2], ld = local[3];
    // The root scale multiplies whole rows, that is, it acts after the bone's own rotation.
    // Children in Normal mode receive it through this matrix and must not apply it again.
    if (setup.parent < 0) {
        bone.a = la * sx;
        bone.b = lb * sx;
        bone.c = lc * sy;
        bone.d = ld * sy;
        bone.worldX = bone.x * sx;
        bone.worldY = bone.y * sy;
        return;
    }
    const BonePose& parent = bones_[static_cast<size_t>(setup.parent)];
    float pa = parent.a, pb = parent.b, pc = parent.c, pd = parent.d;
    // The origin follows the parent's full matrix in every mode; the modes differ only in what the
    // axes inherit.
    bone.worldX = pa * bone.x + pb * bone.y + parent.worldX;
    bone.worldY = pc * bone.x + pd * bone.y + parent.worldY;
    switch (setup.inherit) {
    case BoneInherit::Normal:
        bone.a = pa * la + pb * lc;
        bone.b = pa * lb + pb * ld;
        bone.c = pc * la + pd * lc;
        bone.d = pc * lb + pd * ld;
        return;
    case BoneInherit::OnlyTranslation:
        bone.a = la * sx;
        bone.b = lb * sx;
        bone.c = lc * sy;
        bone.d = ld * sy;
        return;
    case BoneInherit::NoRotationOrReflection: {
        // Keep the parent's x axis and area, but rebuild its y axis at +90° so the bone
        // takes neither rotation nor a mirror from above.
        pa /= sx;
        // The root scale is taken out of the parent's rows here because the closing lines multiply
        // it back in; otherwise it would count twice.
        pc /= sy;
        pb /= sx;
        pd /= sy;
        const float lengthSquared = pa * pa + pc * pc;
        float parentRotation;
        if (lengthSquared > 0.0001f) {
            // With x axis (2, 0) and y axis (0, −3), the area is 6 and k is 6 / 4 = 1.5, so the y
            // axis becomes (0, 3): the mirror is gone and the area is kept.
            const float k = std::abs(pa * pd - pb * pc) / lengthSquared;
            pb = -pc * k;
            pd = pa * k;
            parentRotation = std::atan2(pc, pa) * kDegreesPerRadian;
        } else {
            // The parent's x axis has collapsed, so its turn is read from the y axis instead: one
            // pointing along (0, 1) gives 90 − 90 = 0.
            parentRotation = 90 - std::atan2(pd, pb) * kDegreesPerRadian;
            pa = 0;
            pc = 0;
            pb = -pb;
        }
        // The parent's turn is subtracted because the product below adds it again. Under an
        // unscaled parent turned by 30°, a bone at 50° becomes 20° here and ends at 50° in the
        // world.
        const float rx = rotation + bone.shearX - parentRotation;
        const float ry = rotation + bone.shearY - parentRotation + 90;
        la = cosDegrees(rx) * scaleX;
        lb = cosDegrees(ry) * scaleY;
        lc = sinDegrees(rx) * scaleX;
        ld = sinDegrees(ry) * scaleY;
        break;
    }
    case BoneInherit::NoScale:
    case BoneInherit::NoScaleOrReflection: {
        // Follow the parent's turning of the bone's direction, but with unit length axes.
        const float cosine = cosDegrees(rotation), sine = sinDegrees(rotation);
        float za = (pa * cosine + pb * sine) / sx;
        float zc = (pc * cosine + pd * sine) / sy;
        const float length = std::sqrt(za * za + zc * zc);
        if (length > 0.00001f) {
            za /= length;
            zc /= length;
        }
        float flip = 1;
        // The parent's matrix still contains the root scale here, so its mirroring is compared
        // with the root's own. Under a root scale of (−1, 1) an otherwise unmirrored parent has a
        // negative determinant, yet needs no flip.
        const bool parentMirrored = pa * pd - pb * pc < 0;
        const bool rootMirrored = (sx < 0) != (sy < 0);
        if (setup.inherit == BoneInherit::NoScale && parentMirrored != rootMirrored)
            flip = -1;
        // The y axis is the x axis turned by +90°, or by −90° where a mirror is inherited.
        const float zb = -zc * flip, zd = za * flip;
        pa = za;
        pb = zb;
        pc = zc;
        pd = zd;
        // Rotation is 0 because the axes just built already include it; only the bone's own scale
        // and shear remain to be added.
        localMatrix(0, scaleX, scaleY, bone.shearX, bone.shearY, local);
        la = local[0], lb = local[1], lc = local[2], ld = local[3];
        break;
    }
    }
    bone.a = (pa * la + pb * lc) * sx;
    bone.b = (pa * lb + pb * ld) * sx;
    bone.c = (pc * la + pd * lc) * sy;
    bone.d = (pc * lb + pd * ld) * sy;
}

// Recomputes one bone and its descendants after IK changed their applied values. A single forward
// pass finds them all because parents precede children; other bones keep their world matrices.
void Skeleton::refreshBelow(size_t first) {
    moved_.assign(bones_.size(), 0);
    moved_[first] = 1;
    computeWorld(first);
    for (size_t i = first + 1; i < bones_.size(); ++i) {
        const int parent = data_->bones[i].parent;
        if (parent >= 0 && moved_[static_cast<size_t>(parent)]) {
            moved_[i] = 1;
            computeWorld(i);
        }
    }
}

// Solved in the space of the first bone's parent, where the bones' local values live: there a
// change of a bone's rotation turns everything it carries by the same angle.
void Skeleton::applyIk(const IkConstraintData& constraint, const IkPose& pose) {
    if (pose.mix == 0)
        return;
    const size_t first = static_cast<size_t>(constraint.bones[0]);
    // Without a parent the root scale stands in for its matrix, matching what computeWorld does
    // for a root bone.
    float pa = rootScaleX_, pb = 0, pc = 0, pd = rootScaleY_, px = 0, py = 0;
    if (const int parent = data_->bones[first].parent; parent >= 0) {
        const BonePose& p = bones_[static_cast<size_t>(parent)];
        pa = p.a, pb = p.b, pc = p.c, pd = p.d, px = p.worldX, py = p.worldY;
    }
    const float det = pa * pd - pb * pc;
    // A parent flattened to a line or point cannot be inverted, so the constraint is skipped.
    if (std::abs(det) < 1e-8f)
        return;
    const BonePose& target = bones_[static_cast<size_t>(constraint.target)];
    const float wx = target.worldX - px, wy = target.worldY - py;
    // Inverse of the parent's matrix applied to the target. With a parent at (10, 0) scaled by 2,
    // a target at (16, 4) becomes (3, 2).
    const float tx = (pd * wx - pb * wy) / det, ty = (pa * wy - pc * wx) / det;
    const BonePose& bone = bones_[first];
    Applied& applied = applied_[first];
    const float vx = tx - bone.x, vy = ty - bone.y;
    const float distance = std::sqrt(vx * vx + vy * vy);

    if (constraint.bones.size() == 1) {
        // The bone's x axis points at rotation plus shearX, and backwards when scaleX is negative;
        // both are undone so that the axis itself meets the target.
        const float aim = angleOf(vx, vy) - bone.shearX + (applied.scaleX < 0 ? 180.0f : 0.0f);
        // Mix takes part of the short way round: from 170° to an aim of −170° at mix 0.5 adds 10°,
        // not −170°.
        applied.rotation += wrapDegrees(aim - applied.rotation) * pose.mix;
        const float reach = std::abs(data_->bones[first].length * applied.scaleX);
        if (reach > 0.0001f &&
            ((pose.compress && distance < reach) || (pose.stretch && distance > reach))) {
            // Mix blends between no change and an exact fit: a reach of 100, a distance of 150 and
            // mix 0.5 give a scale of 1.25. The check on reach above keeps this from dividing by
            // nearly zero.
            const float scale = (distance / reach - 1) * pose.mix + 1;
            applied.scaleX *= scale;
            if (constraint.uniform)
                applied.scaleY *= scale;
        }
        refreshBelow(first);
        return;
    }

    // Two bones are solved by rotation alone: compress, stretch and uniform have no effect from
    // here on.
    const size_t second = static_cast<size_t>(constraint.bones[1]);
    const BonePose& child = bones_[second];
    Applied& childApplied = applied_[second];
    float m[4], cm[4];
    localMatrix(applied.rotation, applied.scaleX, applied.scaleY, bone.shearX, bone.shearY, m);
    localMatrix(childApplied.rotation, childApplied.scaleX, childApplied.scaleY, child.shearX,
                child.shearY, cm);
    // The upper segment runs from the first bone to the child's origin, the lower one along the
    // child's length.
    const float ox = m[0] * child.x + m[1] * child.y, oy = m[2] * child.x + m[3] * child.y;
    const float length = data_->bones[second].length;
    // The child's x axis times its length, carried through the first bone's matrix, so both
    // segments are measured in the same space as the target.
    const float ex = m[0] * cm[0] * length + m[1] * cm[2] * length;
    const float ey = m[2] * cm[0] * length + m[3] * cm[2] * length;
    const float upper = std::sqrt(ox * ox + oy * oy), lower = std::sqrt(ex * ex + ey * ey);
    float turn = 0;
    if (upper > 0.0001f) {
        // The distance is held to what the segments can span. For lengths 3 and 2 that is 1 to 5:
        // a target 10 away gives a reach of 5, a cosine of 1 and a straight limb.
        const float reach = std::clamp(distance, std::abs(upper - lower), upper + lower);
        float bend = 0;
        if (reach > 0.0001f) {
            // The law of cosines gives the angle at the first bone between the upper segment and
            // the line to the target: lengths 3 and 2 with reach 4 give 21 / 24 = 0.875, about
            // 29°.
            const float cosine =
                (upper * upper + reach * reach - lower * lower) / (2 * upper * reach);
            bend = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * kDegreesPerRadian;
        }
        const float upperAim = angleOf(vx, vy) - (pose.bendPositive ? bend : -bend);
        // Measured from where the upper segment points now, not from the bone's rotation, since
        // the child's origin need not lie on the bone's x axis.
        turn = wrapDegrees(upperAim - angleOf(ox, oy)) * pose.mix;
        applied.rotation += turn;
    }
    // Aim the child from where its origin now is, in the first bone's own space.
    const float cosine = cosDegrees(turn), sine = sinDegrees(turn);
    // m was built before the turn, so the child's origin is turned by hand, and the vector from it
    // to the target is turned back to suit the inverse of m below.
    const float jx = bone.x + cosine * ox - sine * oy, jy = bone.y + sine * ox + cosine * oy;
    const float rx = cosine * (tx - jx) + sine * (ty - jy);
    const float ry = -sine * (tx - jx) + cosine * (ty - jy);
    const float localDet = m[0] * m[3] - m[1] * m[2];
    if (std::abs(localDet) > 1e-8f) {
        const float ax = (m[3] * rx - m[1] * ry) / localDet,
                    ay = (m[0] * ry - m[2] * rx) / localDet;
        const float aim =
            angleOf(ax, ay) - child.shearX + (childApplied.scaleX < 0 ? 180.0f : 0.0f);
        childApplied.rotation += wrapDegrees(aim - childApplied.rotation) * pose.mix;
    }
    refreshBelow(first);
}

// Uses the world matrices as last computed, so updateWorldTransform must follow a change of pose
// first. Clearing the vectors keeps their capacity, so reusing one list saves allocations.
void Skeleton::buildDrawList(SkeletonDrawList& out) const {
    out.vertices.clear();
    out.indices.clear();
    out.batches.clear();
    for (int slotIndex : drawOrder_) {
        if (slotIndex < 0 || slotIndex >= static_cast<int>(slots_.size()))
            continue;
        appendAttachment(slots_[static_cast<size_t>(slotIndex)],
                         data_->slots[static_cast<size_t>(slotIndex)], out);
    }
}

void Skeleton::appendAttachment(const SlotPose& slot, const SlotData& slotData,
                                SkeletonDrawList& out) const {
    if (slot.attachment < 0 || slot.attachment >= static_cast<int>(data_->attachments.size()))
        return;
    const Attachment& attachment = data_->attachments[static_cast<size_t>(slot.attachment)];
    if (!attachment.region || attachment.vertexCount() == 0)
        return;
    const AtlasPage& page = data_->atlas->pages[static_cast<size_t>(attachment.region->page)];
    const Image* image = page.image.get();
    const BlendFunc blend = blendFor(slotData.blend);
    // Only the last batch may be extended; joining an earlier one would change the order in which
    // pictures cover each other.
    if (out.batches.empty() || out.batches.back().image != image ||
        !(out.batches.back().blend == blend)) {
        SkeletonBatch batch;
        batch.image = image;
        batch.blend = blend;
        batch.firstVertex = out.vertices.size();
        batch.firstIndex = out.indices.size();
        out.batches.push_back(batch);
    }
    SkeletonBatch& batch = out.batches.back();
    // Indices count from the batch's first vertex, not from the start of the list: a second quad
    // in a batch has base 4 and indices 4, 5, 6, 6, 7, 4.
    const int base = static_cast<int>(batch.vertexCount);

    const SkeletonColor& a = attachment.color;
    const float alpha = color_.a * slot.color.a * a.a;
    const Color4 color{channel(color_.r * slot.color.r * a.r),
                       channel(color_.g * slot.color.g * a.g),
                       channel(color_.b * slot.color.b * a.b), channel(alpha)};

    const int count = attachment.vertexCount();
    const BonePose& bone = bones_[static_cast<size_t>(slotData.bone)];
    // Offsets apply only when they were made for this mesh's deform source and have its exact
    // length. Those left from another attachment are ignored, which also keeps the reads below in
    // bounds.
    const bool deformed = attachment.kind == Attachment::Kind::Mesh &&
                          slot.deformAttachment == attachment.deformSource &&
                          slot.deform.size() == attachment.deformSize();
    const auto offset = [&](size_t i) { return deformed ? slot.deform[i] : 0.0f; };
    // For weighted meshes, weightBones holds a count and then that many bone indices for each
    // vertex, and weights holds x, y, weight for each influence. With bones 2, 5, 7, 1, 5 the
    // first vertex uses bones 5 and 7 and the second bone 5, leaving the cursors at 5 and 9.
    size_t boneCursor = 0, weightCursor = 0;
    for (int i = 0; i < count; ++i) {
        Vertex vertex;
        vertex.color = color;
        vertex.texCoord = {attachment.uvs[2 * static_cast<size_t>(i)],
                           attachment.uvs[2 * static_cast<size_t>(i) + 1]};
        if (attachment.kind == Attachment::Kind::Region) {
            vertex.position = bone.toWorld({attachment.quad[2 * i], attachment.quad[2 * i + 1]});
        } else if (!attachment.weighted()) {
            const size_t x = 2 * static_cast<size_t>(i);
            vertex.position = bone.toWorld(
                {attachment.vertices[x] + offset(x), attachment.vertices[x + 1] + offset(x + 1)});
        } else {
            const int influences = attachment.weightBones[boneCursor++];
            for (int k = 0; k < influences; ++k, weightCursor += 3) {
                const BonePose& by =
                    bones_[static_cast<size_t>(attachment.weightBones[boneCursor++])];
                const float weight = attachment.weights[weightCursor + 2];
                // Three weight values but two offsets belong to an influence, so weight cursor 6
                // maps to offset 4.
                const size_t x = weightCursor / 3 * 2; // this influence's bind position
                vertex.position +=
                    by.toWorld({attachment.weights[weightCursor] + offset(x),
                                attachment.weights[weightCursor + 1] + offset(x + 1)}) *
                    weight;
            }
        }
        out.vertices.push_back(vertex);
    }
    if (attachment.kind == Attachment::Kind::Region) {
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        for (int index : {0, 1, 2, 2, 3, 0})
            out.indices.push_back(base + index);
        batch.indexCount += 6;
    } else {
        for (int index : attachment.triangles)
            out.indices.push_back(base + index);
        batch.indexCount += attachment.triangles.size();
    }
    // Must grow by exactly the vertices pushed, as the next attachment in this batch takes its
    // base from it.
    batch.vertexCount += static_cast<size_t>(count);
}

} // namespace engine
