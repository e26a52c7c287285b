/*
 * Builds the scenery and pickup crates of a battle out of simple blocks and shapes, and registers
 * each kind under a name. RegisterBattleProps pairs a name with a builder and, where the prop
 * reads a number from its placement, with a check of that number's range. Each builder makes a
 * root object under the given parent, adds parts around the root's origin with y = 0 as the
 * ground, and returns the root. Tags and layers on the parts mark what they are made of or, for
 * pickups, what they do.
 */
#include "content/battle/BattleArt.h"
#include "content/battle/BattleBuild.h"
#include "content/battle/BattleFields.h"
#include "content/battle/BattleKinds.h"
#include "content/battle/BattleLevelFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "game/battle/AddItemsInWaves.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/BattleLayers.h"

#include <cmath>
#include <functional>
#include <string>

namespace fc {
namespace {

using Make = std::function<GameObject*(BattleBuild&, const BattlePlacement&, GameObject*)>;

float Length(const BattlePlacement& p, float fallback) { return BattleFields::Number(*p.fields, "length", fallback); }

// Shared by the props that stretch along x. Its bounds of 1 and 40 are what the builders count on;
// Sandbags, for instance, gets at least two bags from a length of 1.
std::string CheckLength(const nlohmann::json& e) { return BattleFields::CheckNumber(e, "length", 1, 40); }

// Sandbags two rows high along x, staggered.
GameObject* Sandbags(BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
    GameObject* root = b.Object("Sandbags", parent);
    // Bags are 0.6 wide and set 0.62 apart. The default length of 4 gives 4 / 0.62 = 6.45, so 6
    // bags, and the true width is the nearest whole number of bags and not the exact length.
    const int count = static_cast<int>(std::round(Length(p, 4.0f) / 0.62f));
    for (int row = 0; row < 2; ++row) {
        // The upper row has one bag fewer, so each of its bags rests over a joint.
        for (int i = 0; i < count - row; ++i) {
            // Centres the row on the root. With 6 bags the lower row runs from -1.55 to 1.55; the
            // upper row of 5 is moved by half a step and runs from -1.24 to 1.24.
            const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f + row * 0.5f) * 0.62f;
            b.Block("Sandbag", root, {x, 0.17f + row * 0.32f, 0}, {0.6f, 0.32f, 0.38f},
                    (i + row) % 2 ? BattleArt::sandbag : BattleArt::sandbagDark)
                ->SetTag("Sand");
        }
    }
    return root;
}

// The position is the middle of the crate's base, not its centre, so crates can be stacked by
// adding heights. The turn is in degrees about the vertical axis.
GameObject* Crate(BattleBuild& b, GameObject* parent, const Vector3& at, float size, float turn) {
    GameObject* crate = b.Block("Crate", parent, at + Vector3(0, size * 0.5f, 0), {size, size, size}, BattleArt::wood,
                                {0, turn, 0});
    crate->SetLayer(BattleLayers::WoodSurface);
    // The slat is a child of the crate, so its numbers are shares of the crate's size: 1.02 makes
    // it stand out slightly from the sides at any size.
    b.Block("Slat", crate, {0, 0, 0}, {1.02f, 0.16f, 1.02f}, BattleArt::woodDark, {}, false);
    return crate;
}

GameObject* Crates(BattleBuild& b, const BattlePlacement&, GameObject* parent) {
    GameObject* root = b.Object("Crates", parent);
    Crate(b, root, {-0.5f, 0, 0}, 1.0f, 4);
    Crate(b, root, {0.55f, 0, 0.1f}, 1.0f, -8);
    // Rests on the two lower crates: its base is at 1.0, their height, so its top comes to 1.8.
    // The small uneven turns keep the stack from looking machine-made.
    Crate(b, root, {0.0f, 1.0f, 0.05f}, 0.8f, 15);
    return root;
}

GameObject* Wall(BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
    GameObject* root = b.Object("Wall", parent);
    const float length = Length(p, 6.0f);
    b.Block("Blocks", root, {0, 1.1f, 0}, {length, 2.2f, 0.45f}, BattleArt::concrete)->SetTag("Concrete");
    // The cap starts exactly at the wall's top, 2.25 - 0.05 = 2.2, and overhangs it by 0.05 on
    // each side.
    b.Block("Cap", root, {0, 2.25f, 0}, {length + 0.1f, 0.1f, 0.55f}, BattleArt::concreteDark, {}, false);
    return root;
}

// A wall shot to pieces: uneven stubs with rubble at their feet.
GameObject* Ruin(BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
    GameObject* root = b.Object("Ruin", parent);
    const float length = Length(p, 6.0f);
    // One height for each stub; the count below must not exceed the number of entries. The heights
    // are fixed, so every ruin has the same outline and only its width changes.
    const float heights[] = {2.4f, 1.1f, 1.8f, 0.6f, 2.0f, 1.4f};
    const int pieces = 6;
    const float piece = length / pieces;
    for (int i = 0; i < pieces; ++i) {
        const float h = heights[i];
        // Half the height as y puts each stub on the ground. For a length of 6 the centres run
        // from -2.5 to 2.5 in steps of 1, and the factor 0.96 leaves thin gaps between stubs.
        b.Block("Stub", root, {(i - (pieces - 1) * 0.5f) * piece, h * 0.5f, 0}, {piece * 0.96f, h, 0.5f},
                i % 2 ? BattleArt::concrete : BattleArt::concreteDark)
            ->SetTag("Brick");
    }
    for (int i = 0; i < 4; ++i) {
        // Rubble lies on the +z side only, so the placement's rotation decides which side it falls
        // on.
        b.Block("Rubble", root, {(i - 1.5f) * length * 0.25f, 0.15f, 0.7f}, {0.5f, 0.3f, 0.4f}, BattleArt::rock,
                {0, i * 37.0f, 8}, false);
    }
    return root;
}

GameObject* Bunker(BattleBuild& b, const BattlePlacement&, GameObject* parent) {
    GameObject* root = b.Object("Bunker", parent);
    b.Block("Walls", root, {0, 0.9f, 0}, {5, 1.8f, 3.6f}, BattleArt::concrete)->SetTag("Concrete");
    b.Block("Roof", root, {0, 1.95f, 0}, {5.6f, 0.3f, 4.2f}, BattleArt::concreteDark)->SetTag("Concrete");
    // The walls' front face is at z = -1.8. The slit is centred at -1.81 so that it stands out a
    // little, since a face at the same depth would flicker. The front of the bunker is therefore
    // -z, where the sandbags lie too, well below the slit.
    b.Block("Slit", root, {0, 1.35f, -1.81f}, {3.2f, 0.28f, 0.04f}, Color(0.05f, 0.05f, 0.05f), {}, false);
    for (int i = 0; i < 5; ++i) {
        b.Block("Sandbag", root, {-2.0f + i, 0.2f, -2.2f}, {0.9f, 0.4f, 0.45f}, BattleArt::sandbag)->SetTag("Sand");
    }
    return root;
}

GameObject* Tower(BattleBuild& b, const BattlePlacement&, GameObject* parent) {
    GameObject* root = b.Object("Watchtower", parent);
    for (int i = 0; i < 4; ++i) {
        // The two bits of i pick the corner: 0 is (-1.1, -1.1), 1 is (1.1, -1.1), 2 is (-1.1, 1.1)
        // and 3 is (1.1, 1.1).
        const float x = i % 2 ? 1.1f : -1.1f, z = i / 2 ? 1.1f : -1.1f;
        b.Block("Leg", root, {x, 2.5f, z}, {0.22f, 5.0f, 0.22f}, BattleArt::woodDark)->SetTag("Wood");
    }
    b.Block("Floor", root, {0, 5.0f, 0}, {2.8f, 0.2f, 2.8f}, BattleArt::wood)->SetTag("Wood");
    // There is a rail on the -z side only, which makes that the tower's front.
    b.Block("Rail", root, {0, 5.6f, -1.35f}, {2.8f, 1.0f, 0.1f}, BattleArt::wood)->SetTag("Wood");
    b.Block("Roof", root, {0, 7.0f, 0}, {3.2f, 0.15f, 3.2f}, BattleArt::canvas, {0, 0, 0}, false);
    return root;
}

// Builds both kinds; the flag picks the name, the default height (9 for a pine, 6 otherwise) and
// the crown. All vertical measures are shares of the height, while the trunk's thickness stays at
// 0.4.
GameObject* Tree(BattleBuild& b, const BattlePlacement& p, GameObject* parent, bool pine) {
    GameObject* root = b.Object(pine ? "Pine" : "Tree", parent);
    const float h = BattleFields::Number(*p.fields, "height", pine ? 9.0f : 6.0f);
    GameObject* trunk = b.Shape(PrimitiveType::Cylinder, "Trunk", root, {0, h * 0.22f, 0}, {0.4f, h * 0.22f, 0.4f},
                                BattleArt::woodDark);
    trunk->SetTag("Tree");
    // The collider is added to the trunk alone; this function adds none to the crown.
    auto* collider = trunk->AddComponent<CapsuleCollider>();
    collider->SetRadius(0.5f);
    if (pine) {
        b.Shape(PrimitiveType::Cone, "Crown", root, {0, h * 0.6f, 0}, {h * 0.4f, h * 0.8f, h * 0.4f},
                BattleArt::foliage);
    } else {
        b.Shape(PrimitiveType::Sphere, "Crown", root, {0, h * 0.62f, 0}, {h * 0.55f, h * 0.5f, h * 0.55f},
                BattleArt::foliage);
        b.Shape(PrimitiveType::Sphere, "Crown2", root, {h * 0.15f, h * 0.75f, h * 0.1f},
                {h * 0.38f, h * 0.35f, h * 0.38f}, BattleArt::foliageDark);
    }
    return root;
}

GameObject* Rock(BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
    GameObject* root = b.Object("Rock", parent);
    const float s = BattleFields::Number(*p.fields, "size", 1.6f);
    // The centre is lower than half the stone's height, so it looks sunk into the ground. At the
    // default size of 1.6 the centre is at 0.48 and half the height is 0.64, which puts about 0.16
    // below ground before the tilt.
    GameObject* rock = b.Shape(PrimitiveType::Sphere, "Stone", root, {0, s * 0.3f, 0}, {s * 1.3f, s * 0.8f, s},
                               BattleArt::rock, {8, 20, 4});
    rock->SetLayer(BattleLayers::ConcreteSurface);
    rock->AddComponent<BoxCollider>()->SetSize({0.8f, 0.8f, 0.8f});
    return root;
}

GameObject* Wire(BattleBuild& b, const BattlePlacement& p, GameObject* parent) {
    GameObject* root = b.Object("BarbedWire", parent);
    const float length = Length(p, 8.0f);
    // About one stake every 2 units, counting both ends: a length of 8 gives 5 stakes at -4, -2,
    // 0, 2 and 4. The minimum of 2 matters for short pieces: a length of 1 would give one stake,
    // and the spacing below would divide by zero.
    const int posts = std::max(2, static_cast<int>(length / 2.0f) + 1);
    for (int i = 0; i < posts; ++i) {
        const float x = -length * 0.5f + length * static_cast<float>(i) / static_cast<float>(posts - 1);
        b.Block("Stake", root, {x, 0.5f, 0}, {0.07f, 1.0f, 0.07f}, BattleArt::woodDark, {0, 0, (i % 2 ? 8.0f : -8.0f)},
                false);
    }
    for (float y : {0.35f, 0.65f, 0.9f}) {
        b.Block("Strand", root, {0, y, 0}, {length, 0.02f, 0.02f}, BattleArt::metal, {}, false);
    }
    return root;
}

GameObject* Tent(BattleBuild& b, const BattlePlacement&, GameObject* parent) {
    GameObject* root = b.Object("Tent", parent);
    // The two sides lean towards each other and almost meet along the ridge, at a height of about
    // 1.9. The back wall closes the +z end and the other end stays open.
    b.Block("RoofL", root, {-0.85f, 1.0f, 0}, {0.1f, 2.3f, 4.0f}, BattleArt::canvas, {0, 0, -38})->SetTag("Untagged");
    b.Block("RoofR", root, {0.85f, 1.0f, 0}, {0.1f, 2.3f, 4.0f}, BattleArt::canvas, {0, 0, 38});
    b.Block("Back", root, {0, 0.8f, 1.95f}, {2.4f, 1.6f, 0.06f}, BattleArt::oliveDark, {}, false);
    return root;
}

// A Czech hedgehog: three crossed steel beams against tanks.
GameObject* Hedgehog(BattleBuild& b, const BattlePlacement&, GameObject* parent) {
    GameObject* root = b.Object("Hedgehog", parent);
    for (const Vector3& e : {Vector3(0, 0, 55), Vector3(0, 0, -55), Vector3(55, 90, 0)}) {
        b.Block("Beam", root, {0, 0.75f, 0}, {0.18f, 2.0f, 0.18f}, BattleArt::metal, e)->SetTag("Metal");
    }
    return root;
}

// A supply crate that gives what it holds when shot.
GameObject* Pickup(BattleBuild& b, const BattlePlacement& p, GameObject* parent, bool missiles) {
    GameObject* root = b.Object(missiles ? "MissileCrate" : "KitCrate", parent);
    GameObject* crate = b.Block("Box", root, {0, 0.35f, 0}, {0.9f, 0.7f, 0.6f}, missiles ? BattleArt::olive : BattleArt::targetWhite);
    crate->SetLayer(BattleLayers::Pickup);
    const Color mark = missiles ? Color(0.95f, 0.75f, 0.2f) : BattleArt::targetRed;
    // Like the slat on a crate, the marks are sized as shares of the box. The box is 0.9 by 0.7,
    // so the upright is 0.135 wide and the bar 0.14 high, which makes the arms of the cross look
    // equally thick.
    b.Block("MarkV", crate, {0, 0, -0.51f}, {0.15f, 0.6f, 0.02f}, mark, {}, false);
    b.Block("MarkH", crate, {0, 0, -0.51f}, {0.5f, 0.2f, 0.02f}, mark, {}, false);
    // The component goes on the box, the part with the pickup layer, and not on the root.
    auto* items = crate->AddComponent<AddItemsInWaves>();
    // Copies the pointer as it is now, so b.fps has to be set before pickups are built.
    items->fps = b.fps;
    items->addMissiles = missiles;
    items->addHealthKits = !missiles;
    // The cast drops any fraction, so 2.9 gives 2. The lower bound of 1 in the check keeps the
    // amount from becoming zero.
    const int amount = static_cast<int>(BattleFields::Number(*p.fields, "amount", 1.0f));
    // Both quantities get the amount; the two flags above, of which exactly one is true, tell the
    // kinds apart.
    items->missileQuantity = items->healthKitQuantity = amount;
    return root;
}

// Leaving out the check passes an empty function, which suits props that read no fields.
void Prop(const char* name, Make make, std::function<std::string(const nlohmann::json&)> check = {}) {
    BattleKinds::RegisterProp(name, {0, std::move(check), std::move(make)});
}

}  // namespace

