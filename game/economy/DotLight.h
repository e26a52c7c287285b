#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <memory>

namespace fc {

class Image;
class Sprite;

// One light of the ring around the wheel.
class DotLight : public Behaviour {
public:
    Ref<Image> spRend;  // the light's picture; its own Image when not set

    void Awake() override;
    void SetSprite(const std::shared_ptr<const Sprite>& sprite);
    // The sprite shown now (null without a picture).
    const Sprite* shownSprite() const;
};

}  // namespace fc
