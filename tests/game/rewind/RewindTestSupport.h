#pragma once

#include "engine/core/ActivationBatch.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/LogCapture.h"
#include "game/rewind/GenericRewind.h"
#include "game/rewind/RewindManager.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

namespace fc::test {

// Walks along +x at `speed` in FixedUpdate while no rewind shows it, so its
// position after every physics step is known: the pose a rewind must show.
class Walker : public Behaviour {
public:
    float speed = 1.0f;  // m/s
    void FixedUpdate() override {
        const RewindManager* manager = RewindManager::Instance();
        if (manager && manager->IsBeingRewinded()) return;
        Vector3 p = transform()->position();
        p.x += speed * Time::fixedDeltaTime;
        transform()->SetPosition(p);
    }
};

// A fresh engine per test, one physics step of 0.02 s per frame, the log
// captured (tests check the lines they expect and fail on others they do not).
class RewindTest : public ::testing::Test {
protected:
    static constexpr float step = 0.02f;

    RewindTest() { Time::fixedDeltaTime = step; }
    ~RewindTest() override { Time::fixedDeltaTime = 0.02f; }

    RewindManager* MakeManager(float secondsToTrack = 12.0f) {
        ActivationBatch batch;
        RewindManager* manager = GameObject::Create("RewindManager")->AddComponent<RewindManager>();
        manager->SetHowManySecondsToTrack(secondsToTrack);
        return manager;
    }

    // A walker tracked by transform (and more, as the caller sets); made
    // before the manager it is found at start-up, after it, it is not.
    GenericRewind* MakeTracked(std::string_view name, float speed = 1.0f) {
        ActivationBatch batch;
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Walker>()->speed = speed;
        GenericRewind* tracked = go->AddComponent<GenericRewind>();
        tracked->trackTransform = true;
        return tracked;
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(step);
    }
    void Seconds(float seconds) { Steps(static_cast<int>(std::lround(seconds / step))); }

    static float X(const Component* c) { return c->transform()->position().x; }

    // Errors and warnings nobody expected fail the test.
    void ExpectNoProblems() {
        for (const LogLine& line : logs.Lines()) {
            if (line.level >= LogLevel::Warning) ADD_FAILURE() << "unexpected log line: " << line.text;
        }
    }

    LogCapture logs;
    Engine engine;
};

}  // namespace fc::test
