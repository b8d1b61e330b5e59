// A picture on screen: a sprite (or plain colour) drawn simple, 9-sliced, or partly filled
// (horizontal, vertical or radial) by a fill amount.
#pragma once

#include <memory>

#include "engine/assets/AssetSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    // Read as a field; set through SetSprite, which tells the runtime when the picture changes.
    const std::shared_ptr<Sprite>& sprite = sprite_;
    void SetSprite(std::shared_ptr<Sprite> s) { SetAndMarkChanged(sprite_, s); }
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 2;
    bool fillClockwise = true;
    float pixelsPerUnit = 1.0f;  // canvas units per sprite pixel for slice borders
    bool preserveAspect = false;

    float FillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);

    // The part of the local rect drawn, as a polygon fan (radial) or quads (others), in local space.
    void Populate(UiDrawList& out) const override;
    bool OpaqueArea(UiRect& screenArea) const override;
    void OpaqueBands(std::vector<UiRect>& screenAreas) const override;

    void OnDestroy() override;
    void Load(PropReader& props) override;

private:
    // A sliced image's lines across its rect (local space): its edges and where the borders end.
    void SliceLines(const UiRect& r, float xs[4], float ys[4]) const;
    std::shared_ptr<Sprite> sprite_;
    float fillAmount_ = 1.0f;
    AssetHandle spriteHandle_;
};

}  // namespace engine
