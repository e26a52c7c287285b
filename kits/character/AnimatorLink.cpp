/*
 * Passes parameter writes on to an animator once Has has found the name's hash among its
 * parameters. Has also fails for a null, inactive or disabled animator, so the setters can use
 * target without a check of their own.
 */
#include "kits/character/AnimatorLink.h"

#include "engine/anim/Animator.h"

namespace fc {

AnimatorLink::AnimatorLink(Animator* animator) : target(animator) {}

Animator* AnimatorLink::animator() const { return target.get(); }

void AnimatorLink::SetAnimator(Animator* animator) { target = animator; }

bool AnimatorLink::Has(std::string_view parameter) const {
    const Animator* a = target.get();
    if (a == nullptr || !a->isActiveAndEnabled()) return false;
    const int hash = Animator::StringToHash(parameter);
    for (int i = 0; i < a->parameterCount(); ++i) {
        if (a->GetParameter(i).nameHash == hash) return true;
    }
    return false;
}

void AnimatorLink::SetBool(std::string_view parameter, bool value) const {
    // A bool that already has this value is not written again.
    if (Has(parameter) && target->GetBool(parameter) != value) target->SetBool(parameter, value);
}

void AnimatorLink::SetFloat(std::string_view parameter, float value) const {
    if (Has(parameter)) target->SetFloat(parameter, value);
}

void AnimatorLink::SetTrigger(std::string_view parameter) const {
    if (Has(parameter)) target->SetTrigger(parameter);
}

}  // namespace fc
