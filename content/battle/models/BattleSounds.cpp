#include "content/battle/models/BattleSounds.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/ClipSynth.h"

namespace fc {

AudioClipPtr BattleSounds::TankEngine() { return AudioLibrary::Get("engine_tank"); }
AudioClipPtr BattleSounds::TruckEngine() { return AudioLibrary::Get("engine_truck"); }
AudioClipPtr BattleSounds::Rotor() { return AudioLibrary::Get("helicopter_rotor"); }
AudioClipPtr BattleSounds::Blast() { return AudioLibrary::Get("explosion"); }

AudioClipPtr BattleSounds::DrumBlast() {
    // Its own seed, so a drum going up next to a burning tank does not sound
    // like the same recording twice.
    static const AudioClipPtr clip = ClipSynth::Explosion(0xD2D2u);
    return clip;
}

}  // namespace fc
