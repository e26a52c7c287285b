/*
 * Turns the level's prop list into rigid bodies under one "Props" group. Each list item becomes a
 * single prop or an evenly spaced row, and a look chosen by kind gives the model, collider and
 * mass. The finished props are also appended to b.props, which BuildCampaignRewind reads, so this
 * has to run first.
 */
#include "content/campaign/CampaignBuild.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"

#include <map>
#include <string>

namespace fc {
namespace {

using A = CampaignArt;

constexpr Color coneOrange{0.95f, 0.42f, 0.08f, 1.0f};
constexpr Color coneBand{0.92f, 0.92f, 0.88f, 1.0f};

// How each kind looks and weighs: its model's shape, size and colour, its
// collider (a box: a barrel stands on its flat end) and its mass.
struct PropLook {
    PrimitiveType shape;
    Vector3 scale;
    Color colour;
    Vector3 box;
    float mass;
};

// Any kind other than "crate" and "barrel" gets the cone's look.
PropLook LookOf(const std::string& kind) {
    if (kind == "crate") return {PrimitiveType::Box, {1.1f, 1.0f, 1.1f}, A::bark, {1.1f, 1.0f, 1.1f}, 45.0f};
    // A cylinder stands twice its y scale high, so 0.55 matches the collider's 1.1.
    if (kind == "barrel") return {PrimitiveType::Cylinder, {0.7f, 0.55f, 0.7f}, A::olive, {0.7f, 1.1f, 0.7f}, 30.0f};
    return {PrimitiveType::Cone, {0.5f, 0.8f, 0.5f}, coneOrange, {0.55f, 0.8f, 0.55f}, 4.0f};
}

std::string Capitalised(const std::string& kind) {
    std::string name = kind;
    // Expects a lowercase ASCII first letter: "crate" becomes "Crate". The empty check keeps
    // name[0] from being written on an empty string.
    if (!name.empty()) name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

GameObject* Prop(CampaignBuild& b, GameObject* parent, const std::string& kind, const std::string& name,
                 const Vector3& base, float yaw) {
    const PropLook look = LookOf(kind);
    // The caller gives the point on the ground, so the body is raised by half its collider: a
    // barrel 1.1 high is centred 0.55 above base.
    const float half = 0.5f * look.box.y;
    GameObject* prop = b.Group(name, parent);
    prop->transform()->SetPositionAndRotation(base + Vector3(0, half, 0), Quaternion::Euler(0, yaw, 0));
    b.Solid("Model", prop, look.shape, {}, {}, look.scale, look.colour);
    if (kind == "cone") b.Solid("Band", prop, PrimitiveType::Cylinder, {0, 0.05f, 0}, {}, {0.27f, 0.05f, 0.27f}, coneBand);
    if (kind == "barrel") {
        for (float y : {-0.3f, 0.3f}) b.Solid("Hoop", prop, PrimitiveType::Cylinder, {0, y, 0}, {}, {0.72f, 0.03f, 0.72f}, A::oliveDark);
    }
    prop->AddComponent<BoxCollider>()->SetSize(look.box);
    prop->AddComponent<Rigidbody>()->SetMass(look.mass);
    return prop;
}

}  // namespace

void BuildCampaignProps(CampaignBuild& b) {
    if (b.levelData.props.empty()) return;
    GameObject* root = b.Group("Props", b.levelRoot);
    std::map<std::string, int> numbered;  // per kind, for the props without a name
    for (const PropItem& item : b.levelData.props) {
        for (int i = 0; i < item.count; ++i) {
            // Both ends of the row are filled: a count of 3 gives t = 0, 0.5 and 1. A single prop
            // stays at position, which also avoids dividing by zero.
            const float t = item.count > 1 ? static_cast<float>(i) / static_cast<float>(item.count - 1) : 0.0f;
            const Vector3 at = item.position + (item.to - item.position) * t;
            // The number runs on across items of the same kind, giving Crate0, Crate1 and so on. A
            // named item gives the same name to all its copies and leaves the counter alone.
            const std::string name = item.name.empty() ? Capitalised(item.kind) + std::to_string(numbered[item.kind]++) : item.name;
            b.props.push_back(Prop(b, root, item.kind, name, at, item.yaw));
        }
    }
}

}  // namespace fc
