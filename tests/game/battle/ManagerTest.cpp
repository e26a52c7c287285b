/*
 * Plays whole battle levels in miniature and checks the manager's wave changes, counters, payouts,
 * failure, pause and scene changes. Build turns a compact description of levels into the objects
 * the manager switches on and off, and keeps the wave groups and vehicles for later checks. Tests
 * then report deaths through Kill, call the button functions directly and advance the clock,
 * looking just before and just after each expected moment. The level number, the saved preferences
 * and the manager's single instance are shared between builds, so a test that builds twice usually
 * destroys the old manager first. LeavingTest moves the building into a registered scene, so that
 * a reload creates a new manager.
 */
#include "tests/game/battle/BattleTestSupport.h"

#include "engine/core/Scene.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/common/Cash.h"
#include "game/common/SaveKeys.h"

namespace fc::test {
namespace {

// A battle scene in miniature: the manager with every object it switches, a
// soldier, and levels made of plain groups that tests fill.
class ManagerTest : public BattleTest {
protected:
    struct Level {
        // An INT_MIN entry still creates the wave's group but adds nothing to the kill targets,
        // leaving that list shorter than the list of waves. It suits the last entry: earlier on,
        // the later targets would move up by one wave.
        std::vector<int> targets;            // one wave per entry; INT_MIN: no target entry
        // A skipped time shortens the wave's time list in the same way, so it belongs at the end.
        // {2.0, 0.0, -5.0} gives three vehicles but two times.
        std::vector<std::vector<float>> vehicleTimes;  // per wave: one vehicle per entry (<-1: no time entry)
        bool reward = false;
    };

    // Builds the manager for `levels` with LevelNo = `levelNo`, inside one batch.
    void Build(const std::vector<Level>& levels, int levelNo) {
        // The static level number is set before the manager exists, so it is in place whenever the
        // manager comes to read it.
        LevelSelectionWorldWar::LevelNo = levelNo;
        ActivationBatch batch;
        soldier = MakeSoldier([&](Soldier& s) {
            s.fps->gameObject()->AddComponent<Rigidbody>();
        });
        GameObject* go = GameObject::Create("Manager");
        manager = go->AddComponent<Manager>();
        soldier.fps->manager = manager;
        Manager& m = *manager;
        m.controller = soldier.fps;
        auto obj = [](const char* name, bool active) {
            GameObject* o = GameObject::Create(name);
            o->SetActive(active);
            return o;
        };
        m.UI = obj("UI", true);
        m.fpsFolder = obj("FpsFolder", true);
        m.startCutSceneFolder = obj("Intro", false);
        m.blackPanel = obj("BlackPanel", false);
        m.rewardCanvas = obj("RewardCanvas", false);
        m.victoryPanel = obj("VictoryPanel", false);
        m.defeatPanel = obj("DefeatPanel", false);
        m.directionalLight = obj("Sun", true);
        m.wavePanel = obj("WavePanel", false);
        m.loadingPanel = obj("LoadingPanel", false);
        m.missileIncAfterWaveText = obj("MissileBonus", false);
        m.healthIncAfterWaveText = obj("KitBonus", false);
        GameObject* music = obj("Music", true);
        music->AddComponent<AudioSource>()->loop = true;
        m.bgm = music;
        m.waveText = Label("WaveText");
        m.waveUIText = Label("WaveCounter");
        m.enemiesRemainingText = Label("Remaining");
        // The order is fixed: tests look these panels up through the manager's failure, pause and
        // completion index constants, so a swap here would make them check the wrong panel.
        for (const char* name : {"FailurePanel", "PausePanel", "CompletionPanel"}) m.panels.emplace_back(obj(name, false));
        m.musicSlider = GameObject::Create<RectTransform>("MusicSlider")->AddComponent<Slider>();
        m.soundSlider = GameObject::Create<RectTransform>("SoundSlider")->AddComponent<Slider>();
        groups.clear();
        vehicles.clear();
        for (std::size_t l = 0; l < levels.size(); ++l) {
            LevelData data;
            GameObject* start = GameObject::Create("Start" + std::to_string(l));
            // Start points lie 10 m apart along x, so the soldier's position tells which level he
            // was placed in: level 1 begins at (10, 0, 0).
            start->transform()->SetPosition({static_cast<float>(l) * 10.0f, 0.0f, 0.0f});
            data.startPos = start->transform();
            if (levels[l].reward) data.rewardAfterLevel = obj("Reward", false);
            std::vector<GameObject*> levelGroups;
            for (std::size_t w = 0; w < levels[l].targets.size(); ++w) {
                GameObject* group = obj(("Wave" + std::to_string(w)).c_str(), true);
                data.enemiesWaveWise.emplace_back(group);
                levelGroups.push_back(group);
                if (levels[l].targets[w] != INT_MIN) data.maxKillsWaveWise.push_back(levels[l].targets[w]);
            }
            // Vehicles are kept in one flat list per level, across its waves. With times {{10},
            // {1}}, index 0 is the first wave's vehicle and index 1 the second wave's.
            std::vector<GameObject*> levelVehicles;
            for (const std::vector<float>& times : levels[l].vehicleTimes) {
                VehicleWave wave;
                for (float t : times) {
                    GameObject* v = obj("Vehicle", false);
                    wave.vehicles.emplace_back(v);
                    levelVehicles.push_back(v);
                    if (t >= -1.0f) wave.enableTimes.push_back(t);
                }
                data.vehiclesPerWave.push_back(wave);
            }
            groups.push_back(levelGroups);
            vehicles.push_back(levelVehicles);
            m.levelDetails.push_back(data);
        }
    }

