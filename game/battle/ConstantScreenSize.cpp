/*
 * Rescales its object every LateUpdate in proportion to its distance from the main camera, with a
 * floor of 1.
 */
#include "game/battle/ConstantScreenSize.h"

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"

namespace fc {

void ConstantScreenSize::LateUpdate() {
    const Camera* camera = Camera::main();
    if (!camera || referenceDistance <= 0.0f) return;
    const float distance = Vector3::Distance(camera->transform()->position(), transform()->position());
    // At distance 24 with a reference of 12 the scale is 2; at 6 the ratio 0.5 is raised to 1.
    const float scale = Mathf::Max(1.0f, distance / referenceDistance);
    transform()->SetLocalScale({scale, scale, scale});
}

}  // namespace fc
