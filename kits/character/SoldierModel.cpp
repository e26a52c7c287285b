/*
 * Builds a soldier out of primitive shapes hung on a skeleton of empty transforms, and finds its
 * pieces again by name. Two tables describe him: one lists the bones with their rest pose, the
 * other the shapes with the bone each hangs from and the colour it wears. MakeSoldier creates the
 * bones, then the shapes, then switches optional gear on or off and adds the animation components
 * if they are wanted. The names in the tables tie things together afterwards, since the lookups
 * search the finished hierarchy for them.
 */
#include "kits/character/SoldierModel.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorPoseBinding.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierRig.h"

#include <array>

namespace fc {
namespace {

// A bone: an empty, unscaled transform. Parents come earlier in the table;
// -1 is the model's root.
struct BoneRow {
    std::string_view name;
    // An index into the same table, so it must be smaller than the row's own.
    int parent;
    // Relative to the parent. Down the leg from the root this gives 0.98 - 0.04 - 0.44 - 0.43 =
    // 0.07 m, the height of the ankle.
    Vector3 position;
    Vector3 euler;
};

// The values index both the bone table and the objects made from it, so this order must match the
// table row for row. A row left out at the end would not stop the build: the array would fill it
// with an empty name and parent 0, the hips. The body bones from kHips to kRightFoot must stay
// together, because SoldierBones::All walks that range.
enum Bone {
    kHips, kSpine, kNeck, kHead,
    kLeftUpperArm, kLeftForearm, kLeftHand,
    kRightUpperArm, kRightForearm, kRightHand,
    kLeftUpperLeg, kLeftLowerLeg, kLeftFoot,
    kRightUpperLeg, kRightLowerLeg, kRightFoot,
    kHelmet, kVest, kRifle, kRifleModel,
    kRightHandGrip, kLeftHandGrip, kStockGrip, kMuzzle,
    kBoneCount
};

// The rest pose: standing, arms hanging, rifle held low across the body.
// Heights for a 1.85 m soldier: ankles 0.07 m, hips 0.98 m, shoulders 1.52 m.
const std::array<BoneRow, kBoneCount> bones = {{
    {SoldierBones::Hips, -1, {0.0f, 0.98f, 0.0f}, {}},
    {SoldierBones::Spine, kHips, {0.0f, 0.08f, 0.0f}, {}},
    {SoldierBones::Neck, kSpine, {0.0f, 0.50f, 0.0f}, {}},
    {SoldierBones::Head, kNeck, {0.0f, 0.07f, 0.0f}, {}},
    {SoldierBones::LeftUpperArm, kSpine, {-0.215f, 0.46f, 0.0f}, {-8.0f, 0.0f, -6.0f}},
    {SoldierBones::LeftForearm, kLeftUpperArm, {0.0f, -0.31f, 0.0f}, {-15.0f, 0.0f, 0.0f}},
    {SoldierBones::LeftHand, kLeftForearm, {0.0f, -0.29f, 0.0f}, {}},
    {SoldierBones::RightUpperArm, kSpine, {0.215f, 0.46f, 0.0f}, {-8.0f, 0.0f, 6.0f}},
    {SoldierBones::RightForearm, kRightUpperArm, {0.0f, -0.31f, 0.0f}, {-15.0f, 0.0f, 0.0f}},
    {SoldierBones::RightHand, kRightForearm, {0.0f, -0.29f, 0.0f}, {}},
    {SoldierBones::LeftUpperLeg, kHips, {-0.105f, -0.04f, 0.0f}, {0.0f, 0.0f, -2.0f}},
    {SoldierBones::LeftLowerLeg, kLeftUpperLeg, {0.0f, -0.44f, 0.0f}, {}},
    {SoldierBones::LeftFoot, kLeftLowerLeg, {0.0f, -0.43f, 0.0f}, {0.0f, 0.0f, 2.0f}},
    {SoldierBones::RightUpperLeg, kHips, {0.105f, -0.04f, 0.0f}, {0.0f, 0.0f, 2.0f}},
    {SoldierBones::RightLowerLeg, kRightUpperLeg, {0.0f, -0.44f, 0.0f}, {}},
    {SoldierBones::RightFoot, kRightLowerLeg, {0.0f, -0.43f, 0.0f}, {0.0f, 0.0f, -2.0f}},
    {SoldierBones::Helmet, kHead, {0.0f, 0.175f, -0.005f}, {}},
    {SoldierBones::Vest, kSpine, {0.0f, 0.0f, 0.0f}, {}},
    {SoldierBones::Rifle, kSpine, SoldierRiflePose::lowReadyPosition, SoldierRiflePose::lowReadyEuler},
    {SoldierBones::RifleModel, kRifle, {}, {}},
    // The rifle's origin is its pistol grip; +Z runs along the barrel. The
    // hand points are where each wrist goes, turned so the hand lies on the gun.
    {SoldierBones::RightHandGrip, kRifleModel, {0.012f, 0.01f, -0.03f}, {20.0f, 0.0f, 0.0f}},
    {SoldierBones::LeftHandGrip, kRifleModel, {-0.012f, -0.005f, 0.25f}, {-75.0f, 0.0f, 0.0f}},
    {SoldierBones::StockGrip, kRifleModel, {-0.01f, -0.03f, -0.31f}, {-100.0f, 0.0f, 0.0f}},
    {SoldierBones::Muzzle, kRifleModel, {0.0f, 0.05f, 0.73f}, {}},
}};

// Which of the definition's colours a part wears.
enum class Tone { Shirt, Trousers, Vest, Pouches, Belt, Boots, Skin, Dark, Helmet, HelmetRim, Metal, Wood };

struct PartRow {
    // Looked up by the outfit slots below, so renaming a part means changing its slot list too.
    const char* name;
    // A Bone value. Position and angles are relative to that bone.
    int bone;
    PrimitiveType shape;
    Vector3 position;
    Vector3 euler;
    // Scale is set on the shapes and not on the bones, so a stretched shape does not distort what
    // hangs further down the skeleton.
    Vector3 scale;
    Tone tone;
};

constexpr PrimitiveType kBox = PrimitiveType::Box;
constexpr PrimitiveType kBall = PrimitiveType::Sphere;
// Capsules and cylinders are long along y, which suits hanging limbs. The shoulders are rolled 90
// degrees to lie across the body, and the barrel is pitched 90 degrees to run along the rifle's z.
constexpr PrimitiveType kPill = PrimitiveType::Capsule;
constexpr PrimitiveType kTube = PrimitiveType::Cylinder;

// Parts of the helmet, vest and rifle hang from bones of their own, so switching off one of those
// bones hides the whole item, the pack and pouches along with the vest.
const PartRow parts[] = {
    // Body.
    {"Pelvis", kHips, kBox, {0.0f, 0.0f, 0.0f}, {}, {0.35f, 0.20f, 0.22f}, Tone::Trousers},
    {"Belt", kHips, kBox, {0.0f, 0.085f, 0.0f}, {}, {0.37f, 0.055f, 0.235f}, Tone::Belt},
    {"Buckle", kHips, kBox, {0.0f, 0.085f, 0.118f}, {}, {0.06f, 0.04f, 0.01f}, Tone::Metal},
    {"Torso", kSpine, kBox, {0.0f, 0.23f, 0.0f}, {}, {0.37f, 0.42f, 0.21f}, Tone::Shirt},
    {"Shoulders", kSpine, kPill, {0.0f, 0.43f, 0.0f}, {0.0f, 0.0f, 90.0f}, {0.17f, 0.25f, 0.20f}, Tone::Shirt},
    {"NeckPart", kNeck, kTube, {0.0f, 0.035f, 0.0f}, {}, {0.11f, 0.045f, 0.11f}, Tone::Skin},
    {"Face", kHead, kBall, {0.0f, 0.105f, 0.005f}, {}, {0.205f, 0.245f, 0.225f}, Tone::Skin},
    {"Nose", kHead, kBox, {0.0f, 0.095f, 0.115f}, {}, {0.035f, 0.05f, 0.035f}, Tone::Skin},
    {"EyeL", kHead, kBox, {-0.045f, 0.13f, 0.108f}, {}, {0.035f, 0.015f, 0.01f}, Tone::Dark},
    {"EyeR", kHead, kBox, {0.045f, 0.13f, 0.108f}, {}, {0.035f, 0.015f, 0.01f}, Tone::Dark},
    {"ArmL", kLeftUpperArm, kPill, {0.0f, -0.15f, 0.0f}, {}, {0.12f, 0.165f, 0.12f}, Tone::Shirt},
    {"ForearmL", kLeftForearm, kPill, {0.0f, -0.14f, 0.0f}, {}, {0.105f, 0.155f, 0.105f}, Tone::Shirt},
    {"HandL", kLeftHand, kBox, {0.0f, -0.05f, 0.0f}, {}, {0.065f, 0.10f, 0.085f}, Tone::Skin},
    {"ArmR", kRightUpperArm, kPill, {0.0f, -0.15f, 0.0f}, {}, {0.12f, 0.165f, 0.12f}, Tone::Shirt},
    {"ForearmR", kRightForearm, kPill, {0.0f, -0.14f, 0.0f}, {}, {0.105f, 0.155f, 0.105f}, Tone::Shirt},
    {"HandR", kRightHand, kBox, {0.0f, -0.05f, 0.0f}, {}, {0.065f, 0.10f, 0.085f}, Tone::Skin},
    {"LegL", kLeftUpperLeg, kPill, {0.0f, -0.215f, 0.0f}, {}, {0.155f, 0.235f, 0.155f}, Tone::Trousers},
    {"ShinL", kLeftLowerLeg, kPill, {0.0f, -0.20f, 0.0f}, {}, {0.135f, 0.22f, 0.135f}, Tone::Trousers},
    {"BootTopL", kLeftFoot, kTube, {0.0f, 0.035f, 0.0f}, {}, {0.13f, 0.05f, 0.13f}, Tone::Boots},
    {"BootL", kLeftFoot, kBox, {0.0f, -0.03f, 0.045f}, {}, {0.125f, 0.08f, 0.27f}, Tone::Boots},
    {"LegR", kRightUpperLeg, kPill, {0.0f, -0.215f, 0.0f}, {}, {0.155f, 0.235f, 0.155f}, Tone::Trousers},
    {"ShinR", kRightLowerLeg, kPill, {0.0f, -0.20f, 0.0f}, {}, {0.135f, 0.22f, 0.135f}, Tone::Trousers},
    {"BootTopR", kRightFoot, kTube, {0.0f, 0.035f, 0.0f}, {}, {0.13f, 0.05f, 0.13f}, Tone::Boots},
    {"BootR", kRightFoot, kBox, {0.0f, -0.03f, 0.045f}, {}, {0.125f, 0.08f, 0.27f}, Tone::Boots},
    // Helmet: a low dome over a wide rim.
    {"HelmetShell", kHelmet, kBall, {0.0f, 0.0f, 0.0f}, {}, {0.285f, 0.215f, 0.305f}, Tone::Helmet},
    {"HelmetRim", kHelmet, kTube, {0.0f, -0.035f, 0.0f}, {}, {0.33f, 0.012f, 0.35f}, Tone::HelmetRim},
    // Vest with three magazine pouches and a pack on the back.
    {"VestBody", kVest, kBox, {0.0f, 0.25f, 0.0f}, {}, {0.41f, 0.36f, 0.26f}, Tone::Vest},
    {"PouchL", kVest, kBox, {-0.12f, 0.15f, 0.14f}, {}, {0.09f, 0.11f, 0.05f}, Tone::Pouches},
    {"PouchM", kVest, kBox, {0.0f, 0.15f, 0.14f}, {}, {0.09f, 0.11f, 0.05f}, Tone::Pouches},
    {"PouchR", kVest, kBox, {0.12f, 0.15f, 0.14f}, {}, {0.09f, 0.11f, 0.05f}, Tone::Pouches},
    {"Pack", kVest, kBox, {0.0f, 0.24f, -0.17f}, {}, {0.28f, 0.30f, 0.12f}, Tone::Pouches},
    // Rifle, from the butt to the muzzle.
    {"Stock", kRifleModel, kBox, {0.0f, 0.015f, -0.21f}, {}, {0.045f, 0.10f, 0.24f}, Tone::Wood},
    {"Receiver", kRifleModel, kBox, {0.0f, 0.045f, 0.07f}, {}, {0.05f, 0.085f, 0.34f}, Tone::Metal},
    {"PistolGrip", kRifleModel, kBox, {0.0f, -0.045f, -0.005f}, {20.0f, 0.0f, 0.0f}, {0.035f, 0.09f, 0.04f}, Tone::Metal},
    {"Magazine", kRifleModel, kBox, {0.0f, -0.06f, 0.13f}, {-12.0f, 0.0f, 0.0f}, {0.035f, 0.13f, 0.06f}, Tone::Metal},
    {"Handguard", kRifleModel, kBox, {0.0f, 0.04f, 0.34f}, {}, {0.06f, 0.065f, 0.22f}, Tone::Wood},
    {"Barrel", kRifleModel, kTube, {0.0f, 0.05f, 0.58f}, {90.0f, 0.0f, 0.0f}, {0.022f, 0.14f, 0.022f}, Tone::Metal},
    {"FrontSight", kRifleModel, kBox, {0.0f, 0.085f, 0.66f}, {}, {0.01f, 0.04f, 0.012f}, Tone::Metal},
};

// Turns a part's tone into a colour of this definition. Dark, used for the eyes, is fixed, and the
// helmet's rim is worked out from the helmet's colour, so a new helmet colour carries over to it.
Color ToneColour(const SoldierDef& def, Tone tone) {
    switch (tone) {
        case Tone::Shirt: return def.shirtColor;
        case Tone::Trousers: return def.trousersColor;
        case Tone::Vest: return def.vestColor;
        case Tone::Pouches: return def.pouchesColor;
        case Tone::Belt: return def.beltColor;
        case Tone::Boots: return def.bootsColor;
        case Tone::Skin: return def.skinColor;
        case Tone::Dark: return Color(0.08f, 0.07f, 0.06f, 1.0f);
        case Tone::Helmet: return def.helmetColor;
        case Tone::HelmetRim: {
            // Scaling a Color scales its alpha too, which would make the rim see-through.
            Color rim = def.helmetColor * 0.8f;
            // Puts the helmet's own alpha back: an opaque 1.0 would otherwise have become 0.8.
            rim.a = def.helmetColor.a;
            return rim;
        }
        case Tone::Metal: return def.gunMetalColor;
        case Tone::Wood: return def.gunWoodColor;
    }
    // Reached only by a value outside the enum, as each tone returns above.
    return def.shirtColor;
}

// The parts each outfit slot dresses.
const char* const shirtParts[] = {"Torso", "Shoulders", "ArmL", "ArmR", "ForearmL", "ForearmR"};
// These must be spelled as in the parts table. A name that is not found is passed over without an
// error.
const char* const trouserParts[] = {"Pelvis", "LegL", "LegR", "ShinL", "ShinR"};
const char* const bootParts[] = {"BootL", "BootR", "BootTopL", "BootTopR"};
// The pouches and the pack are left out and keep their own colour when the vest is dressed.
const char* const vestParts[] = {"VestBody"};

}  // namespace

// Starts from the default soldier and replaces six colours. Belt, skin, rifle, scale and the gear
// switches keep their defaults.
SoldierDef SoldierDef::EnemyInfantry() {
    SoldierDef def;
    def.shirtColor = Color(0.37f, 0.39f, 0.37f, 1.0f);
    def.trousersColor = Color(0.31f, 0.33f, 0.32f, 1.0f);
    def.vestColor = Color(0.25f, 0.23f, 0.19f, 1.0f);
    def.pouchesColor = Color(0.20f, 0.19f, 0.16f, 1.0f);
    def.helmetColor = Color(0.27f, 0.29f, 0.28f, 1.0f);
    def.bootsColor = Color(0.09f, 0.08f, 0.07f, 1.0f);
    return def;
}

// The 16 bones of the body, in table order with parents before children. Helmet, vest, rifle and
// the grip points are not among them. The list is made on the first call and the reference stays
// valid from then on.
const std::vector<std::string_view>& SoldierBones::All() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (int i = kHips; i <= kRightFoot; ++i) out.push_back(bones[static_cast<std::size_t>(i)].name);
        return out;
    }();
    return names;
}

