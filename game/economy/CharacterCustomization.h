#pragma once

#include "game/common/SaveKeys.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string_view>
#include <vector>

namespace fc {

class GameObject;
class MainMenu;
class Material;
class Text;
class Texture2D;

// Prices of the items not yet owned, per slot (an owned item's price reads 0).
struct PricesData {
    std::vector<int> helmetPrices, vestPrices, shirtPrices, pantsPrices, kneePadPrices, shoesPrices;
};

// The price labels of the item buttons; an owned item's reads "Owned".
struct PriceTexts {
    std::vector<Ref<Text>> helmetPricesText, vestPricesText, shirtPricesText, pantsPricesText, kneePadPricesText,
        shoesPricesText;
};

// The pictures (and emission maps) of the textured items; knee pads and shoes
// share the lower-body set.
struct TextureData {
    std::vector<std::shared_ptr<Texture2D>> vestTexture, upperBodyTexture, lowerBodyTexture, pantsTextures;
};

// The model's materials, shared with every renderer that uses them.
struct MaterialData {
    std::shared_ptr<Material> vestMaterial, shirtMaterial, pantsMaterial, kneePadMaterial, shoesMaterial;
};

// The highlight on the chosen item's button, per slot.
struct SelectedIamgesData {
    std::vector<Ref<GameObject>> helmetSelectedImages, vestSelectedImages, shirtSelectedImages, pantsSelectedImages,
        kneePadsSelectedImages, shoesSelectedImages;
};

// The outfit shop of the main menu: six pages (helmet, vest, shirt, pants,
// knee pads, shoes), each previewing its items on the soldier at once. An
// owned item is equipped and saved on the spot; one not owned is bought with
// cash (only with enough balance) or granted by a rewarded ad, only in the
// ad's reward callback. The model turns under one finger; the camera glides
// to each page's framing.
class CharacterCustomization : public Behaviour {
public:
    static constexpr int pageCount = 6;
    enum Page { HelmetPage, VestPage, ShirtPage, PantsPage, KneePage, ShoesPage };

    static constexpr std::string_view totalCoins = SaveKeys::TotalCash;
    static constexpr std::string_view helmetPrefs = SaveKeys::helmet;
    static constexpr std::string_view vestPrefs = SaveKeys::vest;
    static constexpr std::string_view shirtPrefs = SaveKeys::shirt;
    static constexpr std::string_view pantPrefs = SaveKeys::pant;
    static constexpr std::string_view kneePrefs = SaveKeys::knee;
    static constexpr std::string_view shoesPrefs = SaveKeys::shoes;
    static constexpr std::string_view ownedText = "Owned";
    static constexpr float panelSeconds = 1.5f;

    static inline CharacterCustomization* instance = nullptr;
    // The equipped vest is not item 0; game scenes dress their soldiers by it.
    static inline bool canUseVest = false;

    // ---- scene-configured ----
    Ref<MainMenu> menu;
    PricesData pricesData;
    PriceTexts priceTexts;
    TextureData textureData;
    MaterialData materialData;
    SelectedIamgesData selectedIamgesData;
    std::vector<Ref<GameObject>> helments;  // helmet item objects on the model
    std::vector<Ref<GameObject>> AddImages;  // ad badges of the six slot buttons
    std::vector<Ref<GameObject>> showPanels;
    std::vector<Ref<GameObject>> showPanelsSelectedImages, customizationThingsNames, itemDetailTexts;
    std::vector<Ref<GameObject>> selectBton;
    std::vector<Ref<Transform>> cameraTargetPoses;
    Ref<Transform> targetCamera;
    Ref<Transform> defaultCameraPos;
    Ref<GameObject> buyBton, buyAdBton;
    Ref<GameObject> congratulationPanel, sorryPanel;
    Ref<GameObject> vest;
    Ref<GameObject> modePanel;
    Ref<GameObject> mainCamera, garageCamera;
    Ref<GameObject> resetCameraBton;
    Ref<Transform> target;  // the model that turns; the shop's own object when not set
    float rotationSpeed = 0.2f;  // degrees per pixel of finger travel
    float smoothTime = 0.1f;
    float cameraMoveSpeed = 0.1f;
    Ref<Text> totalCoinText;

