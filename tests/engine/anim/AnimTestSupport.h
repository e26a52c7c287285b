#pragma once

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fc::animtest {

// Records the named methods called on its object, as "Name" or "Name(arg)",
// with the frame they came in.
class Receiver : public Behaviour {
public:
    struct Call {
        std::string what;
        int frame;
    };
    std::vector<Call> calls;

    void Listen(const std::string& name) {
        RegisterMethod(name, [this, name] { calls.push_back({name, Time::frameCount}); });
    }
    void ListenBool(const std::string& name) {
        RegisterMethod(name, [this, name](bool v) {
            calls.push_back({name + "(" + (v ? "true" : "false") + ")", Time::frameCount});
        });
    }
    void ListenInt(const std::string& name) {
        RegisterMethod(name, [this, name](int v) {
            calls.push_back({name + "(" + std::to_string(v) + ")", Time::frameCount});
        });
    }
    void ListenString(const std::string& name) {
        RegisterMethod(name, [this, name](std::string v) {
            calls.push_back({name + "(" + v + ")", Time::frameCount});
        });
    }
    // Runs `action` when the method is called.
    void On(const std::string& name, std::function<void()> action) {
        RegisterMethod(name, [this, name, action = std::move(action)] {
            calls.push_back({name, Time::frameCount});
            action();
        });
    }

    int Count(const std::string& what) const {
        int n = 0;
        for (const Call& c : calls) n += c.what == what ? 1 : 0;
        return n;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.what);
        return out;
    }
};

// A soldier built from boxes, as the game's models are: root at the feet,
// "Spine" 1 m up, "Head" on top, and two straight arms hanging from the
// shoulders at (+-0.3, 1.5, 0), upper arm and forearm 0.3 m each.
inline GameObject* MakeSoldierModel(const std::string& name = "Soldier") {
    GameObject* root = GameObject::Create(name);
    GameObject* spine = GameObject::Create("Spine", root);
    spine->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
    GameObject::Create("Head", spine)->transform()->SetLocalPosition({0.0f, 0.6f, 0.0f});
    for (const char* side : {"Left", "Right"}) {
        const float x = std::string(side) == "Left" ? -0.3f : 0.3f;
        GameObject* upper = GameObject::Create(std::string(side) + "UpperArm", spine);
        upper->transform()->SetLocalPosition({x, 0.5f, 0.0f});
        GameObject* fore = GameObject::Create(std::string(side) + "Forearm", upper);
        fore->transform()->SetLocalPosition({0.0f, -0.3f, 0.0f});
        GameObject::Create(std::string(side) + "Hand", fore)->transform()->SetLocalPosition({0.0f, -0.3f, 0.0f});
    }
    return root;
}

inline Transform* Bone(GameObject* model, const std::string& name) {
    return AnimatorPoseBinding::FindBone(*model->transform(), name);
}

// A fresh engine per test, logs captured; the time scale is put back.
class AnimTest : public ::testing::Test {
protected:
    ~AnimTest() override { Time::timeScale = 1.0f; }

    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) engine.Frame(dt);
    }

    // An active object carrying an animator that plays `controller`.
    Animator* MakeAnimator(const std::shared_ptr<AnimatorController>& controller, const std::string& name = "Soldier") {
        GameObject* go = GameObject::Create(name);
        Animator* animator = go->AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(controller);
        return animator;
    }

    AnimationSystem* animation() { return engine.GetOrAddSubsystem<AnimationSystem>(); }

    LogCapture logs;
    Engine engine;
};

}  // namespace fc::animtest