GameObject* MakeSoldier(Scene& scene, const SoldierDef& def, GameObject* parent, std::string_view name) {
    // Its components wake once it is whole, however it is called.
    ActivationBatch batch;
    GameObject* root = scene.CreateGameObject(name, parent);
    // Scaling the root sizes the whole soldier, since all bones and parts lie below it. At a scale
    // of 2 the hips stand at 1.96 m.
    root->transform()->SetLocalScale(Vector3::one * def.scale);

    std::array<GameObject*, kBoneCount> made{};
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BoneRow& row = bones[i];
        // The parent has already been made because it comes earlier in the table. A later one
        // would still be null here.
        GameObject* holder = row.parent < 0 ? root : made[static_cast<std::size_t>(row.parent)];
        GameObject* bone = scene.CreateGameObject(row.name, holder);
        bone->transform()->SetLocalPositionAndRotation(row.position, Quaternion::Euler(row.euler));
        made[i] = bone;
    }
    for (const PartRow& row : parts) {
        GameObject* part = CreatePrimitive(scene, row.shape, row.name, made[static_cast<std::size_t>(row.bone)]);
        Transform* t = part->transform();
        t->SetLocalPositionAndRotation(row.position, Quaternion::Euler(row.euler));
        t->SetLocalScale(row.scale);
        // The renderer is used unchecked, so this depends on CreatePrimitive giving each shape
        // one.
        part->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(ToneColour(def, row.tone));
    }
    // The gear is built in any case and then switched, so an item left out here still exists and
    // can be turned on later.
    made[kHelmet]->SetActive(def.helmet);
    made[kVest]->SetActive(def.vest);
    made[kRifle]->SetActive(def.rifle);

    // Without animation he stays in the rest pose of the bone table. The animator gets its
    // controller before the rig is added, and both are in place before the batch ends.
    if (def.animated) {
        auto* animator = root->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(SoldierAnimatorController());
        root->AddComponent<SoldierRig>();
    }
    return root;
}