// The names are the keys for the prop kinds, so renaming one breaks the levels that use it. A
// builder that reads a new field needs a matching check here. Lambdas adapt Crate, Tree and
// Pickup, which take extra arguments, to the common signature.
void RegisterBattleProps() {
    Prop("sandbags", Sandbags, CheckLength);
    Prop("crates", Crates);
    Prop("crate", [](BattleBuild& b, const BattlePlacement&, GameObject* parent) {
        GameObject* root = b.Object("Crate", parent);
        Crate(b, root, {}, 1.0f, 0.0f);
        return root;
    });
    Prop("wall", Wall, CheckLength);
    Prop("ruin", Ruin, CheckLength);
    Prop("bunker", Bunker);
    Prop("tower", Tower);
    Prop("tree", [](BattleBuild& b, const BattlePlacement& p, GameObject* parent) { return Tree(b, p, parent, false); },
         [](const nlohmann::json& e) { return BattleFields::CheckNumber(e, "height", 2, 20); });
    Prop("pine", [](BattleBuild& b, const BattlePlacement& p, GameObject* parent) { return Tree(b, p, parent, true); },
         [](const nlohmann::json& e) { return BattleFields::CheckNumber(e, "height", 2, 20); });
    Prop("rock", Rock, [](const nlohmann::json& e) { return BattleFields::CheckNumber(e, "size", 0.3, 10); });
    Prop("wire", Wire, CheckLength);
    Prop("tent", Tent);
    Prop("hedgehog", Hedgehog);
    Prop("kitCrate", [](BattleBuild& b, const BattlePlacement& p, GameObject* parent) { return Pickup(b, p, parent, false); },
         [](const nlohmann::json& e) { return BattleFields::CheckNumber(e, "amount", 1, 10); });
    Prop("missileCrate",
         [](BattleBuild& b, const BattlePlacement& p, GameObject* parent) { return Pickup(b, p, parent, true); },
         [](const nlohmann::json& e) { return BattleFields::CheckNumber(e, "amount", 1, 10); });
}

}  // namespace fc
