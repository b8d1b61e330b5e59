// Image geometry: simple, sliced and filled.
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

void Image::SetFillAmount(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == fillAmount_) return;
    fillAmount_ = v;
    runtime().MarkChanged();
}

void Image::OnDestroy() {
    Graphic::OnDestroy();
    if (spriteHandle_.Valid()) runtime().Assets().Release(spriteHandle_);
}

bool Image::OpaqueArea(UiRect& area) const {
    if (DrawColor().a < 1.0f || (type == Type::Filled && fillAmount_ < 1.0f)) return false;
    const glm::mat3 m = LocalToScreen();
    if (m[0][1] != 0.0f || m[1][0] != 0.0f) return false;  // turned: not worth the geometry
    UiRect r = Rect()->LocalRect();
    const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    if (tex && preserveAspect) return false;
    if (tex && !tex->Opaque()) {
        if (type != Type::Sliced || sprite->border == glm::vec4(0.0f)) return false;
        // Only the stretched centre: a panel's corners are rounded. Filtering reads past the
        // centre's edge, a texel magnified, more where mipmaps average a shrunk one: the texels two
        // past it must be opaque too, and the centre may not be shrunk to less than half.
        float xs[4], ys[4];
        SliceLines(r, xs, ys);
        const glm::vec4& b = sprite->border;
        const int margin = 2;
        const glm::vec2 texels(float(tex->width) - b.x - b.z, float(tex->height) - b.y - b.w);
        const glm::vec2 pixels((xs[2] - xs[1]) * std::abs(m[0][0]), (ys[2] - ys[1]) * std::abs(m[1][1]));
        if (texels.x <= 0.0f || texels.y <= 0.0f || pixels.x < texels.x * 0.5f || pixels.y < texels.y * 0.5f) return false;
        if (!tex->OpaqueWithin(int(b.x) - margin, int(b.w) - margin, tex->width - int(b.z) + margin,
                               tex->height - int(b.y) + margin))
            return false;
        r = UiRect{{xs[1], ys[1]}, {xs[2], ys[2]}};
    }
    const glm::vec2 a(m * glm::vec3(r.min, 1.0f)), c(m * glm::vec3(r.max, 1.0f));
    area = UiRect{glm::min(a, c), glm::max(a, c)};
    return true;
}

void Image::OpaqueBands(std::vector<UiRect>& out) const {
    // A sliced panel whose centre is opaque: the border strips between its corners, up and down and
    // across, where their texels (and two past their ends, as for the centre) are opaque.
    UiRect centre;
    const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    if (!tex || tex->Opaque() || type != Type::Sliced || !OpaqueArea(centre)) return;
    const glm::mat3 m = LocalToScreen();
    float xs[4], ys[4];
    SliceLines(Rect()->LocalRect(), xs, ys);
    const glm::vec4& b = sprite->border;
    const int margin = 2;
    auto add = [&](glm::vec2 lo, glm::vec2 hi) {
        const glm::vec2 a(m * glm::vec3(lo, 1.0f)), c(m * glm::vec3(hi, 1.0f));
        out.push_back(UiRect{glm::min(a, c), glm::max(a, c)});
    };
    // A border drawn at less than half its texels' size is averaged from farther texels.
    auto sharp = [](float units, float scale, float texels) { return texels > 0.0f && units * scale >= texels * 0.5f; };
    const float sx = std::abs(m[0][0]), sy = std::abs(m[1][1]);
    if (sharp(ys[1] - ys[0], sy, b.y) && sharp(ys[3] - ys[2], sy, b.w)) {
        const int t = tex->OpaqueBandInset(int(b.x) - margin, tex->width - int(b.z) + margin, true);
        const float bottom = ys[0] + float(t + margin) * (ys[1] - ys[0]) / b.y;
        const float top = ys[3] - float(t + margin) * (ys[3] - ys[2]) / b.w;
        if (t >= 0 && bottom < ys[1] && top > ys[2]) add({xs[1], bottom}, {xs[2], top});
    }
    if (sharp(xs[1] - xs[0], sx, b.x) && sharp(xs[3] - xs[2], sx, b.z)) {
        const int t = tex->OpaqueBandInset(int(b.w) - margin, tex->height - int(b.y) + margin, false);
        const float left = xs[0] + float(t + margin) * (xs[1] - xs[0]) / b.x;
        const float right = xs[3] - float(t + margin) * (xs[3] - xs[2]) / b.z;
        if (t >= 0 && left < xs[1] && right > xs[2]) add({left, ys[1]}, {right, ys[2]});
    }
}

void Image::SliceLines(const UiRect& r, float xs[4], float ys[4]) const {
    // Borders keep their size; only the centre stretches. Shrink borders that do not fit.
    glm::vec4 b = sprite->border * pixelsPerUnit;
    const glm::vec2 size = r.Size();
    const float sx = (b.x + b.z) > size.x && (b.x + b.z) > 0 ? size.x / (b.x + b.z) : 1.0f;
    const float sy = (b.y + b.w) > size.y && (b.y + b.w) > 0 ? size.y / (b.y + b.w) : 1.0f;
    b.x *= sx, b.z *= sx, b.y *= sy, b.w *= sy;
    xs[0] = r.min.x, xs[1] = r.min.x + b.x, xs[2] = r.max.x - b.z, xs[3] = r.max.x;
    ys[0] = r.min.y, ys[1] = r.min.y + b.y, ys[2] = r.max.y - b.w, ys[3] = r.max.y;
}

