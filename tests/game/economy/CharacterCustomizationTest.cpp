/*
 * These tests drive the soldier outfit shop the way its buttons would and check four places where
 * the result must agree: the stored preferences, the cash, the shop's panels and labels, and the
 * dressed model. A fixture builds the whole shop from plain objects. Most tests seed the store
 * first, then start the shop for one frame, open a page, preview an item and buy it. Notices, ads,
 * camera changes and turning need frames to pass, so those checks come after a run of game time.
 * Outfit state passes to later scenes through the store and the shop's static vest flag.
 */
#include "EconomyTestSupport.h"

#include "engine/input/InputSystem.h"
#include "engine/input/InputSubsystem.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "game/economy/CharacterCustomization.h"
#include "game/economy/CharacterCustomizationAssign.h"
#include "game/shell/MainMenu.h"

namespace fc::test {
namespace {

using Shop = CharacterCustomization;

// The price lists below hold exactly this many entries, so both must change together. Valid items
// are 0 to 2, which is why 42 serves as a bad saved value.
constexpr int items = 3;

// The helpers read through the shop pointer, so MakeShop or StartShop has to run before any of
// them except Own, which only touches the store.
class CharacterCustomizationTest : public EconomyTest {
protected:
    // The shop with three items per slot (item 0 free, 1 for 100, 2 for 250),
    // its pages, highlights, labels, buttons, panels, materials and pictures.
    Shop* MakeShop() {
        // The batch stays open until the function returns, so the component added on the next line
        // gets all of its references while the batch is still in scope.
        ActivationBatch batch;
        shop = Obj("CharacterCustomization")->AddComponent<Shop>();
        const std::vector<int> prices = {0, 100, 250};
        // The six slots share one price list, so a loop over pages can expect the same result on
        // each: item 2 costs 250 whether it is a helmet or a pair of shoes.
        shop->pricesData = {prices, prices, prices, prices, prices, prices};
        auto labels = [](std::string_view slot) {
            std::vector<Ref<Text>> list;
            for (int i = 0; i < items; ++i) list.emplace_back(Label(std::string(slot) + "Price" + std::to_string(i)));
            // The starting texts are markers. A label that still reads "$" was left alone by the
            // shop, and one that reads "Owned" was rewritten by it.
            for (int i = 0; i < items; ++i) list[static_cast<std::size_t>(i)]->SetText(i == 0 ? "Free" : "$");
            return list;
        };
        shop->priceTexts = {labels("helmet"), labels("vest"), labels("shirt"),
                            labels("pant"),   labels("knee"), labels("shoes")};
        auto pictures = [](std::string_view slot) {
            std::vector<std::shared_ptr<Texture2D>> list;
            for (int i = 0; i < items; ++i) {
                list.push_back(std::make_shared<Texture2D>(4, 4));
                // The name is the slot's picture prefix plus the item number, such as "upper2", so
                // a test can tell from a material's texture which item is worn.
                list.back()->name = std::string(slot) + std::to_string(i);
            }
            return list;
        };
        // The prefixes are not save keys. Item 2 on the shirt page is saved as "shirt2", but its
        // picture is expected to be "upper2".
        shop->textureData = {pictures("vest"), pictures("upper"), pictures("lower"), pictures("pants")};
        auto material = [] { return std::make_shared<Material>(); };
        // There are five materials for six pages because a helmet is shown by switching objects,
        // not by changing a texture.
        shop->materialData = {material(), material(), material(), material(), material()};
        shop->selectedIamgesData = {Objs("HelmetSel", items), Objs("VestSel", items),  Objs("ShirtSel", items),
                                    Objs("PantSel", items),   Objs("KneeSel", items), Objs("ShoesSel", items)};
        shop->helments = Objs("Helmet", items);
        // The badges start active, unlike the other lists here, so a badge found off must have
        // been switched off by the shop.
        shop->AddImages = Objs("AdBadge", Shop::pageCount, true);
        shop->showPanels = Objs("Page", Shop::pageCount);
        shop->showPanelsSelectedImages = Objs("PageSel", Shop::pageCount);
        shop->customizationThingsNames = Objs("PageTitle", Shop::pageCount);
        shop->itemDetailTexts = Objs("PageDetail", Shop::pageCount);
        shop->selectBton = Objs("SelectButton", Shop::pageCount);
        for (int i = 0; i < Shop::pageCount; ++i) {
            GameObject* pose = Obj("CameraPose" + std::to_string(i));
            // Each pose has its own x, equal to the page number, so no two pages share a camera
            // goal.
            pose->transform()->SetPosition({static_cast<float>(i), 1.5f, -3.0f});
            shop->cameraTargetPoses.emplace_back(pose->transform());
        }
        shop->targetCamera = Obj("GarageCameraRig")->transform();
        shop->defaultCameraPos = Obj("DefaultCameraPose")->transform();
        // The buttons and the two notices start inactive, so a test that finds one active knows
        // the shop switched it on.
        shop->buyBton = Obj("BuyButton", nullptr, false);
        shop->buyAdBton = Obj("BuyAdButton", nullptr, false);
        shop->congratulationPanel = Obj("CongratulationPanel", nullptr, false);
        shop->sorryPanel = Obj("SorryPanel", nullptr, false);
        shop->vest = Obj("Vest", nullptr, false);
        shop->modePanel = Obj("ModePanel", nullptr, false);
        shop->mainCamera = Obj("MainCamera", nullptr, false);
        // The garage camera starts on and the main camera off, as while the shop is open. The
        // tests for leaving the shop expect the two to swap.
        shop->garageCamera = Obj("GarageCamera");
        shop->resetCameraBton = Obj("ResetCameraButton");
        shop->target = Obj("Soldier")->transform();
        shop->totalCoinText = Label("ShopCoins");
        return shop;
    }
    Shop* StartShop() {
        MakeShop();
        // One dt comes to exactly one frame, int(1 + 0.5), which lets the shop do its start-up
        // work before the test acts on it.
        Run(dt);
        return shop;
    }

