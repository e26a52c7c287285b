/*
 * Builds one small cutscene from a table and plays it frame by frame, with a CueLog receiving its
 * cues. Two rows are bad on purpose, an unknown sound and a show without an object, to prove that
 * the build carries on and logs them. Nothing plays until the test switches the root on; from then
 * on each wait carries the playhead past further rows, so the waits build on one another and their
 * order matters.
 */
#include "content/campaign/CutsceneBuilder.h"

#include "content/menu/MenuWidgets.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LogCapture.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenSubsystems.h"
#include "engine/ui/Text.h"
#include "kits/joystick/HudLayout.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

// Notes the cues it hears.
class CueLog : public Behaviour {
public:
    std::vector<std::string> heard;
    CueLog() {
        // Covers both kinds of cue: one without an argument and one with an int, so Mark with 7 is
        // noted as mark7.
        RegisterMethod("Lvl2MidAnimationEndDely", [this] { heard.push_back("end"); });
        RegisterMethod("Mark", [this](int n) { heard.push_back("mark" + std::to_string(n)); });
    }
};

class CutsceneBuilderTest : public ::testing::Test {
protected:
    CutsceneBuilderTest() { InstallScreenSubsystems(engine, nullptr); }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s / 0.05f + 0.5f); ++i) engine.Frame(0.05f);
    }
    LogCapture logs;
    Engine engine;
};

TEST_F(CutsceneBuilderTest, ATablePlaysItsShotsSoundsLinesAndCuesOnce) {
    Scene& scene = SceneManager::GetActiveScene();
    MenuWidgets ui(scene);
    GameObject* canvas = HudLayout::Canvas(scene, "Subtitles", 10);
    GameObject* jets = scene.CreateGameObject("Jets");
    jets->SetActive(false);
    auto* receiver = scene.CreateGameObject("Handler")->AddComponent<CueLog>();
    CutsceneTable table;
    table.name = "Missile";
    // The shots meet at 2.0 s and the last ends at 4.0 s, matching the duration checked below.
    table.shots = {{0.0, 2.0, {0, 3, -8}, {10, 0, 0}, {2, 3, -8}, {10, 0, 0}, 50.0f, 40.0f},
                   {2.0, 4.0, {8, 2, 0}, {0, -90, 0}, {8, 2, 4}, {0, -90, 0}, 60.0f}};
    table.shows = {{jets, 1.0, 3.0}, {nullptr, 0.0, 1.0}};
    table.sounds = {{0.0, "radio_chatter", 0.8f}, {0.5, "no_such_clip"}};
    table.lines = {{0.2, 1.8, "Bravo, missile inbound."}};
    // The second cue sits on the timeline's last moment, where it could easily be missed or sent
    // twice.
    table.cues = {{1.0, "Mark", 7}, {4.0, "Lvl2MidAnimationEndDely", {}}};
    const Cutscene cut = CutsceneBuilder(scene, ui).Build(table, nullptr, receiver->gameObject(), canvas);
    ASSERT_NE(cut.director, nullptr);
    EXPECT_FALSE(cut.root->activeSelf()) << "waits to be switched on";
    EXPECT_EQ(cut.cameras.size(), 2u);
    EXPECT_EQ(cut.subtitles.size(), 1u);
    EXPECT_DOUBLE_EQ(cut.timeline->duration(), 4.0);
    EXPECT_TRUE(logs.Contains("no_such_clip")) << "a bad row is named";
    EXPECT_TRUE(logs.Contains("a shown object"));

    // Play starts here; the waits below add up to 0.5, 1.5, 2.5 and 4.1 s.
    cut.root->SetActive(true);
    Seconds(0.5f);
    EXPECT_EQ(Camera::main(), cut.cameras[0]);
    EXPECT_TRUE(cut.subtitles[0]->activeSelf());
    EXPECT_EQ(cut.subtitles[0]->GetComponentInChildren<Text>()->text(), "Bravo, missile inbound.");
    // The sound's object is named from the table's name, the row's index and the clip.
    AudioSource* radio = cut.root->transform()->Find("MissileSound0_radio_chatter")->GetComponent<AudioSource>();
    EXPECT_TRUE(radio->isPlaying());
    Seconds(1.0f);
    EXPECT_TRUE(jets->activeSelf());
    Seconds(1.0f);
    EXPECT_FALSE(cut.subtitles[0]->activeSelf());
    EXPECT_EQ(Camera::main(), cut.cameras[1]);
    EXPECT_FALSE(cut.cameras[0]->enabled());
    Seconds(1.6f);
    EXPECT_FALSE(jets->activeSelf());
    // Comparing the whole list checks the order too, and that holding at the end repeats no cue.
    EXPECT_EQ(receiver->heard, (std::vector<std::string>{"mark7", "end"}));
    EXPECT_TRUE(cut.director->state() == PlayState::Playing) << "holds its last moment";
    cut.root->SetActive(false);
    EXPECT_FALSE(cut.cameras[1]->enabled()) << "switched off, it gives the view back";
}

}  // namespace
}  // namespace fc