    // Reports deaths straight to the manager, with no enemy objects involved, so a test can also
    // send more kills than a wave asks for.
    void Kill(int n) {
        for (int i = 0; i < n; ++i) manager->HandleEnemyDeath();
    }
    // The label type has to be written fc::Text because this method's name hides it inside the
    // class. A missing label yields a marker string rather than an empty one, so it cannot pass
    // for a label that was cleared.
    std::string Text(const Ref<fc::Text>& label) const { return label ? label->text() : "<none>"; }
    // Reads the object's own switch, whatever its parents are set to. A missing object counts as
    // inactive, so a false result alone does not prove that the object exists.
    bool Active(const Ref<GameObject>& go) const { return go && go->activeSelf(); }
    bool Panel(int i) const { return manager->panels[static_cast<std::size_t>(i)]->activeSelf(); }

    Soldier soldier;
    Manager* manager = nullptr;
    std::vector<std::vector<GameObject*>> groups;
    std::vector<std::vector<GameObject*>> vehicles;
};

TEST_F(ManagerTest, TwoWavesRunTheirCountersNoticesBonusAndVictory) {
    InstallAds({&CallAds::AllAds, &CallAds::Lvlcompint});
    Cash::Set(100);
    // Level 0 is filler that makes index 1 valid. Level 1 has two waves, with targets of 3 and 2
    // kills.
    Build({Level{{1}}, Level{{3, 2}}}, 1);
    Run(dt);
    Manager& m = *manager;
    EXPECT_EQ(Text(m.waveUIText), "1/2");
    EXPECT_EQ(Text(m.enemiesRemainingText), "3");
    EXPECT_TRUE(groups[1][0]->activeSelf());
    EXPECT_FALSE(groups[1][1]->activeSelf());
    EXPECT_EQ(soldier.fps->transform()->position(), Vector3(10.0f, 0.0f, 0.0f)) << "at level 1's start";
    EXPECT_TRUE(soldier.fps->GetComponent<Rigidbody>()->isKinematic());
    Kill(1);
    EXPECT_EQ(Text(m.enemiesRemainingText), "2");
    Kill(1);
    EXPECT_EQ(Text(m.enemiesRemainingText), "1");
    Kill(1);
    EXPECT_EQ(Text(m.enemiesRemainingText), "0");
    EXPECT_TRUE(m.waveLocked);
    Kill(1);  // a fourth during the transition: counted, shown, nothing more
    EXPECT_EQ(Text(m.enemiesRemainingText), "-1");

    // The change of wave is timed from the third kill: the old group goes and the notice appears
    // at 2 s, the new wave starts at 4 s, the bonus shows at 4.5 s and disappears by about 6 s.
    // The runs below add up to 2.05, 4.05, 4.55 and 6.05 s, just past each step.
    Run(1.95f);
    EXPECT_TRUE(groups[1][0]->activeSelf());
    EXPECT_FALSE(Active(m.wavePanel));
    Run(0.1f);
    EXPECT_FALSE(groups[1][0]->activeSelf()) << "the finished wave goes, bodies and all";
    EXPECT_TRUE(Active(m.wavePanel));
    EXPECT_EQ(Text(m.waveText), "Wave 02");
    EXPECT_EQ(Text(m.waveUIText), "1/2");
    EXPECT_EQ(m.currentKillsCount, 0);
    // The kill count is already back to 0 here, but the label keeps the old wave's -1 until the
    // new wave starts and writes its own target.
    EXPECT_EQ(Text(m.enemiesRemainingText), "-1");
    Run(2.0f);
    EXPECT_EQ(Text(m.waveUIText), "2/2");
    EXPECT_EQ(Text(m.enemiesRemainingText), "2") << "the new wave's whole target";
    EXPECT_TRUE(groups[1][1]->activeSelf());
    EXPECT_FALSE(Active(m.healthIncAfterWaveText));
    Run(0.5f);
    EXPECT_TRUE(Active(m.healthIncAfterWaveText));
    EXPECT_TRUE(Active(m.missileIncAfterWaveText));
    EXPECT_FALSE(Active(m.wavePanel));
    // The bonus is one of each: kits go from 2 to 3 and missiles from 3 to 4. Kits are checked in
    // the saved value and in the soldier's own count, which have to agree.
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalHealthKits), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::TotalMissiles), 4);
    EXPECT_EQ(soldier.health->reviveKits, 3);
    Run(1.5f);
    EXPECT_FALSE(Active(m.healthIncAfterWaveText));
    EXPECT_FALSE(Active(m.missileIncAfterWaveText));

    Kill(1);
    EXPECT_EQ(Text(m.enemiesRemainingText), "1");
    Kill(1);
    EXPECT_EQ(Text(m.enemiesRemainingText), "0");
    EXPECT_EQ(m.outcome(), Manager::Outcome::Victory);
    // Victory has its own timeline from the last kill: black panel by 1.55 s, victory panel by
    // 3.05 s and completion panel by 5.1 s.
    Run(1.55f);
    EXPECT_TRUE(Active(m.blackPanel));
    Run(1.5f);
    EXPECT_FALSE(Active(m.blackPanel));
    EXPECT_TRUE(Active(m.victoryPanel));
    EXPECT_FALSE(Active(m.UI));
    EXPECT_FALSE(Active(m.bgm));
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("WorldWarLevels1"), 1);
    // 100 at the start plus 500 for the win. The balance is read again after the completion panel
    // opens, to catch a second payment.
    EXPECT_EQ(Cash::Balance(), 600);
    EXPECT_FALSE(soldier.fps->enabled());
    EXPECT_FALSE(m.levelActive);
    EXPECT_FALSE(Panel(Manager::completionPanelIndex));
    Run(2.05f);
    EXPECT_TRUE(Panel(Manager::completionPanelIndex));
    EXPECT_FALSE(Active(m.victoryPanel));
    EXPECT_EQ(InterstitialShows(), 1u) << "the completion interstitial";
    EXPECT_EQ(Cash::Balance(), 600) << "paid once";
}

