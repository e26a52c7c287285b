/*
 * Shared fixture and helpers for the render tests. RenderTest resets the global screen, quality
 * and render settings, then adds a RenderSystem to its own engine; the helpers fill the active
 * scene with cameras, boxes and suns. A test usually places objects, calls engine.Frame and reads
 * the results through system.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/LogCapture.h"
#include "engine/platform/QualitySettings.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <gtest/gtest.h>

#include <string>

namespace fc::test {

// The tolerance holds for each axis, not for the distance: with 0.1, an error of 0.09 on all three
// axes passes although the points are about 0.16 apart.
inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// A fresh engine with the null renderer, default screen, quality and look.
class RenderTest : public ::testing::Test {
protected:
    RenderTest() {
        // These settings are global, so values left by an earlier test must go before the render
        // system is created.
        Screen::Reset();
        QualitySettings::Reset();
        RenderSettings::Reset();
        system = engine.GetOrAddSubsystem<RenderSystem>();
    }
    ~RenderTest() override {
        // This body runs before the members are destroyed, so the engine still exists while the
        // settings return to their defaults.
        QualitySettings::Reset();
        RenderSettings::Reset();
        Screen::Reset();
    }

    // Looked up on every call, so after a scene load the helpers build in the new active scene.
    Scene& scene() { return SceneManager::GetActiveScene(); }

    Camera* MakeCamera(const std::string& name, const Vector3& position, const Vector3& euler = Vector3::zero) {
        GameObject* go = scene().CreateGameObject(name);
        go->transform()->SetPosition(position);
        go->transform()->SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }

    GameObject* MakeBox(const std::string& name, const Vector3& position, const Color& colour = Color::white) {
        GameObject* go = CreatePrimitive(scene(), PrimitiveType::Box, name);
        go->transform()->SetPosition(position);
        go->GetComponent<MeshRenderer>()->sharedMaterial = SharedColourMaterial(colour);
        return go;
    }

    // A directional light is defined by its rotation, so no position is set.
    Light* MakeSun(const Vector3& euler, LightShadows shadows = LightShadows::Hard) {
        GameObject* go = scene().CreateGameObject("Sun");
        go->transform()->SetEulerAngles(euler);
        Light* light = go->AddComponent<Light>();
        light->type = LightType::Directional;
        light->shadows = shadows;
        return light;
    }

    // Declared before engine and therefore destroyed after it, so it is still there while the
    // engine shuts down.
    LogCapture logs;
    Engine engine;
    RenderSystem* system = nullptr;
};

}  // namespace fc::test
