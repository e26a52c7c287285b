/*
 * Runs two coroutines side by side: TransitionLoop fades between random images without end, while
 * LoadScene counts down to the ads and the change to the menu scene. Start hides and prepares the
 * groups, shows a random one and sets the device tier before it starts the countdown. currentIndex
 * is the image on show and moves on only once a fade has finished.
 */
#include "game/shell/Splash.h"

#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Random.h"
#include "engine/core/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiRenderSystem.h"
#include "game/ads/CallAds.h"

namespace fc {

void Splash::Start() {
    if (groups.empty()) {
        Log::Error("No canvas groups assigned!");
        return;
    }
    for (const Ref<CanvasGroup>& group : groups) {
        if (!group) continue;
        group->alpha = 0.0f;
        group->interactable = false;
        group->blocksRaycasts = false;
        group->gameObject()->SetActive(false);
    }
    // Every image is made ready now, while the splash starts, so the first
    // show of each one later allocates nothing.
    if (Engine* engine = Engine::Current()) {
        if (auto* ui = engine->GetSubsystem<UiRenderSystem>()) {
            for (const Ref<CanvasGroup>& group : groups)
                if (group) ui->PrepareGraphics(*group->gameObject());
        }
    }
    currentIndex = Random::Range(0, static_cast<int>(groups.size()));
    SetAlpha(groups[currentIndex].get(), 1.0f);
    StartCoroutine("TransitionLoop", TransitionLoop());
    CheckDeviceSpecs();
    StartCoroutine("LoadScene", LoadScene());
}

void Splash::CheckDeviceSpecs() {
    QualitySettings::SetQualityLevel(1);
    // Level 1 is set first and lowered for small devices. 2048 MB gives tier 0 at level 0, 3072 MB
    // tier 1 and 8192 MB tier 2, the last two both at level 1.
    if (Application::systemMemorySize() < lowMemoryMb) {
        Device = 0;
        QualitySettings::SetQualityLevel(0);
        return;
    }
    Device = Application::systemMemorySize() < highMemoryMb ? 1 : 2;
}

void Splash::SetAlpha(CanvasGroup* group, float alpha) {
    if (!group) return;
    group->alpha = alpha;
    const bool opaque = alpha > 0.9f;
    group->interactable = opaque;
    group->blocksRaycasts = opaque;
    for (const Ref<CanvasGroup>& other : groups)
        if (other) other->gameObject()->SetActive(false);
    group->gameObject()->SetActive(true);
}

Routine Splash::FadeGroups(Ref<CanvasGroup> from, Ref<CanvasGroup> to, float duration) {
    float timer = 0.0f;
    SetAlpha(to.get(), 0.0f);
    while (timer < duration) {
        const float t = Mathf::Clamp01(timer / duration);
        // SetAlpha leaves only its own group active, so `to` must come second: it is the one left
        // showing after each step.
        SetAlpha(from.get(), 1.0f - t);
        SetAlpha(to.get(), t);
        timer += Time::deltaTime;
        co_await WaitForNextFrame{};
    }
    SetAlpha(from.get(), 0.0f);
    SetAlpha(to.get(), 1.0f);
}

Routine Splash::TransitionLoop() {
    while (true) {
        // With the default times a cycle takes 3 + 1.5 = 4.5 s, so the second fade has just begun
        // when the scene changes after 8 s.
        co_await GetWaitDelay::GetWait(displayTime);
        const int count = static_cast<int>(groups.size());
        // Fewer than two images leave nothing to switch to, and the search below for a different
        // index would never end. The wait above still runs each time, so the loop does not spin.
        if (count < 2) continue;
        int next = currentIndex;
        while (next == currentIndex) next = Random::Range(0, count);
        co_await FadeGroups(groups[currentIndex], groups[next], fadeDuration);
        currentIndex = next;
    }
}

Routine Splash::LoadScene() {
    co_await GetWaitDelay::GetWait(interstitialDelay);
    if (CallAds::instance) CallAds::instance->Int_eaghten();
    co_await GetWaitDelay::GetWait(bannerDelay);
    if (CallAds::instance) {
        CallAds::instance->showAdMobBannerTopLeft();
        CallAds::instance->showAdMobBannerTopRight();
    }
    SceneManager::LoadScene("MainMenu");
}

}  // namespace fc