// Finds bones and shapes alike, since both are named objects below the root. The result can be
// null, and callers must check it.
Transform* SoldierPart(GameObject* soldier, std::string_view name) {
    if (!soldier) return nullptr;
    return AnimatorPoseBinding::FindBone(*soldier->transform(), name);
}

// Appends the renderers of one outfit slot to the caller's list without clearing it, so several
// slots can be gathered into one list.
void SoldierSlotRenderers(GameObject* soldier, SoldierSlot slot, std::vector<MeshRenderer*>& out) {
    // Stays empty for a value outside the enum, and then nothing is added.
    std::span<const char* const> names;
    switch (slot) {
        case SoldierSlot::Shirt: names = shirtParts; break;
        case SoldierSlot::Trousers: names = trouserParts; break;
        case SoldierSlot::Boots: names = bootParts; break;
        case SoldierSlot::Vest: names = vestParts; break;
    }
    for (const char* part : names) {
        Transform* t = SoldierPart(soldier, part);
        // A part that is missing or has no renderer is skipped, so the list can grow by fewer
        // entries than the slot names. With a null soldier nothing is found and the list stays as
        // it was.
        if (MeshRenderer* renderer = t ? t->GetComponent<MeshRenderer>() : nullptr) out.push_back(renderer);
    }
}

}  // namespace fc
