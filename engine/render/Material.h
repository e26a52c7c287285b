#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fc {

// How a surface is drawn.
// - Lit: opaque, sun + point lights + shadows + fog.
// - Unlit: opaque, colour x texture + emission, fog only.
// - Transparent: lit, alpha-blended, drawn after opaques back to front.
// - Additive: unlit, added to what is behind (flashes, glows), after opaques.
// - Windscreen: a transparent pane with rain on it, from the floats "_Blur"
//   (how wet: 0..0.002) and "_Distortion" (how hard the drops run: -5..1).
enum class ShaderKind { Lit, Unlit, Transparent, Additive, Windscreen };

// Surface parameters shared by every renderer that points at it. Copying a
// material makes an independent instance (MeshRenderer::material() does that).
//
// Named properties follow the usual names: "_Color" is color, "_MainTex" is
// mainTexture (with its offset and scale), "_EmissionColor" is emissionColor,
// "_EmissionMap" is emissionMap. Any other float or colour name ("_Blur",
// "_Distortion", "_Glossiness") is stored for effects to read back.
class Material {
public:
    static constexpr int geometryQueue = 2000;
    static constexpr int transparentQueue = 3000;

    Material();
    explicit Material(ShaderKind kind, const Color& color = Color::white);
    Material(const Material& other);
    Material& operator=(const Material& other);

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    Color color = Color::white;
    std::shared_ptr<Texture2D> mainTexture;
    Vector2 mainTextureOffset = Vector2::zero;
    Vector2 mainTextureScale = Vector2::one;
    Color emissionColor = Color::black;
    std::shared_ptr<Texture2D> emissionMap;

    // -1 means the shader's default (geometry or transparent queue). Lower
    // queues draw first; 2500 and above count as transparent.
    int renderQueue = -1;
    int effectiveRenderQueue() const;
    bool isTransparent() const { return effectiveRenderQueue() >= 2500; }

    // Shared default: white, lit.
    static std::shared_ptr<Material> Default();

    void SetFloat(std::string_view property, float value);
    // The stored value, or `fallback` when the property was never set.
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture);
    std::shared_ptr<Texture2D> GetTexture(std::string_view property) const;
    void SetTextureOffset(std::string_view property, const Vector2& offset);
    Vector2 GetTextureOffset(std::string_view property) const;
    void SetTextureScale(std::string_view property, const Vector2& scale);
    Vector2 GetTextureScale(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // Unique per instance, never reused: the backends sort draws by it.
    std::uint32_t id() const { return instanceId; }

    // Everything but the colours: materials that share it draw in one
    // instanced call, their color and emissionColor travelling per instance.
    bool SharesBatchState(const Material& other) const {
        return shader == other.shader && mainTexture == other.mainTexture && emissionMap == other.emissionMap &&
               mainTextureScale == other.mainTextureScale && mainTextureOffset == other.mainTextureOffset &&
               effectiveRenderQueue() == other.effectiveRenderQueue();
    }

private:
    static std::uint32_t NextId();

    std::vector<std::pair<std::string, float>> floats;
    std::vector<std::pair<std::string, Color>> colors;
    std::uint32_t instanceId;
};

}  // namespace fc
