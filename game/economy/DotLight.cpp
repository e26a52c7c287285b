/*
 * Shows one light's sprite through an Image, looked up in Awake or on the first SetSprite.
 */
#include "game/economy/DotLight.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace fc {

void DotLight::Awake() {
    if (!spRend) spRend = GetComponentInChildren<Image>(true);
}

void DotLight::SetSprite(const std::shared_ptr<const Sprite>& sprite) {
    if (!spRend) spRend = GetComponentInChildren<Image>(true);
    // An unchanged sprite is not set again.
    if (spRend && spRend->sprite() != sprite) spRend->SetSprite(sprite);
}

const Sprite* DotLight::shownSprite() const { return spRend ? spRend->sprite().get() : nullptr; }

}  // namespace fc
