#pragma once

#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace fc {

class GameObject;
class Slider;
class Text;

// The music, sound and control-scheme settings that the menu, the campaign
// controller and the battle manager carry in the same form. A controller
// derives from it next to Behaviour, keeps the scene-configured fields below
// and says how its music is set (SetMusicVolume) and whether the master
// volume is held (a pause mute); the operations and the start-up are shared.
class SettingsControls {
public:
    // ---- scene-configured ----
    Ref<Slider> musicSlider;  // 0..1
    Ref<Slider> soundSlider;  // 0..1
    Ref<Text> musicValueText;
    Ref<Text> soundValueText;
    // One highlight per control scheme (wheel, touch buttons, tilt); the
    // battle manager has none.
    std::vector<Ref<GameObject>> controlsSelectedImages;

    virtual ~SettingsControls() = default;

    // The music slider: the scene's music volume, its percent text, "Music".
    void ChangeMusicValue();
    // The sound slider: the master volume (unless held), its percent text, "Sound".
    void ChangeSoundValue();
    // Highlights scheme `value`, sets the vehicle kit's mode for 0, 1 and 2
    // and stores "Control". An index without a highlight image is logged and
    // highlights nothing.
    void ChangeControl(int value);

    // The start of a controller: seeds "Music" and "Sound" to 1 when missing,
    // sets the sliders from the keys, applies both and, when asked, the
    // stored control scheme.
    void ApplySettingsAtStart(bool withControlScheme);

    // value x 100, rounded to the nearest whole number with halves to the
    // even neighbour, then "%": 0.125 -> "12%", 0.375 -> "38%".
    static std::string PercentText(float value);
    static long long RoundHalfToEven(double value);

protected:
    // Sets the volume of every music source the controller owns.
    virtual void SetMusicVolume(float volume) = 0;
    // True while the master volume must stay as it is (the campaign's pause).
    virtual bool MasterVolumeHeld() const { return false; }
};

}  // namespace fc
