#pragma once

#include "engine/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace fc {

// The game's clips by name: AudioLibrary::Get("gunshot_rifle"). Each clip is
// generated on its first request and kept for the rest of the process, so a
// clip asked for every shot costs a lookup, not a synthesis.
//
// Long clips (the music loops take tens of milliseconds) can be built off the
// main thread: Prepare starts a background build, TryGet picks the result up
// without waiting (AudioSource::LoadClip does both for a source). Get on a
// clip being built in the background waits for that build.
class AudioLibrary {
public:
    // Null (and one warning per unknown name) for a name the library does not know.
    static AudioClipPtr Get(std::string_view name);
    // Starts building `name` on the library's worker thread unless it is built
    // or being built. Unknown names: the warning, nothing else.
    static void Prepare(std::string_view name);
    // The clip if it is built, else null; never builds or waits.
    static AudioClipPtr TryGet(std::string_view name);
    static bool Contains(std::string_view name);
    // Every name the library can build, in a stable order.
    static std::vector<std::string> Names();
    // Builds every clip now (a loading screen, so the first shot does not hitch).
    static void Preload();
    // Drops background builds not started yet and cuts the running one short
    // (its clip is not kept), then waits for the worker to end. The engine's
    // audio system calls it at shutdown, so no build outlives the game.
    static void StopBackgroundBuilds();
    // Forgets the built clips (after StopBackgroundBuilds); holders keep theirs.
    // Tests use it to measure a cold build.
    static void Clear();
};

}  // namespace fc
