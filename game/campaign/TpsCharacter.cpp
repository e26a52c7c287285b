/*
 * Sorts what the soldier touches by tag and answers with timed routines. Hits pass through
 * ObstacleHit into ObstacleDely, where `collisionHealthCounter` refuses further hits for a second;
 * clues pass through FindClue into the `reveals` queue, which one ShowCodeDely at a time empties.
 * DrillOver joins his own failure with the manager's decision and holds back the respawn and
 * finish volumes. Switching him off ends his routines, so OnDisable resets the flags they would
 * have cleared, and OnEnable takes up the queue again.
 */
#include "game/campaign/TpsCharacter.h"

#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/GameManager.h"
#include "game/common/ObjectLists.h"
#include "kits/character/StarterController.h"
#include "kits/character/ThirdPersonController.h"
#include "kits/hudnav/HudNavigationElement.h"
#include "kits/minimap/MiniMapItem.h"

#include <algorithm>

namespace fc {
namespace {

// The drill's markers: the fifth hit is the last.
constexpr int lastHit = 4;
// The jumping drill's timeline goes on from here to the crawling drill.
constexpr double crawlingDrillTime = 71.0;

// An unset reference is skipped, so a scene lacking one panel still runs the rest of a routine.
void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

template <typename T>
void Enable(const Ref<T>& behaviour, bool on) {
    if (behaviour) behaviour->SetEnabled(on);
}

}  // namespace

TpsCharacter::TpsCharacter() {
    RegisterMethod("toogleController", &TpsCharacter::toogleController);
}

void TpsCharacter::OnEnable() {
    // Switched off mid-reveal (a cutscene took him), the clue found still shows its digit.
    if (!reveals.empty()) StartReveals();
}

void TpsCharacter::OnDisable() {
    // His routines ended with him: what they had put up comes down, and a hit
    // half processed is done.
    AnimationsHandler* drill = animationsHandler.get();
    if (collisionHealthCounter != 0 && drill) SetActive(drill->redPanel, false);
    // The flag tells whether the ring and the panel were put up by a respawn cut short; otherwise
    // they are left alone.
    if (respawning) {
        SetActive(respawnRing, false);
        if (drill) SetActive(drill->stayInLinePanel, false);
    }
    // The queue is kept and only the mark of a running routine goes; left set, it would make
    // StartReveals refuse to resume.
    revealing = false;
    respawning = false;
    // With its routine gone nothing else would reset this, and later hits would be refused. The
    // markers already lost stay lost.
    collisionHealthCounter = 0;
}

// ---- drills ----

bool TpsCharacter::DrillOver() const { return failed || (Gm && Gm->levelDecided()); }

void TpsCharacter::EnableCanvas(bool on) const {
    if (Gm) Enable(Gm->tpsCharacterThings.tpsCanvas, on);
}

void TpsCharacter::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.collider ? collision.collider->gameObject() : collision.gameObject;
    if (other) ObstacleHit(*other);
}

// The drill soldier's controller meets the hurdle in its sweep, every move
// while he pushes against it: only the first move of a contact is a hit, as a
// body's contact counts once on entering.
void TpsCharacter::OnControllerColliderHit(const ControllerColliderHit& hit) {
    if (hit.collider == nullptr) return;
    GameObject* other = hit.collider->gameObject();
    if (!other->CompareTag("Obstacle")) return;
    // Moves against one hurdle in frames 100, 101 and 102 make one contact, counted at 100. The
    // next touch at 104 is a new one, since 102 is less than 103. A contact begun while an earlier
    // hit is processed is refused and does not count later either.
    const bool touching = other == obstacleTouched.get() && lastTouchFrame >= Time::frameCount - 1;
    obstacleTouched = other;
    // Renewed on each reported move, counted or not, so a long push remains one contact.
    lastTouchFrame = Time::frameCount;
    if (!touching) ObstacleHit(*other);
}

