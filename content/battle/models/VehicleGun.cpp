/*
 * Builds a machine gun from simple shapes under one pivot and returns that pivot, so that turning
 * it swings the barrel, the optional shield and the muzzle point together. Offsets are measured
 * from the pivot, with the gun pointing along +Z.
 */
#include "content/battle/models/VehicleGun.h"

#include "content/battle/models/BattleModelNames.h"
#include "content/battle/models/ModelParts.h"

namespace fc {

GameObject* AddVehicleGun(Scene& scene, GameObject* vehicle, const Vector3& position, const Color& metal,
                          const Color& body, bool shield) {
    using N = BattleModelNames;
    GameObject* turret = AddPivot(scene, vehicle, N::Turret, position);
    AddPart(scene, turret, PrimitiveType::Cylinder, "GunPost", {0.0f, 0.1f, 0.0f}, {0.08f, 0.12f, 0.08f}, metal);
    AddPart(scene, turret, PrimitiveType::Box, "GunBody", {0.0f, 0.3f, 0.12f}, {0.14f, 0.16f, 0.7f}, metal);
    AddPart(scene, turret, PrimitiveType::Cylinder, "GunBarrel", {0.0f, 0.32f, 0.78f}, {0.05f, 0.32f, 0.05f}, metal,
            {90.0f, 0.0f, 0.0f});
    AddPart(scene, turret, PrimitiveType::Box, "AmmoBox", {-0.15f, 0.26f, 0.08f}, {0.13f, 0.13f, 0.22f}, body);
    AddPart(scene, turret, PrimitiveType::Box, "Grips", {0.0f, 0.28f, -0.28f}, {0.3f, 0.05f, 0.05f}, metal);
    if (shield) AddPart(scene, turret, PrimitiveType::Box, "GunShield", {0.0f, 0.38f, 0.42f}, {0.62f, 0.38f, 0.03f}, body);
    // The barrel reaches 0.32 either way from z 0.78 and so ends at 1.10; the muzzle point sits
    // 0.02 in front of it.
    AddPivot(scene, turret, N::GunMounts[0], {0.0f, 0.32f, 1.12f});
    return turret;
}

}  // namespace fc