TEST_F(ManagerTest, TheRewardDisplayShowsAfterTheLastWaveAndPaysOnLevelTwoUp) {
    for (int levelNo : {1, 2}) {
        // Both passes must begin with the same stock, so whatever the first one saved is wiped.
        PlayerPrefs::DeleteAll();
        Build({Level{{1}}, Level{{1}, {}, true}, Level{{1}, {}, true}}, levelNo);
        Run(dt);
        Manager& m = *manager;
        Kill(1);
        // At the moment when the victory panel would otherwise open, the reward display takes
        // over; victory follows by 12.05 s after the kill.
        Run(3.05f);
        EXPECT_TRUE(Active(m.rewardCanvas));
        EXPECT_FALSE(Active(m.UI));
        EXPECT_FALSE(Active(m.fpsFolder));
        EXPECT_FALSE(Active(m.directionalLight));
        Run(5.0f);
        const LevelData& level = m.levelDetails[static_cast<std::size_t>(levelNo)];
        EXPECT_TRUE(Active(level.rewardAfterLevel));
        // The display runs on both levels, but on level 1 the kits stay at 2 and no missile count
        // is saved, while level 2 raises the kits to 3.
        EXPECT_EQ(soldier.health->reviveKits, levelNo > 1 ? 3 : 2) << "level " << levelNo;
        EXPECT_EQ(PlayerPrefs::HasKey(SaveKeys::TotalMissiles), levelNo > 1);
        Run(4.0f);
        EXPECT_FALSE(Active(m.rewardCanvas));
        EXPECT_FALSE(Active(level.rewardAfterLevel));
        EXPECT_TRUE(Active(m.victoryPanel));
        // A manager that finds another one in place gives way to it, so the old one must be gone
        // before the next Build.
        Object::DestroyImmediate(manager->gameObject());
        Run(dt);
    }
}

