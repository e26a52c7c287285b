#pragma once
#include "app/ReplayHeader.h"
#include "engine/input/InputEvent.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fc {

// One frame of a replay: the scripted presses before it, its length and the
// input events of it. Text events point into `text`.
struct ReplayFrame {
    std::vector<Vector2> clicks;
    float deltaTime = 0.0f;
    std::vector<InputEvent> events;
    std::string text;
};

// A replay file read whole and checked before anything plays: its structure
// to the end record, the checksum, then the build that made it.
class ReplayFile {
public:
    static constexpr std::size_t maxBytes = 512u << 20;

    // nullopt with `why`, one line naming the reason ("it is truncated ...").
    static std::optional<ReplayFile> Load(const std::string& path, std::string& why);
    // The same on bytes already in memory; `build` is the version expected.
    static std::optional<ReplayFile> Parse(std::string bytes, const std::string& build, std::string& why);

    const ReplayHeader& header() const { return head; }
    std::uint64_t frameCount() const { return frames; }
    // The first frame of the part to watch (F9's copies: the last 60 s); 0
    // for a whole recording.
    std::uint64_t watchFrom() const { return watch; }
    // The next frame, false after the last.
    bool NextFrame(ReplayFrame& frame);

private:
    std::string bytes;
    ReplayHeader head;
    std::size_t firstRecord = 0;
    std::size_t cursor = 0;
    std::uint64_t frames = 0;
    std::uint64_t watch = 0;
};

}  // namespace fc
