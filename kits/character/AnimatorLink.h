#pragma once

#include "engine/core/Ref.h"

#include <string_view>

namespace fc {

class Animator;

// What the kits' controllers tell a character's animator. The model's
// controller decides which parameters exist; a parameter it lacks is simply
// not set (the animator itself would log every unknown name), so one
// controller works with any model.
class AnimatorLink {
public:
    AnimatorLink() = default;
    explicit AnimatorLink(Animator* animator);

    Animator* animator() const;
    void SetAnimator(Animator* animator);

    bool Has(std::string_view parameter) const;
    void SetBool(std::string_view parameter, bool value) const;
    void SetFloat(std::string_view parameter, float value) const;
    void SetTrigger(std::string_view parameter) const;

private:
    Ref<Animator> target;
};

}  // namespace fc
