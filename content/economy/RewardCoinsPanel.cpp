/*
 * Fills the coin reward panel with one card per entry in the offers table and hands each card to
 * the RewardAdManager added to the same panel. A card shows a title, a coin picture and an amount,
 * and its button carries a RewardedAdButton that reflects whether an ad is available. No click
 * handler is supplied here; the manager receives the buttons and their reward data as two lists.
 */
#include "content/economy/EconomyArt.h"
#include "content/economy/EconomyPanels.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardedAdButton.h"
#include "game/economy/FortuneWheelConfig.h"
#include "game/economy/RewardAdManager.h"

#include <string>

namespace fc {
namespace {

using Style = MenuWidgets::Style;

// One card's data. The name becomes the button's object name and, with Card appended, the card's
// own; coinScale sizes the picture and has no effect on the reward.
struct Offer {
    const char* name;
    const char* title;
    RewardButtonData data;
    float coinScale;
};

// More ads, more cash per ad.
const Offer offers[] = {
    {"RewardSmall", "RATIONS", {"Reward100", 100, 3}, 0.75f},
    {"RewardMedium", "SUPPLY DROP", {"Reward500", 500, 5}, 0.9f},
    {"RewardLarge", "WAR CHEST", {"Reward1500", 1500, 10}, 1.05f},
};

}  // namespace

void BuildRewardCoinsPanel(Scene& scene, GameObject* rewardCoinsPanel, const EconomyMenuHooks& hooks) {
    MenuWidgets own(scene);
    // Used when the hooks carry no shared widget kit.
    MenuWidgets& ui = hooks.ui ? *hooks.ui : own;
    GameObject* content = EconomyPanelParts::ContentOf(rewardCoinsPanel);
    auto* manager = rewardCoinsPanel->AddComponent<RewardAdManager>();
    constexpr const char* pitchText = "Watch short ads to earn cash for your armory.";
    Text* pitch = ui.LabelAt("Pitch", content, {0.5f, 1.0f}, {0.0f, 0.0f}, {900.0f, 40.0f}, pitchText, 26,
                             MenuArt::sand, TextAnchor::MiddleCenter, false);

    constexpr float cardWidth = 300.0f;
    constexpr float gap = 40.0f;
    const int count = static_cast<int>(std::size(offers));
    for (int i = 0; i < count; ++i) {
        const Offer& offer = offers[i];
        // Centres the row on x = 0 for any number of offers: three cards with a step of 340 land
        // at -340, 0 and 340.
        const float x = (static_cast<float>(i) - (static_cast<float>(count) - 1.0f) * 0.5f) * (cardWidth + gap);
        RectTransform* card = ui.At(std::string(offer.name) + "Card", content, {0.5f, 0.5f}, {x, -20.0f},
                                    {cardWidth, 400.0f});
        ui.Paint(card->gameObject(), MenuArt::panel, MenuArt::Plate());
        GameObject* c = card->gameObject();
        RectTransform* header = ui.At("Header", c, {0.5f, 1.0f}, {0.0f, -14.0f}, {cardWidth - 28.0f, 56.0f});
        ui.Paint(header->gameObject(), MenuArt::olive, MenuArt::Rounded())->raycastTarget = false;
        ui.Label("Title", header->gameObject(), offer.title, 28, MenuArt::sand);
        // The picture grows with the offer: 112.5, 135 and 157.5 units for the three scales.
        const float coin = 150.0f * offer.coinScale;
        RectTransform* coins = ui.At("Coins", c, {0.5f, 1.0f}, {0.0f, -80.0f}, {coin, coin});
        ui.Paint(coins->gameObject(), Color::white, EconomyArt::CoinStack(), false)->raycastTarget = false;
        ui.LabelAt("Amount", c, {0.5f, 0.0f}, {0.0f, 118.0f}, {cardWidth - 20.0f, 64.0f},
                   "+" + FortuneWheelConfig::GetValueFormated(offer.data.coinsReward), 52, MenuArt::gold);
        Button* button = ui.MakeButton(offer.name, c, {0.5f, 0.0f}, {0.0f, 22.0f}, {cardWidth - 40.0f, 80.0f}, "",
                                       Style::Primary, 24);
        ui.Label("Label", button->gameObject(), "", 24, MenuArt::ink);
        // Only an ad moves a card on: without one it reads as unavailable.
        auto* gate = button->gameObject()->AddComponent<RewardedAdButton>();
        gate->adBadge = ui.AdBadge(button->gameObject());
        // The cards share the panel's pitch as their hint: all three agree.
        gate->hint = pitch;
        gate->availableHint = pitchText;
        gate->unavailableHint = "No ad is available right now. Try again in a moment.";
        ui.OnClick(button, nullptr);
        // Button and reward data are pushed in the same pass, so one index means the same offer in
        // both lists. Skipping either push for a card would shift every later pair.
        manager->rewardButtons.emplace_back(button);
        manager->rewardConfigs.push_back(offer.data);
    }
}

}  // namespace fc
