#pragma once

#include "engine/math/Color.h"

#include <string_view>
#include <vector>

namespace fc {

class GameObject;
class MeshRenderer;
class Scene;
class Transform;

// How one soldier looks. The defaults are the army's olive uniform with
// helmet, vest and rifle; `EnemyInfantry()` is the grey field uniform of the
// battles' enemies. Parts of one colour share one material across every
// soldier built, so a platoon draws in a handful of batches.
struct SoldierDef {
    Color shirtColor{0.30f, 0.34f, 0.19f, 1.0f};
    Color trousersColor{0.26f, 0.29f, 0.16f, 1.0f};
    Color vestColor{0.37f, 0.32f, 0.20f, 1.0f};
    Color pouchesColor{0.29f, 0.27f, 0.16f, 1.0f};
    Color beltColor{0.17f, 0.12f, 0.08f, 1.0f};
    Color bootsColor{0.13f, 0.10f, 0.07f, 1.0f};
    Color skinColor{0.80f, 0.62f, 0.48f, 1.0f};
    Color helmetColor{0.24f, 0.28f, 0.15f, 1.0f};
    Color gunMetalColor{0.11f, 0.11f, 0.12f, 1.0f};
    Color gunWoodColor{0.40f, 0.25f, 0.13f, 1.0f};

    bool helmet = true;
    bool vest = true;
    bool rifle = true;
    float scale = 1.0f;  // uniform, on the root; 1 is a 1.85 m soldier
    // An Animator playing SoldierAnimatorController() and the SoldierRig that
    // keeps his hands on the rifle. Off: a statue in the rest pose.
    bool animated = true;

    static SoldierDef EnemyInfantry();
};

// The bones, as the animator's IK and look-at expect them. Every bone is an
// unscaled empty transform; the visible parts hang below it, so turning a
// bone never skews its children.
struct SoldierBones {
    static constexpr std::string_view Hips = "Hips";
    static constexpr std::string_view Spine = "Spine";
    static constexpr std::string_view Neck = "Neck";
    static constexpr std::string_view Head = "Head";
    static constexpr std::string_view LeftUpperArm = "LeftUpperArm";
    static constexpr std::string_view LeftForearm = "LeftForearm";
    static constexpr std::string_view LeftHand = "LeftHand";
    static constexpr std::string_view RightUpperArm = "RightUpperArm";
    static constexpr std::string_view RightForearm = "RightForearm";
    static constexpr std::string_view RightHand = "RightHand";
    static constexpr std::string_view LeftUpperLeg = "LeftUpperLeg";
    static constexpr std::string_view LeftLowerLeg = "LeftLowerLeg";
    static constexpr std::string_view LeftFoot = "LeftFoot";
    static constexpr std::string_view RightUpperLeg = "RightUpperLeg";
    static constexpr std::string_view RightLowerLeg = "RightLowerLeg";
    static constexpr std::string_view RightFoot = "RightFoot";
    // The rifle: "Rifle" is the bone the poses carry (under "Spine");
    // "RifleModel" below it is the gun itself, free for recoil; the hand
    // points and the muzzle (forward = the line of fire) hang on it.
    static constexpr std::string_view Rifle = "Rifle";
    static constexpr std::string_view RifleModel = "RifleModel";
    static constexpr std::string_view RightHandGrip = "RightHandGrip";
    static constexpr std::string_view LeftHandGrip = "LeftHandGrip";
    static constexpr std::string_view StockGrip = "StockGrip";  // the left hand at the shoulder arms
    static constexpr std::string_view Muzzle = "Muzzle";
    // The items the definition switches; whole objects, so hiding one hides its pieces.
    static constexpr std::string_view Helmet = "Helmet";
    static constexpr std::string_view Vest = "Vest";

    static const std::vector<std::string_view>& All();  // the sixteen body bones
};

// A new soldier in `scene` (under `parent`), standing at the root's origin
// facing +Z: helmet, head, torso, vest, arms, legs, boots and a rifle in
// both hands. Named `name`.
GameObject* MakeSoldier(Scene& scene, const SoldierDef& def = {}, GameObject* parent = nullptr,
                        std::string_view name = "Soldier");

// The parts an outfit slot dresses (the shop gives them its materials).
enum class SoldierSlot { Shirt, Trousers, Boots, Vest };
void SoldierSlotRenderers(GameObject* soldier, SoldierSlot slot, std::vector<MeshRenderer*>& out);

// A bone (or any named part) of a soldier at any depth, or null.
Transform* SoldierPart(GameObject* soldier, std::string_view name);

}  // namespace fc
