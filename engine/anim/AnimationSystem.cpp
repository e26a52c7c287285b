/*
 * Keeps lists of registered directors and animators and advances them each frame, directors first.
 * Components may register or unregister from inside a callback, so removal only nulls a slot, and
 * Compact() closes the gaps once no stepping is under way.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace fc {

void AnimationSystem::OnAfterUpdate(float deltaTime) {
    // While this is above zero Compact() returns early; erasing mid-loop would shift later entries
    // and skip one.
    ++stepping;
    // Indexes, not iterators: a signal or event may enable more (appended,
    // stepped from the next frame) or disable any (nulled).
    const std::size_t directorTotal = directors.size();
    for (std::size_t i = 0; i < directorTotal; ++i) {
        PlayableDirector* d = directors[i];
        if (!d || d->timeUpdateMode == DirectorUpdateMode::Manual) continue;
        d->Advance(d->timeUpdateMode == DirectorUpdateMode::UnscaledGameTime ? Time::unscaledDeltaTime : deltaTime);
    }
    // Counted after the directors have run, so an animator that a director's callback enables is
    // still stepped this frame.
    const std::size_t animatorTotal = animators.size();
    for (std::size_t i = 0; i < animatorTotal; ++i) {
        Animator* a = animators[i];
        if (!a) continue;
        a->Update(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime : deltaTime);
    }
    --stepping;
    Compact();
}

void AnimationSystem::OnSceneUnloading(Scene& scene) {
    // The scene's objects are about to go: a director stopping on the way out
    // must not switch its activation targets back on.
    for (PlayableDirector* d : directors) {
        // Directors belonging to other loaded scenes are left alone.
        if (d && d->gameObject()->scene() == &scene) d->PrepareForUnload();
    }
}

int AnimationSystem::animatorCount() const {
    // Nulled slots are skipped, so the count is right even during stepping.
    return static_cast<int>(std::count_if(animators.begin(), animators.end(), [](Animator* a) { return a; }));
}

int AnimationSystem::directorCount() const {
    return static_cast<int>(std::count_if(directors.begin(), directors.end(), [](PlayableDirector* d) { return d; }));
}

void AnimationSystem::Register(Animator& animator) {
    // A second registration is ignored; a duplicate entry would be stepped twice a frame.
    if (animator.system == this) return;
    animator.system = this;
    animators.push_back(&animator);
}

void AnimationSystem::Unregister(Animator& animator) {
    if (animator.system != this) return;
    animator.system = nullptr;
    auto it = std::find(animators.begin(), animators.end(), &animator);
    // Nulled first and erased by Compact(), at once when idle or at the end of the running step.
    if (it != animators.end()) *it = nullptr;
    Compact();
}

void AnimationSystem::Register(PlayableDirector& director) {
    if (director.system == this) return;
    director.system = this;
    directors.push_back(&director);
}

void AnimationSystem::Unregister(PlayableDirector& director) {
    if (director.system != this) return;
    director.system = nullptr;
    auto it = std::find(directors.begin(), directors.end(), &director);
    if (it != directors.end()) *it = nullptr;
    Compact();
}

void AnimationSystem::Compact() {
    if (stepping > 0) return;
    std::erase(animators, nullptr);
    std::erase(directors, nullptr);
}

}  // namespace fc
