/*
 * Builds the triangles for a sprite drawn whole, as nine border-preserving pieces, or partly
 * filled along an axis or around the centre. Setters store a value and mark the mesh dirty, and
 * OnPopulateMesh later picks the builder for the current type. Each builder works out positions
 * and texture coordinates side by side, so cropping one crops the other equally. Without a sprite
 * the quads use the full 0 to 1 uv range.
 */
#include "engine/ui/Image.h"

#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace fc {
namespace {

// Canvas units per sprite pixel at the default 100 pixels per unit.
constexpr float referencePixelsPerUnit = 100.0f;

// Used for positions and uvs alike, which keeps the texture aligned with the shape in a radial
// fill.
Vector2 MapUnit(const Rect& r, const Vector2& unit) {
    return {r.x + r.width * unit.x, r.y + r.height * unit.y};
}

// Where a ray from the centre of the unit square at `degrees` leaves it.
Vector2 UnitSquareEdge(float degrees) {
    const float rad = degrees * Mathf::Deg2Rad;
    const float c = std::cos(rad), s = std::sin(rad);
    // Stretches the direction until its larger component is 0.5: 45 degrees lands on the corner
    // (1, 1), 0 degrees on (1, 0.5). Sine and cosine are never both zero, so the division is
    // defined.
    const float t = 0.5f / Mathf::Max(std::fabs(c), std::fabs(s));
    return {0.5f + c * t, 0.5f + s * t};
}

// Used for radial fills only. Linear fills read the same number differently: 1 means the right or
// top end, anything else the left or bottom.
float OriginAngle(int origin) {
    switch (origin) {
        case 1: return 0.0f;     // right
        case 2: return 90.0f;    // top
        case 3: return 180.0f;   // left
        default: return -90.0f;  // bottom
    }
}

}  // namespace

void Image::SetSprite(std::shared_ptr<const Sprite> value) {
    spriteRef = std::move(value);
    SetVerticesDirty();
}

void Image::SetType(Type value) {
    imageType = value;
    SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod value) {
    method = value;
    SetVerticesDirty();
}

void Image::SetFillOrigin(int value) {
    origin = value;
    SetVerticesDirty();
}

void Image::SetFillClockwise(bool value) {
    clockwise = value;
    SetVerticesDirty();
}

void Image::SetFillAmount(float value) {
    // A NaN would compare unequal to every amount and spread into the vertices, so the old amount
    // is kept.
    if (!std::isfinite(value)) {
        Log::Warning("Image: ignoring a non-finite fillAmount on " + name());
        return;
    }
    const float clamped = Mathf::Clamp01(value);
    // An unchanged amount keeps the cached mesh, including repeated values beyond the 0 to 1
    // range.
    if (clamped == amount) return;
    amount = clamped;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
    keepAspect = value;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool value) {
    center = value;
    SetVerticesDirty();
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!spriteRef || !rt) return;
    // A 64 x 32 sprite at 50 pixels per unit becomes 128 x 64 canvas units; at 100 it stays 64 x
    // 32.
    const float unitsPerPixel = referencePixelsPerUnit / spriteRef->pixelsPerUnit();
    rt->SetSizeDelta(spriteRef->rect().size() * unitsPerPixel);
}

const Texture2D* Image::mainTexture() const { return spriteRef ? spriteRef->texture() : nullptr; }

void Image::OnPopulateMesh(std::vector<UiVertex>& verts, const Rect& rect, const MeshContext& /*context*/) {
    switch (imageType) {
        case Type::Simple: {
            const Rect uv = spriteRef ? spriteRef->uvRect() : Rect(0, 0, 1, 1);
            AddQuad(verts, keepAspect ? AspectFitted(rect) : rect, uv);
            break;
        }
        case Type::Sliced: PopulateSliced(verts, rect); break;
        case Type::Filled: PopulateFilled(verts, rect); break;
    }
}

Rect Image::AspectFitted(const Rect& rect) const {
    // Zero heights would divide by zero below, so the rect is returned unchanged.
    if (!spriteRef || spriteRef->rect().height <= 0.0f || rect.height <= 0.0f) return rect;
    const float spriteRatio = spriteRef->rect().width / spriteRef->rect().height;
    const Vector2 p = rectTransform() ? rectTransform()->pivot() : Vector2(0.5f, 0.5f);
    Rect r = rect;
    // The rect is wider than the sprite, so height decides. A square sprite in a 200 x 100 rect
    // becomes 100 wide, and the 100 left over is split by the pivot: 0.5 shifts it by 50.
    if (rect.width / rect.height > spriteRatio) {
        r.width = rect.height * spriteRatio;
        r.x += (rect.width - r.width) * p.x;
    } else {
        r.height = rect.width / spriteRatio;
        r.y += (rect.height - r.height) * p.y;
    }
    return r;
}

