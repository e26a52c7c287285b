/*
 * Plays a timed screen cover by turning elapsed game time into an alpha, an anchor or tile scales.
 * OnEnable rewinds the clock and applies the first state at once, so a replay does not open on the
 * end state of the last run. Update then advances the clock, and past the duration the clamping
 * holds the final state.
 */
#include "game/shell/TransitionOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace fc {

void TransitionOverlay::OnEnable() {
    elapsed = 0.0f;
    Apply(0.0f);
}

void TransitionOverlay::Update() {
    elapsed += Time::deltaTime;
    Apply(elapsed);
}

float TransitionOverlay::Coverage(float t) const {
    // A duration of zero or less counts as finished, which also avoids a division by zero.
    const float progress = duration > 0.0f ? Mathf::Clamp01(t / duration) : 1.0f;
    return covering ? progress : 1.0f - progress;
}

void TransitionOverlay::Apply(float t) {
    const float progress = duration > 0.0f ? Mathf::Clamp01(t / duration) : 1.0f;
    switch (kind) {
        case Kind::Fade:
            if (group) group->alpha = Coverage(t);
            break;
        case Kind::Wipe:
            if (auto* rect = dynamic_cast<RectTransform*>(transform())) {
                // In: the bar grows from the left; out: it leaves to the right.
                if (covering) rect->SetAnchors({0.0f, 0.0f}, {progress, 1.0f});
                else rect->SetAnchors({progress, 0.0f}, {1.0f, 1.0f});
            }
            break;
        case Kind::Tiles:
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                if (!tiles[i]) continue;
                // Each tile grows in the time left after its delay, so all finish together: delay
                // 0.5 at progress 0.75 gives 0.5. The 0.9 cap keeps the divisor above zero.
                const float delay = i < tileDelays.size() ? Mathf::Clamp(tileDelays[i], 0.0f, 0.9f) : 0.0f;
                const float own = Mathf::Clamp01((progress - delay) / (1.0f - delay));
                const float scale = covering ? own : 1.0f - own;
                tiles[i]->SetLocalScale({scale, scale, 1.0f});
            }
            break;
    }
}

}  // namespace fc
