/*
 * Puts the music, sound and control-scheme settings into effect and stores them as preferences.
 * The two volume methods take their value from a slider, ChangeControl takes it as an argument.
 * ApplySettingsAtStart seeds missing volumes, moves the sliders to the stored values and then runs
 * those same methods, so start-up and a player's change share one path.
 */
#include "game/common/SettingsControls.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/common/ObjectLists.h"
#include "game/common/SaveKeys.h"
#include "kits/vehicle/VehicleInputSettings.h"

#include <array>
#include <cmath>

namespace fc {
namespace {

// The "Control" values 0, 1, 2 in the kit's own numbering.
constexpr std::array<MobileController, 3> controlModes = {
    MobileController::SteeringWheel, MobileController::TouchScreen, MobileController::Gyro};

void ShowPercent(const Ref<Text>& label, float value) {
    if (label) label->SetText(SettingsControls::PercentText(value));
}

}  // namespace

long long SettingsControls::RoundHalfToEven(double value) {
    // NaN and the infinities have no whole number to convert to, so they read as 0.
    if (!std::isfinite(value)) return 0;
    const double below = std::floor(value);
    const double rest = value - below;
    double rounded = below;
    // A half goes up only from an odd floor: 12.5 stays 12, 37.5 becomes 38. For a negative odd
    // floor fmod gives -1, which the test also accepts, so -2.5 (floor -3) becomes -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded += 1.0;
    return static_cast<long long>(rounded);
}

std::string SettingsControls::PercentText(float value) {
    return std::to_string(RoundHalfToEven(static_cast<double>(value) * 100.0)) + "%";
}

void SettingsControls::ChangeMusicValue() {
    if (!musicSlider) return;
    const float value = musicSlider->value();
    SetMusicVolume(value);
    ShowPercent(musicValueText, value);
    PlayerPrefs::SetFloat(SaveKeys::Music, value);
}

void SettingsControls::ChangeSoundValue() {
    if (!soundSlider) return;
    const float value = soundSlider->value();
    // While the volume is held, the new value is still shown and stored; only the listener keeps
    // its level.
    if (!MasterVolumeHeld()) AudioListener::volume = value;
    ShowPercent(soundValueText, value);
    PlayerPrefs::SetFloat(SaveKeys::Sound, value);
}

void SettingsControls::ChangeControl(int value) {
    ObjectLists::ShowOnly(controlsSelectedImages, value, "ChangeControl");
    if (value >= 0 && value < static_cast<int>(controlModes.size())) {
        VehicleInputSettings::SetMobileController(controlModes[static_cast<std::size_t>(value)]);
    }
    PlayerPrefs::SetInt(SaveKeys::Control, value);
}

void SettingsControls::ApplySettingsAtStart(bool withControlScheme) {
    if (!PlayerPrefs::HasKey(SaveKeys::Music)) PlayerPrefs::SetFloat(SaveKeys::Music, SaveKeys::volumeSeed);
    if (!PlayerPrefs::HasKey(SaveKeys::Sound)) PlayerPrefs::SetFloat(SaveKeys::Sound, SaveKeys::volumeSeed);
    // Without notifying: the two Change calls below apply the values once.
    if (musicSlider) musicSlider->SetValueWithoutNotify(PlayerPrefs::GetFloat(SaveKeys::Music));
    if (soundSlider) soundSlider->SetValueWithoutNotify(PlayerPrefs::GetFloat(SaveKeys::Sound));
    ChangeMusicValue();
    ChangeSoundValue();
    if (withControlScheme) ChangeControl(PlayerPrefs::GetInt(SaveKeys::Control, 0));
}

}  // namespace fc
