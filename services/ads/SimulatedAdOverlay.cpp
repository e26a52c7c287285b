/*
 * Shows a timed full-screen ad and reports its end to options.onClosed once. Open creates the root
 * object, stores the options and lets Build make the canvas and buttons; Update then counts down
 * and ShowRemaining rewrites the text when it changes. Close and OnDestroy both end in Report, so
 * the callback comes whether the player closes the ad or the object is destroyed some other way.
 * The close button works from the start, and leaving early reports completed as false.
 */
#include "services/ads/SimulatedAdOverlay.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/ads/SimulatedAdsUi.h"

#include <cmath>
#include <cstdio>

namespace fc {

namespace ui = simulated_ads_ui;

namespace {

bool Rewards(AdKind kind) { return kind == AdKind::Rewarded || kind == AdKind::RewardedInterstitial; }

std::string KindTitle(AdKind kind) {
    // There is no default case, so a compiler can warn when a new kind lacks a title.
    switch (kind) {
        case AdKind::Interstitial: return "Interstitial ad";
        case AdKind::Rewarded: return "Rewarded ad";
        case AdKind::RewardedInterstitial: return "Rewarded interstitial ad";
        case AdKind::AppOpen: return "Welcome back ad";
        case AdKind::Banner: break;
    }
    return "Ad";
}

}  // namespace

SimulatedAdOverlay* SimulatedAdOverlay::Open(Options options) {
    if (!Engine::Current()) return nullptr;
    GameObject* root = GameObject::Create<RectTransform>("AdOverlay");
    Object::DontDestroyOnLoad(root);
    SimulatedAdOverlay* overlay = root->AddComponent<SimulatedAdOverlay>();
    // Build reads the options and draws the first countdown text, so options and remaining must be
    // set before it runs.
    overlay->options = std::move(options);
    // A negative countdown becomes 0: the text first says 0 s, and the next Update ends the
    // countdown.
    overlay->remaining = std::max(overlay->options.countdownSeconds, 0.0f);
    overlay->Build();
    return overlay;
}

void SimulatedAdOverlay::Build() {
    GameObject* root = gameObject();
    root->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    // Blocking is the point: the game underneath must not take a single tap.
    CanvasGroup* group = root->AddComponent<CanvasGroup>();
    group->blocksRaycasts = true;
    group->interactable = true;

    ui::AddBox(ui::MakeFill("Backdrop", root), Color(0.03f, 0.05f, 0.04f, 0.94f));

    ui::AddLabel(ui::MakeRect("Title", root, {0.5f, 1.0f}, {0.0f, -36.0f}, {900.0f, 80.0f}), "Advertisement", 56)
        ->SetFontStyle(Font::Style::Bold);
    countdownText = ui::AddLabel(ui::MakeRect("Countdown", root, {0.5f, 1.0f}, {0.0f, -120.0f}, {900.0f, 48.0f}), "",
                                 30, TextAnchor::MiddleCenter, Color(1.0f, 0.85f, 0.3f, 1.0f));

    GameObject* body = ui::MakeRect("AdBody", root, {0.5f, 0.5f}, {0.0f, -40.0f}, {720.0f, 380.0f});
    Image* bodyImage = ui::AddBox(body, Color(0.25f, 0.38f, 0.22f, 1.0f));
    Button* bodyButton = body->AddComponent<Button>();
    bodyButton->SetTargetGraphic(bodyImage);
    // The listeners test this Ref before each use instead of holding a raw this, since the overlay
    // destroys itself on close.
    Ref<SimulatedAdOverlay> self(this);
    bodyButton->onClick.AddListener([self] {
        if (self && self->options.onClicked) self->options.onClicked();
    });
    ui::AddLabel(ui::MakeFill("Label", body), KindTitle(options.kind) + "\n" + options.unitId, 34);

    GameObject* close = ui::MakeRect("CloseButton", root, {1.0f, 1.0f}, {-24.0f, -24.0f}, {180.0f, 64.0f});
    Image* closeImage = ui::AddBox(close, Color(0.85f, 0.85f, 0.85f, 1.0f));
    Button* closeButton = close->AddComponent<Button>();
    closeButton->SetTargetGraphic(closeImage);
    closeButton->onClick.AddListener([self] {
        if (self) self->Close();
    });
    ui::AddLabel(ui::MakeFill("Label", close), "Close", 30, TextAnchor::MiddleCenter, Color(0.1f, 0.1f, 0.1f, 1.0f));

    ShowRemaining();
}

void SimulatedAdOverlay::Update() {
    if (countdownDone) return;
    // Real time: the game below may be held at time scale 0.
    remaining -= Time::unscaledDeltaTime;
    if (remaining <= 0.0f) {
        // Clamped so that remainingSeconds doesn't go below 0.
        remaining = 0.0f;
        countdownDone = true;
    }
    ShowRemaining();
}

void SimulatedAdOverlay::ShowRemaining() {
    Text* text = countdownText.get();
    if (!text) return;
    if (countdownDone) {
        // doneMarker is -2, which matches neither the initial -1 nor a count of seconds, so the
        // final text is set just once.
        if (shownSeconds == doneMarker) return;
        shownSeconds = doneMarker;
        text->SetText(Rewards(options.kind) ? "Reward earned - you may close the ad" : "You may close the ad");
        return;
    }
    // Rounding up keeps the last second on show: 4.2 left reads 5 and 0.3 left reads 1, so a
    // countdown that started above 0 doesn't show 0.
    const int seconds = static_cast<int>(std::ceil(remaining));
    if (seconds == shownSeconds) return;  // the text changes once a second, not every frame
    shownSeconds = seconds;
    // Into a buffer on the stack, not a new string: the countdown allocates
    // nothing while the ad runs.
    char line[48];
    std::snprintf(line, sizeof line, Rewards(options.kind) ? "Reward in %d s" : "Ad ends in %d s", seconds);
    text->SetText(line);
}

void SimulatedAdOverlay::Close() {
    // Reported before the destroy, so the OnDestroy call that follows finds reported set and adds
    // nothing.
    Report(countdownDone);
    Object::Destroy(gameObject());
}

void SimulatedAdOverlay::OnDestroy() { Report(countdownDone); }

void SimulatedAdOverlay::Report(bool completedNow) {
    if (reported) return;
    // Set before the callback, so an onClosed that closes or destroys the overlay doesn't cause a
    // second report.
    reported = true;
    if (options.onClosed) options.onClosed(completedNow);
}

}  // namespace fc
