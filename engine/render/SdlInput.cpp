/*
 * Translates SDL mouse, keyboard, text and touch events into InputSystem pushes. It keeps no
 * state: Translate picks a branch by event type, maps codes through the two helpers, converts
 * positions to drawable pixels with y growing upwards, and pushes the result. Events it has no
 * mapping for return false and push nothing.
 */
#include "engine/render/SdlInput.h"

#include "engine/input/InputSystem.h"

#include <SDL.h>

namespace fc {
namespace {

// Letters, digits and function keys are mapped by offset, so KeyCode must keep those three ranges
// consecutive and in SDL's order: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2. Other keys need
// a case of their own, or they become None and are dropped.
KeyCode MapKey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_SPACE: return KeyCode::Space;
        // Both enter keys give the same KeyCode, so the receiver cannot tell them apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::None;
    }
}

// SDL numbers the buttons left, middle, right, whereas the feed takes right as 1 and middle as 2.
// Extra buttons give -1, which Translate drops.
int MapButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

bool SdlInput::Translate(const SDL_Event& e, int drawableHeight, float sx, float sy) {
    // Scales to drawable pixels before flipping, because drawableHeight is in pixels too: with a
    // height of 1440 and a scale of 2, y = 100 becomes 1440 - 200 = 1240.
    const auto flipY = [&](float y) { return static_cast<float>(drawableHeight) - y * sy; };
    switch (e.type) {
        case SDL_MOUSEMOTION:
            // Touch screens also send synthetic mouse events; the finger events carry them.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            InputSystem::PushMouseMotion(e.motion.x * sx, flipY(static_cast<float>(e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The same filter as for motion, so that a tap is not pushed both as a touch and as a
            // click.
            if (e.button.which == SDL_TOUCH_MOUSEID) return false;
            const int button = MapButton(e.button.button);
            if (button < 0) return false;
            InputSystem::PushMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN, e.button.x * sx,
                                         flipY(static_cast<float>(e.button.y)));
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = MapKey(e.key.keysym.sym);
            if (key == KeyCode::None) return false;
            InputSystem::PushKey(key, e.type == SDL_KEYDOWN);
            return true;
        }
        case SDL_TEXTINPUT:
            // Typed characters come separately from key presses, already composed by the keyboard
            // layout, so one keystroke may push both a key and text.
            InputSystem::PushText(e.text.text);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are 0..1 of the window; drawable pixels follow.
            const float height = static_cast<float>(drawableHeight);
            const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                                : TouchPhase::Moved;
            int w = 0, h = 0;
            if (SDL_Window* window = SDL_GetMouseFocus()) SDL_GL_GetDrawableSize(window, &w, &h);
            // The finger's y runs down from the top: 0.25 in a drawable 1000 pixels high gives
            // 1000 - 250 = 750.
            InputSystem::PushTouch(static_cast<int>(e.tfinger.fingerId), phase, e.tfinger.x * static_cast<float>(w),
                                   height - e.tfinger.y * height);
            return true;
        }
        default: return false;
    }
}

}  // namespace fc
