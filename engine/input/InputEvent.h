#pragma once

#include "engine/input/TouchPhase.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace fc {

// One raw event of the input feed, as a backend pushed it. Public so a
// recorder can keep the exact feed of a frame and play it back later.
struct InputEvent {
    // PadButton: id a GamepadButton, `down`. PadAxis: id a GamepadAxis, value in
    // x. PadDevice: a controller came (`down`) or went; id is the backend's
    // device number.
    enum class Kind : std::uint8_t { MouseButton, MouseMotion, MouseWheel, Key, Text, Touch, Axis, PadButton, PadAxis, PadDevice };
    static constexpr Kind lastKind = Kind::PadDevice;
    Kind kind = Kind::MouseMotion;
    std::int32_t id = 0;  // mouse button, key, finger, axis, pad button, pad axis or device
    bool down = false;
    TouchPhase phase = TouchPhase::Began;
    float x = 0.0f;
    float y = 0.0f;
    // Text events point into the frame's text pool so queueing allocates nothing.
    std::uint32_t textBegin = 0;
    std::uint32_t textLength = 0;
};

// Sees, once a frame, the new events the feed is about to apply (a scripted
// drag's steps included) and the text they point into.
class InputFrameTap {
public:
    virtual ~InputFrameTap() = default;
    virtual void OnInputFrame(float deltaTime, std::span<const InputEvent> events, std::string_view textPool) = 0;
};

}  // namespace fc