    // ---- state: per slot the previewed (Dumy) and the equipped (Original) item ----
    int helmetDumyIndex = 0, helmetOriginalIndex = 0;
    int vestDumyIndex = 0, vestOriginalIndex = 0;
    int shirtDumyIndex = 0, shirtOriginalIndex = 0;
    int pantDumyIndex = 0, pantOriginalIndex = 0;
    int kneeDumyIndex = 0, kneeOriginalIndex = 0;
    int shoesDumyIndex = 0, shoesOriginalIndex = 0;
    int cameraMoveIndex = 0;
    bool resetCamera = false;
    float targetYRotation = 0.0f;
    float currentYRotation = 0.0f;
    float rotationVelocity = 0.0f;
    float lastTouchX = 0.0f;
    bool isDragging = false;

    void Awake() override;
    // Shown again, the shop shows no notice left from an earlier visit.
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // ---- item buttons: preview, and equip when owned ----
    void ChangeHelmets(int index);
    void ChangeVests(int index);
    void ChangeShirt(int index);
    void ChangePants(int index);
    void ChangeKneePads(int index);
    void ChangeShoes(int index);

    // ---- buying ----
    void BuyFunction();
    void buyHelmets();
    void buyVests();
    void buyShirts();
    void buyPants();
    void buyKneePads();
    void buyShoes();
    void BuyItemWithAd();
    void BuyFunctionForAd();

    // ---- pages and camera ----
    void SelectPanel(int index);
    void ChangePanel();
    void BackFunctionPrefsCheck();
    void ResetCameraPos();
    void toogleCamerasOnBack();
    // Waits 1 s, then hands the view back from the garage to the menu camera.
    Routine cameraDely();
    void DisablePanels();

    // ---- slot interstitials ----
    void Helment();
    void Vest();
    void Shirt();
    void Pant();
    void Knee();
    void Shoes();

    // Dresses the model in the saved outfit (helmet, vest, textures) and sets
    // canUseVest, without touching the shop's buttons. The menu calls it as
    // it is built, so the soldier and the game scenes are dressed before the
    // shop is first opened.
    void WearSavedOutfit();

    // The saved keys of a slot: "helmet" holds the equipped item, "helmet3"
    // whether item 3 is owned.
    static std::string_view SlotPrefs(int page);
    static bool IsOwned(int page, int item);
    int ItemCount(int page) const;
    int PreviewedItem(int page) const;
    int EquippedItem(int page) const;
    int PriceOf(int page, int item) const;

private:
    // One slot's row of the table: its key and the fields that serve it.
    struct Slot {
        int page;
        std::string_view prefs;
        std::vector<int>* prices;
        std::vector<Ref<Text>>* labels;
        std::vector<Ref<GameObject>>* highlights;
        int* dumy;
        int* original;
        std::shared_ptr<Material>* material;                     // null: shown by objects
        std::vector<std::shared_ptr<Texture2D>>* textures;       // null: shown by objects
    };
    Slot SlotAt(int page);
    const Slot SlotAt(int page) const { return const_cast<CharacterCustomization*>(this)->SlotAt(page); }

    void ChangeSlot(int page, int index);
    // The model part of a change: helmet object, material pictures, vest.
    void ShowOnModel(const Slot& slot, int index);
    // The saved item of a slot, or 0 (logged) when it is not one of its items.
    int SavedItem(int page) const;
    void BuySlot(int page);
    void MarkOwned(Slot& slot, int item);
    void HideAdBadges();
    void TurnModel();
    void MoveCamera();
    void ReadTouch();
    // cameraDely runs on the menu when there is one: the shop's own panel is
    // switched off by the menu at the same moment, which would end it.
    void StartCameraDely();
    static Routine CamerasBackAfter(float seconds, Ref<GameObject> garage, Ref<GameObject> main);
};

}  // namespace fc
