/*
 * Builds the drill soldier, hint buttons, start markers, candidates and health images by hand and
 * wires them into the handler and the game manager, so drill and bank tests need no authored
 * scene. Customise fills both the fixture's own pointers and the controllers' references, so the
 * helpers can be used only after it has run. StartDrill starts level 1, sets the handler's counter
 * and switches the canvas on. A test then hands trigger events to the soldier with Enter and
 * Leave, or runs game time with Until, and reads the result from the canvas, the markers and the
 * animators.
 */
#pragma once

#include "CampaignTestSupport.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/physics/CharacterController.h"
#include "game/campaign/TpsCharacter.h"
#include "kits/character/SoldierModel.h"
#include "kits/character/StarterController.h"
#include "kits/waypoints/WaypointFollower.h"

#include <algorithm>

namespace fc::test {

// The drill's and the bank's parts around the campaign controller of the
// compact scene: a drill soldier on a CharacterController with the starter
// controller, the drill objects of the sequencer, the bank's panels and code
// text. Level 1 is played (its intro ends at once), so only what a test does
// moves the drill.
class DrillTest : public CampaignTest {
protected:
    // Reads LevelSelection::LevelNo to choose where the intro director sits, so the level must be
    // set before this runs. On level 0 the handler's first animation folder must already exist as
    // well.
    void Customise() override {
        AnimationsHandler& h = *handler;
        GameObject* drill = Obj("DrillSoldier");
        drill->transform()->SetPosition({-40, 0.1f, 0});
        controller = drill->AddComponent<CharacterController>();
        // Centre 0.93 and height 1.9 put the capsule's ends at 0.93 - 0.95 = -0.02 and 1.88 above
        // the soldier's origin. The trigger capsule below repeats both numbers so the two cover
        // the same height.
        controller->SetHeight(1.9f);
        controller->SetCenter({0, 0.93f, 0});
        controller->SetRadius(0.25f);
        starter = drill->AddComponent<StarterController>();
        starter->moveJoystick = nullptr;
        capsule = drill->AddComponent<CapsuleCollider>();
        capsule->SetIsTrigger(true);
        capsule->SetHeight(1.9f);
        capsule->SetCenter({0, 0.93f, 0});
        h.tpsCapsuleCollider = capsule;
        model = MakeSoldier(scene(), SoldierDef{}, drill, "Model");
        starter->animator = model->GetComponent<Animator>();
        starter->model = model->transform();
        h.jumpBton = Pulsing("JumpButton");
        gm->tpsCharacterThings.proneBton = Pulsing("ProneButton");
        h.weaponSwitchBton = Obj("WeaponSwitchButton");
        // The three buttons share one name, so reach them through the handler's fields and not by
        // a search for the name.
        for (Ref<GameObject>* o : {&h.skipBton, &h.fastFarwardBton, &h.tutorialSkipButton}) *o = Obj("Button");
        h.traningProbs = Obj("TrainingProps", nullptr, false);
        h.triggerJumping = Obj("JumpingVolumes", nullptr, false);
        h.triggerCrawling = Obj("CrawlingVolumes", nullptr, false);
        h.jumpOverObstacleInstruction = Obj("JumpInstruction", nullptr, false);
        h.crawlingInstruction = Obj("CrawlInstruction", nullptr, false);
        for (int i = 0; i < 3; ++i) {
            GameObject* candidate = MakeSoldier(scene(), SoldierDef{}, nullptr, "Candidate" + std::to_string(i));
            // The candidates stand at x 0, 2 and 4 on z 40, and each gets a single waypoint
            // straight ahead at z 60.
            candidate->transform()->SetPosition({static_cast<float>(i) * 2.0f, 0, 40});
            auto* follower = candidate->AddComponent<WaypointFollower>();
            follower->points = {Marker("P" + std::to_string(i), {static_cast<float>(i) * 2.0f, 0, 60})};
            follower->loop = true;
            // Switched off so that the candidates keep their places until something enables the
            // follower.
            follower->SetEnabled(false);
            h.Lvl1ArmyCandidates.emplace_back(candidate);
        }
        soldier = drill->AddComponent<TpsCharacter>();
        soldier->Gm = gm;
        soldier->animationsHandler = handler;
        soldier->respawnRing = Obj("RespawnRing", drill, false);
        // These three references lead to the same drill object, so a move made through one of them
        // shows in the others.
        h.thirdPersonController = starter;
        h.characterController = controller;
        h.tpsCharacterForCutScene = drill->transform();
        h.redPanel = Obj("RedPanel", nullptr, false);
        h.stayInLinePanel = Obj("StayInLine", nullptr, false);
        h.respawnParticles = Obj("RespawnParticles", nullptr, false);
        h.tpsCharacterMain = Obj("DrillControls");
        // The jumping start is the spot where the soldier was placed above, while the crawling
        // start lies 10 units further along x.
        h.jumpingStartPos = Marker("JumpingStart", {-40, 0.1f, 0});
        h.crawlingStartPos = Marker("CrawlingStart", {-30, 0.1f, 0}, 90);
        GameObject* markers = gm->tpsCharacterThings.healthImagesFolder.get();
        // MarkersShown counts over this list, so its result runs from 0 to 5.
        for (int i = 0; i < 5; ++i) h.healthImages.emplace_back(Obj("Health" + std::to_string(i), markers));
        // Level 0's intro plays from its cutscene folder; the other levels' tests drive it by hand.
        GameObject* introObject = LevelSelection::LevelNo == 0 ? h.animationFolders[0].get() : Obj("Intro");
        intro = introObject->AddComponent<PlayableDirector>();
        // Without this the director would start by itself as soon as its object is active. The
        // timeline gets no tracks here, only a length of 80 seconds, so it serves for timing
        // alone.
        intro->playOnAwake = false;
        auto timeline = TimelineAsset::Create("Intro");
        timeline->SetDuration(80.0);
        intro->SetPlayableAsset(timeline);
        h.lvl1AnimationFolder = intro;

        gm->lvl4InvestigateBton = Obj("InvestigateButton", nullptr, false);
        gm->lvl4ShowCodeImage = Obj("ShowCodeImage", nullptr, false);
        // The label hangs under the code image, which therefore has to be created first.
        gm->showCodeText = HudLayout::Label(scene(), "CodeText", gm->lvl4ShowCodeImage.get(), "", 30, Color::white);
        gm->lvl4CameraCodeShowEffect = Obj("CodeShowEffect", nullptr, false);
        gm->lvl4GoToFriendPanel = Obj("GoToFriend", nullptr, true);
        gm->lvl4ContinueInvestigateFolder = Obj("ContinueInvestigate", nullptr, false);
        gm->lvl4FootStep3 = Obj("FootStep3");
    }

