/*
 * Turns four corners into an upright rectangle, finds the whole pixels an opaque picture in it
 * overwrites, and cuts a quad down to what stays visible. uprightQuad builds the rectangle or
 * refuses, addCovers appends pixel rectangles to the caller's list, and cutQuad reads such a list
 * to make new vertices. No state is kept between calls and drawing order is not checked here, so
 * the covers handed to cutQuad must come from pictures drawn after the quad.
 */
#include "Occlusion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace engine {
namespace {

// In pixels: the least side a quad may have, and how far a corner may stray from a side and still
// count as on it.
constexpr float kEps = 1e-3f;
// Every part a cut makes costs a GPU setting up two more triangles: a cover smaller than
// this hides too few pixels to pay for the parts it cuts round it.
constexpr std::int64_t kLeastCover = 128 * 128;

bool sameColor(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Along one axis: the coordinate at a position, and the quad's own ends exactly.
float along(float at, float low, float high, float texLow, float texHigh) {
    // Exact comparison is meant: cutQuad copies the ends from the quad's own fields, so an uncut
    // side gets back its texture coordinate without rounding. Between the ends, 20 on a side from
    // 0 to 100 with texture 0 to 1 gives 0.2.
    if (at == low)
        return texLow;
    if (at == high)
        return texHigh;
    return texLow + (at - low) * (texHigh - texLow) / (high - low);
}

} // namespace

// Needs four readable vertices, in any order. The bounding box comes first, then each corner is
// matched against its sides.
std::optional<UprightQuad> uprightQuad(const SDL_Vertex* corners) {
    UprightQuad quad;
    quad.x0 = quad.x1 = corners[0].position.x;
    quad.y0 = quad.y1 = corners[0].position.y;
    for (int k = 1; k < 4; ++k) {
        quad.x0 = std::min(quad.x0, corners[k].position.x);
        quad.x1 = std::max(quad.x1, corners[k].position.x);
        quad.y0 = std::min(quad.y0, corners[k].position.y);
        quad.y1 = std::max(quad.y1, corners[k].position.y);
    }
    if (quad.x1 - quad.x0 < kEps || quad.y1 - quad.y0 < kEps)
        return std::nullopt;
    quad.color = corners[0].color;
    bool seen[4] = {};
    float u[2] = {}, v[2] = {};
    for (int k = 0; k < 4; ++k) {
        const SDL_Vertex& c = corners[k];
        const bool left = std::fabs(c.position.x - quad.x0) < kEps;
        const bool right = std::fabs(c.position.x - quad.x1) < kEps;
        const bool up = std::fabs(c.position.y - quad.y0) < kEps;
        const bool down = std::fabs(c.position.y - quad.y1) < kEps;
        // A corner off the sides means a turned or skewed quad, and differing colours would need a
        // gradient that the single colour cannot hold.
        if ((!left && !right) || (!up && !down) || !sameColor(c.color, quad.color))
            return std::nullopt;
        const int column = right ? 1 : 0, line = down ? 1 : 0;
        // Every corner on a side must carry that side's coordinate.
        if ((seen[column] && std::fabs(u[column] - c.tex_coord.x) > 1e-6f) ||
            (seen[2 + line] && std::fabs(v[line] - c.tex_coord.y) > 1e-6f))
            return std::nullopt;
        // Slots 0 and 1 stand for the left and right sides, 2 and 3 for the top and bottom. The
        // first corner on a side sets its coordinate, later ones are compared with it.
        seen[column] = seen[2 + line] = true;
        u[column] = c.tex_coord.x;
        v[line] = c.tex_coord.y;
    }
    if (!seen[0] || !seen[1] || !seen[2] || !seen[3])
        return std::nullopt;
    quad.u0 = u[0];
    quad.u1 = u[1];
    quad.v0 = v[0];
    quad.v1 = v[1];
    return quad;
}

void addCovers(const UprightQuad& quad, int width, int height,
               const std::vector<PixelBox>& opaqueBoxes, std::vector<SDL_Rect>& covers) {
    // A texture range of no width or height would make atX or atY divide by zero.
    if (quad.u0 == quad.u1 || quad.v0 == quad.v1 || width <= 0 || height <= 0)
        return;
    const float w = float(width), h = float(height);
    // The position where a texel coordinate falls, along each axis.
    const auto atX = [&](float t) {
        return quad.x0 + (t / w - quad.u0) / (quad.u1 - quad.u0) * (quad.x1 - quad.x0);
    };
    const auto atY = [&](float t) {
        return quad.y0 + (t / h - quad.v0) / (quad.v1 - quad.v0) * (quad.y1 - quad.y0);
    };
    for (const PixelBox& box : opaqueBoxes) {
        // A pixel whose texel coordinate lies a texel inside the opaque texels filters only
        // opaque ones.
        const float left = std::max(float(box.x + 1), std::min(quad.u0, quad.u1) * w);
        // The range is also clipped to the texels the quad shows, so a box reaching beyond them
        // cannot give a cover outside the quad.
        const float right = std::min(float(box.x + box.width - 1), std::max(quad.u0, quad.u1) * w);
        const float top = std::max(float(box.y + 1), std::min(quad.v0, quad.v1) * h);
        const float bottom =
            std::min(float(box.y + box.height - 1), std::max(quad.v0, quad.v1) * h);
        if (right <= left || bottom <= top)
            continue;
        // A mirrored quad makes the positions fall as the texels rise, so the two ends are put in
        // order again.
        const float x0 = std::min(atX(left), atX(right)), x1 = std::max(atX(left), atX(right));
        const float y0 = std::min(atY(top), atY(bottom)), y1 = std::max(atY(top), atY(bottom));
        // Whole pixels whose centres lie inside.
        const int l = int(std::ceil(x0 - 0.5f)), r = int(std::floor(x1 - 0.5f)) + 1;
        const int t = int(std::ceil(y0 - 0.5f)), b = int(std::floor(y1 - 0.5f)) + 1;
        // Widened before multiplying so that a huge cover cannot overflow an int. 256 × 64 is just
        // enough, 200 × 80 is not.
        if (std::int64_t(r - l) * (b - t) >= kLeastCover)
            covers.push_back({l, t, r - l, b - t});
    }
}

// A 100 × 100 quad at the origin under a cover at 20, 30 of 40 × 50 gets rows split at 0, 30, 80
// and 100: one part above, two beside the cover and one below, 16 vertices in all.
bool cutQuad(const UprightQuad& quad, const std::vector<SDL_Rect>& covers,
             std::vector<SDL_Vertex>& parts) {
    parts.clear();
    // Points into `covers`, which stays unchanged during the call. The comparisons are strict, so
    // a cover that merely shares an edge with the quad does not count.
    std::vector<const SDL_Rect*> touching;
    for (const SDL_Rect& c : covers)
        if (float(c.x) < quad.x1 && float(c.x + c.w) > quad.x0 && float(c.y) < quad.y1 &&
            float(c.y + c.h) > quad.y0)
            touching.push_back(&c);
    if (touching.empty())
        return false;
    // Rows of the quad between the covers' edges; in each, the columns no cover hides.
    std::vector<float> lines = {quad.y0, quad.y1};
    for (const SDL_Rect* c : touching)
        for (const int y : {c->y, c->y + c->h})
            if (float(y) > quad.y0 && float(y) < quad.y1)
                lines.push_back(float(y));
    std::sort(lines.begin(), lines.end());
    // Covers sharing an edge give the same line twice, which would make a row of no height.
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    using Interval = std::pair<float, float>;
    std::vector<Interval> hidden, seen, previous;
    float previousTop = quad.y0;
    // Writes the parts held in `previous` as one band from top to bottom, corners running top
    // left, top right, bottom right, bottom left. A fully hidden band has no parts and adds
    // nothing.
    const auto emit = [&](float top, float bottom) {
        for (const Interval& part : previous) {
            const float u0 = along(part.first, quad.x0, quad.x1, quad.u0, quad.u1);
            const float u1 = along(part.second, quad.x0, quad.x1, quad.u0, quad.u1);
            const float v0 = along(top, quad.y0, quad.y1, quad.v0, quad.v1);
            const float v1 = along(bottom, quad.y0, quad.y1, quad.v0, quad.v1);
            parts.push_back({{part.first, top}, quad.color, {u0, v0}});
            parts.push_back({{part.second, top}, quad.color, {u1, v0}});
            parts.push_back({{part.second, bottom}, quad.color, {u1, v1}});
            parts.push_back({{part.first, bottom}, quad.color, {u0, v1}});
        }
    };
    for (std::size_t n = 0; n + 1 < lines.size(); ++n) {
        const float top = lines[n], bottom = lines[n + 1];
        hidden.clear();
        for (const SDL_Rect* c : touching)
            if (float(c->y) <= top && float(c->y + c->h) >= bottom)
                hidden.push_back(
                    {std::max(float(c->x), quad.x0), std::min(float(c->x + c->w), quad.x1)});
        // The sweep below relies on intervals sorted by their left end.
        std::sort(hidden.begin(), hidden.end());
        seen.clear();
        float from = quad.x0;
        for (const Interval& h : hidden) {
            if (h.second <= h.first)
                continue;
            if (h.first > from)
                seen.push_back({from, h.first});
            // Takes the maximum because a cover may lie within an earlier one: with 2 to 6 and 4
            // to 5 hidden in a quad from 0 to 10, the seen columns are 0 to 2 and 6 to 10.
            from = std::max(from, h.second);
        }
        if (from < quad.x1)
            seen.push_back({from, quad.x1});
        // Rows whose seen columns match the rows above join them in one part.
        if (n > 0 && seen != previous) {
            emit(previousTop, top);
            previousTop = top;
        }
        // Keeps this row for the next comparison; the old vector becomes scratch space and is
        // cleared before use.
        previous.swap(seen);
    }
    // The loop emits a band only when a different one follows, so the last is still waiting here.
    emit(previousTop, quad.y1);
    // True with empty `parts` means the quad is wholly hidden and nothing of it is to be drawn.
    return true;
}

} // namespace engine