void Image::PopulateSliced(std::vector<UiVertex>& verts, const Rect& rect) const {
    // Border order is x left, y bottom, z right, w top, in sprite pixels.
    const Vector4 b = spriteRef ? spriteRef->border() : Vector4();
    if (!spriteRef || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) {
        AddQuad(verts, rect, spriteRef ? spriteRef->uvRect() : Rect(0, 0, 1, 1));
        return;
    }
    const Rect uv = spriteRef->uvRect();
    const Rect px = spriteRef->rect();
    const float unitsPerPixel = referencePixelsPerUnit / spriteRef->pixelsPerUnit();
    // Borders wider than the rect shrink together so the pieces never overlap.
    float left = b.x * unitsPerPixel, bottom = b.y * unitsPerPixel, right = b.z * unitsPerPixel, top = b.w * unitsPerPixel;
    // Borders of 30 and 30 in a rect 40 wide scale by 2/3 to 20 each. The uv cuts below keep the
    // full borders, so the border art is squeezed, not cropped.
    const float fitX = left + right > rect.width && left + right > 0 ? rect.width / (left + right) : 1.0f;
    const float fitY = bottom + top > rect.height && bottom + top > 0 ? rect.height / (bottom + top) : 1.0f;
    left *= fitX; right *= fitX; bottom *= fitY; top *= fitY;

    const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
    // A border in pixels becomes a share of the sprite's uv width: 8 of 64 pixels with a uv width
    // of 0.25 is 0.03125.
    const float us[4] = {uv.xMin(), uv.xMin() + uv.width * b.x / px.width, uv.xMax() - uv.width * b.z / px.width, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + uv.height * b.y / px.height, uv.yMax() - uv.height * b.w / px.height,
                         uv.yMax()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !center) continue;
            const Rect piece = Rect::MinMaxRect(xs[col], ys[row], xs[col + 1], ys[row + 1]);
            // A side without a border leaves pieces of no size, which would only add empty
            // triangles.
            if (piece.width <= 0.0f || piece.height <= 0.0f) continue;
            AddQuad(verts, piece, Rect::MinMaxRect(us[col], vs[row], us[col + 1], vs[row + 1]));
        }
    }
}

void Image::PopulateFilled(std::vector<UiVertex>& verts, const Rect& rect) const {
    if (amount <= 0.0f) return;
    const Rect uv = spriteRef ? spriteRef->uvRect() : Rect(0, 0, 1, 1);
    const Rect area = keepAspect ? AspectFitted(rect) : rect;
    if (method == FillMethod::Radial360) {
        PopulateRadial(verts, area, uv);
        return;
    }
    const int axis = method == FillMethod::Horizontal ? 0 : 1;
    const bool fromEnd = origin == 1;  // right or top
    Rect pos = area;
    Rect tex = uv;
    if (axis == 0) {
        // Position and uv shrink by the same fraction, so the picture is uncovered rather than
        // squashed. An area 200 wide at amount 0.25 filled from the right gives a quad 50 wide,
        // starting 150 in.
        pos.width *= amount;
        tex.width *= amount;
        if (fromEnd) {
            pos.x = area.xMax() - pos.width;
            tex.x = uv.xMax() - tex.width;
        }
    } else {
        pos.height *= amount;
        tex.height *= amount;
        if (fromEnd) {
            pos.y = area.yMax() - pos.height;
            tex.y = uv.yMax() - tex.height;
        }
    }
    AddQuad(verts, pos, tex);
}

// A fan from the centre along the edge of the unit square, mapped onto the
// rect; corners are added where the sweep passes them so edges stay straight.
void Image::PopulateRadial(std::vector<UiVertex>& verts, const Rect& rect, const Rect& uv) const {
    const float start = OriginAngle(origin);
    const float sweep = amount * 360.0f;
    // Angles grow counter-clockwise with y up, so a clockwise sweep runs towards smaller ones.
    const float dir = clockwise ? -1.0f : 1.0f;
    const float end = start + dir * sweep;

    Vector2 previous = UnitSquareEdge(start);
    // Adds one triangle from the centre over the previous edge point to the next, then moves on;
    // calls must therefore follow the sweep order.
    auto emit = [&](const Vector2& next) {
        const Vector2 unit[3] = {{0.5f, 0.5f}, previous, next};
        for (const Vector2& u : unit) verts.push_back({MapUnit(rect, u), MapUnit(uv, u), Color::white});
        previous = next;
    };
    // Corners sit at 45 + 90k degrees; walk them in sweep order.
    float corner = clockwise ? std::floor((start - 45.0f) / 90.0f) * 90.0f + 45.0f
                             : std::ceil((start - 45.0f) / 90.0f) * 90.0f + 45.0f;
    if (corner == start) corner += dir * 90.0f;
    // Strict comparison leaves a corner exactly at the end to the final emit, so it is not added
    // twice. From the bottom, clockwise at amount 0.5, start is -90 and end -270: corners -135 and
    // -225 are emitted, then the end, giving three triangles.
    while (clockwise ? corner > end : corner < end) {
        emit(UnitSquareEdge(corner));
        corner += dir * 90.0f;
    }
    emit(UnitSquareEdge(end));
}

}  // namespace fc
