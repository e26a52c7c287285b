#pragma once
#include "engine/platform/PrefsStore.h"

#include <cstdint>
#include <string>

namespace fc {

// What a replay needs to start the run again as it was: the build that made
// it, the seed, the wall clock, the launch flags that shape the game and a
// copy of the saved keys at the first frame.
struct ReplayHeader {
    // Bumped when the layout of the file changes (2: controller events).
    static constexpr std::uint16_t formatVersion = 2;

    std::string buildVersion;
    std::uint32_t seed = 0;
    std::int64_t startUnixMs = 0;   // the wall clock at the first frame
    std::string scene;              // --scene, empty for build index 0
    std::int32_t memoryMb = 0;      // --memory-mb, 0 when not given
    // A headless scripted run waits for the services' workers each frame; the
    // replay does the same so their answers land in the same frames.
    bool waitsForServices = false;
    // Headless runs use the scripted ads stand-in, window runs the simulated
    // one; a replay uses the recorded run's wherever it plays.
    bool headless = false;
    std::string commandLine;        // for a reader of the file; not applied
    PrefMap store;
};

// Record tags, one byte each, in the order they occur in the file.
enum class ReplayTag : std::uint8_t {
    Click = 'C',   // f32 x, f32 y: a scripted press and release before the next frame
    Frame = 'F',   // f32 dt: a frame starts
    Event = 'I',   // one input event of the frame
    Text = 'T',    // u32 length, bytes: a text event of the frame
    Watch = 'W',   // u64 frame: where the part to watch starts (F9's copies: the last 60 s)
    End = 'E',     // u64 frames, u64 checksum of every byte before the checksum
};

constexpr char replayMagic[4] = {'F', 'C', 'R', 'P'};

}  // namespace fc
