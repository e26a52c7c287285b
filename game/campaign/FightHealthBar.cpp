/*
 * Turns health into a number of lit markers each frame, and touches the marker objects only when
 * that number differs from the one last shown.
 */
#include "game/campaign/FightHealthBar.h"

#include "engine/core/GameObject.h"
#include "kits/character/CharacterHealth.h"

#include <algorithm>
#include <cmath>

namespace fc {

int FightHealthBar::Lit(float value, float full, int count) {
    // Written as negations so that NaN, which fails every comparison, also gives 0.
    if (!(full > 0) || !(value > 0)) return 0;
    const float share = std::min(1.0f, value / full);
    // Rounds up, so a little health still lights a marker; the small subtraction absorbs float
    // error. Of 5 markers, 41 of 100 lights 3 and 40 lights 2.
    return std::clamp(static_cast<int>(std::ceil(share * static_cast<float>(count) - 1e-4f)), 0, count);
}

// No count equals -1, so the next Update sets every marker again.
void FightHealthBar::OnEnable() { shown = -1; }

void FightHealthBar::Update() {
    const CharacterHealth* h = health.get();
    if (h == nullptr) return;
    const int count = static_cast<int>(markers.size());
    const int now = Lit(h->health(), h->maxHealth, count);
    if (now != shown) Show(now);
}

void FightHealthBar::Show(int count) {
    shown = count;
    for (int i = 0; i < static_cast<int>(markers.size()); ++i) {
        if (GameObject* m = markers[static_cast<std::size_t>(i)].get()) m->SetActive(i < count);
    }
}

}  // namespace fc
