/*
 * Checks battle levels at two stages: the JSON file that describes one, and the scene built from
 * it. The file tests start from a small valid level, spoil one piece of text at a time and expect
 * an error naming the file and the field. The scene tests load each shipped level through the
 * global `LevelNo`, let the engine run two frames and inspect what `Manager::Instance` holds. They
 * ask whether a level can be won at all: enough kills in every wave, and every enemy within reach.
 * The last tests press the buttons of the intro and the pause panel and ask for a level that does
 * not exist.
 */
#include "content/battle/BattleLevelFile.h"
#include "content/battle/BattleScene.h"
#include "content/menu/MenuBuild.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "game/battle/BattleLayers.h"
#include "game/battle/Manager.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "game/battle/EnemyController.h"
#include "game/battle/GameVehicleManager.h"
#include "game/battle/HelicopterController.h"
#include "game/battle/TargetDummy.h"
#include "game/shell/LevelSelectionWorldWar.h"

#include <gtest/gtest.h>

#include <string>

namespace fc {
namespace {

// ---- the file format ----

constexpr const char* goodLevel = R"({
  "name": "TEST",
  "start": {"position": [0, 0, 0], "yaw": 0},
  "props": [{"kind": "crates", "position": [5, 0, 5]}],
  "waves": [
    {"killTarget": 2, "units": [{"kind": "dummy", "position": [0, 0, 10]},
                                {"kind": "gunPost", "position": [3, 0, 20], "range": 30}],
     "vehicles": [{"kind": "popUpDummy", "position": [1, 0, 8], "delay": 2}]}
  ]
})";

