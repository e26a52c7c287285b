#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/common/SettingsControls.h"

#include <string_view>
#include <vector>

namespace fc {

class FirstPersonController;
class GameObject;
class NavMeshSurface;
class Text;
class Transform;

// The vehicles (or helicopters) of one wave, switched on one after another:
// enableTimes[i] is the wait before vehicles[i], counted from the previous
// one; a missing entry, or one of 0 or less, means no wait.
struct VehicleWave {
    std::vector<Ref<GameObject>> vehicles;
    std::vector<float> enableTimes;
};

// One battle level: where the soldier stands, its scenery, one enemy group
// and kill target per wave, the vehicles of each wave and the reward shown
// after the last one.
struct LevelData {
    Ref<Transform> startPos;
    Ref<GameObject> levelFolder;       // may be empty
    Ref<GameObject> rewardAfterLevel;  // may be empty: no reward display
    std::vector<Ref<GameObject>> enemiesWaveWise;  // its length is the number of waves
    std::vector<VehicleWave> vehiclesPerWave;
    std::vector<int> maxKillsWaveWise;
};

// The level controller of the battle scene. It reads the level chosen in the
// menu, places the soldier, runs the level's waves (kills counted against
// each wave's target, a notice and a kit-and-missile bonus between waves,
// the vehicles of each wave on their schedule), then plays the victory
// sequence, pays and stores the completion; or, when the soldier falls, the
// failure. It owns pause, resume, next, restart and home, and the pause
// panel's music and sound sliders. Exactly one outcome per level: once the
// last target is reached the soldier takes no more damage and failure is
// refused; once the soldier is down kills no longer count.
class Manager : public Behaviour, public SettingsControls {
public:
    static inline Manager* Instance = nullptr;

    static constexpr int victoryCash = 500;
    static constexpr int failureCash = -300;
    // panels by index
    static constexpr int failurePanelIndex = 0;
    static constexpr int pausePanelIndex = 1;
    static constexpr int completionPanelIndex = 2;
    // The level fought without a navigation surface: its enemies walk straight in.
    static constexpr int levelWithoutNavigation = 3;

    // ---- scene-configured (the sliders and their texts come from SettingsControls) ----
    Ref<NavMeshSurface> groundNavmeshSurface;
    Ref<FirstPersonController> controller;
    Ref<GameObject> startCutSceneFolder;
    Ref<GameObject> blackPanel;
    Ref<GameObject> rewardCanvas;
    Ref<GameObject> victoryPanel;
    Ref<GameObject> defeatPanel;
    Ref<GameObject> fpsFolder;
    Ref<GameObject> UI;
    Ref<GameObject> directionalLight;
    Ref<GameObject> wavePanel;
    Ref<GameObject> bgm;  // with an AudioSource
    Ref<GameObject> loadingPanel;
    Ref<GameObject> missileIncAfterWaveText;
    Ref<GameObject> healthIncAfterWaveText;
    std::vector<LevelData> levelDetails;
    Ref<Text> waveText;
    Ref<Text> waveUIText;
    Ref<Text> enemiesRemainingText;
    std::vector<Ref<GameObject>> panels;

    // ---- run time ----
    int levelNo = 0;
    int currentKillsCount = 0;
    int currentWaveIndex = 0;
    bool waveLocked = false;
    bool levelActive = false;
    Coroutine vehicleCoroutine;
    int failCount = 0;
    bool isPaused = false;

    enum class Outcome { Undecided, Victory, Failure };
    Outcome outcome() const { return decided; }

    Manager();

    void Awake() override;
    void OnDestroy() override;

    void StartLevel(int levelIndex);
    void HandleEnemyDeath();
    void NotifyEnemyDeath() { HandleEnemyDeath(); }
    void FailFn();
    void PauseFn();
    void ResumeFn();
    void NextFn();
    void RestartFn();
    void HomeFn();

    Routine EnableVehiclesSequence(const LevelData& level);
    Routine TransitionToNextWave(const LevelData& level);
    Routine HandleCompleteFunction();
    Routine ComepleteDely();
    Routine FailDely();
    Routine NextDely();
    Routine RestartDely();
    Routine HomeDely();

    // The level of a number, or null when the list has none.
    const LevelData* Level(int index) const;
    int waveCount() const;

    // "Wave 0{0}" with the 1-based wave: "Wave 02" (the tenth is "Wave 010").
    static std::string WaveTitle(int waveNumber);

protected:
    void SetMusicVolume(float volume) override;
    bool MasterVolumeHeld() const override { return isPaused; }

private:
    void PlacePlayer(const LevelData& level);
    void ShowWaveCounter();
    void ShowRemaining(const LevelData& level);
    void StartVehicles(const LevelData& level);
    void StopVehicles();
    void GiveWaveBonus();
    void StartVictory();
    void OnSoldierDown();
    static void HideBottomLeftBanner();
    static void ShowRectangleBanner();

    Outcome decided = Outcome::Undecided;
};

}  // namespace fc