void TpsCharacter::ObstacleHit(GameObject& obstacle) {
    // OnCollisionEnter passes on whatever was struck, so the tag has to be tested here as well.
    if (!obstacle.CompareTag("Obstacle") || collisionHealthCounter != 0 || failed) return;
    if (!isActiveAndEnabled()) return;
    StartCoroutine("ObstacleDely", ObstacleDely());
}

Routine TpsCharacter::ObstacleDely() {
    AnimationsHandler* drill = animationsHandler.get();
    collisionHealthCounter = 1;
    if (drill) SetActive(drill->redPanel, true);
    // The counter holds the hits before this one: the first four arrive with 0 to 3, the fifth
    // with 4 and fails the level.
    if (healthCounter >= lastHit) {
        healthCounter = lastHit;
        // Comes before FailFn, so `failed` is already set when the manager reacts.
        StopDrillControls();
        if (Gm) Gm->FailFn();
    }
    if (drill) {
        // Tested with this hit's index: a list of three markers is reported at the fourth hit, and
        // only once.
        if (!ObjectLists::InRange(drill->healthImages, healthCounter) && !loggedMarkers) {
            loggedMarkers = true;
            Log::Warning("TpsCharacter: the drill has " + std::to_string(drill->healthImages.size()) +
                         " health markers, not 5; the missing ones are skipped");
        }
        // The third hit arrives with 2 and hides markers 0, 1 and 2; hiding the earlier ones again
        // does no harm.
        for (int i = 0; i <= healthCounter; ++i) {
            if (GameObject* marker = ObjectLists::At(drill->healthImages, i)) marker->SetActive(false);
        }
    }
    // Counted at once: a hit whose routine is cut short (the soldier switched
    // off) still cost its marker.
    healthCounter = std::min(healthCounter + 1, lastHit + 1);
    co_await GetWaitDelay::GetWait(1.0f);
    collisionHealthCounter = 0;
    co_await GetWaitDelay::GetWait(0.5f);
    if (drill) SetActive(drill->redPanel, false);
}

// A failed level has no drill left: the soldier stands, the HUD goes.
void TpsCharacter::StopDrillControls() {
    // Nothing in the class clears this again: from here on hits are refused and a respawn still
    // running leaves the canvas off.
    failed = true;
    EnableCanvas(false);
    // He may carry either controller, so both are looked up and a missing one is passed over.
    if (auto* starter = GetComponent<StarterController>()) starter->SetEnabled(false);
    if (auto* kit = GetComponent<ThirdPersonController>()) kit->SetEnabled(false);
    if (AnimationsHandler* drill = animationsHandler.get()) {
        Enable(drill->thirdPersonController, false);
        // Nor can the training be skipped into the drive.
        SetActive(drill->tutorialSkipButton, false);
    }
}

void TpsCharacter::PlaceAtStart(const Transform& start) {
    if (auto* starter = GetComponent<StarterController>()) {
        starter->Warp(start.position(), start.rotation());
        return;
    }
    GameManager::PlaceAtRest(*gameObject(), start);
}

Routine TpsCharacter::RespawnDely() {
    AnimationsHandler* drill = animationsHandler.get();
    // Lets OnDisable know that the ring and the panel are this routine's to take down.
    respawning = true;
    SetActive(respawnRing, true);
    EnableCanvas(false);
    co_await GetWaitDelay::GetWait(0.5f);
    if (drill) {
        SetActive(drill->stayInLinePanel, true);
        SetActive(drill->respawnParticles, true);
        // The counter is 1 in the jumping drill and FinishDely sets 2 on leaving it; any value but
        // 1 sends him to the crawling start.
        const Ref<Transform>& start = drill->counter == 1 ? drill->jumpingStartPos : drill->crawlingStartPos;
        if (start) PlaceAtStart(*start);
    }
    co_await GetWaitDelay::GetWait(1.0f);
    SetActive(respawnRing, false);
    co_await GetWaitDelay::GetWait(0.5f);
    // The level can be decided during the two seconds of waits, and then the canvas must stay
    // hidden.
    if (!DrillOver()) EnableCanvas(true);
    if (drill) SetActive(drill->stayInLinePanel, false);
    respawning = false;
}

