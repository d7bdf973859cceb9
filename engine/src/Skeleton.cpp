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

std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// GL blend factors, as the renderer takes them.
constexpr int kOne = 1;
constexpr int kOneMinusSourceColor = 0x0301;
constexpr int kSourceAlpha = 0x0302;
constexpr int kOneMinusSourceAlpha = 0x0303;
constexpr int kDestinationColor = 0x0306;

BlendFunc blendFor(SlotBlend blend, bool premultiplied) {
    const int source = premultiplied ? kOne : kSourceAlpha;
    switch (blend) {
    case SlotBlend::Additive:
        return {source, kOne};
    case SlotBlend::Multiply:
        return {kDestinationColor, kOneMinusSourceAlpha};
    case SlotBlend::Screen:
        return {kOne, kOneMinusSourceColor};
    case SlotBlend::Normal:
        break;
    }
    return {source, kOneMinusSourceAlpha};
}

} // namespace

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    defaultSkin_ = data_->findSkin("default");
    bones_.resize(data_->bones.size());
    slots_.resize(data_->slots.size());
    setToSetupPose();
    updateWorldTransform();
}

bool Skeleton::setSkin(std::string_view name) {
    const SkinData* skin = data_->findSkin(name);
    if (!skin)
        return false;
    skin_ = skin == defaultSkin_ ? nullptr : skin;
    return true;
}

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
}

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

void Skeleton::setRootScale(float scaleX, float scaleY) {
    rootScaleX_ = scaleX;
    rootScaleY_ = scaleY;
}

void Skeleton::updateWorldTransform() {
    const float sx = rootScaleX_, sy = rootScaleY_;
    for (size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& setup = data_->bones[i];
        BonePose& bone = bones_[i];
        const float rotationX = bone.rotation + bone.shearX;
        const float rotationY = bone.rotation + 90 + bone.shearY;
        float la = cosDegrees(rotationX) * bone.scaleX, lb = cosDegrees(rotationY) * bone.scaleY;
        float lc = sinDegrees(rotationX) * bone.scaleX, ld = sinDegrees(rotationY) * bone.scaleY;
        if (setup.parent < 0) {
            bone.a = la * sx;
            bone.b = lb * sx;
            bone.c = lc * sy;
            bone.d = ld * sy;
            bone.worldX = bone.x * sx;
            bone.worldY = bone.y * sy;
            continue;
        }
        const BonePose& parent = bones_[static_cast<size_t>(setup.parent)];
        float pa = parent.a, pb = parent.b, pc = parent.c, pd = parent.d;
        bone.worldX = pa * bone.x + pb * bone.y + parent.worldX;
        bone.worldY = pc * bone.x + pd * bone.y + parent.worldY;
        switch (setup.inherit) {
        case BoneInherit::Normal:
            bone.a = pa * la + pb * lc;
            bone.b = pa * lb + pb * ld;
            bone.c = pc * la + pd * lc;
            bone.d = pc * lb + pd * ld;
            continue;
        case BoneInherit::OnlyTranslation:
            bone.a = la * sx;
            bone.b = lb * sx;
            bone.c = lc * sy;
            bone.d = ld * sy;
            continue;
        case BoneInherit::NoRotationOrReflection: {
            // Keep the parent's x axis and area, but rebuild its y axis at +90° so the bone
            // takes neither rotation nor a mirror from above.
            pa /= sx;
            pc /= sy;
            pb /= sx;
            pd /= sy;
            const float lengthSquared = pa * pa + pc * pc;
            float parentRotation;
            if (lengthSquared > 0.0001f) {
                const float k = std::abs(pa * pd - pb * pc) / lengthSquared;
                pb = -pc * k;
                pd = pa * k;
                parentRotation = std::atan2(pc, pa) * kDegreesPerRadian;
            } else {
                parentRotation = 90 - std::atan2(pd, pb) * kDegreesPerRadian;
                pa = 0;
                pc = 0;
                pb = -pb;
            }
            const float rx = bone.rotation + bone.shearX - parentRotation;
            const float ry = bone.rotation + bone.shearY - parentRotation + 90;
            la = cosDegrees(rx) * bone.scaleX;
            lb = cosDegrees(ry) * bone.scaleY;
            lc = sinDegrees(rx) * bone.scaleX;
            ld = sinDegrees(ry) * bone.scaleY;
            break;
        }
        case BoneInherit::NoScale:
        case BoneInherit::NoScaleOrReflection: {
            // Follow the parent's turning of the bone's direction, but with unit length axes.
            const float cosine = cosDegrees(bone.rotation), sine = sinDegrees(bone.rotation);
            float za = (pa * cosine + pb * sine) / sx;
            float zc = (pc * cosine + pd * sine) / sy;
            const float length = std::sqrt(za * za + zc * zc);
            if (length > 0.00001f) {
                za /= length;
                zc /= length;
            }
            float flip = 1;
            const bool parentMirrored = pa * pd - pb * pc < 0;
            const bool rootMirrored = (sx < 0) != (sy < 0);
            if (setup.inherit == BoneInherit::NoScale && parentMirrored != rootMirrored)
                flip = -1;
            const float zb = -zc * flip, zd = za * flip;
            pa = za;
            pb = zb;
            pc = zc;
            pd = zd;
            la = cosDegrees(bone.shearX) * bone.scaleX;
            lb = cosDegrees(90 + bone.shearY) * bone.scaleY;
            lc = sinDegrees(bone.shearX) * bone.scaleX;
            ld = sinDegrees(90 + bone.shearY) * bone.scaleY;
            break;
        }
        }
        bone.a = (pa * la + pb * lc) * sx;
        bone.b = (pa * lb + pb * ld) * sx;
        bone.c = (pc * la + pd * lc) * sy;
        bone.d = (pc * lb + pd * ld) * sy;
    }
}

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
    const BlendFunc blend = blendFor(slotData.blend, page.premultipliedAlpha);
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
    const int base = static_cast<int>(batch.vertexCount);

    const SkeletonColor& a = attachment.color;
    const float alpha = color_.a * slot.color.a * a.a;
    const float premultiply = page.premultipliedAlpha ? alpha : 1.0f;
    const Color4 color{channel(color_.r * slot.color.r * a.r * premultiply),
                       channel(color_.g * slot.color.g * a.g * premultiply),
                       channel(color_.b * slot.color.b * a.b * premultiply), channel(alpha)};

    const int count = attachment.vertexCount();
    const BonePose& bone = bones_[static_cast<size_t>(slotData.bone)];
    const bool deformed = attachment.kind == Attachment::Kind::Mesh &&
                          slot.deformAttachment == attachment.deformSource &&
                          slot.deform.size() == attachment.deformSize();
    const auto offset = [&](size_t i) { return deformed ? slot.deform[i] : 0.0f; };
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
        for (int index : {0, 1, 2, 2, 3, 0})
            out.indices.push_back(base + index);
        batch.indexCount += 6;
    } else {
        for (int index : attachment.triangles)
            out.indices.push_back(base + index);
        batch.indexCount += attachment.triangles.size();
    }
    batch.vertexCount += static_cast<size_t>(count);
}

} // namespace engine
