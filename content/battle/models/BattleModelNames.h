#pragma once

#include <array>
#include <string_view>

namespace fc {

// The stable names of the battle models' child objects, which the enemy
// components look up (README.md in this folder lists which model has which).
struct BattleModelNames {
    // Pivots that turn: a turret yaws (and, on a helicopter or a gun mount,
    // aims fully); a tank's "Gun" pitches inside its turret.
    static constexpr std::string_view Turret = "Turret";
    static constexpr std::string_view Gun = "Gun";
    static constexpr std::string_view Barrel = "Barrel";
    // Points whose +Z is the line of fire.
    static constexpr std::string_view Muzzle = "Muzzle";
    static constexpr std::array<std::string_view, 2> GunMounts = {"GunMount0", "GunMount1"};
    // Helicopter rotors: the main one spins about its local Y, the tail one about its local Z.
    static constexpr std::string_view MainRotor = "MainRotor";
    static constexpr std::string_view TailRotor = "TailRotor";
    // Where riders sit on a vehicle, and where they step down beside it.
    static constexpr std::array<std::string_view, 6> Seats = {"Seat0", "Seat1", "Seat2", "Seat3", "Seat4", "Seat5"};
    static constexpr std::array<std::string_view, 6> Drops = {"Drop0", "Drop1", "Drop2", "Drop3", "Drop4", "Drop5"};
    // The body renderer a vehicle blackens when it dies.
    static constexpr std::string_view Body = "Body";
    // Sounds: the engine or rotor loop, and the one-shots (stop, death, guns).
    static constexpr std::string_view EngineAudio = "EngineAudio";
    static constexpr std::string_view RotorAudio = "RotorAudio";
    static constexpr std::string_view EffectsAudio = "EffectsAudio";
    // Effects waiting to be played: a vehicle's blast, a helicopter's fire
    // while it falls and its explosion when it lands.
    static constexpr std::string_view DeathBlast = "DeathBlast";
    static constexpr std::string_view CrashFire = "CrashFire";
    static constexpr std::string_view CrashExplosion = "CrashExplosion";
    // A drum's blast (shown to go off) and its body.
    static constexpr std::string_view BlastEffect = "BlastEffect";
};

}  // namespace fc
