/*
 * Cycles tips on a loading panel and starts the scene load after a delay, using timers that
 * OnEnable arms and OnDisable cancels.
 */
#include "game/shell/Loading.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "game/common/ObjectLists.h"

namespace fc {

Loading::Loading() {
    RegisterMethod("ChangeTips", &Loading::ChangeTips);
    RegisterMethod("ChangeScene", &Loading::ChangeScene);
}

void Loading::OnEnable() {
    // Invoke finds its target by the name registered in the constructor, so the strings must
    // match.
    Invoke("ChangeScene", sceneDelay);
    // The first change comes after one interval, at 3 s; until then the tips stay as the scene
    // left them.
    InvokeRepeating("ChangeTips", tipsInterval, tipsInterval);
}

// Delayed calls outlive the panel's deactivation: a hidden panel must not go
// on to load its scene.
void Loading::OnDisable() { CancelInvoke(); }

void Loading::ChangeTips() {
    if (tipsTexts.empty()) {
        if (!warnedNoTips) Log::Warning("Loading: no tips to show on " + gameObject()->name());
        warnedNoTips = true;
        return;
    }
    ObjectLists::ShowOnly(tipsTexts, Random::Range(0, static_cast<int>(tipsTexts.size())), "Loading tips");
}

void Loading::ChangeScene() {
    if (sceneName.empty()) {
        Log::Error("Loading: no scene to load on " + gameObject()->name());
        return;
    }
    SceneManager::LoadSceneAsync(sceneName);
}

}  // namespace fc
