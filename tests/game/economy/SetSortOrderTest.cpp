/*
 * Checks that SetSortOrder puts its layerID into the canvas on the same object within one step,
 * and logs a single warning when there is no canvas.
 */
#include "EconomyTestSupport.h"

#include "engine/ui/Canvas.h"
#include "game/economy/SetSortOrder.h"

namespace fc::test {
namespace {

class SetSortOrderTest : public EconomyTest {};

TEST_F(SetSortOrderTest, PutsItsCanvasAtTheGivenPlaceInTheDrawingOrder) {
    GameObject* layer = GameObject::Create<RectTransform>("WheelLayer");
    Canvas* canvas = layer->AddComponent<Canvas>();
    layer->AddComponent<SetSortOrder>();
    GameObject* top = GameObject::Create<RectTransform>("TopLayer");
    top->AddComponent<Canvas>();
    top->AddComponent<SetSortOrder>()->layerID = 12;
    Run(dt);
    // layerID was not set on this one, so 8 is the default; being below 12, it puts this canvas
    // first in the order.
    EXPECT_EQ(canvas->sortingOrder, 8);
    EXPECT_EQ(top->GetComponent<Canvas>()->sortingOrder, 12);
    const auto order = Canvas::RootCanvasesInOrder();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], canvas);
}

TEST_F(SetSortOrderTest, WithoutACanvasItSaysSo) {
    Obj("Loose")->AddComponent<SetSortOrder>();
    Run(dt);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "no canvas"), 1u);
}

}  // namespace
}  // namespace fc::test