TEST_F(ManagerTest, VehiclesFollowTheirScheduleAndAWaveWithoutOneHasNone) {
    Build({Level{{1}}, Level{{5, 5}, {{2.0f, 0.0f, -5.0f}, }}}, 1);
    Run(1.9f);
    for (GameObject* v : vehicles[1]) EXPECT_FALSE(v->activeSelf());
    Run(0.15f);
    for (GameObject* v : vehicles[1]) EXPECT_TRUE(v->activeSelf()) << "2 s, then no wait, then a missing entry: no wait";
    Object::DestroyImmediate(manager->gameObject());

    Build({Level{{1}}, Level{{5}, {{0.5f, 1.0f}}}}, 1);
    // Each time is a wait after the previous vehicle, so 0.5 and 1.0 put the second one at 1.5 s;
    // the checks fall at 0.55 and 1.55 s.
    Run(0.55f);
    EXPECT_TRUE(vehicles[1][0]->activeSelf());
    EXPECT_FALSE(vehicles[1][1]->activeSelf());
    Run(1.0f);
    EXPECT_TRUE(vehicles[1][1]->activeSelf()) << "counted from the previous one";
}

TEST_F(ManagerTest, TheVehiclesOfTheNextWaveStartWithItAndTheOldScheduleStops) {
    Build({Level{{1}}, Level{{1, 5}, {{10.0f}, {1.0f}}}}, 1);
    Run(dt);
    Kill(1);
    Run(4.55f);  // the next wave's vehicles start 4.5 s after the kill
    EXPECT_FALSE(vehicles[1][0]->activeSelf());
    // Now 5.55 s after the kill: the second wave's schedule began at 4.5 s and its vehicle waits 1
    // s more.
    Run(1.0f);
    EXPECT_TRUE(vehicles[1][1]->activeSelf());
    // This carries the clock past 11 s, beyond the first wave's 10 s entry, so a schedule left
    // running would have switched its vehicle on by now.
    Run(6.0f);
    EXPECT_FALSE(vehicles[1][0]->activeSelf()) << "the first wave's schedule was stopped";
}

TEST_F(ManagerTest, FailingTwiceTakesThreeHundredOnce) {
    InstallAds({&CallAds::AllAds, &CallAds::LvlFailInt});
    Cash::Set(100);
    Build({Level{{1}}, Level{{3}}}, 1);
    Run(dt);
    manager->FailFn();
    manager->FailFn();
    EXPECT_FALSE(Active(manager->UI));
    EXPECT_FALSE(Active(manager->bgm));
    EXPECT_TRUE(Active(manager->defeatPanel));
    // 100 - 300 = -200: the penalty is taken in full even when the balance falls below zero.
    EXPECT_EQ(Cash::Balance(), -200);
    Run(2.05f);
    EXPECT_TRUE(Panel(Manager::failurePanelIndex));
    EXPECT_FALSE(Active(manager->defeatPanel));
    // Failing again once the panel is up must not charge or show an ad a second time; the three
    // kills after it meet the wave's target, yet the outcome stays a failure.
    manager->FailFn();
    Run(2.05f);
    EXPECT_EQ(Cash::Balance(), -200);
    EXPECT_EQ(InterstitialShows(), 1u);
    Kill(3);
    Run(4.0f);
    EXPECT_EQ(manager->outcome(), Manager::Outcome::Failure);
    EXPECT_FALSE(Active(manager->victoryPanel)) << "no victory after a failure";
}

TEST_F(ManagerTest, AfterTheLastTargetTheSoldierCannotDieAndFailureIsRefused) {
    Cash::Set(100);
    Build({Level{{1}}, Level{{2}}}, 1);
    Run(dt);
    // The last kill decides the level at once, before any panel opens. From here neither lethal
    // damage nor FailFn may change the outcome, and the win still pays 500.
    Kill(2);
    soldier.health->TakeDamage(1000.0f);
    EXPECT_FALSE(soldier.health->isDead);
    manager->FailFn();
    Run(6.0f);
    EXPECT_EQ(manager->failCount, 0);
    EXPECT_EQ(Cash::Balance(), 600);
    EXPECT_TRUE(Panel(Manager::completionPanelIndex));
    EXPECT_FALSE(Panel(Manager::failurePanelIndex));
}

