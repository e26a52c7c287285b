#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

#include <memory>

namespace fc {

// A sprite (or plain colour without one) filling its rect.
//  - Simple: the whole sprite stretched (or fitted with preserveAspect).
//  - Sliced: nine pieces, the sprite's borders kept at their size.
//  - Filled: only fillAmount (0..1) of it, as a bar (Horizontal, Vertical)
//    or a clock hand sweep (Radial360) from fillOrigin, clockwise or not.
// fillOrigin: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    const std::shared_ptr<const Sprite>& sprite() const { return spriteRef; }
    void SetSprite(std::shared_ptr<const Sprite> value);
    Type type() const { return imageType; }
    void SetType(Type value);
    FillMethod fillMethod() const { return method; }
    void SetFillMethod(FillMethod value);
    int fillOrigin() const { return origin; }
    void SetFillOrigin(int value);
    bool fillClockwise() const { return clockwise; }
    void SetFillClockwise(bool value);
    float fillAmount() const { return amount; }
    // Clamped to 0..1; non-finite values are ignored.
    void SetFillAmount(float value);
    bool preserveAspect() const { return keepAspect; }
    void SetPreserveAspect(bool value);
    bool fillCenter() const { return center; }
    void SetFillCenter(bool value);

    // sizeDelta = the sprite's size in canvas units.
    void SetNativeSize();

    const Texture2D* mainTexture() const override;

protected:
    void OnPopulateMesh(std::vector<UiVertex>& verts, const Rect& rect, const MeshContext& context) override;

private:
    Rect AspectFitted(const Rect& rect) const;
    void PopulateSliced(std::vector<UiVertex>& verts, const Rect& rect) const;
    void PopulateFilled(std::vector<UiVertex>& verts, const Rect& rect) const;
    void PopulateRadial(std::vector<UiVertex>& verts, const Rect& rect, const Rect& uv) const;

    std::shared_ptr<const Sprite> spriteRef;
    Type imageType = Type::Simple;
    FillMethod method = FillMethod::Radial360;
    int origin = 0;
    bool clockwise = true;
    float amount = 1.0f;
    bool keepAspect = false;
    bool center = true;
};

}  // namespace fc