    // The slot's highlights, price labels and picture of the page's material.
    const std::vector<Ref<GameObject>>& Highlights(int page) const {
        const SelectedIamgesData& s = shop->selectedIamgesData;
        // The page number indexes this array directly and unchecked, so its order must follow the
        // page constants, from helmet at 0 to shoes at 5. The tables in the next three helpers
        // depend on the same order.
        const std::vector<Ref<GameObject>>* lists[] = {&s.helmetSelectedImages, &s.vestSelectedImages,
                                                       &s.shirtSelectedImages,  &s.pantsSelectedImages,
                                                       &s.kneePadsSelectedImages, &s.shoesSelectedImages};
        return *lists[page];
    }
    Text* PriceLabel(int page, int item) const {
        const PriceTexts& t = shop->priceTexts;
        const std::vector<Ref<Text>>* lists[] = {&t.helmetPricesText, &t.vestPricesText,    &t.shirtPricesText,
                                                 &t.pantsPricesText,  &t.kneePadPricesText, &t.shoesPricesText};
        return (*lists[page])[static_cast<std::size_t>(item)].get();
    }
    Material* SlotMaterial(int page) const {
        const MaterialData& m = shop->materialData;
        // Null for the helmet page, so callers must test the result. The shared pointers copied
        // here die on return, but the shop's own materialData keeps the material alive behind the
        // raw pointer.
        const std::shared_ptr<Material> list[] = {nullptr,           m.vestMaterial,    m.shirtMaterial,
                                                  m.pantsMaterial,   m.kneePadMaterial, m.shoesMaterial};
        return list[page].get();
    }
    void Preview(int page, int item) {
        // Calling by method name lets one loop cover the six slots. Renaming one of these methods
        // in the shop breaks the lookup here at run time, not at compile time.
        static const char* methods[] = {"ChangeHelmets", "ChangeVests", "ChangeShirt",
                                        "ChangePants",   "ChangeKneePads", "ChangeShoes"};
        shop->CallMethod(methods[page], MethodArg(item));
    }
    static void Own(int page, int item) {
        // Ownership is one key per item, the slot's key followed by the item number, set to 1:
        // "shirt2" means shirt 2 is owned. The worn item is a separate number under the bare slot
        // key, such as "shirt".
        PlayerPrefs::SetInt(SaveKeys::Composed(Shop::SlotPrefs(page), item), 1);
    }
    bool BuyButtonsShown() const { return shop->buyBton->activeSelf() && shop->buyAdBton->activeSelf(); }
    // Not the opposite of BuyButtonsShown: with only one of the two buttons active both return
    // false, so a half-switched pair fails whichever is expected.
    bool BuyButtonsHidden() const { return !shop->buyBton->activeSelf() && !shop->buyAdBton->activeSelf(); }