TEST_F(ManagerTest, KillsAfterTheSoldierFellWinNothing) {
    Cash::Set(100);
    Build({Level{{1}}, Level{{2}}}, 1);
    Run(dt);
    // The test does not call FailFn; the soldier's death has to lead to the failure by itself. The
    // two kills right after it match the target, so they would have won the level had he lived.
    soldier.health->TakeDamage(1000.0f);
    Kill(2);
    Run(8.0f);
    EXPECT_EQ(manager->outcome(), Manager::Outcome::Failure);
    EXPECT_EQ(Cash::Balance(), -200) << "the death fade failed the level; no reward";
    EXPECT_FALSE(PlayerPrefs::HasKey("WorldWarLevels1"));
}

TEST_F(ManagerTest, PauseFreezesTheBattleEvenAfterThePausePlacement) {
    InstallAds({&CallAds::AllAds, &CallAds::Pauseint});
    PlayerPrefs::SetFloat(SaveKeys::Sound, 0.8f);
    Build({Level{{1}}, Level{{5}, {{1.0f}}}}, 1);
    Run(0.5f);
    manager->PauseFn();
    EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Panel(Manager::pausePanelIndex));
    EXPECT_FALSE(Active(manager->UI));
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
    // A change made while paused is kept but not heard: the volume stays at 0 now and becomes 0.3
    // on resume, not the 0.8 saved at the start.
    manager->soundSlider->SetValue(0.3f);
    manager->ChangeSoundValue();
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f) << "the pause mute holds";
    // The vehicle is due at 1 s and 0.5 s have passed. These 200 frames run with a time scale of 0
    // and must add nothing, so it appears within the 0.55 s after the resume.
    for (int i = 0; i < 200; ++i) engine.Frame(dt);
    EXPECT_FALSE(vehicles[1][0]->activeSelf()) << "the schedule stood still";
    manager->ResumeFn();
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Panel(Manager::pausePanelIndex));
    EXPECT_TRUE(Active(manager->UI));
    EXPECT_TRUE(Active(manager->bgm)) << "the music comes back";
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f);
    Run(0.55f);
    EXPECT_TRUE(vehicles[1][0]->activeSelf());
}

TEST_F(ManagerTest, BadLevelNumbersAndShortListsStartNothing) {
    Build({Level{{1}}, Level{{3}}}, 7);
    Run(0.5f);
    EXPECT_FALSE(manager->levelActive);
    EXPECT_TRUE(logs.Contains("no battle level 7"));
    // With two levels the valid numbers are 0 and 1, so -1 and 2 probe just outside either end.
    // The three kills equal level 1's target and must not start or win anything.
    manager->StartLevel(-1);
    manager->StartLevel(2);
    Kill(3);
    EXPECT_FALSE(manager->levelActive);
    Object::DestroyImmediate(manager->gameObject());

    // A wave without a kill target never ends by kills; the count reads nothing past the list.
    Build({Level{{1}}, Level{{INT_MIN}}}, 1);
    Run(dt);
    Kill(50);
    Run(3.0f);
    EXPECT_EQ(manager->currentKillsCount, 50);
    EXPECT_EQ(manager->outcome(), Manager::Outcome::Undecided);
    EXPECT_EQ(Text(manager->enemiesRemainingText), "");
    Object::DestroyImmediate(manager->gameObject());

    // No waves at all: the first kill wins.
    Build({Level{{1}}, Level{{}}}, 1);
    Run(dt);
    Kill(1);
    EXPECT_EQ(manager->outcome(), Manager::Outcome::Victory);
}

