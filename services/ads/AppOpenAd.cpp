/*
 * Starts app-open loads through LoadAs, passing the ad kind and the concrete ad type.
 */
#include "services/ads/AppOpenAd.h"

namespace fc {

void AppOpenAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback onLoaded) {
    LoadAs<AppOpenAd>(AdKind::AppOpen, unitId, request, std::move(onLoaded));
}

}  // namespace fc
