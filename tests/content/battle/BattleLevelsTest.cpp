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
    std::string text = goodLevel;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(BattleLevelFile, AGoodFileReadsWhole) {
    BattleLevelLoad load = ParseBattleLevel(goodLevel, "good.json");
    ASSERT_TRUE(load.level) << load.error;
    const BattleLevelSpec& level = *load.level;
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

struct Refusal {
    std::string text;
    const char* says;  // the field and its problem, after "bad.json: "
};

class LevelRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(LevelRefusals, NameTheFileAndTheField) {
    const Refusal& r = GetParam();
    BattleLevelLoad load = ParseBattleLevel(r.text, "bad.json");
    EXPECT_FALSE(load.level);
    EXPECT_EQ(load.error.rfind("bad.json: ", 0), 0u) << load.error;
    EXPECT_NE(load.error.find(r.says), std::string::npos) << load.error;
}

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
        Refusal{With("\"kind\": \"dummy\"", "\"kind\": \"tank\""), "waves[0].units[0].kind: 'tank' is not a unit kind"},
        Refusal{With("\"kind\": \"crates\"", "\"kind\": \"castle\""), "props[0].kind: 'castle' is not a prop kind"},
        Refusal{With("[0, 0, 10]", "[0, 10]"), "waves[0].units[0].position: three numbers"},
        Refusal{With("[0, 0, 10]", "[0, 0, 9000]"), "waves[0].units[0].position: three numbers [x, y, z] within 500 m"},
        Refusal{With("\"delay\": 2", "\"delay\": -1"), "waves[0].vehicles[0].delay: a number from 0 to 600"},
        Refusal{With("\"range\": 30", "\"range\": 900"), "waves[0].units[1].range: a number from 5 to 150"},
        Refusal{With("\"range\": 30", "\"range\": \"far\""), "waves[0].units[1].range: a number"},
        Refusal{With("\"kind\": \"dummy\",", "\"kind\": \"dummy\", \"name\": \"a b\","),
                "waves[0].units[0].name: letters, digits and _ only"},
        Refusal{With("\"waves\": [", "\"waves\": [], \"old\": ["), "waves: a list of 1 to 20 waves"}));

TEST(BattleLevelFile, EveryShippedLevelIsAccepted) {
    for (int i = 0; i < menuBattleLevelCount; ++i) {
        BattleLevelLoad load = LoadBattleLevel(BattleLevelPath(i));
        EXPECT_TRUE(load.level) << load.error;
    }
}

// ---- the scene built from them ----

class BattleSceneTest : public ::testing::Test {
protected:
    BattleSceneTest() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        Manager::Instance = nullptr;
        SceneManager::RegisterScene("Battle", BuildBattleScene);
        SceneManager::RegisterScene("MainMenu", [](Scene& scene) { scene.CreateGameObject("Menu"); });
    }
    ~BattleSceneTest() override {
        LevelSelectionWorldWar::LevelNo = 0;
        Time::timeScale = 1.0f;
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    }
    void Load(int levelNo) {
        LevelSelectionWorldWar::LevelNo = levelNo;
        SceneManager::LoadScene("Battle");
        engine.Frame(0.02f);
        engine.Frame(0.02f);
    }

    LogCapture logs;
    Engine engine;
};

TEST_F(BattleSceneTest, EachLevelBuildsWithoutAComplaint) {
    for (int levelNo = 0; levelNo < menuBattleLevelCount; ++levelNo) {
        logs.Clear();
        Load(levelNo);
        ASSERT_NE(Manager::Instance, nullptr);
        const Manager& m = *Manager::Instance;
        EXPECT_EQ(static_cast<int>(m.levelDetails.size()), menuBattleLevelCount);
        const BattleLevelLoad file = LoadBattleLevel(BattleLevelPath(levelNo));
        ASSERT_TRUE(file.level);
        EXPECT_EQ(m.levelDetails[static_cast<std::size_t>(levelNo)].enemiesWaveWise.size(), file.level->waves.size());
        EXPECT_EQ(m.levelActive, levelNo != 0) << "level " << levelNo;
        EXPECT_EQ(logs.Count(LogLevel::Error), 0u) << "level " << levelNo;
        EXPECT_EQ(logs.Count(LogLevel::Warning), 0u) << "level " << levelNo << ": " << (logs.Lines().empty() ? "" : logs.Lines().back().text);
    }
}

// Every unit of every wave can be shot from where the soldier stands: the
// first thing on the line from his eyes to the unit's middle is the unit.
TEST_F(BattleSceneTest, EveryTargetCanBeShotFromTheStart) {
    for (int levelNo = 0; levelNo < menuBattleLevelCount; ++levelNo) {
        Load(levelNo);
        Manager& m = *Manager::Instance;
        const LevelData& level = m.levelDetails[static_cast<std::size_t>(levelNo)];
        const Vector3 eyes = level.startPos->position() + Vector3(0, 1.6f, 0);
        const int mask = ~((1 << BattleLayers::PlayerBullet) | (1 << BattleLayers::EnemyBullet) |
                           (1 << BattleLayers::Player));
        for (std::size_t w = 0; w < level.enemiesWaveWise.size(); ++w) {
            GameObject* group = level.enemiesWaveWise[w].get();
            group->SetActive(true);
            for (const Ref<GameObject>& v : level.vehiclesPerWave[w].vehicles) v->SetActive(true);
            engine.Frame(0.02f);
            for (TargetDummy* unit : group->GetComponentsInChildren<TargetDummy>()) {
                Collider* body = unit->colliders.front().get();
                const Vector3 aim = body->bounds().center;
                RaycastHit hit;
                const bool any = Physics::Raycast(eyes, aim - eyes, hit, 200.0f, mask);
                EXPECT_TRUE(any && hit.collider == body)
                    << "level " << levelNo << " wave " << w << ": " << unit->gameObject()->name() << " is behind "
                    << (any ? hit.collider->gameObject()->name() : std::string("nothing"));
            }
            group->SetActive(false);
        }
    }
}

TEST_F(BattleSceneTest, TheFirstBattleOpensOnItsIntroAndTheSkipStartsIt) {
    Load(0);
    GameObject* intro = GameObject::Find("BattleIntro");
    ASSERT_NE(intro, nullptr);
    EXPECT_FALSE(GameObject::Find("FpsFolder"));
    EXPECT_FALSE(Manager::Instance->levelActive);
    UiQuery::FindButton("SkipIntroButton")->onClick.Invoke();
    engine.Frame(0.02f);
    EXPECT_TRUE(Manager::Instance->levelActive);
    EXPECT_NE(GameObject::Find("FpsFolder"), nullptr);
    EXPECT_EQ(GameObject::Find("BattleIntro"), nullptr);
}

TEST_F(BattleSceneTest, ABattleTheListDoesNotHaveShowsTheErrorPanel) {
    Load(9);
    GameObject* panel = GameObject::Find("LevelErrorPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(UiQuery::FindText("LevelErrorText")->text().find("there is no battle 10"), std::string::npos);
    EXPECT_FALSE(Manager::Instance->levelActive);
}

}  // namespace
}  // namespace fc
