/*
 * Installs one AdsSdk implementation and hands it over as a shared pointer; config is read only on
 * the windowed path, so a headless run ignores its values.
 */
#include "services/ads/DefaultAdsService.h"

#include "engine/platform/Application.h"
#include "services/ads/AdsConfig.h"
#include "services/ads/ScriptedAdsSdk.h"
#include "services/ads/SimulatedAdsSdk.h"

#include <memory>

namespace fc {

void InstallDefaultAdsService(const AdsConfig& config) {
    if (AdsSdk::Current()) return;
    if (Application::isHeadless()) {
        AdsSdk::Install(std::make_shared<ScriptedAdsSdk>());
        return;
    }
    AdsSdk::Install(std::make_shared<SimulatedAdsSdk>(SimulatedAdsSdk::SettingsFrom(config)));
}

}  // namespace fc