void Image::Populate(UiDrawList& out) const {
    const glm::vec4 c = DrawColor();
    if (c.a <= 0.0f) return;
    UiRect r = Rect()->LocalRect();
    const glm::mat3 m = LocalToScreen();
    const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    if (preserveAspect && sprite && sprite->Size().x > 0 && sprite->Size().y > 0) {
        const glm::vec2 size = r.Size(), s = sprite->Size();
        const float k = std::min(size.x / s.x, size.y / s.y);
        const glm::vec2 centre = r.Center(), half = s * k * 0.5f;
        r = UiRect{centre - half, centre + half};
    }
    out.Use(tex);
    const glm::vec2 rsize = glm::max(r.Size(), glm::vec2(1e-6f));
    auto vert = [&](glm::vec2 local, glm::vec2 uv) { return UiVertex{glm::vec2(m * glm::vec3(local, 1.0f)), uv, c}; };
    // Local point to the uv that maps the whole sprite over the rect.
    auto uvOf = [&](glm::vec2 local) { return (local - r.min) / rsize; };
    auto quad = [&](glm::vec2 a, glm::vec2 b, glm::vec2 ua, glm::vec2 ub) {
        out.Quad(vert(a, ua), vert({b.x, a.y}, {ub.x, ua.y}), vert(b, ub), vert({a.x, b.y}, {ua.x, ub.y}));
    };

    if (type == Type::Sliced && sprite && tex) {
        float xs[4], ys[4];
        SliceLines(r, xs, ys);
        const glm::vec2 ts = sprite->Size();
        const float us[4] = {0, sprite->border.x / ts.x, 1 - sprite->border.z / ts.x, 1};
        const float vs[4] = {0, sprite->border.y / ts.y, 1 - sprite->border.w / ts.y, 1};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
                    quad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
        return;
    }
    if (type != Type::Filled || fillAmount_ >= 1.0f) {
        quad(r.min, r.max, {0, 0}, {1, 1});
        return;
    }
    if (fillAmount_ <= 0.0f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        glm::vec2 a = r.min, b = r.max;
        const float len = (b[axis] - a[axis]) * fillAmount_;
        if (fillOrigin == 1)
            a[axis] = b[axis] - len;
        else
            b[axis] = a[axis] + len;
        quad(a, b, uvOf(a), uvOf(b));
        return;
    }
    // Radial: a fan from the centre over the swept angle, cut by the rect. Rect edges are straight, so
    // the sweep's ends and the corners inside it are the only points the outline needs.
    const glm::vec2 centre = r.Center(), half = rsize * 0.5f;
    const float originAngle[4] = {-1.5707963f, 0.0f, 1.5707963f, 3.1415927f};  // bottom, right, top, left
    const float start = originAngle[std::clamp(fillOrigin, 0, 3)];
    const float sweep = fillAmount_ * 6.2831853f * (fillClockwise ? -1.0f : 1.0f);
    auto edgePoint = [&](float angle) {
        const glm::vec2 d(std::cos(angle), std::sin(angle));
        const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return centre + d * std::min(tx, ty);
    };
    std::vector<float> angles{start};
    const float cornerAngles[4] = {std::atan2(half.y, half.x), std::atan2(half.y, -half.x), std::atan2(-half.y, -half.x),
                                   std::atan2(-half.y, half.x)};
    for (float ca : cornerAngles) {
        // Where the corner falls along the sweep, as a fraction of the full turn in the sweep's direction.
        float rel = (ca - start) * (fillClockwise ? -1.0f : 1.0f);
        rel = std::fmod(rel, 6.2831853f);
        if (rel < 0) rel += 6.2831853f;
        if (rel > 0 && rel < std::abs(sweep)) angles.push_back(start + rel * (fillClockwise ? -1.0f : 1.0f));
    }
    angles.push_back(start + sweep);
    std::sort(angles.begin() + 1, angles.end() - 1, [&](float a, float b) { return fillClockwise ? a > b : a < b; });
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        const glm::vec2 p0 = edgePoint(angles[i]), p1 = edgePoint(angles[i + 1]);
        out.Triangle(vert(centre, uvOf(centre)), vert(p0, uvOf(p0)), vert(p1, uvOf(p1)));
    }
}

void Image::Load(PropReader& p) {
    Graphic::Load(p);
    std::string s;
    if (p.String("sprite", s)) {
        spriteHandle_ = runtime().Assets().Load<Sprite>(s);
        sprite_ = spriteHandle_.As<Sprite>();
        if (!sprite_) p.Fail("sprite", "no sprite at \"" + s + "\"");
    }
    glm::vec4 border;
    if (p.Vec4("border", border)) {
        // The border belongs to this image's use of the sprite; other images keep theirs.
        if (sprite_) sprite_ = std::make_shared<Sprite>(*sprite_);
        else p.Fail("border", "a border needs a sprite");
        sprite_->border = border;
    }
    if (p.String("type", s)) {
        if (s == "simple") type = Type::Simple;
        else if (s == "sliced") type = Type::Sliced;
        else if (s == "filled") type = Type::Filled;
        else p.Fail("type", "unknown image type \"" + s + "\"");
    }
    if (p.String("fillMethod", s)) {
        if (s == "horizontal") fillMethod = FillMethod::Horizontal;
        else if (s == "vertical") fillMethod = FillMethod::Vertical;
        else if (s == "radial") fillMethod = FillMethod::Radial360;
        else p.Fail("fillMethod", "unknown fill method \"" + s + "\"");
    }
    p.Int("fillOrigin", fillOrigin);
    p.Bool("fillClockwise", fillClockwise);
    float f;
    if (p.Float("fillAmount", f)) SetFillAmount(f);
    p.Float("pixelsPerUnit", pixelsPerUnit);
    p.Bool("preserveAspect", preserveAspect);
}

}  // namespace engine
