// Input reaches the frame it happened in: a window's events are pumped before
// the input snapshot of the same frame, whatever the pumping subsystem's order.
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSubsystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSubsystem.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace fc {
namespace {

// Stands in for the window: ordered after the input subsystem, as the renderer
// that owns the window is, and feeds one key press on a chosen frame.
class FakeEventPump : public EngineSubsystem {
public:
    int pressOnFrame = -1;
    int order() const override { return 1000; }
    void OnPollEvents() override {
        if (Time::frameCount == pressOnFrame) InputSystem::PushKey(KeyCode::Space, true);
    }
};

class KeyWatcher : public Behaviour {
public:
    std::vector<int> downFrames;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Space)) downFrames.push_back(Time::frameCount);
    }
};

TEST(InputFrameTest, AnEventPumpedThisFrameIsInThisFramesSnapshot) {
    LogCapture logs;
    InputSystem::Reset();
    {
        Engine engine;
        engine.AddSubsystem<InputSubsystem>();
        FakeEventPump* pump = engine.AddSubsystem<FakeEventPump>();
        KeyWatcher* watcher = GameObject::Create("Watcher")->AddComponent<KeyWatcher>();
        engine.Frame(0.02f);  // Start
        pump->pressOnFrame = Time::frameCount + 1;
        engine.Frame(0.02f);
        engine.Frame(0.02f);
        EXPECT_EQ(watcher->downFrames, std::vector<int>{pump->pressOnFrame});
    }
    InputSystem::Reset();
}

}  // namespace
}  // namespace fc
