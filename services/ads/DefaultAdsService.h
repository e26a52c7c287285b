#pragma once

namespace fc {

struct AdsConfig;

// Installs the ads service a run uses, unless one is installed already: the
// scripted one headless (so scripts and tests decide fills and rewards), the
// simulated one in the window, set up from the config file.
void InstallDefaultAdsService(const AdsConfig& config);

}  // namespace fc