TEST_F(ManagerTest, TheFirstLevelOpensWithItsIntroAndTheLauncherComesAtLevelTwo) {
    // Level 0 waits behind its intro, with the interface and the soldier's folder off and the
    // level inactive, until StartLevel(0) is called.
    Build({Level{{1}}, Level{{1}}, Level{{1}}}, 0);
    Run(dt);
    EXPECT_TRUE(Active(manager->startCutSceneFolder));
    EXPECT_FALSE(Active(manager->UI));
    EXPECT_FALSE(Active(manager->fpsFolder));
    EXPECT_FALSE(manager->levelActive);
    EXPECT_FALSE(soldier.missiles->gameObject()->activeSelf());
    manager->StartLevel(0);
    EXPECT_TRUE(manager->levelActive);
    EXPECT_FALSE(Active(manager->startCutSceneFolder));
    EXPECT_TRUE(Active(manager->UI));
    Object::DestroyImmediate(manager->gameObject());
    for (int levelNo : {1, 2}) {
        Build({Level{{1}}, Level{{1}}, Level{{1}}}, levelNo);
        Run(dt);
        EXPECT_EQ(soldier.missiles->gameObject()->activeSelf(), levelNo > 1) << "level " << levelNo;
        Object::DestroyImmediate(manager->gameObject());
    }
}

TEST_F(ManagerTest, ASecondManagerGivesWay) {
    Build({Level{{1}}, Level{{1}}}, 1);
    // The second Build overwrites the manager field, so the first pointer has to be kept here for
    // the comparison.
    Manager* first = manager;
    Build({Level{{1}}, Level{{1}}}, 1);
    Run(dt);
    EXPECT_EQ(Manager::Instance, first);
    EXPECT_TRUE(logs.Contains("a second battle manager"));
}

TEST_F(ManagerTest, TheMusicSliderSetsTheBattleMusic) {
    PlayerPrefs::SetFloat(SaveKeys::Music, 0.25f);
    Build({Level{{1}}, Level{{1}}}, 1);
    Run(dt);
    EXPECT_FLOAT_EQ(manager->bgm->GetComponent<AudioSource>()->volume, 0.25f);
    manager->musicSlider->SetValue(0.5f);
    // Build attaches no listener to the slider, so the test calls the handler itself after moving
    // it.
    manager->ChangeMusicValue();
    EXPECT_FLOAT_EQ(manager->bgm->GetComponent<AudioSource>()->volume, 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(SaveKeys::Music), 0.5f);
}

// ---- leaving: the manager in a scene of its own ----

class LeavingTest : public ManagerTest {
protected:
    // Registers the two scenes and enters the battle. The battle's builder reads LevelNo each time
    // it runs, which is how a level chosen by NextFn reaches the new manager. Each load replaces
    // the manager field, so pointers taken from it earlier must not be used afterwards.
    void Load(int levelNo, int levelCount) {
        SceneManager::RegisterScene("MainMenu", [](Scene& scene) { scene.CreateGameObject("Menu"); });
        SceneManager::RegisterScene("Battle", [this, levelCount](Scene&) {
            std::vector<Level> levels(static_cast<std::size_t>(levelCount), Level{{1}});
            Build(levels, LevelSelectionWorldWar::LevelNo);
            ++builds;
        });
        LevelSelectionWorldWar::LevelNo = levelNo;
        SceneManager::LoadScene("Battle");
        Run(2 * dt);
    }
    int builds = 0;
};

TEST_F(LeavingTest, NextAfterTheLastLevelGoesHome) {
    // Five levels are numbered 0 to 4, so 4 is the last one. There is nothing to advance to, and
    // LevelNo stays as it is. The loading panel stands for about 3 s before the scene changes.
    Load(4, 5);
    manager->NextFn();
    Run(2.9f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Battle");
    EXPECT_TRUE(Active(manager->loadingPanel));
    Run(0.2f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
    EXPECT_EQ(LevelSelectionWorldWar::LevelNo, 4);
}

TEST_F(LeavingTest, NextPlaysTheFollowingLevelAndRestartTheSame) {
    Load(1, 5);
    manager->NextFn();
    Run(3.2f);
    EXPECT_EQ(LevelSelectionWorldWar::LevelNo, 2);
    // Load accounts for the first build; going on and restarting add one each.
    EXPECT_EQ(builds, 2);
    EXPECT_EQ(manager->levelNo, 2);
    manager->RestartFn();
    Run(3.2f);
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(manager->levelNo, 2);
}

TEST_F(LeavingTest, HomeFromThePauseRunsTheClockAgainFirst) {
    Load(1, 5);
    manager->PauseFn();
    manager->HomeFn();
    // The clock has to run again by the time HomeFn returns, since a wait counted in scaled time
    // would not end at a scale of 0.
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
    Run(3.2f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
}

}  // namespace
}  // namespace fc::test
