#include "ShellTestSupport.h"

#include "engine/ui/CanvasGroup.h"
#include "game/shell/TransitionOverlay.h"

namespace fc::test {
namespace {

// The menu only switches a half on and off: each time it is switched on,
// even part-way through an earlier play, it plays again from its start.
TEST_F(ShellTest, ATransitionHalfPlaysFromItsStartEveryTimeItIsShown) {
    struct Case {
        const char* name;
        bool covering;
        float atStart, halfway, atEnd;
    };
    const Case cases[] = {{"in", true, 0.0f, 0.5f, 1.0f}, {"out", false, 1.0f, 0.5f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransitionOverlay* overlay = nullptr;
        {
            ActivationBatch batch;
            GameObject* go = GameObject::Create<RectTransform>("FadeHalf");
            overlay = go->AddComponent<TransitionOverlay>();
            overlay->kind = TransitionOverlay::Kind::Fade;
            overlay->covering = c.covering;
            overlay->group = go->AddComponent<CanvasGroup>();
        }
        CanvasGroup* group = overlay->group.get();
        EXPECT_NEAR(group->alpha, c.atStart, 1e-4f);
        Run(0.5f);
        EXPECT_NEAR(group->alpha, c.halfway, 0.02f);
        overlay->gameObject()->SetActive(false);  // cut short
        Run(0.3f);
        overlay->gameObject()->SetActive(true);
        EXPECT_NEAR(group->alpha, c.atStart, 1e-4f);
        Run(0.5f);
        EXPECT_NEAR(group->alpha, c.halfway, 0.02f);
        Run(0.6f);
        EXPECT_NEAR(group->alpha, c.atEnd, 1e-4f);
        Object::DestroyImmediate(overlay->gameObject());
    }
}

}  // namespace
}  // namespace fc::test
