/*
 * Builds the ad configuration from JSON text, starting from the defaults and overwriting a field
 * only when its key is present and valid. DefaultPath picks the file, LoadFile reads it whole and
 * Parse checks it through a small Reader that does the lookups and warnings. A bad value costs
 * only its own key, while text that is not a JSON object leaves the whole configuration at its
 * defaults. Unknown keys are ignored without a warning.
 */
#include "services/ads/AdsConfig.h"

#include "engine/platform/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#ifndef FC_SOURCE_DIR
// Used when the build does not define the source directory; the fallback path is then relative to
// the working directory.
#define FC_SOURCE_DIR "."
#endif

namespace fc {

namespace {

using Json = nlohmann::json;

constexpr std::size_t maxIdLength = 256;
constexpr std::size_t maxBannerIds = 32;

// Typed lookups over one JSON object. Each method leaves its output untouched when the key is
// absent, and also when the value is wrong, after a warning. It holds a reference and a view, so
// the JSON and the source name must outlive it.
class Reader {
public:
    Reader(const Json& root, std::string_view source) : root(root), source(source) {}

    void String(const char* key, std::string& out) const {
        const Json* v = Find(key);
        if (!v) return;
        // The type test comes first because get_ref throws on a value that is not a string.
        if (!v->is_string() || v->get_ref<const std::string&>().size() > maxIdLength) {
            Warn(key, "a string of at most 256 characters");
            return;
        }
        out = v->get<std::string>();
    }

    void Bool(const char* key, bool& out) const {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_boolean()) {
            Warn(key, "true or false");
            return;
        }
        out = v->get<bool>();
    }

    void Strings(const char* key, std::vector<std::string>& out) const {
        const Json* v = Find(key);
        if (!v) return;
        // One bad entry rejects the whole list, so the output never holds part of it. The loop
        // stops at the first failure, and never starts when the value is not an array or is too
        // long.
        bool ok = v->is_array() && v->size() <= maxBannerIds;
        for (std::size_t i = 0; ok && i < v->size(); ++i) {
            ok = (*v)[i].is_string() && (*v)[i].get_ref<const std::string&>().size() <= maxIdLength;
        }
        if (!ok) {
            Warn(key, "a list of at most 32 strings");
            return;
        }
        out = v->get<std::vector<std::string>>();
    }

    void Float(const char* key, float min, float max, float& out) const {
        const Json* v = Find(key);
        if (!v) return;
        // Whole numbers pass too, and both bounds are inclusive. The range is tested as a double,
        // before the value is narrowed to float.
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min || v->get<double>() > max) {
            Warn(key, "a number from " + std::to_string(min) + " to " + std::to_string(max));
            return;
        }
        out = v->get<float>();
    }

    void Seed(const char* key, std::uint32_t& out) const {
        const Json* v = Find(key);
        if (!v) return;
        // The parser stores non-negative integers as unsigned, so -1 and 1.0 both fail here. The
        // 64-bit comparison catches 4294967296, which the cast below would wrap to 0.
        if (!v->is_number_unsigned() || v->get<std::uint64_t>() > 0xffffffffull) {
            Warn(key, "a whole number from 0 to 4294967295");
            return;
        }
        out = static_cast<std::uint32_t>(v->get<std::uint64_t>());
    }

    // A reader for a nested object. When the key is missing or is not an object, it reads from an
    // empty one, so later lookups find nothing and keep their defaults without further warnings.
    Reader Child(const char* key) const {
        const Json* v = Find(key);
        if (v && !v->is_object()) Warn(key, "an object");
        return Reader(v && v->is_object() ? *v : empty, source);
    }

private:
    // Null means the key is absent. A key set to JSON null is found, and then fails the caller's
    // type check with a warning.
    const Json* Find(const char* key) const {
        auto it = root.find(key);
        return it == root.end() ? nullptr : &*it;
    }

    void Warn(const char* key, const std::string& expected) const {
        Log::Warning("Ads config " + std::string(source) + ": \"" + key + "\" must be " + expected +
                     "; keeping its default");
    }

    // Static, because a Reader keeps only a reference: a temporary empty object would be gone by
    // the time Child's result is used.
    static inline const Json empty = Json::object();
    const Json& root;
    std::string_view source;
};

}  // namespace

AdsConfig AdsConfig::Parse(std::string_view json, std::string_view sourceName) {
    AdsConfig config;
    // The final false turns exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Error("Ads config " + std::string(sourceName) +
                   " is not a JSON object; using the ads service's test ids and default switches");
        return config;
    }
    const Reader r(root, sourceName);
    r.String("interstitialAdID", config.interstitialAdID);
    // Keys are matched exactly, so this spelling has to stay the same as the one in the file.
    r.String("RewardeInterstitialAdID", config.RewardeInterstitialAdID);
    r.String("rewardedVideoID", config.rewardedVideoID);
    r.String("appOpenAdID", config.appOpenAdID);
    r.Strings("admobBannerIds", config.admobBannerIds);
    r.String("rewardedInterstitialKeyword", config.rewardedInterstitialKeyword);
    r.Bool("ShowTestAds", config.ShowTestAds);
    r.Bool("showLoadingAdsPanel", config.showLoadingAdsPanel);
    r.Bool("stopShowingAds", config.stopShowingAds);
    r.Bool("wantToShowRewardedInterstitialAd", config.wantToShowRewardedInterstitialAd);
    r.Bool("wantToShowVideoAd", config.wantToShowVideoAd);
    r.Bool("showAppOpenAd", config.showAppOpenAd);
    const Reader sim = r.Child("simulated");
    sim.Float("fillDelaySeconds", 0.0f, 10.0f, config.simulated.fillDelaySeconds);
    sim.Float("fillRate", 0.0f, 1.0f, config.simulated.fillRate);
    sim.Seed("seed", config.simulated.seed);
    sim.Float("countdownSeconds", 1.0f, 60.0f, config.simulated.countdownSeconds);
    return config;
}

// An empty file opens without trouble and is then reported by Parse as not being a JSON object;
// only a failed open gives the warning here.
AdsConfig AdsConfig::LoadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Log::Warning("Ads config " + path.string() + " cannot be read; using the ads service's test ids");
        return AdsConfig{};
    }
    std::ostringstream text;
    text << file.rdbuf();
    // Both temporary strings live until Parse returns, which is as long as its views need them.
    return Parse(text.str(), path.string());
}

std::filesystem::path AdsConfig::DefaultPath() {
    std::error_code ec;
    // This link names the running executable on Linux. Where it cannot be read, ec is set instead
    // of an exception being thrown, and the source tree is used.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path() / "config" / "ads.json";
        if (std::filesystem::is_regular_file(beside, ec)) return beside;
    }
    // Not checked for existence; LoadFile deals with a missing file.
    return std::filesystem::path(FC_SOURCE_DIR) / "config" / "ads.json";
}

}  // namespace fc
