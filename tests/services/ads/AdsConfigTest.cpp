/*
 * Feeds AdsConfig JSON text and files, and checks both the values it returns and the log lines it
 * writes. The rule throughout is that bad input never stops the caller: a config comes back with
 * defaults in place of what could not be read, and the log says so.
 */
#include "services/ads/AdsConfig.h"

#include "engine/platform/LogCapture.h"
#include "tests/support/TestExpectations.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fc {
namespace {

TEST(AdsConfigTest, ReadsEveryKey) {
    LogCapture logs;
    const AdsConfig c = AdsConfig::Parse(R"({
        "interstitialAdID": "i", "RewardeInterstitialAdID": "ri", "rewardedVideoID": "r", "appOpenAdID": "o",
        "admobBannerIds": ["b0", "b1"], "rewardedInterstitialKeyword": "tanks",
        "ShowTestAds": true, "showLoadingAdsPanel": true, "stopShowingAds": true,
        "wantToShowRewardedInterstitialAd": false, "wantToShowVideoAd": false, "showAppOpenAd": false,
        "simulated": {"fillDelaySeconds": 0.25, "fillRate": 0.5, "seed": 42, "countdownSeconds": 3}
    })", "test");
    // No line at all, so each key in the text was known and had a type and range the parser
    // accepts.
    EXPECT_EQ(logs.Lines().size(), 0u);
    EXPECT_EQ(c.interstitialAdID, "i");
    EXPECT_EQ(c.RewardeInterstitialAdID, "ri");
    EXPECT_EQ(c.rewardedVideoID, "r");
    EXPECT_EQ(c.appOpenAdID, "o");
    EXPECT_EQ(c.admobBannerIds, (std::vector<std::string>{"b0", "b1"}));
    EXPECT_EQ(c.rewardedInterstitialKeyword, "tanks");
    EXPECT_TRUE(c.ShowTestAds);
    EXPECT_TRUE(c.showLoadingAdsPanel);
    EXPECT_TRUE(c.stopShowingAds);
    EXPECT_FALSE(c.wantToShowRewardedInterstitialAd);
    EXPECT_FALSE(c.wantToShowVideoAd);
    EXPECT_FALSE(c.showAppOpenAd);
    EXPECT_FLOAT_EQ(c.simulated.fillDelaySeconds, 0.25f);
    EXPECT_FLOAT_EQ(c.simulated.fillRate, 0.5f);
    EXPECT_EQ(c.simulated.seed, 42u);
    EXPECT_FLOAT_EQ(c.simulated.countdownSeconds, 3.0f);
}

TEST(AdsConfigTest, BadInputFallsBackAndSaysWhy) {
    // The first three cases below log an error on purpose; this announces its text.
    test::ExpectErrorLog("Ads config ads.json is not a JSON object");
    struct Case {
        const char* name;
        const char* json;
        // Exact numbers of log lines, so an extra message fails the case as surely as a missing
        // one.
        std::size_t errors;
        std::size_t warnings;
    };
    // Text that gives no object costs one error, and nothing is read from it. Inside a valid
    // object, each bad value costs one warning: in "out of range" the fillRate of 2, the countdown
    // of -1 and the seed of -3 make three.
    const Case cases[] = {
        {"not JSON", "{ \"interstitialAdID\": ", 1, 0},
        {"not an object", "[\"i\"]", 1, 0},
        {"empty text", "", 1, 0},
        {"wrong types", R"({"interstitialAdID": 7, "admobBannerIds": "b0", "showAppOpenAd": "yes"})", 0, 3},
        {"a banner id that is not text", R"({"admobBannerIds": ["b0", 1]})", 0, 1},
        {"out of range", R"({"simulated": {"fillRate": 2, "countdownSeconds": -1, "seed": -3}})", 0, 3},
        {"simulated not an object", R"({"simulated": 5})", 0, 1},
    };
    // Compared against a default config and not against literals, so changing a default does not
    // break this test.
    const AdsConfig defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that the counts start from zero.
        LogCapture logs;
        const AdsConfig config = AdsConfig::Parse(c.json, "ads.json");
        EXPECT_EQ(logs.Count(LogLevel::Error), c.errors);
        EXPECT_EQ(logs.Count(LogLevel::Warning), c.warnings);
        EXPECT_TRUE(config.interstitialAdID.empty());
        // One bad entry drops the whole list: with ["b0", 1], the good "b0" is not kept either.
        EXPECT_TRUE(config.admobBannerIds.empty());
        EXPECT_EQ(config.showAppOpenAd, defaults.showAppOpenAd);
        EXPECT_EQ(config.simulated.fillRate, defaults.simulated.fillRate);
        EXPECT_EQ(config.simulated.countdownSeconds, defaults.simulated.countdownSeconds);
        EXPECT_EQ(config.simulated.seed, defaults.simulated.seed);
    }
}

TEST(AdsConfigTest, MissingFileGivesTheDefaults) {
    LogCapture logs;
    const AdsConfig c = AdsConfig::LoadFile("/nonexistent/ads.json");
    // A file that cannot be opened is a warning, while one that opens but holds no JSON object is
    // an error.
    EXPECT_EQ(logs.Count(LogLevel::Warning, "cannot be read"), 1u);
    EXPECT_TRUE(c.interstitialAdID.empty());
}

TEST(AdsConfigTest, ShippedFileReadsCleanly) {
    LogCapture logs;
    const std::filesystem::path path = AdsConfig::DefaultPath();
    // Checked first, so that a missing file shows up with its path and not as an unexplained log
    // line.
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    AdsConfig::LoadFile(path);
    EXPECT_EQ(logs.Lines().size(), 0u);
}

}  // namespace
}  // namespace fc