// `goodLevel` with one piece of text replaced.
std::string With(const std::string& from, const std::string& to) {
    // Only the first match is replaced. A piece that is not found fails the check, so a case
    // cannot quietly test the unchanged level after `goodLevel` has been edited.
    std::string text = goodLevel;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(BattleLevelFile, AGoodFileReadsWhole) {
    BattleLevelLoad load = ParseBattleLevel(goodLevel, "good.json");
    // `level` is empty when the file is refused, and `error` then says why; the later lines read
    // through `level`, so the test stops here without it.
    ASSERT_TRUE(load.level) << load.error;
    const BattleLevelData& level = *load.level;
    EXPECT_EQ(level.name, "TEST");
    ASSERT_EQ(level.waves.size(), 1u);
    EXPECT_EQ(level.waves[0].killTarget, 2);
    ASSERT_EQ(level.waves[0].units.size(), 2u);
    EXPECT_EQ(level.waves[0].units[1].kind, "gunPost");
    EXPECT_EQ(level.waves[0].units[1].position, Vector3(3, 0, 20));
    ASSERT_EQ(level.waves[0].vehicles.size(), 1u);
    EXPECT_FLOAT_EQ(level.waves[0].vehicles[0].delay, 2.0f);
    EXPECT_EQ(level.props.size(), 1u);
}

// One spoiled level and the message it has to produce.
struct Refusal {
    std::string text;
    const char* says;  // the field and its problem, after "bad.json: "
};

// One test body for two lists of cases: the general fields below, and the enemies' own fields
// further down.
class LevelRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(LevelRefusals, NameTheFileAndTheField) {
    const Refusal& r = GetParam();
    BattleLevelLoad load = ParseBattleLevel(r.text, "bad.json");
    EXPECT_FALSE(load.level);
    // `rfind` with position 0 matches only at the start, so the file name has to lead the message.
    EXPECT_EQ(load.error.rfind("bad.json: ", 0), 0u) << load.error;
    EXPECT_NE(load.error.find(r.says), std::string::npos) << load.error;
}

// Each case breaks a single rule. A kill target of 4 is refused because the wave holds two units
// and one pop-up dummy, three kills in all. The last case moves the real list to a key named
// `old`, which keeps the text valid JSON while `waves` itself is empty.
INSTANTIATE_TEST_SUITE_P(
    BattleLevelFile, LevelRefusals,
    ::testing::Values(
        Refusal{"{\"name\": ", "not valid JSON"}, Refusal{"[1, 2]", "(file): a JSON object"},
        Refusal{With("\"name\": \"TEST\",", ""), "name: missing"},
        Refusal{With("\"TEST\"", "\"\""), "name: a text of 1 to 40 characters"},
        Refusal{With("\"start\": {\"position\": [0, 0, 0], \"yaw\": 0},", ""), "start: missing"},
        Refusal{With("\"yaw\": 0}", "\"yaw\": 720}"), "start.yaw: a number from -360 to 360"},
        Refusal{With("\"killTarget\": 2", "\"killTarget\": 0"), "waves[0].killTarget: a whole number from 1 to 1000"},
        Refusal{With("\"killTarget\": 2", "\"killTarget\": 1.5"), "waves[0].killTarget: a whole number"},
        Refusal{With("\"killTarget\": 2", "\"killTarget\": 4"), "waves[0].killTarget: 4 is more than the 3 kills"},
        Refusal{With("\"kind\": \"dummy\"", "\"kind\": \"zeppelin\""), "waves[0].units[0].kind: 'zeppelin' is not a unit kind"},
        Refusal{With("\"kind\": \"crates\"", "\"kind\": \"castle\""), "props[0].kind: 'castle' is not a prop kind"},
        Refusal{With("[0, 0, 10]", "[0, 10]"), "waves[0].units[0].position: three numbers"},
        Refusal{With("[0, 0, 10]", "[0, 0, 9000]"), "waves[0].units[0].position: three numbers [x, y, z] within 500 m"},
        Refusal{With("\"delay\": 2", "\"delay\": -1"), "waves[0].vehicles[0].delay: a number from 0 to 600"},
        Refusal{With("\"range\": 30", "\"range\": 900"), "waves[0].units[1].range: a number from 5 to 150"},
        Refusal{With("\"range\": 30", "\"range\": \"far\""), "waves[0].units[1].range: a number"},
        Refusal{With("\"kind\": \"dummy\",", "\"kind\": \"dummy\", \"name\": \"a b\","),
                "waves[0].units[0].name: letters, digits and _ only"},
        Refusal{With("\"waves\": [", "\"waves\": [], \"old\": ["), "waves: a list of 1 to 20 waves"}));

// ---- the enemies' own fields ----

constexpr const char* enemyLevel = R"({
  "name": "ENEMIES",
  "start": {"position": [0, 0, 0], "yaw": 0},
  "props": [{"kind": "drums", "position": [5, 0, 15], "radius": 6}],
  "waves": [
    {"killTarget": 5, "units": [{"kind": "soldier", "position": [0, 0, 40], "near": 6, "stop": 14, "range": 24},
                                {"kind": "tank", "position": [10, 0, 60], "health": 300}],
     "vehicles": [{"kind": "truck", "position": [0, 0, 0], "riders": 2, "returns": true, "route": [[30, 0, 80], [20, 0, 40]]},
                  {"kind": "helicopter", "position": [0, 12, 60], "height": 14, "delay": 3}]}
  ]
})";

