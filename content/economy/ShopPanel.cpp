/*
 * Builds the outfit shop: six pages of four items, the soldier who models them and a second camera
 * that frames him. Pages and items are matched by index alone, so the static tables, the camera
 * poses and the lists filled on CharacterCustomization must keep one order. BuildShopPanel makes
 * textures and materials first, then dresses the soldier and sets up the garage, then builds tabs,
 * pages and footer, and applies the saved outfit last, once those lists are full. Clicks travel
 * from the buttons to CharacterCustomization through Ref captures that are checked before each
 * call.
 */
#include "content/economy/EconomyArt.h"
#include "content/economy/EconomyPanels.h"
#include "content/menu/MenuArt.h"
#include "content/menu/MenuWidgets.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/RewardedAdButton.h"
#include "game/economy/CharacterCustomization.h"
#include "game/economy/FortuneWheelConfig.h"
#include "game/shell/MainMenu.h"
#include "kits/character/SoldierModel.h"

#include <array>
#include <string>
#include <vector>

namespace fc {
namespace {

using Shop = CharacterCustomization;
using Style = MenuWidgets::Style;

// ---- the catalogue ----

struct Item {
    const char* name;
    // Zero is shown as FREE. BuildPages copies the number into the shop's price list, so the
    // caption and the stored price come from one place.
    int price;
};

// One page of the shop. An item's position in items is the number its button passes to the page's
// Change method, and also its index in the texture, price and highlight lists.
struct SlotCatalogue {
    const char* tab;      // page button caption
    const char* objects;  // object-name stem: "Helmet" gives HelmetTab, HelmetItem2
    const char* title;
    const char* detail;
    std::array<Item, 4> items;
};

// Indexed by page, so the rows must follow the order of the Shop page constants; changeOps,
// interstitials and PricesOf use the same index. Item 0 of each row is free and prices rise from
// there, as in 0, 300, 800, 1500 for helmets.
const std::array<SlotCatalogue, Shop::pageCount> catalogue = {{
    {"HELMET", "Helmet", "HEADGEAR", "Keeps your head in the fight.",
     {{{"PATROL CAP", 0}, {"COMBAT", 300}, {"DESERT", 800}, {"TANK CREW", 1500}}}},
    {"VEST", "Vest", "BODY ARMOR", "Plate carriers for the front line.",
     {{{"NO VEST", 0}, {"WOODLAND", 400}, {"DESERT", 900}, {"BLACK OPS", 1800}}}},
    {"SHIRT", "Shirt", "COMBAT SHIRT", "Camouflage for every theatre.",
     {{{"WOODLAND", 0}, {"DESERT", 250}, {"URBAN", 600}, {"NIGHT", 1200}}}},
    {"PANTS", "Pants", "TROUSERS", "Rip-stop field trousers.",
     {{{"WOODLAND", 0}, {"DESERT", 250}, {"URBAN", 600}, {"NIGHT", 1200}}}},
    {"KNEE PADS", "Knee", "KNEE PADS", "For every hard landing.",
     {{{"OLIVE", 0}, {"TAN", 150}, {"BLACK", 350}, {"LEATHER", 700}}}},
    {"SHOES", "Shoes", "BOOTS", "Miles of march in them.",
     {{{"JUNGLE", 0}, {"DESERT", 200}, {"BLACK", 450}, {"LEATHER", 900}}}},
}};

// Cloth families in item order: woodland, desert, urban, night.
const std::array<std::array<Color, 4>, 4> camo = {{
    {{{0.14f, 0.16f, 0.09f, 1}, {0.27f, 0.31f, 0.17f, 1}, {0.42f, 0.38f, 0.24f, 1}, {0.21f, 0.25f, 0.13f, 1}}},
    {{{0.55f, 0.45f, 0.30f, 1}, {0.74f, 0.64f, 0.46f, 1}, {0.84f, 0.76f, 0.58f, 1}, {0.63f, 0.53f, 0.37f, 1}}},
    {{{0.22f, 0.23f, 0.25f, 1}, {0.45f, 0.47f, 0.49f, 1}, {0.66f, 0.67f, 0.68f, 1}, {0.33f, 0.34f, 0.36f, 1}}},
    {{{0.05f, 0.06f, 0.08f, 1}, {0.12f, 0.14f, 0.19f, 1}, {0.20f, 0.22f, 0.28f, 1}, {0.09f, 0.10f, 0.13f, 1}}},
}};
// Gear tones (vest plates, pads, boots) in item order.
const std::array<Color, 4> vestTones = {{{0.30f, 0.34f, 0.19f, 1}, {0.33f, 0.37f, 0.20f, 1}, {0.66f, 0.57f, 0.39f, 1},
                                         {0.10f, 0.10f, 0.11f, 1}}};
// Knee pads and shoes both draw on these four tones through lowerBodyTexture, so changing one
// entry alters an item on two pages: entry 1 is the TAN pad and the DESERT boot.
const std::array<Color, 4> lowerTones = {{{0.26f, 0.29f, 0.16f, 1}, {0.62f, 0.52f, 0.35f, 1}, {0.08f, 0.08f, 0.09f, 1},
                                          {0.36f, 0.22f, 0.12f, 1}}};
// Helmets have no cloth texture. These tones colour both the helmet models in BuildOutfitHelmets
// and the discs on the helmet buttons, which keeps picture and model alike.
const std::array<Color, 4> helmetTones = {{{0.27f, 0.31f, 0.17f, 1}, {0.30f, 0.34f, 0.19f, 1}, {0.68f, 0.58f, 0.40f, 1},
                                           {0.12f, 0.12f, 0.13f, 1}}};

// Makes one texture per item, so index i in each list is item i on its page. The second argument
// stays in a separate range for each list (10 to 13, 30 to 33, 50 to 53, 70 to 73), so no two
// calls share a number: shirt 2 is made from camo[2] with 12, trousers 2 from camo[2] with 32.
TextureData MakeTextures() {
    TextureData t;
    for (int i = 0; i < 4; ++i) {
        t.upperBodyTexture.push_back(EconomyArt::CamoCloth(camo[static_cast<std::size_t>(i)], 10 + i));
        t.pantsTextures.push_back(EconomyArt::CamoCloth(camo[static_cast<std::size_t>(i)], 30 + i));
        t.vestTexture.push_back(EconomyArt::PlainGear(vestTones[static_cast<std::size_t>(i)], 50 + i));
        t.lowerBodyTexture.push_back(EconomyArt::PlainGear(lowerTones[static_cast<std::size_t>(i)], 70 + i));
    }
    return t;
}

// Each call returns a new material, which lets one clothing slot change its look without touching
// the others.
std::shared_ptr<Material> OutfitMaterial(const char* name) {
    auto material = std::make_shared<Material>(ShaderKind::Lit, Color::white);
    material->name = name;
    // The emission map lifts the cloth a little out of the garage's shade.
    material->emissionColor = Color(0.22f, 0.22f, 0.22f, 1.0f);
    return material;
}

// ---- the soldier ----

void Dress(GameObject* soldier, SoldierSlot slot, const std::shared_ptr<Material>& material) {
    // Collects the renderers of one slot and points them all at the same material object, so a
    // later change to that material shows on every part of the slot at once. A slot with no
    // renderers is logged and left alone; the other slots are still dressed.
    std::vector<MeshRenderer*> renderers;
    SoldierSlotRenderers(soldier, slot, renderers);
    if (renderers.empty()) Log::Warning("Shop: the soldier has no parts to dress for a slot");
    for (MeshRenderer* renderer : renderers) renderer->sharedMaterial = material;
}

// The soldier wears the shop's materials; returns his vest.
GameObject* DressSoldier(Scene& scene, GameObject* soldier, const MaterialData& m, std::vector<Ref<GameObject>>& helmets) {
    // Four slots are dressed by swapping materials on parts the model already has. Knee pads and
    // helmets are different: they are extra objects created below and attached to the bones.
    Dress(soldier, SoldierSlot::Shirt, m.shirtMaterial);
    Dress(soldier, SoldierSlot::Trousers, m.pantsMaterial);
    Dress(soldier, SoldierSlot::Boots, m.shoesMaterial);
    Dress(soldier, SoldierSlot::Vest, m.vestMaterial);
    // The pads ride on the shins, just below the knees.
    for (std::string_view shin : {SoldierBones::LeftLowerLeg, SoldierBones::RightLowerLeg}) {
        // A model without this bone goes without that pad; the loop carries on with the other leg.
        Transform* knee = SoldierPart(soldier, shin);
        if (!knee) continue;
        const bool left = shin == SoldierBones::LeftLowerLeg;
        // Parented to the lower leg, so the pad follows the leg as it moves and the offsets below
        // are in the leg's own space.
        GameObject* pad = CreatePrimitive(scene, PrimitiveType::Box, left ? "KneePadL" : "KneePadR", knee->gameObject());
        pad->transform()->SetLocalPosition({0.0f, -0.04f, 0.075f});
        pad->transform()->SetLocalScale({0.16f, 0.15f, 0.05f});
        pad->GetComponent<MeshRenderer>()->sharedMaterial = m.kneePadMaterial;
    }
    // The model's own helmet is switched off because the shop's four helmets take its place; left
    // on, it would overlap them.
    if (Transform* old = SoldierPart(soldier, SoldierBones::Helmet)) old->gameObject()->SetActive(false);
    Transform* head = SoldierPart(soldier, SoldierBones::Head);
    // Without a head bone the helmets hang from the soldier's root, so the list still holds four
    // entries but they no longer follow the head.
    helmets = BuildOutfitHelmets(scene, head ? head->gameObject() : soldier);
    Transform* vest = SoldierPart(soldier, SoldierBones::Vest);
    // Null when the model has no vest part; the caller stores the result as it is.
    return vest ? vest->gameObject() : nullptr;
}

// ---- the garage camera and its framings ----

// A pose `distance` in front of the soldier at `height`, looking at `aim` on him.
Transform* Pose(Scene& scene, GameObject* parent, const char* name, const Transform* soldier, float distance,
                float height, float aim, float side = 0.0f) {
    GameObject* go = scene.CreateGameObject(name, parent);
    // The soldier's position and facing are read once, here. The pose is a fixed point in the
    // world and does not follow him if he is moved or turned later.
    const Vector3 base = soldier->position();
    const Vector3 front = soldier->forward();
    const Vector3 right = soldier->right();
    // A negative side moves the eye to the soldier's left. The look point stays on his vertical
    // axis, so he remains centred and is seen at a slight angle: 3.6 in front and 0.35 to the side
    // gives about 5.6 degrees.
    const Vector3 eye = base + front * distance + Vector3::up * height + right * side;
    const Vector3 look = base + Vector3::up * aim;
    go->transform()->SetPositionAndRotation(eye, Quaternion::LookRotation(look - eye));
    return go->transform();
}

// Places one camera pose for the full view and one per page, creates the garage camera at the full
// view, and hooks the shop button so that it swaps the menu camera for this one. The soldier must
// be non-null and already stand where he will be shown, since the poses are measured from him.
void BuildGarage(Scene& scene, Shop* shop, GameObject* soldier, const EconomyMenuHooks& hooks) {
    GameObject* rig = scene.CreateGameObject("GaragePoses");
    const Transform* s = soldier->transform();
    shop->defaultCameraPos = Pose(scene, rig, "DefaultPose", s, 3.6f, 1.15f, 0.95f, -0.35f);
    // Listed in page order, the same as the catalogue: a new or moved page needs its pose at the
    // matching place. Distance, height and aim shrink towards the body part, so the helmet is
    // viewed from 1.75 away at 1.7 up and the shoes from 1.5 away at 0.5 up.
    shop->cameraTargetPoses = {
        Pose(scene, rig, "HelmetPose", s, 1.75f, 1.7f, 1.55f, -0.3f),
        Pose(scene, rig, "VestPose", s, 1.9f, 1.35f, 1.2f, -0.3f),
        Pose(scene, rig, "ShirtPose", s, 2.1f, 1.4f, 1.15f, -0.32f),
        Pose(scene, rig, "PantsPose", s, 2.3f, 0.95f, 0.6f, -0.32f),
        Pose(scene, rig, "KneePose", s, 1.6f, 0.7f, 0.45f, -0.25f),
        Pose(scene, rig, "ShoesPose", s, 1.5f, 0.5f, 0.12f, -0.25f),
    };
    GameObject* garage = scene.CreateGameObject("GarageCamera");
    garage->transform()->SetPositionAndRotation(shop->defaultCameraPos->position(), shop->defaultCameraPos->rotation());
    auto* camera = garage->AddComponent<Camera>();
    camera->fieldOfView = 42.0f;
    camera->depth = 1.0f;
    camera->farClipPlane = 200.0f;
    garage->AddComponent<AudioListener>();
    // Starts switched off so that it neither draws nor listens until the shop button's callback
    // turns it on.
    garage->SetActive(false);
    shop->garageCamera = garage;
    shop->targetCamera = garage->transform();
    shop->target = soldier->transform();

    // Stays null when there is no menu, no camera holder or no camera under it. The callback below
    // then has nothing to switch off and still turns the garage camera on.
    GameObject* menuCamera = nullptr;
    if (hooks.menu && hooks.menu->mainMenuCameras) {
        if (Camera* c = hooks.menu->mainMenuCameras->GetComponentInChildren<Camera>(true)) menuCamera = c->gameObject();
    }
    shop->mainCamera = menuCamera;

    // Opening the shop hands the view to the garage camera as the panel
    // comes up (the menu switches panels after a second).
    if (hooks.shopButton && hooks.menu) {
        // The callbacks run long after this function has returned, and the inner one a second
        // after the click. They therefore copy Refs by value and test each before use, in case an
        // object has been destroyed by then.
        Ref<MainMenu> menu = hooks.menu;
        Ref<GameObject> garageRef = garage;
        Ref<GameObject> mainRef = menuCamera;
        Ref<Shop> shopRef = shop;
        hooks.shopButton->onClick.AddListener([menu, garageRef, mainRef, shopRef] {
            if (!menu) return;
            menu->Invoke("OpenGarage", 1.0f, [garageRef, mainRef, shopRef] {
                // Puts the camera back at the full view before it is shown, so each opening starts
                // there and not at the framing where an earlier visit ended.
                if (shopRef && shopRef->defaultCameraPos && garageRef) {
                    garageRef->transform()->SetPositionAndRotation(shopRef->defaultCameraPos->position(),
                                                                   shopRef->defaultCameraPos->rotation());
                }
                // Off first, so one listener hears at a time.
                if (mainRef) mainRef->SetActive(false);
                if (garageRef) garageRef->SetActive(true);
            });
        });
    }
}

// ---- the UI ----

// Per page, the lists of the shop that one item button feeds.
struct PageLists {
    // Both pointers lead into the Shop component's own data, so they are good only while that
    // component lives; BuildPages uses them within one loop pass and does not keep them.
    std::vector<Ref<Text>>* labels;
    std::vector<Ref<GameObject>>* highlights;
};

// Maps a page number to the matching members of the shop. The default case serves the shoes page
// and would also catch any number outside the listed pages.
PageLists ListsOf(Shop* shop, int page) {
    PriceTexts& t = shop->priceTexts;
    SelectedIamgesData& s = shop->selectedIamgesData;
    switch (page) {
        case Shop::HelmetPage: return {&t.helmetPricesText, &s.helmetSelectedImages};
        case Shop::VestPage: return {&t.vestPricesText, &s.vestSelectedImages};
        case Shop::ShirtPage: return {&t.shirtPricesText, &s.shirtSelectedImages};
        case Shop::PantsPage: return {&t.pantsPricesText, &s.pantsSelectedImages};
        case Shop::KneePage: return {&t.kneePadPricesText, &s.kneePadsSelectedImages};
        default: return {&t.shoesPricesText, &s.shoesSelectedImages};
    }
}

// The array order must follow the page constants, and page must lie in 0 to 5 because it is used
// as an index unchecked. Returning a reference is fine although the array is local: its entries
// point at vectors inside the shop.
std::vector<int>& PricesOf(Shop* shop, int page) {
    PricesData& p = shop->pricesData;
    std::vector<int>* lists[] = {&p.helmetPrices, &p.vestPrices,    &p.shirtPrices,
                                 &p.pantsPrices,  &p.kneePadPrices, &p.shoesPrices};
    return *lists[page];
}

// Returns null for the helmet page, which has no textures; the caller then paints a coloured disc.
// Other pages index lists that MakeTextures must already have filled, with item in 0 to 3.
std::shared_ptr<const Sprite> SwatchOf(const TextureData& t, int page, int item) {
    const std::size_t i = static_cast<std::size_t>(item);
    switch (page) {
        case Shop::VestPage: return EconomyArt::Swatch(t.vestTexture[i]);
        case Shop::ShirtPage: return EconomyArt::Swatch(t.upperBodyTexture[i]);
        case Shop::PantsPage: return EconomyArt::Swatch(t.pantsTextures[i]);
        case Shop::KneePage:
        case Shop::ShoesPage: return EconomyArt::Swatch(t.lowerBodyTexture[i]);
        default: return nullptr;
    }
}

// Member functions indexed by page. BuildPages calls the entry with the clicked item's index, so
// row 1 and item 2 become ChangeVests(2).
void (Shop::*const changeOps[Shop::pageCount])(int) = {&Shop::ChangeHelmets, &Shop::ChangeVests,
                                                       &Shop::ChangeShirt,   &Shop::ChangePants,
                                                       &Shop::ChangeKneePads, &Shop::ChangeShoes};
// The same page order, for the call a tab makes after switching page.
void (Shop::*const interstitials[Shop::pageCount])() = {&Shop::Helment, &Shop::Vest, &Shop::Shirt,
                                                        &Shop::Pant,    &Shop::Knee, &Shop::Shoes};

// Wraps a Shop method as a click handler. It holds a Ref and not the bare pointer, so a click that
// arrives after the shop is destroyed does nothing.
std::function<void()> Bind(Shop* shop, void (Shop::*op)()) {
    Ref<Shop> ref = shop;
    return [ref, op] {
        if (ref) (ref.get()->*op)();
    };
}

// Makes one tab per page down the left side and appends its highlight and ad badge to the shop's
// lists, so entry n belongs to page n. Tabs are 66 high on a step of 80, which leaves gaps of 14
// and puts the last one 400 below the first.
void BuildTabs(MenuWidgets& ui, GameObject* content, Shop* shop) {
    RectTransform* column = ui.At("SlotTabs", content, {0.0f, 1.0f}, {-60.0f, 0.0f}, {220.0f, 520.0f});
    for (int page = 0; page < Shop::pageCount; ++page) {
        const SlotCatalogue& slot = catalogue[static_cast<std::size_t>(page)];
        Button* tab = ui.MakeButton(std::string(slot.objects) + "Tab", column->gameObject(), {0.0f, 1.0f},
                                    {0.0f, -static_cast<float>(page) * 80.0f}, {210.0f, 66.0f}, slot.tab, Style::Dark, 24);
        shop->showPanelsSelectedImages.emplace_back(ui.Highlight(tab->gameObject(), "PageSelected"));
        shop->AddImages.emplace_back(ui.AdBadge(tab->gameObject()));
        Ref<Shop> ref = shop;
        const auto interstitial = interstitials[page];
        ui.OnClick(tab, [ref, page, interstitial] {
            if (!ref) return;
            // The page is switched before the interstitial method runs, so the chosen page is
            // already selected whatever that call does.
            ref->SelectPanel(page);
            (ref.get()->*interstitial)();
        });
    }
}

// Builds all pages on top of one another in a single column, with the item grids hidden, then adds
// one pair of buy buttons shared by every page. The equipped plates need a second loop because
// they are attached to the grids the first loop has stored.
void BuildPages(MenuWidgets& ui, GameObject* content, Shop* shop) {
    RectTransform* column = ui.At("ItemColumn", content, {1.0f, 1.0f}, {60.0f, 0.0f}, {400.0f, 520.0f});
    ui.Paint(column->gameObject(), MenuArt::panel, MenuArt::Plate());
    GameObject* c = column->gameObject();
    for (int page = 0; page < Shop::pageCount; ++page) {
        const SlotCatalogue& slot = catalogue[static_cast<std::size_t>(page)];
        Text* title = ui.LabelAt(std::string(slot.objects) + "Title", c, {0.5f, 1.0f}, {0.0f, -14.0f}, {370.0f, 44.0f},
                                 slot.title, 34, MenuArt::sand);
        Text* detail = ui.LabelAt(std::string(slot.objects) + "Detail", c, {0.5f, 1.0f}, {0.0f, -56.0f},
                                  {370.0f, 28.0f}, slot.detail, 20, MenuArt::khaki, TextAnchor::MiddleCenter, false);
        // Title, detail line and grid are each appended once per page, so the page number finds
        // all three. They are separate objects, and showing a page means switching each of them.
        shop->customizationThingsNames.emplace_back(title->gameObject());
        shop->itemDetailTexts.emplace_back(detail->gameObject());

        GameObject* grid = ui.At(std::string(slot.objects) + "Page", c, {0.5f, 1.0f}, {0.0f, -96.0f}, {370.0f, 330.0f})
                               ->gameObject();
        shop->showPanels.emplace_back(grid);
        PageLists lists = ListsOf(shop, page);
        std::vector<int>& prices = PricesOf(shop, page);
        for (int i = 0; i < static_cast<int>(slot.items.size()); ++i) {
            const Item& item = slot.items[static_cast<std::size_t>(i)];
            // Lays four items out in two columns and two rows, left to right: item 0 is at (0, 0),
            // item 1 at (188, 0), item 2 at (0, -168) and item 3 at (188, -168). The steps are the
            // button size plus a gap of 8.
            const Vector2 at{static_cast<float>(i % 2) * 188.0f, -static_cast<float>(i / 2) * 168.0f};
            Button* button = ui.MakeButton(std::string(slot.objects) + "Item" + std::to_string(i), grid, {0.0f, 1.0f},
                                           at, {180.0f, 160.0f}, "", Style::Dark);
            GameObject* b = button->gameObject();
            RectTransform* swatch = ui.At("Swatch", b, {0.5f, 1.0f}, {0.0f, -12.0f}, {120.0f, 70.0f});
            if (std::shared_ptr<const Sprite> picture = SwatchOf(shop->textureData, page, i)) {
                ui.Paint(swatch->gameObject(), Color::white, picture, false)->raycastTarget = false;
            } else {
                ui.Paint(swatch->gameObject(), helmetTones[static_cast<std::size_t>(i)], MenuArt::Disc(), false)
                    ->raycastTarget = false;
            }
            ui.LabelAt("Name", b, {0.5f, 0.0f}, {0.0f, 42.0f}, {170.0f, 30.0f}, item.name, 19, MenuArt::white);
            RectTransform* tag = ui.At("PriceTag", b, {0.5f, 0.0f}, {0.0f, 8.0f}, {150.0f, 32.0f});
            ui.Paint(tag->gameObject(), MenuArt::oliveDark, MenuArt::Rounded())->raycastTarget = false;
            Text* price = ui.Label("Price", tag->gameObject(),
                                   item.price == 0 ? "FREE" : FortuneWheelConfig::GetValueFormated(item.price), 20,
                                   MenuArt::gold);
            // Label, highlight and price are pushed together for each item and must stay in step:
            // the DESERT helmet's label, highlight and 800 all end up at index 2. The lists are
            // expected to be empty before this loop.
            lists.labels->emplace_back(price);
            lists.highlights->emplace_back(ui.Highlight(b, "ItemSelected"));
            prices.push_back(item.price);
            Ref<Shop> ref = shop;
            // The method pointer and item index are copied into the handler, so each button keeps
            // its own pair after the loop moves on.
            const auto op = changeOps[page];
            ui.OnClick(button, [ref, op, i] {
                if (ref) (ref.get()->*op)(i);
            });
        }
        // Every grid starts hidden; which one is shown is left to the shop component.
        grid->SetActive(false);
    }

    // The way to own or wear the previewed item, under the grid.
    shop->buyBton = ui.MakeButton("BuyButton", c, {0.0f, 0.0f}, {16.0f, 16.0f}, {176.0f, 72.0f}, "BUY", Style::Primary, 30)
                        ->gameObject();
    ui.OnClick(shop->buyBton->GetComponent<Button>(), Bind(shop, &Shop::BuyFunction));
    Button* byAd = ui.MakeButton("BuyAdButton", c, {1.0f, 0.0f}, {-16.0f, 16.0f}, {176.0f, 72.0f}, "", Style::Secondary);
    ui.LabelAt("Label", byAd->gameObject(), {0.5f, 0.5f}, {0.0f, 10.0f}, {170.0f, 36.0f}, "FREE", 28, MenuArt::white);
    auto* gate = byAd->gameObject()->AddComponent<RewardedAdButton>();
    gate->availableHint = "WATCH AN AD";
    // The hint starts with the text for an available ad, and the gate holds the label so that it
    // can change it.
    gate->hint = ui.LabelAt("Hint", byAd->gameObject(), {0.5f, 0.0f}, {0.0f, 6.0f}, {170.0f, 24.0f},
                            gate->availableHint, 16, MenuArt::sand, TextAnchor::MiddleCenter, false);
    ui.OnClick(byAd, Bind(shop, &Shop::BuyItemWithAd));
    shop->buyAdBton = byAd->gameObject();
    // Each page carries its own "equipped" plate, so only the shown page's
    // can cover the buy buttons.
    for (int page = 0; page < Shop::pageCount; ++page) {
        GameObject* grid = shop->showPanels[static_cast<std::size_t>(page)].get();
        // Sits level with the buy buttons. The grid ends 520 - 96 - 330 = 94 above the column's
        // bottom and the plate hangs 78 lower, at 16, the buttons' own offset. Its width of 368
        // spans both buttons and the gap between them.
        RectTransform* equipped = ui.At(std::string(catalogue[static_cast<std::size_t>(page)].objects) + "Equipped",
                                        grid, {0.5f, 0.0f}, {0.0f, -78.0f}, {368.0f, 72.0f});
        ui.Paint(equipped->gameObject(), MenuArt::olive, MenuArt::Plate())->raycastTarget = false;
        ui.Label("Label", equipped->gameObject(), "EQUIPPED", 30, MenuArt::sand);
        equipped->gameObject()->SetActive(false);
        shop->selectBton.emplace_back(equipped->gameObject());
    }
}

// Builds a small message box, hidden, and returns it for the shop to show. Both messages use the
// same spot, so they would overlap if shown together.
GameObject* Toast(MenuWidgets& ui, GameObject* content, const char* name, const char* title, const char* text,
                  const Color& colour) {
    RectTransform* toast = ui.At(name, content, {0.5f, 0.5f}, {-30.0f, -110.0f}, {440.0f, 120.0f});
    ui.Paint(toast->gameObject(), MenuArt::panel, MenuArt::Plate());
    ui.LabelAt("Title", toast->gameObject(), {0.5f, 1.0f}, {0.0f, -12.0f}, {420.0f, 50.0f}, title, 38, colour);
    ui.LabelAt("Text", toast->gameObject(), {0.5f, 0.0f}, {0.0f, 14.0f}, {420.0f, 36.0f}, text, 22, MenuArt::sand,
               TextAnchor::MiddleCenter, false);
    toast->gameObject()->SetActive(false);
    return toast->gameObject();
}

// Adds the cash counter, the page and camera buttons, the drag hint and the two messages. The
// counter hangs from the panel itself, in line with its top bar, while the rest hang from the
// content area.
void BuildFooter(MenuWidgets& ui, GameObject* panel, GameObject* content, Shop* shop) {
    RectTransform* cash = ui.At("ShopCashCounter", panel, {1.0f, 1.0f}, {-24.0f, -EconomyPanelParts::bannerBand},
                                {230.0f, EconomyPanelParts::barHeight});
    ui.Paint(cash->gameObject(), MenuArt::panel, MenuArt::Plate());
    RectTransform* coin = ui.At("Coin", cash->gameObject(), {0.0f, 0.5f}, {8.0f, 0.0f}, {40.0f, 40.0f});
    ui.Paint(coin->gameObject(), MenuArt::gold, MenuArt::Disc(), false)->raycastTarget = false;
    shop->totalCoinText = ui.LabelAt("ShopCashText", cash->gameObject(), {0.0f, 0.5f}, {58.0f, 0.0f}, {160.0f, 50.0f},
                                     "0", 28, MenuArt::gold, TextAnchor::MiddleLeft);

    Button* next = ui.MakeButton("NextPageButton", content, {0.5f, 0.0f}, {-30.0f, -70.0f}, {220.0f, 64.0f}, "NEXT  >",
                                 Style::Secondary, 28);
    ui.OnClick(next, Bind(shop, &Shop::ChangePanel));
    Button* reset = ui.MakeButton("ResetCameraButton", content, {0.5f, 0.0f}, {-290.0f, -70.0f}, {220.0f, 64.0f},
                                  "FULL VIEW", Style::Dark, 24);
    ui.OnClick(reset, Bind(shop, &Shop::ResetCameraPos));
    shop->resetCameraBton = reset->gameObject();
    ui.LabelAt("DragHint", content, {0.5f, 0.0f}, {-30.0f, 10.0f}, {420.0f, 30.0f}, "Drag to turn your soldier", 20,
               Color(0.96f, 0.95f, 0.90f, 0.8f), TextAnchor::MiddleCenter, false);
    shop->congratulationPanel =
        Toast(ui, content, "CongratulationPanel", "PURCHASED!", "Your new gear is equipped.", MenuArt::gold);
    shop->sorryPanel = Toast(ui, content, "SorryPanel", "NOT ENOUGH CASH", "Win battles or spin the wheel.", MenuArt::alert);
}

}  // namespace

// Builds the four helmets under the given head object and returns them in catalogue order, so
// helmets[i] is item i of the helmet page. All come back inactive: the caller has to switch one
// on, or the head stays bare.
std::vector<Ref<GameObject>> BuildOutfitHelmets(Scene& scene, GameObject* head) {
    std::vector<Ref<GameObject>> helmets;
    const Vector3 crown{0.0f, 0.175f, -0.005f};
    const char* names[] = {"PatrolCap", "CombatHelmet", "DesertHelmet", "TankCrewHelmet"};
    for (int i = 0; i < 4; ++i) {
        GameObject* root = scene.CreateGameObject(names[i], head);
        root->transform()->SetLocalPosition(crown);
        const Color tone = helmetTones[static_cast<std::size_t>(i)];
        // Darker trim; scaling the whole Color would scale its alpha too and make the trim see-through.
        auto trim = [&](float f) { return Color(tone.r * f, tone.g * f, tone.b * f, tone.a); };
        // Item 0 is a soft cap with a brim. The other three share a shell and rim, and items 2 and
        // 3 add their own parts on top.
        if (i == 0) {
            CreateColouredPrimitive(scene, PrimitiveType::Cylinder, "Crown", root, {0, 0.02f, 0}, {0.27f, 0.06f, 0.28f},
                                    tone);
            CreateColouredPrimitive(scene, PrimitiveType::Box, "Brim", root, {0, -0.02f, 0.15f}, {0.22f, 0.02f, 0.12f},
                                    trim(0.8f));
        } else {
            CreateColouredPrimitive(scene, PrimitiveType::Sphere, "Shell", root, {0, 0, 0}, {0.31f, 0.2f, 0.33f}, tone);
            CreateColouredPrimitive(scene, PrimitiveType::Cylinder, "Rim", root, {0, -0.04f, 0}, {0.33f, 0.015f, 0.35f},
                                    trim(0.75f));
        }
        if (i == 2) {
            // The band is slightly wider than the shell (0.318 by 0.338 against 0.31 by 0.33), so
            // it shows around the outside and does not vanish inside it.
            CreateColouredPrimitive(scene, PrimitiveType::Cylinder, "GoggleBand", root, {0, 0.0f, 0.0f},
                                    {0.318f, 0.018f, 0.338f}, Color(0.1f, 0.1f, 0.1f));
            CreateColouredPrimitive(scene, PrimitiveType::Sphere, "LensL", root, {-0.05f, 0.03f, 0.16f},
                                    {0.07f, 0.05f, 0.03f}, Color(0.35f, 0.55f, 0.65f));
            CreateColouredPrimitive(scene, PrimitiveType::Sphere, "LensR", root, {0.05f, 0.03f, 0.16f},
                                    {0.07f, 0.05f, 0.03f}, Color(0.35f, 0.55f, 0.65f));
        }
        if (i == 3) {
            // The quarter turn about z lays the flat cylinder on its side, so its thin axis points
            // out from the head like an earphone.
            CreateColouredPrimitive(scene, PrimitiveType::Cylinder, "EarL", root, {-0.15f, -0.07f, 0},
                                    {0.09f, 0.03f, 0.09f}, Color(0.2f, 0.2f, 0.2f), {0, 0, 90});
            CreateColouredPrimitive(scene, PrimitiveType::Cylinder, "EarR", root, {0.15f, -0.07f, 0},
                                    {0.09f, 0.03f, 0.09f}, Color(0.2f, 0.2f, 0.2f), {0, 0, 90});
        }
        root->SetActive(false);
        helmets.emplace_back(root);
    }
    return helmets;
}


// Assembles the whole shop on an existing panel. The order matters: swatches need the textures,
// the soldier needs the materials, and the equipped state needs the lists the UI builders fill.
void BuildShopPanel(Scene& scene, GameObject* shopPanel, const EconomyMenuHooks& hooks) {
    MenuWidgets own(scene);
    MenuWidgets& ui = hooks.ui ? *hooks.ui : own;
    GameObject* content = EconomyPanelParts::ContentOf(shopPanel);
    // The soldier in the garage is the show: no dimming over him.
    if (Image* shade = shopPanel->GetComponent<Image>()) shade->SetColor(Color(0.0f, 0.0f, 0.0f, 0.0f));

    auto* shop = shopPanel->AddComponent<Shop>();
    shop->menu = hooks.menu;
    shop->modePanel = hooks.modePanel;
    shop->cameraMoveSpeed = 2.5f;  // a glide of about a second between framings
    shop->textureData = MakeTextures();
    // One material per slot that changes by texture or tone. Helmets have none here, since they
    // are separate objects with their own colours.
    shop->materialData = {OutfitMaterial("Vest"), OutfitMaterial("Shirt"), OutfitMaterial("Pants"),
                          OutfitMaterial("KneePads"), OutfitMaterial("Shoes")};
    // The soldier is optional. Without him the tabs, items and buttons are still built, but no
    // poses, garage camera or shop button hook exist and the vest and helmet list stay unset.
    if (hooks.soldier) {
        shop->vest = DressSoldier(scene, hooks.soldier, shop->materialData, shop->helments);
        BuildGarage(scene, shop, hooks.soldier, hooks);
    } else {
        Log::Warning("Shop: no soldier to dress; the shop shows no model");
    }
    BuildTabs(ui, content, shop);
    BuildPages(ui, content, shop);
    BuildFooter(ui, shopPanel, content, shop);

    // Dressed from the start: the menu's soldier and the game scenes' vest
    // should not wait for the shop's first opening.
    shop->WearSavedOutfit();

    if (Button* back = EconomyPanelParts::BackButtonOf(shopPanel)) {
        Ref<Shop> ref = shop;
        // Added next to whatever the back button already does. The outfit check runs before the
        // cameras are switched back.
        back->onClick.AddListener([ref] {
            if (!ref) return;
            ref->BackFunctionPrefsCheck();
            ref->toogleCamerasOnBack();
        });
    }
}

}  // namespace fc
