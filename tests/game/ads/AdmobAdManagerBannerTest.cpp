/*
 * These tests check which unit id, size and position the ad manager requests for its banners, and
 * how a slot's view and its loaded and showing flags change as banners are shown, hidden, loaded,
 * failed or replaced. Each test calls the manager and then reads either the calls recorded by sdk
 * or the slot's state. A load result reaches the flags only when the main-thread queue is drained,
 * so tests pump or drain before expecting a banner to count as loaded.
 */
#include "AdmobAdManagerTestSupport.h"

#include "services/ads/BannerView.h"

namespace fc::test {
namespace {

using Slot = AdmobAdManager::BannerSlot;

TEST_F(AdsFacadeTest, BannerIdsRotateThroughTheList) {
    struct Case {
        const char* name;
        std::vector<std::string> ids;
        bool showTestAds;
        int startInc;
        std::vector<std::string> expected;  // ids of three banner creations
    };
    const std::string test = AdsSdk::TestUnitId(AdKind::Banner);
    // The counter picks an id and then moves on, wrapping to 0 at the end of the list. An empty id
    // gives the test id for that turn only. A counter outside the list also gives the test id once
    // and restarts at 0, so a start of 5 with two ids yields test, ban-0, ban-1. With test ads on,
    // the list is ignored.
    const Case cases[] = {
        {"two ids", {"ban-0", "ban-1"}, false, 0, {"ban-0", "ban-1", "ban-0"}},
        {"empty first id", {"", "ban-1"}, false, 0, {test, "ban-1", test}},
        {"empty later id", {"ban-0", ""}, false, 0, {"ban-0", test, "ban-0"}},
        {"no ids", {}, false, 0, {test, test, test}},
        {"index past the end", {"ban-0", "ban-1"}, false, 5, {test, "ban-0", "ban-1"}},
        {"test ads", {"ban-0", "ban-1"}, true, 0, {test, test, test}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls are cleared before the manager is made, so the exact match below also requires
        // that getting it ready asks for no banner.
        sdk->ClearCalls();
        AdmobAdManager* m = MakeReadyManager([&](AdmobAdManager& a) {
            a.admobBannerIds = c.ids;
            a.ShowTestAds = c.showTestAds;
        });
        m->bannerInc = c.startInc;
        // Three different slots are used because showing the same slot again could reuse its
        // banner instead of taking another id.
        m->ShowAdMobBannerTopLeft();
        m->ShowAdMobBannerTopRight();
        m->ShowAdMobRectangleBannerBottomLeft();
        EXPECT_EQ(RequestedIds("LoadBanner", AdKind::Banner), c.expected);
        // Each case needs its own manager, so the old one goes at once rather than living on
        // beside the next.
        Object::DestroyImmediate(m->gameObject());
    }
}

TEST_F(AdsFacadeTest, EachSlotHasItsSizeAndPosition) {
    struct Case {
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // take the manager as a parameter.
        void (*show)(AdmobAdManager&);
        AdSize size;
        AdPosition position;
    };
    const Case cases[] = {
        {[](AdmobAdManager& o) { o.ShowAdMobBannerTopLeft(); }, AdSize::Banner(), AdPosition::TopLeft},
        {[](AdmobAdManager& o) { o.ShowAdMobBannerTopRight(); }, AdSize::Banner(), AdPosition::TopRight},
        {[](AdmobAdManager& o) { o.ShowAdMobRectangleBannerBottomLeft(); }, AdSize::MediumRectangle(), AdPosition::BottomLeft},
        {[](AdmobAdManager& o) { o.ShowAdmobAdpativeBannerTop(); }, AdSize::FullWidthAdaptive(), AdPosition::Top},
        {[](AdmobAdManager& o) { o.ShowAdmobAdpativeBannerTopCustomWidth(); }, AdSize::WidthAdaptive(500), AdPosition::Top},
        {[](AdmobAdManager& o) { o.ShowAdmobSmartBannerTop(); }, AdSize::Smart(), AdPosition::Top},
    };
    // One manager can serve the whole table because each row fills a different slot, so no row
    // finds a banner left by an earlier one.
    AdmobAdManager* m = MakeReadyManager();
    for (const Case& c : cases) {
        // Clearing here leaves only this row's request in the record, which is why exactly one
        // load is expected each time.
        sdk->ClearCalls();
        c.show(*m);
        const std::vector<AdsCall> loads = sdk->Calls("LoadBanner");
        ASSERT_EQ(loads.size(), 1u);
        EXPECT_EQ(loads[0].size, c.size) << c.size.Describe();
        EXPECT_EQ(loads[0].position, c.position) << AdPositionName(c.position);
    }
}

TEST_F(AdsFacadeTest, LoadedBannerIsShownAgainWithoutANewRequest) {
    AdmobAdManager* m = MakeReadyManager();
    m->ShowAdMobBannerTopLeft();
    EXPECT_FALSE(m->bannerViewTopLeftLoaded);  // not before the main-thread drain
    Pump();
    ASSERT_TRUE(m->bannerViewTopLeftLoaded);
    EXPECT_TRUE(m->bannerViewTopLeftShowing);
    const std::shared_ptr<BannerView> view = m->bannerViewTopLeft;
    EXPECT_TRUE(sdk->IsBannerVisible(*view));

    m->HideAdmobTopLeftBanner();
    EXPECT_FALSE(m->bannerViewTopLeftShowing);
    // Hiding clears the showing flag but keeps the loaded one, which is what lets the next show
    // reuse the view.
    EXPECT_TRUE(m->bannerViewTopLeftLoaded);
    EXPECT_FALSE(sdk->IsBannerVisible(*view));
    EXPECT_FALSE(view->isDestroyed());  // hiding never destroys

    m->ShowAdMobBannerTopLeft();
    // The same view object and a total of one load over the whole test together prove the reuse.
    EXPECT_EQ(m->bannerViewTopLeft, view);
    EXPECT_TRUE(m->bannerViewTopLeftShowing);
    EXPECT_TRUE(sdk->IsBannerVisible(*view));
    EXPECT_EQ(sdk->Calls("LoadBanner").size(), 1u);
}

// Settings -> Save hides the rectangle banner that Settings asked for a
// second earlier, often before it has loaded: it must not appear when it does.
TEST_F(AdsFacadeTest, ABannerHiddenWhileItLoadsStaysHiddenWhenItArrives) {
    AdmobAdManager* m = MakeReadyManager();
    // With instant completion off, the load stays pending until CompletePending(), so the hide
    // falls between the request and its result.
    sdk->SetCompleteInstantly(false);
    m->ShowAdMobRectangleBannerBottomLeft();
    m->HideAdmobBottomLeftBanner();
    sdk->CompletePending();
    Pump();
    const std::shared_ptr<BannerView> view = m->bannerViewRectangleBottomLeft;
    ASSERT_TRUE(view);
    // The arrival still marks the slot as loaded; only the showing flag and the visibility respect
    // the earlier hide.
    EXPECT_TRUE(m->bannerViewRectangleBottomLeftLoaded);
    EXPECT_FALSE(m->bannerViewRectangleBottomLeftShowing);
    EXPECT_FALSE(sdk->IsBannerVisible(*view));

    // Asked for again, the loaded banner shows without a new request.
    m->ShowAdMobRectangleBannerBottomLeft();
    EXPECT_TRUE(m->bannerViewRectangleBottomLeftShowing);
    EXPECT_TRUE(sdk->IsBannerVisible(*view));
    EXPECT_EQ(sdk->Calls("LoadBanner").size(), 1u);
}

TEST_F(AdsFacadeTest, FailedBannerIsBuiltAnewOnTheNextShow) {
    sdk->SetFill(AdKind::Banner, false);
    AdmobAdManager* m = MakeReadyManager();
    m->ShowAdMobRectangleBannerBottomLeft();
    Pump();
    EXPECT_FALSE(m->bannerViewRectangleBottomLeftLoaded);
    EXPECT_FALSE(m->bannerViewRectangleBottomLeftShowing);
    // Holding this pointer keeps the failed view alive after the manager drops it. That allows the
    // isDestroyed() check, and it also means that the new view cannot reuse the old address and
    // compare equal by accident.
    const std::shared_ptr<BannerView> failed = m->bannerViewRectangleBottomLeft;

    sdk->SetFill(AdKind::Banner, true);
    m->ShowAdMobRectangleBannerBottomLeft();
    Pump();
    // One failed request and one new one: the second show must not reuse a view that never loaded.
    EXPECT_EQ(sdk->Calls("LoadBanner").size(), 2u);
    EXPECT_TRUE(failed->isDestroyed());
    EXPECT_NE(m->bannerViewRectangleBottomLeft, failed);
    EXPECT_TRUE(m->bannerViewRectangleBottomLeftLoaded);
}

TEST_F(AdsFacadeTest, LateEventOfAReplacedBannerLeavesTheSlotAlone) {
    AdmobAdManager* m = MakeReadyManager();
    m->ShowAdMobBannerTopRight();
    sdk->Flush();  // its loaded event now waits for the main thread
    // This has to come after the flush: the first banner's event is already queued, while the
    // replacement's load stays pending. Any loaded flag seen after the drain could then only come
    // from the old view.
    sdk->SetCompleteInstantly(false);
    m->ShowAdmobBannerCollapsible(Slot::TopRight, AdSize::Banner(), AdPosition::TopRight);  // replaces the view
    MainThreadQueue::Drain();
    // The new view has not loaded; the old one's event must not say it has.
    EXPECT_FALSE(m->bannerViewTopRightLoaded);
    EXPECT_FALSE(m->bannerViewTopRightShowing);
}

TEST_F(AdsFacadeTest, CollapsibleBannerAsksForTheEdgeItHangsFrom) {
    AdmobAdManager* m = MakeReadyManager();
    m->ShowAdmobBannerCollapsible(Slot::SmartTop, AdSize::Smart(), AdPosition::Top);
    // The slot is named for the left but the position passed is BottomRight. The request must
    // follow the position argument, for both the edge and the placement.
    m->ShowAdmobBannerCollapsible(Slot::RectangleBottomLeft, AdSize::MediumRectangle(), AdPosition::BottomRight);
    const std::vector<AdsCall> loads = sdk->Calls("LoadBanner");
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].request.Extra("collapsible"), "top");
    EXPECT_EQ(loads[1].request.Extra("collapsible"), "bottom");
    EXPECT_EQ(loads[1].position, AdPosition::BottomRight);
}

TEST_F(AdsFacadeTest, HideOperationsCoverTheirSlots) {
    struct Case {
        void (*hide)(AdmobAdManager&);
        std::vector<Slot> hidden;
    };
    const std::vector<Slot> all = {Slot::TopLeft,         Slot::TopRight,
                                   Slot::RectangleBottomLeft, Slot::FullAdaptiveTop,
                                   Slot::CustomWidthAdaptiveTop, Slot::SmartTop};
    // Each row lists exactly the slots its operation may touch. HideAdmobTopBanner covers the
    // three banners placed at Top and leaves the two corner banners alone.
    const Case cases[] = {
        {[](AdmobAdManager& o) { o.HideAdmobTopBanner(); }, {Slot::FullAdaptiveTop, Slot::CustomWidthAdaptiveTop, Slot::SmartTop}},
        {[](AdmobAdManager& o) { o.HideAdmobTopLeftBanner(); }, {Slot::TopLeft}},
        {[](AdmobAdManager& o) { o.HideAdmobTopRightBanner(); }, {Slot::TopRight}},
        {[](AdmobAdManager& o) { o.HideAdmobBottomLeftBanner(); }, {Slot::RectangleBottomLeft}},
        {[](AdmobAdManager& o) { o.HideAllAdmobBanners(); }, all},
    };
    AdmobAdManager* m = MakeReadyManager();
    m->ShowAdMobBannerTopLeft();
    m->ShowAdMobBannerTopRight();
    m->ShowAdMobRectangleBannerBottomLeft();
    m->ShowAdmobAdpativeBannerTop();
    m->ShowAdmobAdpativeBannerTopCustomWidth();
    m->ShowAdmobSmartBannerTop();
    // All six banners must have loaded first, as the loop also checks that hiding leaves each
    // slot's loaded flag set.
    Pump();
    for (const Case& c : cases) {
        // SlotShowing gives write access to the flag. Every row sets all the flags again, because
        // the row before it has cleared some.
        for (Slot s : all) m->SlotShowing(s) = true;
        c.hide(*m);
        for (Slot s : all) {
            const bool expectHidden = std::find(c.hidden.begin(), c.hidden.end(), s) != c.hidden.end();
            // This checks both directions: listed slots must be hidden and the others must still
            // be showing.
            EXPECT_EQ(m->SlotShowing(s), !expectHidden) << static_cast<int>(s);
            EXPECT_TRUE(m->SlotLoaded(s));
        }
    }
}

}  // namespace
}  // namespace fc::test