// Does for `enemyLevel` what `With` does for `goodLevel`.
std::string Enemies(const std::string& from, const std::string& to) {
    std::string text = enemyLevel;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(BattleLevelFile, AReturningTruckCountsItsRidersAndAStayingOneItselfToo) {
    // A soldier, a tank, the truck's two riders (it drives off again, so it
    // is no sure kill) and a helicopter: five.
    EXPECT_TRUE(ParseBattleLevel(enemyLevel, "e.json").level);
    // One more than the wave can give: 1 soldier + 1 tank + 2 riders + 1 helicopter make 5, so 6
    // must be refused.
    const std::string six = Enemies("\"killTarget\": 5", "\"killTarget\": 6");
    EXPECT_NE(ParseBattleLevel(six, "e.json").error.find("6 is more than the 5 kills"), std::string::npos);
    std::string staying = six;
    // 15 is the length of `"returns": true`. The target is still 6 in this copy; the truck now
    // stays and is itself the sixth kill, so the same target is accepted.
    staying.replace(staying.find("\"returns\": true"), 15, "\"returns\": false");
    EXPECT_TRUE(ParseBattleLevel(staying, "e.json").level) << ParseBattleLevel(staying, "e.json").error;
}

// Some rules tie fields together: `near` must be below `stop`, and `stop` may not exceed `range`.
// The base level keeps 6, 14 and 24; a `near` of 16 breaks the first rule, and a `range` of 12 the
// second. A vehicle that returns needs two route points, so cutting its route to one is refused
// although one point is a valid length for a list.
INSTANTIATE_TEST_SUITE_P(
    EnemyFields, LevelRefusals,
    ::testing::Values(
        Refusal{Enemies("\"near\": 6", "\"near\": 16"), "waves[0].units[0].near: less than stop (14)"},
        Refusal{Enemies("\"range\": 24", "\"range\": 12"), "waves[0].units[0].stop: no more than range (12)"},
        Refusal{Enemies("\"health\": 300", "\"health\": -3"), "waves[0].units[1].health: a number from 1 to 10000"},
        Refusal{Enemies("\"riders\": 2", "\"riders\": 9"), "waves[0].vehicles[0].riders: a number from 0 to 6"},
        Refusal{Enemies("\"riders\": 2", "\"riders\": 1.5"), "waves[0].vehicles[0].riders: a whole number"},
        Refusal{Enemies("[[30, 0, 80], [20, 0, 40]]", "[[30, 0, 80]]"),
                "waves[0].vehicles[0].route: a vehicle that returns drives at least two points"},
        Refusal{Enemies("[20, 0, 40]", "[20, 40]"), "waves[0].vehicles[0].route[1]: three numbers"},
        Refusal{Enemies("\"route\": [", "\"route\": 4, \"old\": ["), "waves[0].vehicles[0].route: a list of 1 to 12 points"},
        Refusal{Enemies("\"returns\": true", "\"returns\": 1"), "waves[0].vehicles[0].returns: true or false"},
        Refusal{Enemies("\"riders\": 2,", "\"riders\": 2, \"rider\": {\"health\": 0},"),
                "waves[0].vehicles[0].rider.health: a number from 1 to 10000"},
        Refusal{Enemies("\"height\": 14", "\"height\": 200"), "waves[0].vehicles[1].height: a number from 4 to 60"},
        Refusal{Enemies("\"radius\": 6", "\"radius\": 60"), "props[0].radius: a number from 1 to 20"}));

// Reads the real level files, so a mistake in one of them shows up here with its field, before a
// scene is built from it.
TEST(BattleLevelFile, EveryShippedLevelIsAccepted) {
    for (int i = 0; i < menuBattleLevelCount; ++i) {
        BattleLevelLoad load = LoadBattleLevel(BattleLevelPath(i));
        EXPECT_TRUE(load.level) << load.error;
    }
}

// ---- the scene built from them ----

class BattleSceneTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the log capture and the engine already exist
    // here.
    BattleSceneTest() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        // The pointer is global and may still hold the manager of an earlier test; cleared, it
        // shows whether this test's scene has set its own.
        Manager::Instance = nullptr;
        SceneManager::RegisterScene("Battle", BuildBattleScene);
        SceneManager::RegisterScene("MainMenu", [](Scene& scene) { scene.CreateGameObject("Menu"); });
    }
    ~BattleSceneTest() override {
        // The level number, the time scale and the preferences are global and would otherwise leak
        // into the next test; a test may well end with the game paused at time scale 0.
        LevelSelectionWorldWar::LevelNo = 0;
        Time::timeScale = 1.0f;
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    }
    void Load(int levelNo) {
        // The battle scene takes its level from this global, so it is set before the load.
        LevelSelectionWorldWar::LevelNo = levelNo;
        SceneManager::LoadScene("Battle");
        // The first frame brings the scene in, and the second lets its objects run once before a
        // test looks at them.
        engine.Frame(0.02f);
        engine.Frame(0.02f);
    }

    // Declared before the engine, so it is built first and destroyed last, and catches what the
    // engine logs from start to end.
    LogCapture logs;
    Engine engine;
};

