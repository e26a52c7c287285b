/*
 * Exercises the shared volume and control-scheme settings through a small controller built in the
 * fixture. Values travel from the preference store into sliders, labels, music source, master
 * volume and vehicle input at the start, and back into the store when a slider or scheme changes.
 * Store, master volume and vehicle input are global, so the fixture sets them before each test and
 * resets them afterwards.
 */
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ActivationBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/SaveKeys.h"
#include "game/common/SettingsControls.h"
#include "kits/vehicle/VehicleInputSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fc {
namespace {

// A controller as the menu and the campaign carry it: one music source and
// a pause flag that holds the master volume.
class Controller : public Behaviour, public SettingsControls {
public:
    Ref<AudioSource> bgm;
    bool isPause = false;

protected:
    void SetMusicVolume(float volume) override {
        if (bgm) bgm->volume = volume;
    }
    // While this returns true, a change of the sound slider is stored and shown but does not reach
    // the listener's volume.
    bool MasterVolumeHeld() const override { return isPause; }
};

class SettingsControlsTest : public ::testing::Test {
protected:
    SettingsControlsTest() {
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
        VehicleInputSettings::Reset();
        // Neither the full volume seeded into an empty store nor a volume used by the tests, so an
        // update that never happened would be noticed.
        AudioListener::volume = 0.5f;
        ActivationBatch batch;
        controller = GameObject::Create("Menu")->AddComponent<Controller>();
        controller->bgm = GameObject::Create("Bgm")->AddComponent<AudioSource>();
        controller->musicSlider = GameObject::Create<RectTransform>("MusicSlider")->AddComponent<Slider>();
        controller->soundSlider = GameObject::Create<RectTransform>("SoundSlider")->AddComponent<Slider>();
        controller->musicValueText = GameObject::Create<RectTransform>("MusicValue")->AddComponent<Text>();
        controller->soundValueText = GameObject::Create<RectTransform>("SoundValue")->AddComponent<Text>();
        for (int i = 0; i < 3; ++i) {
            GameObject* image = GameObject::Create("Selected" + std::to_string(i));
            // Only the third highlight starts on, so selecting another scheme must switch one off
            // as well as one on.
            image->SetActive(i == 2);  // as a scene might leave them
            controller->controlsSelectedImages.emplace_back(image);
        }
    }
    // Global state outlives the fixture, so it is put back for whatever test runs next in the same
    // process.
    ~SettingsControlsTest() override {
        VehicleInputSettings::Reset();
        AudioListener::volume = 1.0f;
        PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>());
    }

    std::vector<bool> Highlights() const {
        std::vector<bool> flags;
        for (const auto& image : controller->controlsSelectedImages) flags.push_back(image->activeSelf());
        return flags;
    }

    // Declared before the engine, so it is destroyed after it and is still in place while the
    // engine shuts down.
    LogCapture logs;
    Engine engine;
    Controller* controller = nullptr;
};

TEST_F(SettingsControlsTest, PercentTextRoundsHalvesToEven) {
    struct Case {
        float value;
        const char* text;
    };
    // The values in eighths are exact in binary and give true halves: 12.5 goes down to 12 and
    // 37.5 goes up to 38, each to the even neighbour. The others round to the nearest, such as
    // 99.6 to 100 and 99.4 to 99.
    const Case cases[] = {
        {0.125f, "12%"}, {0.375f, "38%"}, {0.625f, "62%"}, {0.875f, "88%"}, {0.5f, "50%"},
        {1.0f, "100%"},  {0.0f, "0%"},    {0.996f, "100%"}, {0.994f, "99%"}, {0.2f, "20%"},
    };
    for (const Case& c : cases) EXPECT_EQ(SettingsControls::PercentText(c.value), c.text) << c.value;
}

TEST_F(SettingsControlsTest, EmptyStoreSeedsFullVolumesAndTheSteeringWheel) {
    // Set to something other than the default, so the steering wheel at the end must have been
    // chosen by the start and not left over from the reset.
    VehicleInputSettings::SetMobileController(MobileController::Gyro);
    controller->ApplySettingsAtStart(true);

    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(SaveKeys::Music), 1.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(SaveKeys::Sound), 1.0f);
    EXPECT_FLOAT_EQ(controller->musicSlider->value(), 1.0f);
    EXPECT_FLOAT_EQ(controller->soundSlider->value(), 1.0f);
    EXPECT_EQ(controller->musicValueText->text(), "100%");
    EXPECT_EQ(controller->soundValueText->text(), "100%");
    EXPECT_FLOAT_EQ(controller->bgm->volume, 1.0f);
    EXPECT_FLOAT_EQ(AudioListener::volume, 1.0f);
    EXPECT_EQ(Highlights(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(VehicleInputSettings::mobileController(), MobileController::SteeringWheel);
    // The fallback of -1 tells a scheme really stored as 0 from a missing key.
    EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::Control, -1), 0);
}