    // Borrowed from the engine's scene. After Restart it points into the engine that is gone until
    // MakeShop assigns it again.
    Shop* shop = nullptr;
};

// With an empty store the shop itself must record item 0 as owned in each slot. Item 1 keeps its
// "$", which shows that only the owned label was rewritten. Vest item 0 stands for wearing no
// vest, hence the hidden object and the false flag.
TEST_F(CharacterCustomizationTest, AFreshInstallWearsAndOwnsItemZeroOfEverySlot) {
    StartShop();
    for (int page = 0; page < Shop::pageCount; ++page) {
        const std::string_view key = Shop::SlotPrefs(page);
        EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::Composed(key, 0)), 1) << key;
        EXPECT_EQ(shop->EquippedItem(page), 0) << key;
        EXPECT_EQ(shop->PreviewedItem(page), 0) << key;
        EXPECT_EQ(PriceLabel(page, 0)->text(), "Owned") << key;
        EXPECT_EQ(PriceLabel(page, 1)->text(), "$") << key;
        EXPECT_EQ(ActiveFlags(Highlights(page)), Only(items, 0)) << key;
    }
    EXPECT_EQ(ActiveFlags(shop->helments), Only(items, 0));
    EXPECT_FALSE(shop->vest->activeSelf());
    EXPECT_FALSE(Shop::canUseVest);
    EXPECT_EQ(ActiveFlags(shop->showPanels), Only(Shop::pageCount, 0));
    EXPECT_TRUE(shop->resetCamera);
    EXPECT_FALSE(shop->resetCameraBton->activeSelf());
}

// Every slot the same way: an unowned item is only previewed (buy buttons,
// nothing saved); an owned one is equipped, saved and labelled "Owned".
TEST_F(CharacterCustomizationTest, TheSlotTablePreviewsUnownedItemsAndEquipsOwnedOnes) {
    // Only item 2 is owned in advance, so on each page item 1 takes the preview path and item 2
    // the equip path.
    for (int page = 0; page < Shop::pageCount; ++page) Own(page, 2);
    StartShop();
    for (int page = 0; page < Shop::pageCount; ++page) {
        const std::string_view key = Shop::SlotPrefs(page);
        // The page is opened first because the buy buttons are shared by all pages, while each
        // page has a select button of its own.
        shop->SelectPanel(page);
        Preview(page, 1);
        EXPECT_EQ(shop->PreviewedItem(page), 1) << key;
        EXPECT_EQ(shop->EquippedItem(page), 0) << key;
        // The bare slot key still reads 0, so previewing has not changed what is saved as worn.
        EXPECT_EQ(PlayerPrefs::GetInt(key), 0) << key;
        EXPECT_TRUE(BuyButtonsShown()) << key;
        EXPECT_FALSE(shop->selectBton[static_cast<std::size_t>(page)]->activeSelf()) << key;
        EXPECT_EQ(ActiveFlags(Highlights(page)), Only(items, 1)) << key;
        EXPECT_EQ(PriceLabel(page, 1)->text(), "$") << key;

        // The owned item is chosen straight after the preview, so the buy buttons that have just
        // appeared must go away again.
        Preview(page, 2);
        EXPECT_EQ(shop->EquippedItem(page), 2) << key;
        EXPECT_EQ(PlayerPrefs::GetInt(key), 2) << key;
        EXPECT_TRUE(BuyButtonsHidden()) << key;
        EXPECT_TRUE(shop->selectBton[static_cast<std::size_t>(page)]->activeSelf()) << key;
        EXPECT_EQ(PriceLabel(page, 2)->text(), "Owned") << key;
        // An owned item is priced at 0, although the price list still says 250 for it.
        EXPECT_EQ(shop->PriceOf(page, 2), 0) << key;
        // The helmet page has no material and skips this block; its result is checked on the
        // helmet objects after the loop.
        if (Material* m = SlotMaterial(page)) {
            ASSERT_TRUE(m->mainTexture) << key;
            EXPECT_EQ(m->mainTexture->name.back(), '2') << key;
            // The emission map must follow the main texture, or the model would glow with the
            // pattern of the item worn before.
            EXPECT_EQ(m->GetTexture("_EmissionMap"), m->mainTexture) << key;
        }
    }
    EXPECT_EQ(ActiveFlags(shop->helments), Only(items, 2));
    EXPECT_TRUE(shop->vest->activeSelf());
    EXPECT_TRUE(Shop::canUseVest);
}