TEST_F(BattleSceneTest, EachLevelBuildsWithoutAComplaint) {
    for (int levelNo = 0; levelNo < menuBattleLevelCount; ++levelNo) {
        // Cleared for each level, so a complaint is blamed on the level that caused it.
        logs.Clear();
        Load(levelNo);
        ASSERT_NE(Manager::Instance, nullptr);
        const Manager& m = *Manager::Instance;
        EXPECT_EQ(static_cast<int>(m.levelDetails.size()), menuBattleLevelCount);
        const BattleLevelLoad file = LoadBattleLevel(BattleLevelPath(levelNo));
        ASSERT_TRUE(file.level);
        // The file is read a second time, apart from the scene, to compare the number of waves
        // built with the number written down.
        EXPECT_EQ(m.levelDetails[static_cast<std::size_t>(levelNo)].enemiesWaveWise.size(), file.level->waves.size());
        // The first level waits for its intro and is not active yet; the others start at once.
        EXPECT_EQ(m.levelActive, levelNo != 0) << "level " << levelNo;
        EXPECT_EQ(logs.Count(LogLevel::Error), 0u) << "level " << levelNo;
        EXPECT_EQ(logs.Count(LogLevel::Warning), 0u) << "level " << levelNo << ": " << (logs.Lines().empty() ? "" : logs.Lines().back().text);
    }
}

// The kills a wave can give, counted on what the level built: every unit
// that reports its death (soldiers and tanks, riders included, helicopters,
// practice targets) and every vehicle that stays to fight.
int KillableIn(GameObject& group) {
    // `true` includes objects that are switched off. It is needed because the waves have not
    // started and their units are not active yet.
    int kills = static_cast<int>(group.GetComponentsInChildren<EnemyController>(true).size() +
                                 group.GetComponentsInChildren<HelicopterController>(true).size() +
                                 group.GetComponentsInChildren<TargetDummy>(true).size());
    // A vehicle that drives off again may escape, so it adds nothing, the same rule the file check
    // uses. Its riders were already counted above as enemies.
    for (GameVehicleManager* v : group.GetComponentsInChildren<GameVehicleManager>(true)) kills += v->returnBack ? 0 : 1;
    return kills;
}

// Repeats the file's kill check on the objects really built, so a unit that the builder leaves out
// shows up as a wave that cannot be finished.
TEST_F(BattleSceneTest, EveryWavesKillTargetCanBeReached) {
    for (int levelNo = 0; levelNo < menuBattleLevelCount; ++levelNo) {
        Load(levelNo);
        const LevelData& level = Manager::Instance->levelDetails[static_cast<std::size_t>(levelNo)];
        // The loop reads both lists with the same index, so they must be of equal length.
        ASSERT_EQ(level.maxKillsWaveWise.size(), level.enemiesWaveWise.size());
        for (std::size_t w = 0; w < level.enemiesWaveWise.size(); ++w) {
            EXPECT_GE(KillableIn(*level.enemiesWaveWise[w]), level.maxKillsWaveWise[w])
                << "level " << levelNo << " wave " << w;
        }
    }
}

// Every unit of every wave comes within reach: one that stands still can be
// shot from where the soldier stands (the first thing on the line from his
// eyes to its middle is the unit); one that walks finds its way to its
// holding distance, over the navigation mesh or, on the level without one,
// straight across open ground; a vehicle's last stop, where it fights or
// drops its riders, is in sight (and, for one that fights, in its range).
class Reach {
public:
    // The eyes are 1.6 m above the start position. The mesh is taken only if its surface is
    // switched on; otherwise it stays null and `Walker` tests the straight way instead.
    Reach(const LevelData& level, const Manager& m) : player(level.startPos->position()), eyes(player + Vector3(0, 1.6f, 0)) {
        if (m.groundNavmeshSurface && m.groundNavmeshSurface->gameObject()->activeSelf())
            mesh = m.groundNavmeshSurface->navMeshData();
    }

