#pragma once

#include "engine/core/Behaviour.h"

namespace fc {

// Starts the crash-reporting and analytics side of the service client and
// records "Game_Started" once per launch. Lives for the whole run (its
// object survives scene loads). Its continuation runs on the service's
// worker thread and touches only the service client and the log.
class int_inliz : public Behaviour {
public:
    static constexpr const char* startEvent = "Game_Started";

    static inline int_inliz* instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace fc
