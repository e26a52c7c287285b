#pragma once

namespace fc {

// Time::timeScale reads like a float; assigning a negative or non-finite value
// is logged and stored as 0 (paused) instead.
class TimeScale {
public:
    constexpr TimeScale() = default;
    TimeScale& operator=(float scale);
    constexpr operator float() const { return value; }

private:
    float value = 1.0f;
};

// Frame timing, written by Engine::Frame and read by everyone. Seconds.
// During FixedUpdate (inFixedTimeStep) deltaTime reads fixedDeltaTime.
class Time {
public:
    static inline float deltaTime = 0.0f;           // scaled, capped at maximumDeltaTime
    static inline float unscaledDeltaTime = 0.0f;
    static inline float fixedDeltaTime = 0.02f;     // settable; <= 0 is logged and reset
    static inline float fixedUnscaledDeltaTime = 0.02f;
    static inline float maximumDeltaTime = 0.3333f; // cap of one frame's scaled time
    static inline float time = 0.0f;                // scaled time at the start of this frame
    static inline float unscaledTime = 0.0f;
    static inline float fixedTime = 0.0f;           // scaled time of the latest fixed step
    static inline float realtimeSinceStartup = 0.0f;
    static inline int frameCount = 0;               // frames begun since the engine started
    static inline bool inFixedTimeStep = false;
    static inline TimeScale timeScale;

    // Back to the start values (a new engine).
    static void Reset();
};

}  // namespace fc