// The volume is taken by value so that the coroutine holds its own reference; the caller's
// temporary does not outlive the call.
Routine TpsCharacter::FinishDely(Ref<GameObject> volume) {
    SetActive(volume, false);
    EnableCanvas(false);
    AnimationsHandler* drill = animationsHandler.get();
    if (!drill) co_return;
    // Only the jumping drill leads on to another; any other finish ends the animation at once,
    // with no black panel.
    if (drill->counter != 1) {
        drill->AnimationEndFn();
        co_return;
    }
    // Set before the waits, so a respawn that places him during the change already uses the
    // crawling start.
    drill->counter = 2;
    PlayableDirector* intro = drill->lvl1AnimationFolder.get();
    if (intro) intro->initialTime = crawlingDrillTime;
    co_await GetWaitDelay::GetWait(0.5f);
    SetActive(drill->blackPanel, true);
    co_await GetWaitDelay::GetWait(1.3f);
    if (DrillOver()) co_return;
    SetActive(drill->blackPanel, false);
    // Paused at the jumping drill's signal: from 71 s on, where Play resumes.
    if (intro) {
        intro->SetTime(crawlingDrillTime);
        intro->Play();
    }
    // Left to the end: should this be the soldier running the routine, switching him off ends it.
    SetActive(drill->tpsCharacterMain, false);
}

// ---- volumes ----

void TpsCharacter::OnTriggerEnter(Collider& other) {
    GameObject& volume = *other.gameObject();
    if (volume.CompareTag("RespawnOnTrack")) {
        if (!DrillOver()) StartCoroutine("RespawnDely", RespawnDely());
    } else if (volume.CompareTag("Finish")) {
        if (!DrillOver()) StartCoroutine("FinishDely", FinishDely(Ref<GameObject>(&volume)));
    } else if (volume.CompareTag("Investigate")) {
        if (Gm) SetActive(Gm->lvl4InvestigateBton, true);
    } else if (volume.CompareTag("BankDoor")) {
        if (auto* door = volume.GetComponent<Animator>()) door->SetBool("Open", true);
    } else if (volume.CompareTag("ContinueInvestigate")) {
        ContinueInvestigate(volume);
    } else if (volume.CompareTag("ShowCode")) {
        FindClue(volume);
    }
}

// Only the volumes that act while he stands in them are undone here; the others act on entry
// alone.
void TpsCharacter::OnTriggerExit(Collider& other) {
    GameObject& volume = *other.gameObject();
    if (volume.CompareTag("Investigate")) {
        if (Gm) SetActive(Gm->lvl4InvestigateBton, false);
    } else if (volume.CompareTag("BankDoor")) {
        if (auto* door = volume.GetComponent<Animator>()) door->SetBool("Open", false);
    }
}

void TpsCharacter::toogleController(bool value) {
    if (!Gm) return;
    TpsCharacterThings& t = Gm->tpsCharacterThings;
    Enable(t.tpsCameraAudioSource, value);
    Enable(t.tpsCamera, value);
    Enable(t.tpsCanvas, value);
}

void TpsCharacter::ContinueInvestigate(GameObject& volume) {
    if (!Gm) return;
    GameManager& gm = *Gm;
    SetActive(gm.lvl4FootStep3, false);
    SetActive(gm.lvl4ShowCodeImage, false);
    if (auto* item = volume.GetComponent<MiniMapItem>()) item->SetEnabled(false);
    // Without its collider the volume cannot start the hand-over a second time, though its object
    // stays active.
    if (auto* box = volume.GetComponent<BoxCollider>()) box->SetEnabled(false);
    SetActive(gm.lvl4ContinueInvestigateFolder, true);
    if (auto* marker = volume.GetComponent<HudNavigationElement>()) marker->SetEnabled(false);
    TpsCharacterThings& t = gm.tpsCharacterThings;
    Enable(t.tpsCanvas, false);
    Enable(t.tpsCamera, false);
    Enable(t.tpsCameraAudioSource, false);
    SetActive(gm.lvl4GoToFriendPanel, false);
    gameObject()->SetActive(false);  // last: his own callbacks end here
}

