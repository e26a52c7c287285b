#pragma once

#include "engine/core/EngineSubsystem.h"

#include <vector>

namespace fc {

class Animator;
class PlayableDirector;

// Steps every enabled PlayableDirector, then every enabled Animator, once a
// frame after Update and the delayed calls (before LateUpdate), with the
// frame's scaled time, so nothing moves while the time scale is 0; those set
// to unscaled time use the real frame time. Directors go first so a state a
// timeline starts plays in the same frame. Components register themselves in
// OnEnable; reach it with Engine::Current()->GetOrAddSubsystem<AnimationSystem>().
class AnimationSystem : public EngineSubsystem {
public:
    // After the navigation agents have moved, so IK targets are where they end up.
    int order() const override { return 100; }
    FramePhase profilePhase() const override { return FramePhase::Animation; }

    void OnAfterUpdate(float deltaTime) override;
    void OnSceneUnloading(Scene& scene) override;

    int animatorCount() const;
    int directorCount() const;

    // ---- for Animator and PlayableDirector ----
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void Register(PlayableDirector& director);
    void Unregister(PlayableDirector& director);

private:
    void Compact();

    // Registration order is update order. Slots emptied while stepping are
    // nulled and compacted afterwards, so a callback may disable anything.
    std::vector<Animator*> animators;
    std::vector<PlayableDirector*> directors;
    int stepping = 0;
};

}  // namespace fc