TEST_F(SettingsControlsTest, StoredSettingsAreAppliedAtStart) {
    PlayerPrefs::SetFloat(SaveKeys::Music, 0.375f);
    PlayerPrefs::SetFloat(SaveKeys::Sound, 0.125f);
    PlayerPrefs::SetInt(SaveKeys::Control, 1);
    controller->ApplySettingsAtStart(true);

    EXPECT_FLOAT_EQ(controller->bgm->volume, 0.375f);
    EXPECT_EQ(controller->musicValueText->text(), "38%");
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.125f);
    EXPECT_EQ(controller->soundValueText->text(), "12%");
    EXPECT_EQ(Highlights(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(VehicleInputSettings::mobileController(), MobileController::TouchScreen);
}

TEST_F(SettingsControlsTest, WithoutTheSchemeTheKitAndHighlightsAreLeftAlone) {
    PlayerPrefs::SetInt(SaveKeys::Control, 1);
    // Stored scheme 1 would select the touch screen and the second highlight. With false, the
    // highlights keep the fixture's state and the kit keeps the steering wheel it had after the
    // reset.
    controller->ApplySettingsAtStart(false);
    EXPECT_EQ(Highlights(), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(VehicleInputSettings::mobileController(), MobileController::SteeringWheel);
}

TEST_F(SettingsControlsTest, ChangeControlMapsSchemesOntoTheKit) {
    struct Case {
        int value;
        MobileController before;
        std::vector<bool> highlights;
        MobileController after;
        bool logged;
    };
    using M = MobileController;
    // Values outside 0 to 2 clear the highlights, leave the kit on its previous controller and log
    // one warning. The table gives each row a starting controller that differs from the one a
    // valid value selects.
    const Case cases[] = {
        {0, M::Gyro, {true, false, false}, M::SteeringWheel, false},
        {1, M::Gyro, {false, true, false}, M::TouchScreen, false},
        {2, M::TouchScreen, {false, false, true}, M::Gyro, false},
        {3, M::TouchScreen, {false, false, false}, M::TouchScreen, true},
        {-1, M::Gyro, {false, false, false}, M::Gyro, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The rows share one capture, so an earlier row's warning would otherwise be counted
        // again.
        logs.Clear();
        VehicleInputSettings::SetMobileController(c.before);
        controller->ChangeControl(c.value);
        EXPECT_EQ(Highlights(), c.highlights);
        EXPECT_EQ(VehicleInputSettings::mobileController(), c.after);
        // The value is stored even when no scheme matches it; the fallback of 99 occurs in no row,
        // so a missing write cannot pass.
        EXPECT_EQ(PlayerPrefs::GetInt(SaveKeys::Control, 99), c.value);
        EXPECT_EQ(logs.Count(LogLevel::Warning, "ChangeControl") == 1, c.logged);
    }
}

TEST_F(SettingsControlsTest, SlidersStoreAndShowTheirValue) {
    controller->ApplySettingsAtStart(true);
    // The handlers take no argument and read the slider themselves, so the listeners drop the
    // value they are given.
    controller->musicSlider->onValueChanged.AddListener([this](float) { controller->ChangeMusicValue(); });
    controller->soundSlider->onValueChanged.AddListener([this](float) { controller->ChangeSoundValue(); });

    controller->musicSlider->SetValue(0.125f);
    controller->soundSlider->SetValue(0.625f);

    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(SaveKeys::Music), 0.125f);
    EXPECT_EQ(controller->musicValueText->text(), "12%");
    EXPECT_FLOAT_EQ(controller->bgm->volume, 0.125f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(SaveKeys::Sound), 0.625f);
    EXPECT_EQ(controller->soundValueText->text(), "62%");
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.625f);
}

// The campaign's pause mutes everything; moving the slider then must not
// make the game audible, but the setting and its label still follow.
TEST_F(SettingsControlsTest, HeldMasterVolumeStaysWhileTheSoundSettingMoves) {
    controller->ApplySettingsAtStart(true);
    controller->isPause = true;
    // The test controller's pause is only a flag, so the mute that goes with it is done by hand.
    AudioListener::volume = 0.0f;

    controller->soundSlider->SetValue(0.375f);
    // No listener is attached in this test, so moving the slider has to be followed by calling the
    // handler directly.
    controller->ChangeSoundValue();

    EXPECT_FLOAT_EQ(AudioListener::volume, 0.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(SaveKeys::Sound), 0.375f);
    EXPECT_EQ(controller->soundValueText->text(), "38%");

    // The hold is lifted before the handler runs again; otherwise the last check would show only
    // the volume assigned by the resume.
    controller->isPause = false;
    AudioListener::volume = PlayerPrefs::GetFloat(SaveKeys::Sound);  // the resume
    controller->ChangeSoundValue();
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.375f);
}

// A stored volume outside 0..1 (an edited or damaged store) is clamped by the
// slider and written back repaired.
TEST_F(SettingsControlsTest, OutOfRangeStoredVolumeIsRepaired) {
    PlayerPrefs::SetFloat(SaveKeys::Music, 7.5f);
    // No slider listener is attached here, so the start itself has to write the clamped value
    // back: 7.5 becomes 1.0 in the store and 100% on the label.
    controller->ApplySettingsAtStart(true);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(SaveKeys::Music), 1.0f);
    EXPECT_EQ(controller->musicValueText->text(), "100%");
}

}  // namespace
}  // namespace fc