    // Like the two checks after it, returns an empty string when all is well and otherwise the
    // rest of a sentence about the unit.
    std::string Static(const Collider& body) const {
        RaycastHit hit;
        const bool any = Physics::Raycast(eyes, body.bounds().center - eyes, hit, 200.0f, sight);
        // The first hit has to be this very collider. A hit on something else means that it is
        // covered, and no hit at all is reported as "nothing".
        if (any && hit.collider == &body) return {};
        return "is behind " + (any ? hit.collider->gameObject()->name() : std::string("nothing"));
    }

    std::string Walker(const EnemyController& unit) const {
        const Vector3 from = unit.transform()->position();
        if (mesh) {
            NavMeshPath path;
            mesh->CalculatePath(from, player, path);
            if (path.corners.empty()) return "finds no way over the navigation mesh";
            // The end of the path counts, not whether it reaches the player: a path that stops 10
            // m away is good enough for a unit that holds at 14 m.
            const float left = Vector3::Distance(path.corners.back(), player);
            if (left > unit.stoppingDistance) return "gets no nearer than " + std::to_string(left) + " m";
            return {};
        }
        Vector3 toward = player - from;
        // Height is dropped, so the walk is measured and swept level. A unit 40 m away that holds
        // at 14 m has 26 m to go.
        toward.y = 0.0f;
        const float walk = toward.magnitude() - unit.stoppingDistance;
        // The unit already stands within its holding distance and has no way to check.
        if (walk <= 0.0f) return {};
        RaycastHit hit;
        // Sweeps a ball as wide as a body along the way. Its centre is 1 m up and its radius 0.45
        // m, so its lowest point is 0.55 m above the unit's position and flat ground does not
        // count as an obstacle.
        if (Physics::SphereCast(from + Vector3(0, 1.0f, 0), 0.45f, toward, hit, walk, sight))
            return "walks into " + hit.collider->gameObject()->name();
        return {};
    }

    // Looks at the last waypoint, not at where the vehicle is now, so it can be asked before the
    // vehicle has driven. The vehicle must have at least one waypoint.
    std::string LastStop(const GameVehicleManager& vehicle) const {
        const Vector3 stop = vehicle.waypoints.back()->position() + Vector3(0, 1.5f, 0);
        // One that stays to fight must be able to: out of its range it would
        // stand there for ever, and the wave with it.
        const float away = Vector3::Distance(player, vehicle.waypoints.back()->position());
        // A vehicle that returns only drops its riders, so its distance does not matter.
        if (!vehicle.returnBack && away > vehicle.guns.maxShootingDistance)
            return "stops " + std::to_string(away) + " m off, out of its range";
        RaycastHit hit;
        // The ray ends 3 m short of the stop, so that things right at the stop do not count as
        // cover: with the stop 40 m away only the first 37 m must be clear.
        if (Physics::Raycast(eyes, stop - eyes, hit, Vector3::Distance(eyes, stop) - 3.0f, sight))
            return "stops behind " + hit.collider->gameObject()->name();
        return {};
    }

private:
    // A mask with every layer set except the ones listed, so bullets, the player and units on the
    // enemy layer do not block a line; what is left is mostly what can stand in the way.
    static constexpr int sight = ~((1 << BattleLayers::PlayerBullet) | (1 << BattleLayers::EnemyBullet) |
                                   (1 << BattleLayers::Player) | (1 << BattleLayers::Enemy) | (1 << 2));
    Vector3 player, eyes;
    // Null when the level has no active navigation surface; `Walker` chooses its method by this.
    std::shared_ptr<NavMesh> mesh;
};

