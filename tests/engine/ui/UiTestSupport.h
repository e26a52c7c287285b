#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fc::test {

// A fresh engine on a 1280x720 screen with no input in flight. Elements are
// placed by their bottom-left corner in their parent's units (anchors and
// pivot at the bottom-left), so with an unscaled canvas the numbers are
// screen pixels.
class UiTest : public ::testing::Test {
protected:
    static constexpr float frameTime = 1.0f / 60.0f;

    UiTest() {
        Screen::SetSize(1280, 720);
        InputSystem::Reset();
    }
    ~UiTest() override {
        InputSystem::Reset();
        Screen::Reset();
    }

    GameObject* MakeCanvas(std::string_view name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::Create<RectTransform>(name);
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return go;
    }

    static RectTransform* Rt(GameObject* go) { return dynamic_cast<RectTransform*>(go->transform()); }

    GameObject* MakeBox(std::string_view name, GameObject* parent, float x, float y, float w, float h) {
        GameObject* go = GameObject::Create<RectTransform>(name, parent);
        RectTransform* rt = Rt(go);
        rt->SetAnchors(Vector2::zero, Vector2::zero);
        rt->SetPivot(Vector2::zero);
        rt->SetSizeDelta({w, h});
        rt->SetAnchoredPosition({x, y});
        return go;
    }

    Image* MakeImage(std::string_view name, GameObject* parent, float x, float y, float w, float h) {
        return MakeBox(name, parent, x, y, w, h)->AddComponent<Image>();
    }

    // An image with a button that counts its clicks.
    Button* MakeButton(std::string_view name, GameObject* parent, float x, float y, float w, float h,
                       int* clicks = nullptr) {
        GameObject* go = MakeBox(name, parent, x, y, w, h);
        go->AddComponent<Image>();
        Button* b = go->AddComponent<Button>();
        if (clicks) b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) engine.Frame(frameTime);
    }

    // Down in one frame, up in the next (the input feed spreads them).
    void Tap(Vector2 p, int finger = 0) {
        InputSystem::InjectTouch(finger, TouchPhase::Began, p.x, p.y);
        InputSystem::InjectTouch(finger, TouchPhase::Ended, p.x, p.y);
        Frame(2);
    }
    void Down(Vector2 p, int finger = 0) {
        InputSystem::InjectTouch(finger, TouchPhase::Began, p.x, p.y);
        Frame();
    }
    void MoveTo(Vector2 p, int finger = 0) {
        InputSystem::InjectTouch(finger, TouchPhase::Moved, p.x, p.y);
        Frame();
    }
    void Up(Vector2 p, int finger = 0) {
        InputSystem::InjectTouch(finger, TouchPhase::Ended, p.x, p.y);
        Frame();
    }

    EventSystem& events() { return *EventSystem::current(); }

    Engine engine;
};

}  // namespace fc::test
