/*
 * Stores a surface's parameters and maps property names onto them. Well-known names lead to
 * dedicated fields, while other floats and colours go into name-value lists that FindValue
 * searches in order. Their setters overwrite an existing entry or append one, so a name appears at
 * most once per list, and the getters fall back to a default. Each instance takes its own id from
 * NextId, and neither copying nor assignment passes an id on.
 */
#include "engine/render/Material.h"

#include "engine/platform/Log.h"

namespace fc {
namespace {

// The pointer leads into the vector, so it is good only until the next entry is appended.
template <typename T>
T* FindValue(std::vector<std::pair<std::string, T>>& list, std::string_view key) {
    for (auto& entry : list)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

template <typename T>
const T* FindValue(const std::vector<std::pair<std::string, T>>& list, std::string_view key) {
    for (const auto& entry : list)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

bool IsMainTex(std::string_view p) { return p == "_MainTex" || p == "_BaseMap"; }

}  // namespace

Material::Material() : instanceId(NextId()) {}

Material::Material(ShaderKind kind, const Color& c) : shader(kind), color(c), instanceId(NextId()) {}

// Members are listed by hand, so a new one must be added both here and in operator=. Textures are
// shared with the source, not duplicated; the float and colour lists are copied.
Material::Material(const Material& other)
    : name(other.name),
      shader(other.shader),
      color(other.color),
      mainTexture(other.mainTexture),
      mainTextureOffset(other.mainTextureOffset),
      mainTextureScale(other.mainTextureScale),
      emissionColor(other.emissionColor),
      emissionMap(other.emissionMap),
      renderQueue(other.renderQueue),
      floats(other.floats),
      colors(other.colors),
      instanceId(NextId()) {}

Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    // The target keeps its identity: it takes on the other's look but still sorts as itself.
    const std::uint32_t keep = instanceId;
    name = other.name;
    shader = other.shader;
    color = other.color;
    mainTexture = other.mainTexture;
    mainTextureOffset = other.mainTextureOffset;
    mainTextureScale = other.mainTextureScale;
    emissionColor = other.emissionColor;
    emissionMap = other.emissionMap;
    renderQueue = other.renderQueue;
    floats = other.floats;
    colors = other.colors;
    instanceId = keep;
    return *this;
}

// The first id is 1. The counter has no lock, so materials must not be created on two threads at
// once.
std::uint32_t Material::NextId() {
    static std::uint32_t next = 0;
    return ++next;
}

// Any value from 0 up overrides the shader's default. An Additive material left at -1 gets 3000,
// but a Transparent one set to 2400 counts as opaque in isTransparent.
int Material::effectiveRenderQueue() const {
    if (renderQueue >= 0) return renderQueue;
    const bool blended = shader == ShaderKind::Transparent || shader == ShaderKind::Additive || shader == ShaderKind::Windscreen;
    return blended ? transparentQueue : geometryQueue;
}

// Everyone gets the same instance, so a change to it shows wherever it is used; copy it before
// editing.
std::shared_ptr<Material> Material::Default() {
    static std::shared_ptr<Material> shared = [] {
        auto m = std::make_shared<Material>(ShaderKind::Lit, Color::white);
        m->name = "Default-Material";
        return m;
    }();
    return shared;
}

void Material::SetFloat(std::string_view property, float value) {
    if (float* existing = FindValue(floats, property)) {
        *existing = value;
        return;
    }
    floats.emplace_back(std::string(property), value);
}

float Material::GetFloat(std::string_view property, float fallback) const {
    const float* v = FindValue(floats, property);
    return v ? *v : fallback;
}

void Material::SetColor(std::string_view property, const Color& value) {
    // The fixed names are tested before the list, in the same way as in GetColor; an entry stored
    // under one of them would never be read back.
    if (property == "_Color" || property == "_BaseColor") {
        color = value;
    } else if (property == "_EmissionColor") {
        emissionColor = value;
    } else if (Color* existing = FindValue(colors, property)) {
        *existing = value;
    } else {
        colors.emplace_back(std::string(property), value);
    }
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_Color" || property == "_BaseColor") return color;
    if (property == "_EmissionColor") return emissionColor;
    const Color* v = FindValue(colors, property);
    // An unknown colour reads as clear, with no warning.
    return v ? *v : Color::clear;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture2D> texture) {
    if (IsMainTex(property)) {
        mainTexture = std::move(texture);
    } else if (property == "_EmissionMap") {
        emissionMap = std::move(texture);
    } else {
        // Extra textures are not stored, unlike floats and colours: the texture is dropped with a
        // warning, and GetTexture returns null for that name.
        Log::Warning("Material '" + name + "': no texture slot '" + std::string(property) + "'");
    }
}

std::shared_ptr<Texture2D> Material::GetTexture(std::string_view property) const {
    if (IsMainTex(property)) return mainTexture;
    if (property == "_EmissionMap") return emissionMap;
    return nullptr;
}

void Material::SetTextureOffset(std::string_view property, const Vector2& offset) {
    if (IsMainTex(property)) mainTextureOffset = offset;
    else Log::Warning("Material '" + name + "': texture offsets exist for _MainTex only");
}

Vector2 Material::GetTextureOffset(std::string_view property) const {
    // Zero here and one for the scale leave UVs unchanged, so other names read as having no
    // transform.
    return IsMainTex(property) ? mainTextureOffset : Vector2::zero;
}

void Material::SetTextureScale(std::string_view property, const Vector2& scale) {
    if (IsMainTex(property)) mainTextureScale = scale;
    else Log::Warning("Material '" + name + "': texture scales exist for _MainTex only");
}

Vector2 Material::GetTextureScale(std::string_view property) const {
    return IsMainTex(property) ? mainTextureScale : Vector2::one;
}

// The built-in names are true even when their texture is null; other names only once a value has
// been set.
bool Material::HasProperty(std::string_view property) const {
    if (IsMainTex(property) || property == "_Color" || property == "_BaseColor" || property == "_EmissionColor" ||
        property == "_EmissionMap")
        return true;
    return FindValue(floats, property) != nullptr || FindValue(colors, property) != nullptr;
}

}  // namespace fc