TEST_F(BattleSceneTest, EveryEnemyComesWithinReach) {
    for (int levelNo = 0; levelNo < menuBattleLevelCount; ++levelNo) {
        Load(levelNo);
        Manager& m = *Manager::Instance;
        const LevelData& level = m.levelDetails[static_cast<std::size_t>(levelNo)];
        // Built once per level, as the start position and the mesh are the same for all its waves.
        const Reach reach(level, m);
        for (std::size_t w = 0; w < level.enemiesWaveWise.size(); ++w) {
            GameObject* group = level.enemiesWaveWise[w].get();
            group->SetActive(true);
            // The vehicles are switched on one by one, as switching on the group alone does not
            // bring them all out.
            for (const Ref<GameObject>& v : level.vehiclesPerWave[w].vehicles) v->SetActive(true);
            // One frame lets the units just switched on take their places before rays are cast at
            // them.
            engine.Frame(0.02f);
            // An empty problem passes. Otherwise the message names level, wave and unit, and the
            // loop goes on to the next one, so one run lists all the units out of reach.
            auto report = [&](const Component& unit, const std::string& problem) {
                EXPECT_EQ(problem, "") << "level " << levelNo << " wave " << w << ": " << unit.gameObject()->name();
            };
            // Unlike the two searches below, this one leaves out targets that are switched off.
            // Each target needs at least one collider, as its first is what the ray must hit.
            for (TargetDummy* unit : group->GetComponentsInChildren<TargetDummy>()) report(*unit, reach.Static(*unit->colliders.front()));
            for (EnemyController* unit : group->GetComponentsInChildren<EnemyController>(true)) report(*unit, reach.Walker(*unit));
            for (GameVehicleManager* v : group->GetComponentsInChildren<GameVehicleManager>(true)) report(*v, reach.LastStop(*v));
            // Switched off again, so that this wave's objects do not stand in the way when the
            // next one is checked.
            group->SetActive(false);
        }
    }
}

TEST_F(BattleSceneTest, TheFirstBattleOpensOnItsIntroAndTheSkipStartsIt) {
    Load(0);
    GameObject* intro = GameObject::Find("BattleIntro");
    ASSERT_NE(intro, nullptr);
    // The player's part of the scene must not be found while the intro runs; after the skip and
    // one frame it is there and the intro is gone.
    EXPECT_FALSE(GameObject::Find("FpsFolder"));
    EXPECT_FALSE(Manager::Instance->levelActive);
    UiQuery::FindButton("SkipIntroButton")->onClick.Invoke();
    engine.Frame(0.02f);
    EXPECT_TRUE(Manager::Instance->levelActive);
    EXPECT_NE(GameObject::Find("FpsFolder"), nullptr);
    EXPECT_EQ(GameObject::Find("BattleIntro"), nullptr);
}

TEST_F(BattleSceneTest, ThePausePanelClosesAndOpensAgain) {
    Load(1);
    // The second round catches a panel that works only once, for instance because closing it left
    // the HUD or the time scale in the wrong state.
    for (int round = 0; round < 2; ++round) {
        UiQuery::FindButton("PauseButton")->onClick.Invoke();
        EXPECT_TRUE(GameObject::Find("PausePanel")) << "round " << round;
        EXPECT_FALSE(GameObject::Find("Hud"));
        // No frame has run since the press, so the button itself must stop the time. The frame
        // that follows then runs while the game is paused.
        EXPECT_FLOAT_EQ(Time::timeScale, 0.0f);
        engine.Frame(0.02f);
        UiQuery::FindButton("ResumeButton")->onClick.Invoke();
        EXPECT_FALSE(GameObject::Find("PausePanel"));
        EXPECT_TRUE(GameObject::Find("Hud"));
        EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
        engine.Frame(0.02f);
    }
}

TEST_F(BattleSceneTest, ABattleTheListDoesNotHaveShowsTheErrorPanel) {
    // Level numbers count from zero, so 9 is the tenth battle, and the message calls it battle 10.
    Load(9);
    GameObject* panel = GameObject::Find("LevelErrorPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(UiQuery::FindText("LevelErrorText")->text().find("there is no battle 10"), std::string::npos);
    // The level must also stay inactive, so that no battle runs behind the error panel.
    EXPECT_FALSE(Manager::Instance->levelActive);
}

}  // namespace
}  // namespace fc
