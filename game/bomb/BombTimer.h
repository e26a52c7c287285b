#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/bomb/BombLevelLink.h"

#include <string>

namespace fc {

class Animator;
class AudioSource;
class GameObject;
class Text;
class WireCutter;

// The bomb: counts down and shows the time, takes a four-digit code on a dial
// pad and, on the right code, carries the view to the wires (the rig's
// "Move") and hands over to the WireCutter. A wrong code, a wrong wire or the
// end of the countdown blows it up.
//
// The blast ends the bomb for good: it happens once, stops the countdown and
// the swiping and any wire phase still starting, and the level fails once
// (a delayed call, so it comes even if the bomb is hidden meanwhile). While
// the level is paused the countdown stands still. Hidden and shown again
// while the view moves to the wires, the move starts over.
class BombTimer : public Behaviour {
public:
    // The last seconds' beeping starts below this.
    static constexpr float lastSeconds = 5.0f;
    static constexpr int codeLength = 4;
    static constexpr float fullCodeHintSeconds = 1.5f;
    static constexpr float failDelay = 3.0f;

    // ---- scene-configured ----
    Ref<WireCutter> wireCutterCs;
    float countdownTime = 30.0f;  // seconds left
    Ref<Text> timerText;
    Ref<Text> dialNumberText;
    Ref<Animator> wireCutCamera;  // its "Move" carries the view to the wires
    Ref<GameObject> EnterFullCodePanel;
    Ref<GameObject> dialPad;
    Ref<GameObject> cutWirePanel;
    Ref<GameObject> wireCutter;  // the cutter tool; its animator's "Cut" plays the cut
    Ref<GameObject> bombTickingSound;
    Ref<GameObject> bombReadyToBlastSound;
    Ref<GameObject> explosionFolder;
    Ref<GameObject> bankOriginal;
    Ref<GameObject> bankExplode;
    Ref<GameObject> friends;
    std::string codeForBombDefuse;
    bool isCounting = true;
    AudioClipPtr clearSoundClip;
    AudioClipPtr submitSoundClip;
    AudioClipPtr bombBlastSound;
    AudioClipPtr buttonClickSound;
    Ref<AudioSource> audioSource;  // the one on this object when not set
    BombLevelLink level;

    BombTimer();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

    // ---- the dial pad ----
    void UpdateDialNumbers(int num);
    void ClearBton();
    void SubmitBton();

    void Explode();

    Routine EnterFullCodeCor();
    Routine WireCutMethod();
    // The level's failure, 3 s after the blast (a delayed call).
    void FailDely();

    // "MM:SS:hh" for `seconds` left.
    static std::string FormatTime(float seconds);
    bool exploded() const { return blown; }
    // The level's failure, reported once however many ways lead to it.
    void ReportFail();

private:
    void ShowTime();

    bool blown = false;
    bool failReported = false;
    bool movingToWires = false;  // the right code is in; the wires are not open yet
};

}  // namespace fc
