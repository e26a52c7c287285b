#pragma once

#include "engine/audio/AudioClip.h"

#include <string>
#include <string_view>
#include <vector>

namespace fc {

// The game's clips by name: AudioLibrary::Get("gunshot_rifle"). Each clip is
// generated on its first request and kept for the rest of the process, so a
// clip asked for every shot costs a lookup, not a synthesis.
class AudioLibrary {
public:
    // Null (and one warning per unknown name) for a name the library does not know.
    static AudioClipPtr Get(std::string_view name);
    static bool Contains(std::string_view name);
    // Every name the library can build, in a stable order.
    static std::vector<std::string> Names();
    // Builds every clip now (a loading screen, so the first shot does not hitch).
    static void Preload();
    // Forgets the built clips; holders keep theirs. Tests use it to measure a cold build.
    static void Clear();
};

}  // namespace fc