// ---- the clues ----

void TpsCharacter::ChangeItemIcons(bool visible) const {
    // The level controller's bank operation; a scene without the bank story has none.
    if (Gm && Gm->HasMethod("ChangeItemIcons")) Gm->CallMethod("ChangeItemIcons", visible);
}

void TpsCharacter::FindClue(GameObject& volume) {
    // Found once: the collider goes at once, the digit is this find's.
    if (auto* box = volume.GetComponent<BoxCollider>()) box->SetEnabled(false);
    Reveal reveal;
    reveal.volume = &volume;
    if (bombCode.empty()) {
        Log::Error("TpsCharacter: no bomb code is configured; the clue '" + volume.name() + "' shows '?'");
    } else {
        // With the code "4719" the first clue gets '4' and the fourth '9'; the count then wraps to
        // 0 and a fifth would get '4' again. The digit is fixed at the find, so waiting in the
        // queue cannot change it.
        reveal.digit = bombCode[static_cast<std::size_t>(showCodeCount) % bombCode.size()];
    }
    // The empty code is tested again because a remainder by zero is undefined.
    showCodeCount = bombCode.empty() ? 0 : (showCodeCount + 1) % static_cast<int>(bombCode.size());
    // Queued before the start is tried: a routine already running finds the entry in its loop,
    // otherwise a new one begins with it.
    reveals.push_back(reveal);
    StartReveals();
}

void TpsCharacter::StartReveals() {
    // A clue found while he is inactive just waits in the queue until OnEnable.
    if (revealing || !isActiveAndEnabled()) return;
    revealing = true;
    StartCoroutine("ShowCodeDely", ShowCodeDely());
}

// One clue after another, each for its whole showing.
Routine TpsCharacter::ShowCodeDely() {
    while (!reveals.empty()) {
        // The entry stays at the front until its showing is over, so pendingReveals counts it and
        // an interrupted showing starts again from the beginning.
        const Reveal reveal = reveals.front();
        GameObject* volume = reveal.volume.get();
        // The clue is the volume's first child; a volume without children still shows its digit.
        GameObject* clue = volume && volume->transform()->childCount() > 0
                               ? volume->transform()->GetChild(0)->gameObject()
                               : nullptr;
        GameManager* gm = Gm.get();
        // Counted from here, the digit appears at 0.5 s, his own view returns at 2 s, the item
        // icons at 2.5 s and the digit goes at 4 s. Three clues found together therefore take 12
        // s.
        toogleController(false);
        ChangeItemIcons(false);
        if (gm && gm->lvl4GoToFriendPanel && gm->lvl4GoToFriendPanel->activeSelf()) {
            gm->lvl4GoToFriendPanel->SetActive(false);
        }
        if (gm) SetActive(gm->lvl4CameraCodeShowEffect, true);
        if (clue) clue->SetActive(true);
        co_await GetWaitDelay::GetWait(0.5f);
        if (gm) {
            SetActive(gm->lvl4ShowCodeImage, true);
            if (gm->showCodeText) gm->showCodeText->SetText(std::string(1, reveal.digit));
            SetActive(gm->lvl4CameraCodeShowEffect, false);
        }
        co_await GetWaitDelay::GetWait(1.5f);
        toogleController(true);
        if (clue) clue->SetActive(false);
        co_await GetWaitDelay::GetWait(0.5f);
        ChangeItemIcons(true);
        // Not done at the find, because the clue hangs beneath the volume and would have vanished
        // with it.
        if (volume) volume->SetActive(false);
        co_await GetWaitDelay::GetWait(1.5f);
        if (gm) SetActive(gm->lvl4ShowCodeImage, false);
        reveals.pop_front();
    }
    // No wait lies between the last test of the queue and this line, so no clue can arrive in
    // between and be left without a routine.
    revealing = false;
}

}  // namespace fc