// This is the inclusive edge of the price check: 250 in cash against a price of 250 leaves 250 -
// 250 = 0. The test with 249 covers the other side of the edge.
TEST_F(CharacterCustomizationTest, BuyingAtExactlyTheBalanceSucceedsAndLeavesZero) {
    SetCash(250);
    StartShop();
    shop->SelectPanel(Shop::ShirtPage);
    shop->ChangeShirt(2);
    shop->BuyFunction();
    EXPECT_EQ(Cash(), 0);
    EXPECT_TRUE(shop->congratulationPanel->activeSelf());
    // Buying also equips: "shirt2" records the ownership and "shirt" the item now worn.
    EXPECT_EQ(PlayerPrefs::GetInt("shirt2"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("shirt"), 2);
    EXPECT_EQ(shop->EquippedItem(Shop::ShirtPage), 2);
    EXPECT_EQ(PriceLabel(Shop::ShirtPage, 2)->text(), "Owned");
    EXPECT_TRUE(BuyButtonsHidden());
    // The notice lasts 1.5 s, which is 96 whole frames of 1/64 s, so the check right after the run
    // falls on its last moment.
    Run(1.5f);
    EXPECT_FALSE(shop->congratulationPanel->activeSelf());
    EXPECT_EQ(shop->totalCoinText->text(), "0");
}

// The cash and the item are one commit: a quit cannot keep one without the other.
TEST_F(CharacterCustomizationTest, APurchaseCommitsTheCashAndTheItemTogether) {
    // The recording store replaces the current one, so it must go in before the cash is set; cash
    // set earlier would stay behind in the old store.
    BatchRecordingStore* store = UseRecordingStore();
    InstallAds({&CallAds::rewards});
    SetCash(1000);
    StartShop();
    shop->SelectPanel(Shop::ShirtPage);
    shop->ChangeShirt(2);
    // Clear drops the record of writes but keeps the stored values, so what is recorded from here
    // on comes from the purchase alone.
    store->Clear();
    shop->BuyFunction();
    // The comparison is exact: the transaction must hold the cash, the ownership and the worn
    // item, and no further key.
    EXPECT_EQ(store->BatchWith(SaveKeys::TotalCash), (std::set<std::string>{"TotalCash", "shirt2", "shirt"}));
    // The loose set catches a key that was also written outside a transaction, which the batch
    // check alone would not notice.
    EXPECT_FALSE(store->loose.contains("TotalCash"));
    EXPECT_FALSE(store->loose.contains("shirt2"));

    // By ad: the item and its wearing.
    shop->SelectPanel(Shop::VestPage);
    shop->ChangeVests(1);
    store->Clear();
    shop->BuyItemWithAd();
    // The reward reaches the shop only as frames pass. This run is int(0.6 * 64 + 0.5) = 38
    // frames.
    Run(0.6f);
    ASSERT_EQ(PlayerPrefs::GetInt("vest1"), 1);
    // TotalCash is absent from the set because an item won by ad costs no cash.
    EXPECT_EQ(store->BatchWith("vest1"), (std::set<std::string>{"vest1", "vest"}));
    EXPECT_FALSE(store->loose.contains("vest1"));
}

TEST_F(CharacterCustomizationTest, TooLittleCashBuysNothingAndReturnsToTheWornItem) {
    // One coin below the price of 250, the closest balance that must be refused.
    SetCash(249);
    StartShop();
    shop->SelectPanel(Shop::HelmetPage);
    shop->ChangeHelmets(2);
    shop->BuyFunction();
    EXPECT_EQ(Cash(), 249);
    EXPECT_TRUE(shop->sorryPanel->activeSelf());
    EXPECT_FALSE(shop->congratulationPanel->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("helmet2"), 0);
    // A refused purchase also ends the preview, so the model goes back to helmet 0 and does not
    // keep the one that was not paid for.
    EXPECT_EQ(shop->PreviewedItem(Shop::HelmetPage), 0);
    EXPECT_EQ(ActiveFlags(shop->helments), Only(items, 0));
    Run(1.5f);
    EXPECT_FALSE(shop->sorryPanel->activeSelf());
}

// Leaving the shop within the 1.5 s of a purchase's notice must not leave the
// notice up for the next visit.
TEST_F(CharacterCustomizationTest, ANoticeLeftWithinItsTimeIsGoneWhenTheShopIsOpenedAgain) {
    struct Case {
        const char* name;
        int cash;
    };
    // 1000 pays for shirt 2 at 250. With 50 even item 1 at 100 is out of reach, so the later
    // purchase in that case is refused too.
    const Case cases[] = {{"purchased", 1000}, {"not enough cash", 50}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Restart keeps the store, so without a new one the shirt bought in the first case would
        // already be owned in the second.
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        SetCash(c.cash);
        StartShop();
        shop->SelectPanel(Shop::ShirtPage);
        shop->ChangeShirt(2);
        shop->BuyFunction();
        GameObject* notice = c.cash >= 250 ? shop->congratulationPanel.get() : shop->sorryPanel.get();
        ASSERT_TRUE(notice->activeSelf());
        Run(0.5f);
        // The shop closes 0.5 s into the notice and reopens at 1.0 s, before the notice's 1.5 s
        // are over. The panel must therefore be cleared by leaving or reopening, not by the time
        // having run out.
        shop->gameObject()->SetActive(false);
        Run(0.5f);
        shop->gameObject()->SetActive(true);
        EXPECT_FALSE(shop->congratulationPanel->activeSelf());
        EXPECT_FALSE(shop->sorryPanel->activeSelf());
        // Two more seconds take the clock past the old notice's end, so a leftover timer that
        // brought the panel back would show here.
        Run(2.0f);
        EXPECT_FALSE(notice->activeSelf());

        // The reopened shop times its own notices as before.
        shop->ChangeShirt(1);
        shop->BuyFunction();
        // Which panel appears depends on the case: 1000 - 250 = 750 covers the 100 for item 1,
        // while 50 does not.
        EXPECT_TRUE(shop->congratulationPanel->activeSelf() || shop->sorryPanel->activeSelf());
        Run(1.5f);
        EXPECT_FALSE(shop->congratulationPanel->activeSelf());
        EXPECT_FALSE(shop->sorryPanel->activeSelf());
    }
}

TEST_F(CharacterCustomizationTest, AnAdPurchaseHappensOnlyInTheRewardCallback) {
    InstallAds({&CallAds::rewards});
    // The scripted ad now stays open until the test finishes it, which makes the time between
    // showing the ad and earning the reward visible.
    sdk->SetCompleteInstantly(false);
    // With no cash the helmet can only come from the ad.
    SetCash(0);
    StartShop();
    shop->SelectPanel(Shop::HelmetPage);
    shop->ChangeHelmets(1);
    shop->BuyItemWithAd();
    ASSERT_EQ(RewardedShows(), 1u);
    Run(1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("helmet1"), 0);  // the ad is still on screen
    // Finishing the ad does not grant the item on the spot. The fixture passes the service's
    // results on at the start of a frame, so the run below is needed before the store is checked.
    ASSERT_TRUE(sdk->FinishShownAd(true));
    Run(0.6f);
    EXPECT_EQ(PlayerPrefs::GetInt("helmet1"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("helmet"), 1);
    EXPECT_EQ(Cash(), 0);
    EXPECT_TRUE(shop->selectBton[0]->activeSelf());
    EXPECT_TRUE(BuyButtonsHidden());
    EXPECT_FALSE(shop->congratulationPanel->activeSelf());  // none for a helmet
}

TEST_F(CharacterCustomizationTest, AVestByAdShowsTheCongratulationUntilACashPurchaseHidesIt) {
    InstallAds({&CallAds::rewards});
    SetCash(1000);
    StartShop();
    shop->SelectPanel(Shop::VestPage);
    shop->ChangeVests(1);
    shop->BuyItemWithAd();
    Run(0.6f);
    EXPECT_EQ(PlayerPrefs::GetInt("vest1"), 1);
    EXPECT_TRUE(shop->congratulationPanel->activeSelf());
    // Twice the time of a cash notice passes and the panel stays up, so the ad path sets no timer
    // on it.
    Run(3.0f);
    EXPECT_TRUE(shop->congratulationPanel->activeSelf());
    shop->ChangeVests(2);
    // Vest 2 is paid in cash, and that purchase's own 1.5 s timer is what takes the shared panel
    // down.
    shop->BuyFunction();
    Run(1.5f);
    EXPECT_FALSE(shop->congratulationPanel->activeSelf());
}

TEST_F(CharacterCustomizationTest, NoItemWithoutACompletedAd) {
    struct Case {
        const char* name;
        bool adsOn;
        bool rewardEarned;
    };
    // With ads off the scripted service is not installed, so rewardEarned has no effect in the
    // first case.
    const Case cases[] = {{"ads off", false, true}, {"ad skipped", true, false}};
    for (const Case& c : cases) {
        Restart();
        if (c.adsOn) {
            // The ads go in after Restart, because Restart removes the service and resets the ad
            // switches.
            InstallAds({&CallAds::rewards});
            sdk->SetRewardGranted(c.rewardEarned);
        }
        StartShop();
        shop->SelectPanel(Shop::PantsPage);
        shop->ChangePants(2);
        shop->BuyItemWithAd();
        Run(1.0f);
        EXPECT_EQ(PlayerPrefs::GetInt("pant2"), 0) << c.name;
        // The preview and its buy buttons stay, so the player can still pay in cash or try another
        // ad.
        EXPECT_TRUE(BuyButtonsShown()) << c.name;
    }
}

TEST_F(CharacterCustomizationTest, ItemZeroVestHidesTheVestForTheGameScenes) {
    Own(Shop::VestPage, 1);
    // The vest is both owned and saved as worn before the start, so the shop opens with the vest
    // on and the change to item 0 has something to undo.
    PlayerPrefs::SetInt("vest", 1);
    StartShop();
    EXPECT_TRUE(Shop::canUseVest);
    shop->ChangeVests(0);
    EXPECT_FALSE(shop->vest->activeSelf());
    EXPECT_FALSE(Shop::canUseVest);

    // The helmet goes straight into the store without passing through the shop, so the dresser
    // below has to read it from there.
    PlayerPrefs::SetInt("helmet", 2);
    GameObject* vest = Obj("SoldierVest", nullptr, false);
    CharacterCustomizationAssign* assign = Obj("Dresser")->AddComponent<CharacterCustomizationAssign>();
    // The dresser's list is filled after the component is added, and it dresses the soldier during
    // the frame that follows.
    assign->helmetsAndVests = {{Objs("SoldierHelmet", items), vest}};
    Run(dt);
    EXPECT_FALSE(vest->activeSelf());
    EXPECT_EQ(ActiveFlags(assign->helmetsAndVests[0].allHelmets), Only(items, 2));
}

TEST_F(CharacterCustomizationTest, ChangingPageReturnsAPreviewToTheWornItem) {
    Own(Shop::VestPage, 2);
    PlayerPrefs::SetInt("vest", 2);
    StartShop();
    shop->SelectPanel(Shop::VestPage);
    shop->ChangeVests(1);  // not owned: only a preview
    shop->SelectPanel(Shop::ShirtPage);
    EXPECT_EQ(shop->PreviewedItem(Shop::VestPage), 2);
    // The material must be put back as well as the item number, or the soldier would go on wearing
    // the picture of vest 1 without owning it.
    EXPECT_EQ(SlotMaterial(Shop::VestPage)->mainTexture->name, "vest2");
    EXPECT_TRUE(Shop::canUseVest);
}

TEST_F(CharacterCustomizationTest, TheSavedOutfitIsWornBeforeTheShopFirstOpens) {
    PlayerPrefs::SetInt("helmet", 2);
    PlayerPrefs::SetInt("vest", 1);
    PlayerPrefs::SetInt("shirt", 2);
    MakeShop();
    // The shop is closed before its first frame, so WearSavedOutfit has to work without the
    // start-up that StartShop gives the other tests.
    shop->gameObject()->SetActive(false);  // the shop's panel is closed
    Run(dt);
    shop->WearSavedOutfit();
    EXPECT_EQ(ActiveFlags(shop->helments), Only(items, 2));
    EXPECT_TRUE(shop->vest->activeSelf());
    EXPECT_TRUE(Shop::canUseVest);
    EXPECT_EQ(SlotMaterial(Shop::ShirtPage)->mainTexture->name, "upper2");
    // Pants have no saved value here, so item 0's picture is expected. Slots that were never saved
    // get dressed too.
    EXPECT_EQ(SlotMaterial(Shop::PantsPage)->mainTexture->name, "pants0");
    EXPECT_FALSE(shop->buyBton->activeSelf());  // the shop's own buttons are left alone
}

TEST_F(CharacterCustomizationTest, ABadSavedItemFallsBackToItemZero) {
    PlayerPrefs::SetInt("shoes", 42);
    StartShop();
    EXPECT_EQ(shop->EquippedItem(Shop::ShoesPage), 0);
    EXPECT_EQ(ActiveFlags(Highlights(Shop::ShoesPage)), Only(items, 0));
    // The warning must name the key and the bad value, and it must be logged once even though the
    // saved item may be needed in several places.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "\"shoes\" = 42"), 1u);
}

TEST_F(CharacterCustomizationTest, AdBadgesShowOnlyWhereTheSlotInterstitialCanShow) {
    // The general switch is on together with those of two slots, so exactly pages 1 (vest) and 5
    // (shoes) may keep their badge.
    CallAds::AllAds = true;
    CallAds::VestInt = true;
    CallAds::ShoesInt = true;
    StartShop();
    EXPECT_EQ(ActiveFlags(shop->AddImages), (std::vector<bool>{false, true, false, false, false, true}));
}

TEST_F(CharacterCustomizationTest, PagingPastTheLastPageSwitchesBackToTheMenuCamera) {
    StartShop();
    // Five steps lead from page 0 to page 5, the last one. The sixth call, below, wraps round to
    // 0.
    for (int i = 0; i < Shop::pageCount - 1; ++i) shop->ChangePanel();
    EXPECT_EQ(shop->cameraMoveIndex, Shop::pageCount - 1);
    shop->ChangePanel();
    EXPECT_EQ(shop->cameraMoveIndex, 0);
    EXPECT_EQ(ActiveFlags(shop->showPanels), Only(Shop::pageCount, 0));
    // The cameras do not swap at once: the garage camera is still on right after the wrap and has
    // gone off by the end of the next second.
    EXPECT_TRUE(shop->garageCamera->activeSelf());
    Run(1.0f);
    EXPECT_FALSE(shop->garageCamera->activeSelf());
    EXPECT_TRUE(shop->mainCamera->activeSelf());
}

// The menu switches the shop's own panel off at the moment the cameras are
// due to switch back (the back button's panel change is started first); the
// hand-back must still happen.
TEST_F(CharacterCustomizationTest, LeavingTheShopHandsTheViewBackToTheMenuCamera) {
    for (const bool throughLastPage : {true, false}) {
        Restart();
        MainMenu* menu = nullptr;
        {
            // This outer batch holds the menu and the shop together, so the links between them are
            // set before it closes. MakeShop opens its own batch inside it.
            ActivationBatch batch;
            menu = Obj("MainMenu")->AddComponent<MainMenu>();
            menu->mainMenuPanel = Obj("MainMenuPanel", nullptr, false);
            MakeShop();
            shop->menu = menu;
            menu->allPanels = {menu->mainMenuPanel, shop->gameObject(), shop->modePanel};
            menu->DiagonalRectangleGridIN = Obj("DiagonalIn", nullptr, false);
            menu->DiagonalRectangleGridOut = Obj("DiagonalOut", nullptr, false);
        }
        Run(dt);
        if (throughLastPage) {
            for (int i = 0; i < Shop::pageCount; ++i) shop->ChangePanel();
            EXPECT_TRUE(menu->DiagonalRectangleGridIN->activeSelf());
        } else {
            // The menu's panel change must be started before the shop's two calls, as the back
            // button does, to get the order in which the panel goes off first.
            menu->GoToNextPanel(menu->mainMenuPanel.get());
            shop->BackFunctionPrefsCheck();
            shop->toogleCamerasOnBack();
        }
        // One frame more than a second, so that both the panel change and the camera swap, due at
        // the same moment, are over.
        Run(1.0f + dt);
        EXPECT_FALSE(shop->gameObject()->activeSelf()) << throughLastPage;
        // Only paging past the end leads on to the mode panel; the back button leads to the main
        // menu panel.
        EXPECT_EQ(shop->modePanel->activeSelf(), throughLastPage);
        EXPECT_FALSE(shop->garageCamera->activeSelf()) << throughLastPage;
        EXPECT_TRUE(shop->mainCamera->activeSelf()) << throughLastPage;
    }
}

// One finger turns the model, the short way across 359 -> 1; two do not.
TEST_F(CharacterCustomizationTest, OneFingerTurnsTheModelTheShortWayRound) {
    StartShop();
    engine->GetOrAddSubsystem<InputSubsystem>();
    shop->target->SetRotation(Quaternion::Euler(0.0f, 359.0f, 0.0f));
    // The current and the target angle are set along with the rotation, so that no turn is pending
    // when the finger goes down.
    shop->currentYRotation = shop->targetYRotation = 359.0f;
    InputSystem::PushTouch(0, TouchPhase::Began, 500.0f, 300.0f);
    Run(dt);
    InputSystem::PushTouch(0, TouchPhase::Moved, 490.0f, 300.0f);  // 10 px left: +2 degrees
    Run(dt);
    InputSystem::PushTouch(0, TouchPhase::Ended, 490.0f, 300.0f);
    // The finger is already up, so these 64 frames, one second, show the model easing towards its
    // target by itself.
    for (int frame = 0; frame < 64; ++frame) {
        Frame();
        // Within a degree and a bit of 0 all along: never the long way round.
        EXPECT_LT(Mathf::Abs(Mathf::DeltaAngle(shop->target->eulerAngles().y, 0.0f)), 1.2f) << frame;
    }
    // The target is not wrapped: 359 + 2 stays 361, and only the angle read back from the model is
    // 1. Wrapping the target to 1 would leave a gap of 358 degrees to turn through.
    EXPECT_NEAR(shop->targetYRotation, 361.0f, 1e-3f);
    EXPECT_NEAR(shop->target->eulerAngles().y, 1.0f, 0.05f);

    InputSystem::PushTouch(0, TouchPhase::Began, 500.0f, 300.0f);
    InputSystem::PushTouch(1, TouchPhase::Began, 600.0f, 300.0f);
    Run(dt);
    // At 0.2 degrees a pixel this move of 100 pixels would add 20 degrees if the first finger
    // still counted alone.
    InputSystem::PushTouch(0, TouchPhase::Moved, 400.0f, 300.0f);
    InputSystem::PushTouch(1, TouchPhase::Moved, 700.0f, 300.0f);
    Run(dt);
    EXPECT_NEAR(shop->targetYRotation, 361.0f, 1e-3f);
}

TEST_F(CharacterCustomizationTest, TheCameraGlidesToThePageFraming) {
    StartShop();
    shop->SelectPanel(Shop::PantsPage);
    const Vector3 goal = shop->cameraTargetPoses[Shop::PantsPage]->position();
    const float before = Vector3::Distance(shop->targetCamera->position(), goal);
    Run(1.0f);
    const float after = Vector3::Distance(shop->targetCamera->position(), goal);
    // Only coming closer is required, not arriving, so the glide speed can be tuned without
    // breaking the test.
    EXPECT_LT(after, before);
    shop->ResetCameraPos();
    EXPECT_TRUE(shop->resetCamera);
    EXPECT_FALSE(shop->resetCameraBton->activeSelf());
}

}  // namespace
}  // namespace fc::test
