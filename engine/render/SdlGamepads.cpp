/*
 * Opens and closes game controllers as SDL reports them and passes their buttons and axes on to
 * InputSystem. Start brings up SDL's subsystem, after which Translate takes the events one at a
 * time: device events change the list of open controllers in Impl, while button and axis events
 * are mapped and pushed straight on. Stop, which the destructor also runs, closes what is still
 * open and shuts the subsystem down.
 */
#include "engine/render/SdlGamepads.h"

#include "engine/input/InputSystem.h"
#include "engine/platform/Log.h"

#include <SDL.h>

#include <string>
#include <vector>

namespace fc {
namespace {

// Buttons without a counterpart become None, which Translate reports as not handled.
GamepadButton MapButton(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DpadRight;
        default: return GamepadButton::None;
    }
}

bool MapAxis(Uint8 axis, GamepadAxis& out, bool& flip) {
    // Reset first, so that the caller's flag never carries over from an earlier axis.
    flip = false;
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: out = GamepadAxis::LeftX; return true;
        // SDL's stick y grows downwards; the flip makes pushing the stick up positive.
        case SDL_CONTROLLER_AXIS_LEFTY: out = GamepadAxis::LeftY; flip = true; return true;
        case SDL_CONTROLLER_AXIS_RIGHTX: out = GamepadAxis::RightX; return true;
        case SDL_CONTROLLER_AXIS_RIGHTY: out = GamepadAxis::RightY; flip = true; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: out = GamepadAxis::LeftTrigger; return true;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: out = GamepadAxis::RightTrigger; return true;
        default: return false;
    }
}

}  // namespace

struct SdlGamepads::Impl {
    bool started = false;
    struct Open {
        SDL_GameController* controller = nullptr;
        // The instance id, which stays with a controller while it is connected. Removal events
        // carry this id, not the device index used for opening.
        SDL_JoystickID id = -1;
    };
    std::vector<Open> open;

    void Add(int deviceIndex) {
        if (!SDL_IsGameController(deviceIndex)) return;
        SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
        if (!c) {
            Log::Warning(std::string("Input: cannot open a game controller (") + SDL_GetError() + ")");
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        for (const Open& o : open) {
            if (o.id == id) {  // SDL reports the ones present at the start twice
                // SDL counts the opens of one controller, so this drops just the second reference
                // and the entry in the list stays usable.
                SDL_GameControllerClose(c);
                return;
            }
        }
        open.push_back({c, id});
        // SDL may have no name for the device and return null, which must not reach std::string.
        const char* name = SDL_GameControllerName(c);
        Log::Info(std::string("Input: controller \"") + (name ? name : "unnamed") + "\" connected");
        InputSystem::PushPadDevice(id, true);
    }

    void Remove(SDL_JoystickID id) {
        for (auto it = open.begin(); it != open.end(); ++it) {
            if (it->id != id) continue;
            SDL_GameControllerClose(it->controller);
            open.erase(it);
            Log::Info("Input: a controller was disconnected");
            InputSystem::PushPadDevice(id, false);
            // The erase invalidated the iterator, so the loop has to end here. An id that is not
            // in the list falls through without a push.
            return;
        }
    }
};

SdlGamepads::SdlGamepads() : impl(std::make_unique<Impl>()) {}

SdlGamepads::~SdlGamepads() { Stop(); }

// Safe to repeat: a running subsystem returns true at once, and after a failure started is still
// false, so a later call tries again.
bool SdlGamepads::Start() {
    if (impl->started) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("Input: no game controller support (") + SDL_GetError() + "); keys and mouse only");
        return false;
    }
    impl->started = true;
    // Controllers already plugged in also arrive as added events.
    return true;
}

void SdlGamepads::Stop() {
    if (!impl->started) return;
    for (const Impl::Open& o : impl->open) {
        SDL_GameControllerClose(o.controller);
        // Reported as a disconnection, as in Remove, so the input feed does not go on counting a
        // closed controller as present.
        InputSystem::PushPadDevice(o.id, false);
    }
    impl->open.clear();
    // Comes after the controllers are closed, since their handles belong to the subsystem being
    // shut down.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    impl->started = false;
}

bool SdlGamepads::Translate(const SDL_Event& e) {
    switch (e.type) {
        // For an added device "which" is a device index; for a removed one, below, it is the
        // instance id. The two must not be swapped.
        case SDL_CONTROLLERDEVICEADDED: impl->Add(e.cdevice.which); return true;
        case SDL_CONTROLLERDEVICEREMOVED: impl->Remove(e.cdevice.which); return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const GamepadButton button = MapButton(e.cbutton.button);
            if (button == GamepadButton::None) return false;
            InputSystem::PushPadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            GamepadAxis axis;
            bool flip = false;
            if (!MapAxis(e.caxis.axis, axis, flip)) return false;
            // Scales SDL's signed 16-bit value: a stick held fully down reads 32767, becomes 1.0
            // and is pushed as -1.0 after the flip.
            float v = static_cast<float>(e.caxis.value) / 32767.0f;
            if (flip) v = -v;
            InputSystem::PushPadAxis(axis, v);
            return true;
        }
        default: return false;
    }
}

}  // namespace fc
