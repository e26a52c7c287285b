/*
 * Runs the outfit shop: it previews items on the soldier, equips owned ones, sells or grants the
 * others, and moves the model and the camera. The six slots share one path, because SlotAt gathers
 * a page's fields into a row of pointers that ChangeSlot, BuySlot and MarkOwned work through. The
 * preference store keeps ownership and the equipped items, while the Dumy and Original fields
 * mirror what is previewed and worn. Start must fill those fields from the store before it opens
 * page 0, since SelectPanel redraws every slot from them.
 */
#include "game/economy/CharacterCustomization.h"

#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "game/ads/CallAds.h"
#include "game/common/Cash.h"
#include "game/common/ObjectLists.h"
#include "game/common/SaveKeys.h"
#include "game/shell/MainMenu.h"

#include <string>

namespace fc {

namespace {
void ShowObject(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

// The remote switch of each slot's interstitial, in page order.
bool SlotSwitch(int page) {
    switch (page) {
        case CharacterCustomization::HelmetPage: return CallAds::HelmentInt;
        case CharacterCustomization::VestPage: return CallAds::VestInt;
        case CharacterCustomization::ShirtPage: return CallAds::ShirtInt;
        case CharacterCustomization::PantsPage: return CallAds::PantsInt;
        case CharacterCustomization::KneePage: return CallAds::KneeInt;
        case CharacterCustomization::ShoesPage: return CallAds::ShoesInt;
        default: return false;
    }
}
}  // namespace

// ---- the slot table ----

CharacterCustomization::Slot CharacterCustomization::SlotAt(int page) {
    // The row points into this object, so writing through it changes the shop's own fields. It
    // holds no state and can be built again whenever it is needed.
    switch (page) {
        case HelmetPage:
            // Helmets are separate objects on the model, so the material and texture pointers are
            // null and ShowOnModel skips its picture step.
            return {page, helmetPrefs, &pricesData.helmetPrices, &priceTexts.helmetPricesText,
                    &selectedIamgesData.helmetSelectedImages, &helmetDumyIndex, &helmetOriginalIndex, nullptr, nullptr};
        case VestPage:
            return {page, vestPrefs, &pricesData.vestPrices, &priceTexts.vestPricesText,
                    &selectedIamgesData.vestSelectedImages, &vestDumyIndex, &vestOriginalIndex,
                    &materialData.vestMaterial, &textureData.vestTexture};
        case ShirtPage:
            return {page, shirtPrefs, &pricesData.shirtPrices, &priceTexts.shirtPricesText,
                    &selectedIamgesData.shirtSelectedImages, &shirtDumyIndex, &shirtOriginalIndex,
                    &materialData.shirtMaterial, &textureData.upperBodyTexture};
        case PantsPage:
            return {page, pantPrefs, &pricesData.pantsPrices, &priceTexts.pantsPricesText,
                    &selectedIamgesData.pantsSelectedImages, &pantDumyIndex, &pantOriginalIndex,
                    &materialData.pantsMaterial, &textureData.pantsTextures};
        case KneePage:
            return {page, kneePrefs, &pricesData.kneePadPrices, &priceTexts.kneePadPricesText,
                    &selectedIamgesData.kneePadsSelectedImages, &kneeDumyIndex, &kneeOriginalIndex,
                    &materialData.kneePadMaterial, &textureData.lowerBodyTexture};
        // Shoes double as the default, so the pointers are valid for any number. Callers test the
        // range first where a wrong page must read as nothing.
        default:
            return {ShoesPage, shoesPrefs, &pricesData.shoesPrices, &priceTexts.shoesPricesText,
                    &selectedIamgesData.shoesSelectedImages, &shoesDumyIndex, &shoesOriginalIndex,
                    &materialData.shoesMaterial, &textureData.lowerBodyTexture};
    }
}

std::string_view CharacterCustomization::SlotPrefs(int page) {
    static constexpr std::string_view keys[pageCount] = {helmetPrefs, vestPrefs, shirtPrefs,
                                                         pantPrefs,   kneePrefs, shoesPrefs};
    return page >= 0 && page < pageCount ? keys[page] : std::string_view();
}

bool CharacterCustomization::IsOwned(int page, int item) {
    return PlayerPrefs::GetInt(SaveKeys::Composed(SlotPrefs(page), item)) != 0;
}

int CharacterCustomization::ItemCount(int page) const {
    if (page < 0 || page >= pageCount) return 0;
    // The price list alone decides how many items a slot has. Labels, highlights and pictures may
    // be fewer, so each of those lists is checked where it is used.
    return static_cast<int>(SlotAt(page).prices->size());
}

int CharacterCustomization::PreviewedItem(int page) const {
    // -1 is no item index, so an unknown page can be told apart from item 0.
    return page >= 0 && page < pageCount ? *SlotAt(page).dumy : -1;
}

int CharacterCustomization::EquippedItem(int page) const {
    return page >= 0 && page < pageCount ? *SlotAt(page).original : -1;
}

int CharacterCustomization::PriceOf(int page, int item) const {
    // An unknown page has an ItemCount of 0, so this test covers a bad page as well as a bad item.
    // A result of 0 can also mean an owned item, whose price MarkOwned clears.
    if (item < 0 || item >= ItemCount(page)) return 0;
    return (*SlotAt(page).prices)[static_cast<std::size_t>(item)];
}

// ---- lifecycle ----

void CharacterCustomization::Awake() {
    // These strings tie names to methods. BuySlot later passes "DisablePanels" to Invoke by name,
    // so the spellings must stay in step.
    RegisterMethod("ChangeHelmets", &CharacterCustomization::ChangeHelmets);
    RegisterMethod("ChangeVests", &CharacterCustomization::ChangeVests);
    RegisterMethod("ChangeShirt", &CharacterCustomization::ChangeShirt);
    RegisterMethod("ChangePants", &CharacterCustomization::ChangePants);
    RegisterMethod("ChangeKneePads", &CharacterCustomization::ChangeKneePads);
    RegisterMethod("ChangeShoes", &CharacterCustomization::ChangeShoes);
    RegisterMethod("BuyFunction", &CharacterCustomization::BuyFunction);
    RegisterMethod("BuyItemWithAd", &CharacterCustomization::BuyItemWithAd);
    RegisterMethod("BuyFunctionForAd", &CharacterCustomization::BuyFunctionForAd);
    RegisterMethod("SelectPanel", &CharacterCustomization::SelectPanel);
    RegisterMethod("ChangePanel", &CharacterCustomization::ChangePanel);
    RegisterMethod("BackFunctionPrefsCheck", &CharacterCustomization::BackFunctionPrefsCheck);
    RegisterMethod("ResetCameraPos", &CharacterCustomization::ResetCameraPos);
    RegisterMethod("toogleCamerasOnBack", &CharacterCustomization::toogleCamerasOnBack);
    RegisterMethod("DisablePanels", &CharacterCustomization::DisablePanels);
    RegisterMethod("Helment", &CharacterCustomization::Helment);
    RegisterMethod("Vest", &CharacterCustomization::Vest);
    RegisterMethod("Shirt", &CharacterCustomization::Shirt);
    RegisterMethod("Pant", &CharacterCustomization::Pant);
    RegisterMethod("Knee", &CharacterCustomization::Knee);
    RegisterMethod("Shoes", &CharacterCustomization::Shoes);
}

void CharacterCustomization::Start() {
    HideAdBadges();
    instance = this;
    cameraMoveIndex = 0;
    // Item 0 of every slot belongs to the player from the start. This must come before the next
    // loop, because ChangeSlot equips owned items only and SavedItem falls back to 0.
    for (int page = 0; page < pageCount; ++page) PlayerPrefs::SetInt(SaveKeys::Composed(SlotPrefs(page), 0), 1);
    for (int page = 0; page < pageCount; ++page) {
        Slot slot = SlotAt(page);
        // The worn index is assigned before ChangeSlot runs, which derives canUseVest from it even
        // when it only previews.
        const int equipped = SavedItem(page);
        *slot.original = equipped;
        ChangeSlot(page, equipped);
        for (int i = 0; i < static_cast<int>(slot.labels->size()); ++i) {
            // ChangeSlot has marked at most the equipped item; the other owned ones are found here
            // by their stored flags.
            if (PlayerPrefs::GetInt(SaveKeys::Composed(slot.prefs, i)) == 1) MarkOwned(slot, i);
        }
    }
    if (!target) target = transform();
    // Both angles start at the model's present yaw, so the first frames do not swing it round from
    // 0.
    currentYRotation = targetYRotation = target->eulerAngles().y;
    SelectPanel(0);
    // SelectPanel clears resetCamera and shows the button, so both are set after it. The shop thus
    // starts on page 0 with the camera heading for its default position.
    resetCamera = true;
    ShowObject(resetCameraBton, false);
}

void CharacterCustomization::OnEnable() { DisablePanels(); }

// The notices' hiding belongs to this visit; the next one starts without them.
void CharacterCustomization::OnDisable() { CancelInvoke("DisablePanels"); }

void CharacterCustomization::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CharacterCustomization::HideAdBadges() {
    // Bounded by the list too, as the scene may hold fewer badges than slots. A badge is only ever
    // hidden here; one whose switches are on keeps its scene state.
    for (int k = 0; k < pageCount && k < static_cast<int>(AddImages.size()); ++k) {
        if (!CallAds::AllAds || !SlotSwitch(k)) ShowObject(AddImages[static_cast<std::size_t>(k)], false);
    }
}

// ---- previewing and equipping ----

int CharacterCustomization::SavedItem(int page) const {
    const std::string_view key = SlotPrefs(page);
    const int saved = PlayerPrefs::GetInt(key);
    // A bad saved value is replaced in the result only; the stored key changes when an item is
    // next equipped. A slot without items also gives 0, which is why ChangeSlot tests the index
    // again.
    if (saved >= 0 && saved < ItemCount(page)) return saved;
    Log::Warning("CharacterCustomization: saved \"" + std::string(key) + "\" = " + std::to_string(saved) +
                 " is not an item of the slot; item 0 is worn");
    return 0;
}

// Reads the store directly and leaves the Dumy and Original fields alone, so it does not depend on
// Start having run.
void CharacterCustomization::WearSavedOutfit() {
    for (int page = 0; page < pageCount; ++page) {
        const int item = SavedItem(page);
        ShowOnModel(SlotAt(page), item);
        if (page == VestPage) canUseVest = item != 0;
    }
}

void CharacterCustomization::ShowOnModel(const Slot& slot, int index) {
    if (slot.page == HelmetPage) {
        // All helmets go off first, so an index without an object leaves the head bare instead of
        // keeping the previous helmet on.
        ObjectLists::SetAllActive(helments, false);
        if (GameObject* helmet = ObjectLists::At(helments, index)) helmet->SetActive(true);
    }
    // The pointer leads to a field that may itself be empty, hence the two tests. Only the upper
    // bound is checked, as both callers pass an index of at least 0. When the picture list is
    // shorter than the price list, the material keeps its last picture.
    if (slot.material && *slot.material && index < static_cast<int>(slot.textures->size())) {
        const std::shared_ptr<Texture2D>& picture = (*slot.textures)[static_cast<std::size_t>(index)];
        (*slot.material)->mainTexture = picture;
        (*slot.material)->SetTexture("_EmissionMap", picture);
    }
    if (slot.page == VestPage) ShowObject(vest, index != 0);
}

void CharacterCustomization::MarkOwned(Slot& slot, int item) {
    // With the price at 0, buying the same item again takes no cash. Price and label are tested
    // separately because their lists can differ in length.
    if (item >= 0 && item < static_cast<int>(slot.prices->size())) (*slot.prices)[static_cast<std::size_t>(item)] = 0;
    if (item >= 0 && item < static_cast<int>(slot.labels->size())) {
        if (Text* label = (*slot.labels)[static_cast<std::size_t>(item)].get()) label->SetText(ownedText);
    }
}

void CharacterCustomization::ChangeSlot(int page, int index) {
    if (page < 0 || page >= pageCount) return;
    // A refused index returns before anything is switched, so preview, highlight and buttons keep
    // their last valid state.
    if (index < 0 || index >= ItemCount(page)) {
        Log::Warning("CharacterCustomization: slot \"" + std::string(SlotPrefs(page)) + "\" has no item " +
                     std::to_string(index));
        return;
    }
    Slot slot = SlotAt(page);
    ObjectLists::SetAllActive(*slot.highlights, false);
    *slot.dumy = index;
    if (GameObject* highlight = ObjectLists::At(*slot.highlights, index)) highlight->SetActive(true);
    ShowOnModel(slot, index);
    GameObject* select = ObjectLists::At(selectBton, page);
    // The buy buttons are shared by all pages, so when several slots are changed in a row the last
    // one decides whether they show.
    if (IsOwned(page, index)) {
        if (select) select->SetActive(true);
        ShowObject(buyAdBton, false);
        ShowObject(buyBton, false);
        *slot.original = index;
        PlayerPrefs::SetInt(slot.prefs, index);
        MarkOwned(slot, index);
    } else {
        if (select) select->SetActive(false);
        ShowObject(buyAdBton, true);
        ShowObject(buyBton, true);
    }
    // Taken from the worn vest, not the previewed one: trying on an unowned vest 3 while vest 0 is
    // worn leaves canUseVest false.
    if (page == VestPage) canUseVest = vestOriginalIndex != 0;
}

void CharacterCustomization::ChangeHelmets(int index) { ChangeSlot(HelmetPage, index); }
void CharacterCustomization::ChangeVests(int index) { ChangeSlot(VestPage, index); }
void CharacterCustomization::ChangeShirt(int index) { ChangeSlot(ShirtPage, index); }
void CharacterCustomization::ChangePants(int index) { ChangeSlot(PantsPage, index); }
void CharacterCustomization::ChangeKneePads(int index) { ChangeSlot(KneePage, index); }
void CharacterCustomization::ChangeShoes(int index) { ChangeSlot(ShoesPage, index); }

// ---- buying ----

void CharacterCustomization::BuySlot(int page) {
    Slot slot = SlotAt(page);
    const int item = *slot.dumy;
    const int price = PriceOf(page, item);
    bool bought = false;
    {
        // The cash and the item land together or not at all.
        PlayerPrefs::Transaction purchase;
        // Compared before subtracting, so a purchase never takes the balance below 0.
        bought = Cash::TrySpend(price);
        if (bought) {
            PlayerPrefs::SetInt(SaveKeys::Composed(slot.prefs, item), 1);
            PlayerPrefs::SetInt(slot.prefs, item);
        }
    }
    if (!bought) {
        ShowObject(sorryPanel, true);
    } else {
        ShowObject(congratulationPanel, true);
        *slot.original = item;
        MarkOwned(slot, item);
    }
    // Redraws the slot from its worn item, so a refused preview is dropped. With item 1 worn and
    // item 4 previewed at 300, a balance of 200 leads back to item 1, while 350 leaves item 4 worn
    // and 50 in the balance.
    ChangeSlot(page, *slot.original);
    // A hide still pending from an earlier purchase is dropped first; it would close the new
    // notice before its 1.5 seconds are over.
    CancelInvoke("DisablePanels");
    Invoke("DisablePanels", panelSeconds);
}

void CharacterCustomization::BuyFunction() {
    // cameraMoveIndex names the open page as well as the camera's goal, so the one buy button acts
    // on the slot being shown.
    if (cameraMoveIndex < 0 || cameraMoveIndex >= pageCount) return;
    BuySlot(cameraMoveIndex);
}

void CharacterCustomization::buyHelmets() { BuySlot(HelmetPage); }
void CharacterCustomization::buyVests() { BuySlot(VestPage); }
void CharacterCustomization::buyShirts() { BuySlot(ShirtPage); }
void CharacterCustomization::buyPants() { BuySlot(PantsPage); }
void CharacterCustomization::buyKneePads() { BuySlot(KneePage); }
void CharacterCustomization::buyShoes() { BuySlot(ShoesPage); }

void CharacterCustomization::BuyItemWithAd() {
    if (!CallAds::instance) return;
    // The reward may arrive after the shop is gone. The Ref is tested at that moment, where a bare
    // captured pointer could dangle.
    Ref<CharacterCustomization> self(this);
    CallAds::instance->ShowAdmobRewardedVideoAd(
        [self] {
            if (self) self->BuyFunctionForAd();
        },
        Ref<Object>(this));
}

void CharacterCustomization::BuyFunctionForAd() {
    const int page = cameraMoveIndex;
    if (page >= 0 && page < pageCount) {
        if (GameObject* select = ObjectLists::At(selectBton, page)) select->SetActive(true);
        if (page != HelmetPage) ShowObject(congratulationPanel, true);
        Slot slot = SlotAt(page);
        // The item is already on the model as the preview, so it is recorded as worn and owned
        // without redrawing the slot.
        const int item = *slot.dumy;
        *slot.original = item;
        {
            // Ownership and the equipped index are written as one unit, so the store does not end
            // up naming a worn item that is not owned.
            PlayerPrefs::Transaction grant;
            PlayerPrefs::SetInt(SaveKeys::Composed(slot.prefs, item), 1);
            PlayerPrefs::SetInt(slot.prefs, item);
        }
        MarkOwned(slot, item);
    }
    ShowObject(buyAdBton, false);
    ShowObject(buyBton, false);
}

// ---- pages and camera ----

void CharacterCustomization::SelectPanel(int index) {
    // Checked before the ShowOnly calls, because each of them would switch its whole list off for
    // a bad index. The present page stays open instead.
    if (index < 0 || index >= pageCount) {
        Log::Warning("CharacterCustomization: no page " + std::to_string(index));
        return;
    }
    ObjectLists::ShowOnly(showPanels, index, "CharacterCustomization.showPanels");
    ObjectLists::ShowOnly(showPanelsSelectedImages, index, "CharacterCustomization.showPanelsSelectedImages");
    ObjectLists::ShowOnly(customizationThingsNames, index, "CharacterCustomization.customizationThingsNames");
    ObjectLists::ShowOnly(itemDetailTexts, index, "CharacterCustomization.itemDetailTexts");
    // Clearing the flag sends MoveCamera to the pose of this page.
    resetCamera = false;
    cameraMoveIndex = index;
    BackFunctionPrefsCheck();
    ShowObject(resetCameraBton, true);
}

void CharacterCustomization::ChangePanel() {
    // Pages 0 to 4 step forward. Page 5 is the last: it starts the delayed camera switch, moves
    // the menu on and winds the shop back to page 0.
    if (cameraMoveIndex < pageCount - 1) {
        SelectPanel(cameraMoveIndex + 1);
        return;
    }
    cameraMoveIndex = 0;
    StartCameraDely();
    if (menu) {
        menu->GoToNextPanel(modePanel.get());
        menu->DiagonalRectangleAnimation();
    }
    SelectPanel(0);
}

void CharacterCustomization::BackFunctionPrefsCheck() {
    for (int page = 0; page < pageCount; ++page) {
        const Slot slot = SlotAt(page);
        // Unbought previews end here: with helmet 2 worn and an unowned helmet 5 previewed, helmet
        // 2 goes back on. If the worn index itself is not owned, the slot stays on its preview.
        ChangeSlot(page, IsOwned(page, *slot.original) ? *slot.original : *slot.dumy);
    }
}

void CharacterCustomization::ResetCameraPos() {
    // Only the goal changes; MoveCamera makes the journey over the following frames.
    // cameraMoveIndex is kept, so BuyFunction still serves the open page.
    resetCamera = true;
    ShowObject(resetCameraBton, false);
}

void CharacterCustomization::toogleCamerasOnBack() { StartCameraDely(); }

Routine CharacterCustomization::cameraDely() { return CamerasBackAfter(1.0f, garageCamera, mainCamera); }

// Static, with its cameras passed by value, so the waiting routine uses no member of the shop and
// can finish on the menu even if the shop is destroyed meanwhile.
Routine CharacterCustomization::CamerasBackAfter(float seconds, Ref<GameObject> garage, Ref<GameObject> main) {
    co_await GetWaitDelay::GetWait(seconds);
    ShowObject(garage, false);
    ShowObject(main, true);
}

void CharacterCustomization::StartCameraDely() {
    // A missing or inactive menu is passed over, and the shop hosts the routine itself.
    Behaviour* host = menu && menu->isActiveAndEnabled() ? static_cast<Behaviour*>(menu.get()) : this;
    host->StartCoroutine("cameraDely", cameraDely());
}

void CharacterCustomization::DisablePanels() {
    ShowObject(sorryPanel, false);
    ShowObject(congratulationPanel, false);
}

// Each of these six handlers requests its own slot's ad and does nothing while there is no CallAds
// instance. None of them changes the page.
void CharacterCustomization::Helment() {
    if (CallAds::instance) CallAds::instance->Int_TwenteTwo();
}
void CharacterCustomization::Vest() {
    if (CallAds::instance) CallAds::instance->Int_TwenteTHree();
}
void CharacterCustomization::Shirt() {
    if (CallAds::instance) CallAds::instance->Int_TwenteFour();
}
void CharacterCustomization::Pant() {
    if (CallAds::instance) CallAds::instance->Int_TwenteFive();
}
void CharacterCustomization::Knee() {
    if (CallAds::instance) CallAds::instance->Int_TwenteSix();
}
void CharacterCustomization::Shoes() {
    if (CallAds::instance) CallAds::instance->Int_TwenteSeven();
}

// ---- every frame ----

void CharacterCustomization::Update() {
    // Touch is read before TurnModel runs, so a drag affects the model in the same frame.
    ReadTouch();
    if (totalCoinText) {
        // The balance is polled, since Cash sends no signal when it changes. The label is written
        // only when its text differs.
        const std::string balance = std::to_string(Cash::Balance());
        if (totalCoinText->text() != balance) totalCoinText->SetText(balance);
    }
    TurnModel();
    MoveCamera();
}

// One finger turns the model; two or more (a pinch) leave it alone.
void CharacterCustomization::ReadTouch() {
    if (Input::touchCount() != 1) return;
    const Touch touch = Input::GetTouch(0);
    switch (touch.phase) {
        case TouchPhase::Began:
            isDragging = true;
            lastTouchX = touch.position.x;
            break;
        case TouchPhase::Moved:
            // A finger that was already down before tracking began has no earlier x to measure
            // from, so its moves are ignored until a new touch starts.
            if (!isDragging) break;
            // Travel to the right lowers the angle: 50 pixels at 0.2 degrees each move the target
            // by -10. The target is not wrapped to one turn, which the angle smoothing in
            // TurnModel allows for.
            targetYRotation -= (touch.position.x - lastTouchX) * rotationSpeed;
            lastTouchX = touch.position.x;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            isDragging = false;
            break;
        default:
            break;
    }
}

// Smoothed the short way round, so a turn across 359 -> 1 degrees moves 2.
void CharacterCustomization::TurnModel() {
    if (!target) return;
    // rotationVelocity carries the turning speed from one frame to the next, so it has to be a
    // field; resetting it in mid-turn would make the motion jerk.
    currentYRotation = Mathf::SmoothDampAngle(currentYRotation, targetYRotation, rotationVelocity, smoothTime,
                                              Mathf::Infinity, Time::deltaTime);
    // Pitch and roll are set to 0 every frame, so a tilt given to the model in the scene is not
    // kept.
    target->SetRotation(Quaternion::Euler(0.0f, currentYRotation, 0.0f));
}

void CharacterCustomization::MoveCamera() {
    if (!targetCamera) return;
    // The reset position takes precedence over the page's pose. When the chosen one is not
    // configured, the camera stays where it is.
    const Transform* destination = resetCamera ? defaultCameraPos.get()
                                   : cameraMoveIndex >= 0 && cameraMoveIndex < static_cast<int>(cameraTargetPoses.size())
                                       ? cameraTargetPoses[static_cast<std::size_t>(cameraMoveIndex)].get()
                                       : nullptr;
    if (!destination) return;
    // The share of the remaining way covered in this frame: speed 0.1 and a frame of 0.02 s give
    // 0.002, so the glide slows as it nears its goal. The clamp keeps a very long frame from
    // overshooting.
    const float f = Mathf::Clamp01(cameraMoveSpeed * Time::deltaTime);
    targetCamera->SetPosition(Vector3::Lerp(targetCamera->position(), destination->position(), f));
    targetCamera->SetRotation(Quaternion::Slerp(targetCamera->rotation(), destination->rotation(), f));
}

}  // namespace fc
