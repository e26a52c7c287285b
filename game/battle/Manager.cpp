/*
 * Runs one battle from scene load to the way out: it picks the level, places the soldier, opens
 * the waves in turn, counts kills and shows the end panels. HandleEnemyDeath drives it, since
 * enough kills start the change to the next wave or, after the last, the victory. The field
 * decided settles the result once, so a late kill or death cannot overturn it; levelActive gates
 * the counting and waveLocked prevents a second wave change. The slow parts are coroutines whose
 * waits set the order of panels, rewards and ads.
 */
#include "game/battle/Manager.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/GetWaitDelay.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Format.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobAdManager.h"
#include "game/ads/CallAds.h"
#include "game/battle/FirstPersonController.h"
#include "game/battle/Health.h"
#include "game/battle/MissileManager.h"
#include "game/common/Cash.h"
#include "game/common/ObjectLists.h"
#include "game/common/SaveKeys.h"
#include "game/shell/BattleProgress.h"
#include "game/shell/LevelSelectionWorldWar.h"

#include <climits>
#include <string>

namespace fc {
namespace {

void SetActive(const Ref<GameObject>& go, bool active) {
    if (go) go->SetActive(active);
}

GameObject* PanelAt(const std::vector<Ref<GameObject>>& panels, int index) { return ObjectLists::At(panels, index); }

void SetPanel(const std::vector<Ref<GameObject>>& panels, int index, bool active) {
    if (GameObject* panel = PanelAt(panels, index)) panel->SetActive(active);
}

}  // namespace

Manager::Manager() {
    RegisterMethod("StartLevel", &Manager::StartLevel);
    RegisterMethod("HandleEnemyDeath", &Manager::HandleEnemyDeath);
    RegisterMethod("NotifyEnemyDeath", &Manager::NotifyEnemyDeath);
    RegisterMethod("FailFn", &Manager::FailFn);
    RegisterMethod("PauseFn", &Manager::PauseFn);
    RegisterMethod("ResumeFn", &Manager::ResumeFn);
    RegisterMethod("NextFn", &Manager::NextFn);
    RegisterMethod("RestartFn", &Manager::RestartFn);
    RegisterMethod("HomeFn", &Manager::HomeFn);
    RegisterMethod("ChangeMusicValue", [this] { ChangeMusicValue(); });
    RegisterMethod("ChangeSoundValue", [this] { ChangeSoundValue(); });
}

const LevelData* Manager::Level(int index) const {
    // Level numbers come from outside the scene, so one out of range gives null and the callers
    // then start or count nothing.
    if (index < 0 || index >= static_cast<int>(levelDetails.size())) return nullptr;
    return &levelDetails[static_cast<std::size_t>(index)];
}

int Manager::waveCount() const {
    const LevelData* level = Level(levelNo);
    return level ? static_cast<int>(level->enemiesWaveWise.size()) : 0;
}

// Takes a number counted from 1, while currentWaveIndex counts from 0: index 1 becomes "Wave 02".
std::string Manager::WaveTitle(int waveNumber) { return Format("Wave 0{0}", waveNumber); }

// ---- creation ----

void Manager::Awake() {
    if (!Instance) {
        Instance = this;
    } else if (Instance != this) {
        Log::Warning("Manager: a second battle manager on '" + gameObject()->name() + "' is removed");
        Object::Destroy(gameObject());
    }
    levelNo = LevelSelectionWorldWar::LevelNo;
    SetActive(UI, levelNo != 0);
    SetActive(fpsFolder, levelNo != 0);
    SetActive(startCutSceneFolder, levelNo == 0);
    if (controller && controller->missileManager) controller->missileManager->gameObject()->SetActive(levelNo > 1);
    if (groundNavmeshSurface) {
        const bool walkable = levelNo != levelWithoutNavigation;
        groundNavmeshSurface->gameObject()->SetActive(walkable);
        if (walkable) groundNavmeshSurface->AddData();
    }
    if (controller && controller->health) {
        Ref<Manager> self = this;
        controller->health->onDeath.AddListener([self] {
            if (self) self->OnSoldierDown();
        });
    }
    if (const LevelData* level = Level(levelNo)) {
        ShowWaveCounter();
        PlacePlayer(*level);
        // Level 0 shows its cutscene first and is not started here; a later call of StartLevel
        // swaps the cutscene for the battle.
        if (levelNo != 0) StartLevel(levelNo);
    } else {
        Log::Warning("Manager: no battle level " + std::to_string(levelNo) + " among the " +
                     std::to_string(levelDetails.size()) + " of this scene; nothing starts");
    }
    ApplySettingsAtStart(false);
    HideBottomLeftBanner();
}

void Manager::OnDestroy() {
    // Only the registered manager clears the pointer, so removing a duplicate leaves the live one
    // reachable.
    if (Instance == this) Instance = nullptr;
}

void Manager::ShowWaveCounter() {
    if (waveUIText) waveUIText->SetText(Format("{0}/{1}", currentWaveIndex + 1, waveCount()));
}

void Manager::PlacePlayer(const LevelData& level) {
    if (!controller || !level.startPos) return;
    Transform* soldier = controller->transform();
    soldier->SetLocalPositionAndRotation(level.startPos->localPosition(), level.startPos->localRotation());
    if (auto* body = controller->GetComponent<Rigidbody>()) {
        // The transform takes the marker's local pose and the body its world pose, so the two
        // agree only while marker and soldier have parents with matching frames.
        body->SetIsKinematic(true);
        body->SetPosition(level.startPos->position());
        body->SetRotation(level.startPos->rotation());
    }
}

// ---- the level ----

void Manager::StartLevel(int levelIndex) {
    const LevelData* level = Level(levelIndex);
    if (!level) return;
    levelNo = levelIndex;
    currentKillsCount = 0;
    currentWaveIndex = 0;
    waveLocked = false;
    levelActive = true;
    SetActive(UI, true);
    SetActive(fpsFolder, true);
    SetActive(directionalLight, true);
    SetActive(startCutSceneFolder, false);
    SetActive(level->levelFolder, true);
    if (!level->enemiesWaveWise.empty()) {
        // All waves go off before the first comes on, so enemies left active in the scene for
        // later waves do not join in early.
        ObjectLists::SetAllActive(level->enemiesWaveWise, false);
        SetActive(level->enemiesWaveWise.front(), true);
    }
    ShowRemaining(*level);
    StartVehicles(*level);
    ObjectLists::SetAllActive(panels, false);
}

// A new wave shows its whole target, rather than the last wave's 0 until
// the first kill.
void Manager::ShowRemaining(const LevelData& level) {
    const std::size_t wave = static_cast<std::size_t>(currentWaveIndex);
    // A wave without a kill target leaves the text as it was.
    if (!enemiesRemainingText || wave >= level.maxKillsWaveWise.size()) return;
    enemiesRemainingText->SetText(std::to_string(level.maxKillsWaveWise[wave] - currentKillsCount));
}

void Manager::StopVehicles() {
    if (vehicleCoroutine.IsRunning()) StopCoroutine(vehicleCoroutine);
}

void Manager::StartVehicles(const LevelData& level) {
    // A schedule still waiting belongs to an earlier start; left running, it would switch on its
    // vehicles alongside the new ones.
    StopVehicles();
    vehicleCoroutine = StartCoroutine("EnableVehiclesSequence", EnableVehiclesSequence(level));
}

Routine Manager::EnableVehiclesSequence(const LevelData& level) {
    // Read once at the start, so the schedule stays with its wave even if currentWaveIndex moves
    // on during the waits. The level is held by reference across those waits too, so levelDetails
    // must not be resized meanwhile.
    const int wave = currentWaveIndex;
    if (wave < 0 || wave >= static_cast<int>(level.vehiclesPerWave.size())) co_return;
    const VehicleWave& schedule = level.vehiclesPerWave[static_cast<std::size_t>(wave)];
    for (std::size_t i = 0; i < schedule.vehicles.size(); ++i) {
        // Each time is a wait after the vehicle before it, not after the wave's start: {2, 3}
        // switches them on at 2 and 5 seconds. A missing or zero time adds no wait.
        if (i < schedule.enableTimes.size() && schedule.enableTimes[i] > 0.0f) {
            co_await GetWaitDelay::GetWait(schedule.enableTimes[i]);
        }
        SetActive(schedule.vehicles[i], true);
    }
}

void Manager::HandleEnemyDeath() {
    if (!levelActive) return;
    const LevelData* level = Level(levelNo);
    if (!level) return;
    const int waves = static_cast<int>(level->enemiesWaveWise.size());
    // A level that lists no waves comes here with index 0, so its first kill wins.
    if (currentWaveIndex >= waves) {
        StartVictory();
        return;
    }
    const std::size_t wave = static_cast<std::size_t>(currentWaveIndex);
    const bool hasTarget = wave < level->maxKillsWaveWise.size();
    // Without a target the limit is out of reach, so kills alone do not end such a wave.
    const int target = hasTarget ? level->maxKillsWaveWise[wave] : INT_MAX;
    currentKillsCount += 1;
    if (hasTarget && enemiesRemainingText) enemiesRemainingText->SetText(std::to_string(target - currentKillsCount));
    // With a target of 10, the tenth kill takes the lock. Kills during the change are still
    // counted but start nothing more, and TransitionToNextWave clears the count.
    if (waveLocked || currentKillsCount < target) return;
    waveLocked = true;
    // With 3 waves, indexes 0 and 1 lead to another wave and index 2 to the victory.
    if (currentWaveIndex < waves - 1) {
        StartCoroutine("TransitionToNextWave", TransitionToNextWave(*level));
    } else {
        StartVictory();
    }
}

void Manager::GiveWaveBonus() {
    if (!controller) return;
    // The kit and the missile belong together: one store commit.
    PlayerPrefs::Transaction tx;
    if (controller->health) controller->health->AddReviveKit(1);
    if (controller->missileManager) controller->missileManager->AddMissiles(1);
}

Routine Manager::TransitionToNextWave(const LevelData& level) {
    co_await GetWaitDelay::GetWait(2.0f);
    ObjectLists::SetAllActive(level.enemiesWaveWise, false);
    // Lock, count and index change with no wait between them, so a kill falls wholly to the old
    // wave or wholly to the new one.
    waveLocked = false;
    currentKillsCount = 0;
    currentWaveIndex += 1;
    const int waves = static_cast<int>(level.enemiesWaveWise.size());
    if (currentWaveIndex >= waves) {
        StartVictory();
        co_return;
    }
    SetActive(wavePanel, true);
    if (waveText) waveText->SetText(WaveTitle(currentWaveIndex + 1));
    co_await GetWaitDelay::GetWait(2.0f);
    ShowWaveCounter();
    SetActive(level.enemiesWaveWise[static_cast<std::size_t>(currentWaveIndex)], true);
    ShowRemaining(level);
    co_await GetWaitDelay::GetWait(0.5f);
    StopVehicles();
    SetActive(healthIncAfterWaveText, true);
    SetActive(missileIncAfterWaveText, true);
    GiveWaveBonus();
    StartVehicles(level);
    SetActive(wavePanel, false);
    co_await GetWaitDelay::GetWait(1.5f);
    SetActive(healthIncAfterWaveText, false);
    SetActive(missileIncAfterWaveText, false);
}

// ---- victory ----

void Manager::StartVictory() {
    // The first result stands: after the soldier's fall, or a victory already under way, this does
    // nothing.
    if (decided != Outcome::Undecided) return;
    decided = Outcome::Victory;
    // The level is won: nothing may kill the soldier on the way out.
    if (controller && controller->health) controller->health->acceptsDamage = false;
    StartCoroutine("HandleCompleteFunction", HandleCompleteFunction());
}

Routine Manager::HandleCompleteFunction() {
    co_await GetWaitDelay::GetWait(1.5f);
    SetActive(blackPanel, true);
    co_await GetWaitDelay::GetWait(1.5f);
    SetActive(blackPanel, false);
    const LevelData* level = Level(levelNo);
    if (level && level->rewardAfterLevel) {
        SetActive(UI, false);
        SetActive(fpsFolder, false);
        SetActive(directionalLight, false);
        SetActive(rewardCanvas, true);
        co_await GetWaitDelay::GetWait(5.0f);
        // Levels 0 and 1 give no bonus here; Awake likewise switches the missile manager on only
        // above level 1.
        if (levelNo > 1) GiveWaveBonus();
        SetActive(level->rewardAfterLevel, true);
        co_await GetWaitDelay::GetWait(4.0f);
        SetActive(rewardCanvas, false);
        SetActive(level->rewardAfterLevel, false);
    }
    // Reached 3 seconds after the win, or 12 when the level has a reward (1.5 + 1.5 + 5 + 4).
    StartCoroutine("ComepleteDely", ComepleteDely());
    if (controller) controller->DisableController();
    levelActive = false;
}

Routine Manager::ComepleteDely() {
    SetActive(UI, false);
    SetActive(bgm, false);
    AudioListener::volume = 0.0f;
    SetActive(victoryPanel, true);
    {
        // The unlock and the reward are one result: both or neither.
        PlayerPrefs::Transaction tx;
        // The enclosing block ends the transaction before the coroutine waits, so it is not held
        // open across frames.
        BattleProgress::CompleteLevel();
        Cash::Add(victoryCash);
    }
    ShowRectangleBanner();
    co_await GetWaitDelay::GetWait(1.0f);
    if (CallAds::instance) CallAds::instance->Int_Ten();
    co_await GetWaitDelay::GetWait(1.0f);
    SetPanel(panels, completionPanelIndex, true);
    SetActive(victoryPanel, false);
}

// ---- failure ----

void Manager::OnSoldierDown() {
    // This only settles the result. The defeat panels wait for FailFn, which accepts the Failure
    // set here but refuses a Victory.
    if (decided != Outcome::Undecided) return;
    decided = Outcome::Failure;
    levelActive = false;  // a kill after the soldier's fall wins nothing
}

void Manager::FailFn() {
    // Repeated calls stop here, so the failure cash is paid and the panels are started once.
    if (failCount != 0) return;
    if (decided == Outcome::Victory) {
        Log::Warning("Manager: the level is already won; the failure is ignored");
        return;
    }
    decided = Outcome::Failure;
    levelActive = false;
    failCount = 1;
    StartCoroutine("FailDely", FailDely());
}

Routine Manager::FailDely() {
    SetActive(UI, false);
    SetActive(bgm, false);
    AudioListener::volume = 0.0f;
    Cash::Add(failureCash);
    SetActive(defeatPanel, true);
    ShowRectangleBanner();
    co_await GetWaitDelay::GetWait(1.0f);
    if (CallAds::instance) CallAds::instance->Int_Sevnten();
    co_await GetWaitDelay::GetWait(1.0f);
    SetPanel(panels, failurePanelIndex, true);
    SetActive(defeatPanel, false);
}

// ---- pause ----

void Manager::PauseFn() {
    SetActive(UI, false);
    SetActive(bgm, false);
    Time::timeScale = 0.0f;
    AudioListener::volume = 0.0f;
    isPaused = true;
    SetPanel(panels, pausePanelIndex, true);
    if (CallAds::instance) CallAds::instance->Int_seven();
    ShowRectangleBanner();
    // The pause placement puts the time scale back to 1 when it returns; the
    // battle stays frozen behind the panel.
    Time::timeScale = 0.0f;
}

void Manager::ResumeFn() {
    isPaused = false;
    SetActive(UI, true);
    Time::timeScale = 1.0f;
    SetPanel(panels, pausePanelIndex, false);
    // PauseFn set the listener to 0 without keeping the old volume, so it is read back from the
    // saved setting, or from volumeSeed when none is saved.
    AudioListener::volume = PlayerPrefs::GetFloat(SaveKeys::Sound, SaveKeys::volumeSeed);
    ChangeSoundValue();
    SetActive(bgm, true);
    HideBottomLeftBanner();
}

void Manager::SetMusicVolume(float volume) {
    if (!bgm) return;
    // Changes the music's own source only; overall loudness lies in AudioListener::volume, which
    // the pause and the end panels set to 0.
    if (auto* source = bgm->GetComponent<AudioSource>()) source->volume = volume;
}

// ---- leaving ----

void Manager::NextFn() { StartCoroutine("NextDely", NextDely()); }
void Manager::RestartFn() { StartCoroutine("RestartDely", RestartDely()); }
void Manager::HomeFn() { StartCoroutine("HomeDely", HomeDely()); }

Routine Manager::NextDely() {
    // PauseFn leaves the global time scale at 0. It goes back to 1 before anything else, so
    // leaving from the pause panel does not carry the freeze along.
    Time::timeScale = 1.0f;
    SetActive(loadingPanel, true);
    co_await GetWaitDelay::GetWait(1.5f);
    if (CallAds::instance) CallAds::instance->Int_five();
    co_await GetWaitDelay::GetWait(1.5f);
    HideBottomLeftBanner();
    BattleProgress::LoadNextLevel(static_cast<int>(levelDetails.size()));
}

Routine Manager::RestartDely() {
    Time::timeScale = 1.0f;
    SetActive(loadingPanel, true);
    co_await GetWaitDelay::GetWait(1.5f);
    if (CallAds::instance) CallAds::instance->Int_Eaght();
    co_await GetWaitDelay::GetWait(1.5f);
    HideBottomLeftBanner();
    // The level number is kept outside the scene's objects, so the reloaded scene's Awake reads it
    // from there again while the wave and kill counts start over.
    SceneManager::ReloadActive();
}

Routine Manager::HomeDely() {
    Time::timeScale = 1.0f;
    SetActive(loadingPanel, true);
    co_await GetWaitDelay::GetWait(1.5f);
    if (CallAds::instance) CallAds::instance->Int_six();
    co_await GetWaitDelay::GetWait(1.5f);
    // The banner is taken down just before the scene changes, as on the other two ways out.
    HideBottomLeftBanner();
    SceneManager::LoadScene("MainMenu");
}

// ---- ads ----

void Manager::HideBottomLeftBanner() {
    if (AdmobAdManager::instance) AdmobAdManager::instance->HideAdmobBottomLeftBanner();
}

// Shown on pause and on both end panels; resuming, next, restart and home each hide it again, and
// so does Awake.
void Manager::ShowRectangleBanner() {
    if (CallAds::instance) CallAds::instance->showAdMobRectangleBannerBottomLeft();
}

}  // namespace fc