    // A HUD button whose animator pulses it (the hint).
    GameObject* Pulsing(std::string_view name) {
        GameObject* button = Obj(name);
        // The pulse's track finds its target by the name "Face", so the child must keep exactly
        // this name.
        Obj("Face", button);
        // The first and last keys hold the same scale, so a repeat joins without a jump; the peak
        // between them is 1.25.
        auto pulse = AnimatorController::Create("Pulse");
        pulse->AddState("Pulse", 0.8f, true)
            .Track("Face", PoseProperty::LocalScale, KeyInterpolation::Smooth)
            .Key(0.0f, {1, 1, 1})
            .Key(0.5f, {1.25f, 1.25f, 1.25f})
            .Key(1.0f, {1, 1, 1});
        auto* a = button->AddComponent<Animator>();
        a->SetRuntimeAnimatorController(pulse);
        // The hint starts off, and the animator's enabled flag tells whether it is on.
        a->SetEnabled(false);
        return button;
    }
    Animator* Legs() const { return starter->animator.get(); }

    // The scene's start; the drill soldier then stands ready (on a level
    // without the boot camp's intro the sequencer switches him off).
    void Start(int level) {
        // The call must stay qualified, because a plain Start(level) would call this method again
        // without end. This declaration also hides the base's Start that takes a tier.
        CampaignTest::Start(level);
        starter->gameObject()->SetActive(true);
    }

    // The counter is set after Start, so it replaces whatever the scene's start-up left in it.
    void StartDrill(int counter) {
        Start(1);
        handler->counter = counter;
        Enable(true);
    }
    void Enable(bool canvas) { gm->tpsCharacterThings.tpsCanvas->SetEnabled(canvas); }
    bool CanvasOn() const { return gm->tpsCharacterThings.tpsCanvas->enabled(); }
    int MarkersShown() const {
        // Uses each marker's own active flag, so a marker counts even while its parent folder is
        // hidden.
        return static_cast<int>(std::count_if(handler->healthImages.begin(), handler->healthImages.end(),
                                              [](const Ref<GameObject>& m) { return m->activeSelf(); }));
    }
    // The volume's place does not matter to Enter and Leave, because they pass its collider on
    // directly.
    GameObject* Volume(std::string_view name, std::string_view tag) {
        GameObject* v = Obj(name);
        v->SetTag(tag);
        auto* box = v->AddComponent<BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({2, 2, 2});
        return v;
    }
    // Calls the soldier's handler at once, with no physics step in between. The volume must have a
    // BoxCollider, since the result of the lookup is dereferenced.
    void Enter(GameObject* volume) { soldier->OnTriggerEnter(*volume->GetComponent<BoxCollider>()); }
    void Leave(GameObject* volume) { soldier->OnTriggerExit(*volume->GetComponent<BoxCollider>()); }
    // Runs frames until `seconds` after `from` (game time).
    void Until(double from, double seconds) {
        while (static_cast<double>(Time::time) < from + seconds - 1e-6) Frames(1);
    }

    // The scene owns these objects; the pointers are null until Customise has run and must not be
    // used once the scene is gone.
    CharacterController* controller = nullptr;
    CapsuleCollider* capsule = nullptr;
    StarterController* starter = nullptr;
    GameObject* model = nullptr;
    TpsCharacter* soldier = nullptr;
    PlayableDirector* intro = nullptr;
};

}  // namespace fc::test
