#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSubsystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/LogCapture.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fc::test {

// Every callback of every Recorder and HookRecorder lands here as "<object>:<callback>".
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

inline void Note(const std::string& line) { Journal().push_back(line); }

inline std::vector<std::string> TakeJournal() {
    std::vector<std::string> lines = std::move(Journal());
    Journal().clear();
    return lines;
}

// Writes each lifecycle callback to the journal; optional hooks let a test act
// from inside a callback.
class Recorder : public Behaviour {
public:
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onFixedUpdate;
    bool logFrames = true;  // off: only the lifecycle edges are written
    int value = 0;

    void Awake() override { Write("Awake"); }
    void OnEnable() override { Write("OnEnable"); }
    void Start() override {
        Write("Start");
        if (onStart) onStart(*this);
    }
    void FixedUpdate() override {
        if (logFrames) Write("FixedUpdate");
        if (onFixedUpdate) onFixedUpdate(*this);
    }
    void Update() override {
        if (logFrames) Write("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (logFrames) Write("LateUpdate");
    }
    void OnDisable() override { Write("OnDisable"); }
    void OnDestroy() override { Write("OnDestroy"); }

    void Write(const std::string& what) { Note(name() + ":" + what); }
};

// Writes the engine's subsystem hooks to the journal.
class HookRecorder : public EngineSubsystem {
public:
    explicit HookRecorder(std::string label = "sys", int sortOrder = 0) : label(std::move(label)), sortOrder(sortOrder) {}
    int order() const override { return sortOrder; }
    void OnFrameBegin() override { Note(label + ":FrameBegin"); }
    void OnPhysicsStep(float) override { Note(label + ":Physics"); }
    void OnAfterUpdate(float) override { Note(label + ":AfterUpdate"); }
    void OnRender() override { Note(label + ":Render"); }
    void OnSceneLoaded(Scene&) override { Note(label + ":SceneLoaded"); }
    void OnSceneUnloading(Scene&) override { Note(label + ":SceneUnloading"); }
    void OnShutdown() override { Note(label + ":Shutdown"); }

private:
    std::string label;
    int sortOrder;
};

// A fresh engine per test; log lines are captured (and kept off stderr).
class CoreTest : public ::testing::Test {
protected:
    CoreTest() { TakeJournal(); }
    ~CoreTest() override { TakeJournal(); }

    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }

    // An active object with a Recorder named after the object.
    Recorder* MakeRecorder(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<Recorder>();
    }

    LogCapture logs;
    Engine engine;
};

}  // namespace fc::test
