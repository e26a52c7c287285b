/*
 * Builds a toll gate in two steps that meet in gm.toolPayAnimation. BuildTollBooth raises the
 * booth and the barrier in the world and stores the inactive payment object there;
 * BuildCampaignToll wires the panel's buttons to ToolGatePayFn and gives that object's
 * TollBoothBarrier its note. The booth therefore has to be built first, or the barrier gets no
 * note. Positions are local to the toll object, with x across the road and z along it.
 */
#include "content/campaign/CampaignBuild.h"

#include "content/menu/MenuArt.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/TollBoothBarrier.h"
#include "game/campaign/TollGatePanel.h"

namespace fc {
namespace {

using A = CampaignArt;

// The barrier's arm: striped, on a pivot at the booth's side of the road,
// lying across the road until the toll is settled. It has no collider: the
// panel holds the truck, the arm only shows the way is shut.
Transform* BarrierArm(CampaignBuild& b, GameObject* toll, float booth, float across, float z) {
    // The pivot stands 0.1 clear of the booth's inner face, and the arm runs from it towards
    // negative x. For a road 10 wide the booth centre is at 7.5, the pivot at 5.9 and, with 11
    // across, the rest at -5.1, just past the far edge.
    const float pivotX = booth - 1.6f;
    b.Solid("BarrierPost", toll, PrimitiveType::Box, {pivotX + 0.3f, 0.6f, z}, {}, {0.5f, 1.2f, 0.5f}, A::concrete);
    b.Solid("BarrierRest", toll, PrimitiveType::Box, {pivotX - across, 0.5f, z}, {}, {0.3f, 1.0f, 0.3f}, A::hazard);
    GameObject* pivot = b.Group("TollBarrierArm", toll);
    // The pivot sits at the top of the 1.2 high post, so turning it lifts the stripes on one side
    // while the counterweight dips on the other.
    pivot->transform()->SetLocalPosition({pivotX, 1.2f, z});
    b.Solid("Counterweight", pivot, PrimitiveType::Box, {0.8f, 0, 0}, {}, {0.9f, 0.45f, 0.45f}, A::steel);
    const int stripes = 8;
    // The stripes divide the arm evenly and end exactly over the rest: 11 across gives 1.375 each,
    // centred from -0.69 to -10.31.
    const float stripe = across / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        b.Solid("Stripe", pivot, PrimitiveType::Box, {-stripe * (static_cast<float>(i) + 0.5f), 0, 0}, {},
                {stripe, 0.2f, 0.14f}, i % 2 ? Color::white : A::gateRed);
    }
    for (MeshRenderer* r : pivot->GetComponentsInChildren<MeshRenderer>(true)) r->castShadows = false;
    return pivot->transform();
}

}  // namespace

void BuildTollBooth(CampaignBuild& b, const RouteItem& item, GameObject* toll) {
    const float side = item.size.x * 0.5f + 2.5f;
    GameObject* booth = b.Solid("Booth", toll, PrimitiveType::Box, {side, 1.5f, 0}, {}, {3.0f, 3.0f, 3.5f}, A::concrete);
    booth->AddComponent<BoxCollider>();
    // The roof runs from 1.5 past the road's centre line to the booth's outer face: with the booth
    // at 7.5 it spans -1.5 to 9.
    b.Solid("BoothRoof", toll, PrimitiveType::Box, {side * 0.5f, 3.4f, 0}, {}, {side + 3.0f, 0.25f, 5.0f}, A::hazard);
    b.Solid("BoothWindow", toll, PrimitiveType::Box, {side - 1.52f, 1.9f, 0}, {}, {0.04f, 1.0f, 2.0f}, A::windowDark);
    b.Solid("BoothSign", toll, PrimitiveType::Box, {side - 1.53f, 2.75f, 0}, {}, {0.04f, 0.4f, 2.6f}, A::gateRed);
    // Across the road a few metres past where the panel stops the truck.
    Transform* arm = BarrierArm(b, toll, side, item.size.x + 1.0f, item.size.z * 0.5f + 2.5f);

    GameObject* pay = b.Group("ToolPayAnimation", toll);
    pay->transform()->SetLocalPosition({side, 1.5f, 0});
    auto* till = pay->AddComponent<AudioSource>();
    till->clip = AudioLibrary::Get("toll");
    till->playOnAwake = false;
    till->spatialBlend = 0.5f;
    auto* barrier = pay->AddComponent<TollBoothBarrier>();
    barrier->Gm = b.gm;
    barrier->arm = arm;
    barrier->cashSound = till;
    // Switched off once its parts are set, so neither the barrier nor the till runs while the
    // level is being built.
    pay->SetActive(false);
    b.gm->toolPayAnimation = pay;
}

void BuildCampaignToll(CampaignBuild& b) {
    GameManager& gm = *b.gm;
    GameObject* panel = gm.toolGateEntryPanel.get();
    if (!panel) return;
    // The click handlers hold this reference and test it at each click, so a click without a
    // GameManager does nothing.
    Ref<GameManager> target = b.gm;
    auto way = [target](int w) {
        return [target, w] {
            if (target) target->ToolGatePayFn(w);
        };
    };
    Transform* card = panel->transform()->Find("Card");
    // A panel lacking the card or a button merely loses that choice, but a button that is found
    // must carry a Button component.
    if (Transform* cash = card ? card->Find("PayCashButton") : nullptr) b.ui.OnClick(cash->GetComponent<Button>(), way(0));
    Transform* ad = card ? card->Find("PayAdButton") : nullptr;
    if (ad) b.ui.OnClick(ad->GetComponent<Button>(), way(1));
    auto* own = panel->AddComponent<TollGatePanel>();
    if (Transform* badge = ad ? ad->Find("AdBadge") : nullptr) own->adBadge = badge->gameObject();

    // The note of how the gate was settled, on the panels' canvas while the barrier goes up.
    GameObject* canvas = panel->transform()->parent() ? panel->transform()->parent()->gameObject() : panel;
    // Placed beside the panel rather than inside it, so hiding the panel leaves the note visible;
    // a panel without a parent has to hold it itself.
    RectTransform* note = b.ui.At("TollPaidNote", canvas, {0.5f, 0.5f}, {0, 140}, {460, 100});
    b.ui.Paint(note->gameObject(), Color(0.05f, 0.06f, 0.04f, 0.8f), MenuArt::Plate());
    Text* text = b.ui.LabelAt("Text", note->gameObject(), {0.5f, 0.5f}, {0, 0}, {440, 80}, TollBoothBarrier::paidText, 44,
                              MenuArt::gold);
    note->gameObject()->SetActive(false);
    if (gm.toolPayAnimation) {
        if (auto* barrier = gm.toolPayAnimation->GetComponent<TollBoothBarrier>()) {
            barrier->note = note->gameObject();
            barrier->noteText = text;
        }
    }
}

}  // namespace fc
