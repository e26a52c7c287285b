/*
 * Gives scripts control over the services and a way to check them. CheckExpectAds vets the
 * arguments when the script is parsed, and ExpectAds relies on that when the command runs. Both
 * spell ad kinds through Word, so the words accepted and the words compared agree. Settle
 * alternates WaitForServiceWorkers with draining MainThreadQueue, because workers leave their
 * results in that queue and running those results can give the workers more to do.
 */
#include "app/ServiceScriptVerbs.h"

#include "app/ScriptDriver.h"
#include "engine/platform/MainThreadQueue.h"
#include "services/ads/AdSize.h"
#include "services/ads/AdsScriptCommand.h"
#include "services/ads/ScriptedAdsSdk.h"
#include "services/remote/ServiceClient.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <set>
#include <string>

namespace fc {
namespace {

// Results may start further work (an ad loads after the service starts), so
// settling goes round until a round hands nothing on.
constexpr int maxSettleRounds = 64;

// "rewarded interstitial" -> "rewarded-interstitial": one script word.
std::string Word(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '-');
    return text;
}

const std::set<std::string>& CallNames() {
    static const std::set<std::string> names = {"Initialize", "Load", "Show", "Destroy", "LoadBanner",
                                                "ShowBanner", "HideBanner", "DestroyBanner"};
    return names;
}

const std::set<std::string>& KindNames() {
    // Built once, on first use, from AdKindName, so a renamed kind needs no edit here. A kind left
    // out of this list is refused at parse time.
    static const std::set<std::string> names = [] {
        std::set<std::string> kinds;
        for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded, AdKind::RewardedInterstitial, AdKind::AppOpen,
                            AdKind::Banner})
            kinds.insert(Word(AdKindName(kind)));
        return kinds;
    }();
    return names;
}

std::string Joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::string CheckExpectAds(const ScriptCommand& cmd) {
    int count = 0;
    const std::string& n = cmd.args[0].text;
    const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), count);
    // from_chars stops at the first character it cannot use, so "3x" yields 3 but fails the end
    // test; a number above INT_MAX sets ec. Whatever passes is therefore a plain count that the
    // stoi in ExpectAds can convert without throwing.
    if (ec != std::errc() || end != n.data() + n.size() || count < 0)
        return "expect-ads: argument 1 must be a count from 0 to " + std::to_string(INT_MAX) + ", got " + ShownText(n);
    if (!CallNames().contains(cmd.args[1].text))
        return "expect-ads: the call must be one of " + Joined(CallNames()) + ", got " + ShownText(cmd.args[1].text);
    if (!KindNames().contains(cmd.args[2].text))
        return "expect-ads: the kind must be one of " + Joined(KindNames()) + ", got " + ShownText(cmd.args[2].text);
    return {};
}

// A call's placement: a banner's place on the screen, or the unit id asked for.
bool AtPlacement(const AdsCall& call, const std::string& placement) {
    if (call.unitId == placement) return true;
    // Only a banner can match by screen position; for the other kinds the unit id has to match.
    return call.kind == AdKind::Banner && Word(AdPositionName(call.position)) == placement;
}

std::string ExpectAds(const ScriptCommand& cmd) {
    auto scripted = std::dynamic_pointer_cast<ScriptedAdsSdk>(AdsSdk::Current());
    if (!scripted) return "the ads service of this run keeps no record (headless runs do)";
    const int want = std::stoi(cmd.args[0].text);
    const std::string& what = cmd.args[1].text;
    const std::string& kind = cmd.args[2].text;
    // Left empty, the placement filters nothing, and calls count wherever they were made.
    const std::string placement = cmd.args.size() > 3 ? cmd.args[3].text : std::string();
    int seen = 0;
    for (const AdsCall& call : scripted->Calls())
        if (call.what == what && Word(AdKindName(call.kind)) == kind && (placement.empty() || AtPlacement(call, placement)))
            ++seen;
    // The match is exact, so a call too many fails like one too few: wanting 1 with 2 recorded
    // reports "recorded 2 such calls". A count of 0 checks that no such call was made.
    if (seen == want) return {};
    return "the ads service recorded " + std::to_string(seen) + " such call" + (seen == 1 ? "" : "s");
}

std::string Settle(const ScriptCommand&) {
    for (int round = 0; round < maxSettleRounds; ++round) {
        WaitForServiceWorkers();
        // A round that drained something never ends the loop, since what it ran may have asked the
        // workers for more. If round one hands on two results, round two must still wait and find
        // nothing.
        if (MainThreadQueue::Drain() == 0 && MainThreadQueue::Pending() == 0) return {};
    }
    return "the services still had results to hand on after " + std::to_string(maxSettleRounds) + " rounds";
}

}  // namespace

void WaitForServiceWorkers() {
    if (auto scripted = std::dynamic_pointer_cast<ScriptedAdsSdk>(AdsSdk::Current())) scripted->Flush();
    if (auto client = ServiceClient::ExistingDefaultInstance()) client->WaitUntilQuiet();
}

void AddServiceScriptVerbs() {
    ScriptDriver::AddVerb(
        "ads", 1, 1,
        [](const ScriptCommand& command) {
            // The driver takes an empty string as success, so the command fails only if this gets
            // filled.
            std::string error;
            ApplyAdsScriptCommand(command.args[0].text, error);
            return error;
        },
        ScriptVerbKind::Action,
        [](const ScriptCommand& command) {
            const std::string& arg = command.args[0].text;
            // The return type is deduced, so both returns must be std::string; a bare {} would not
            // compile.
            if (arg == "fill" || arg == "nofill" || arg == "reward" || arg == "noreward") return std::string();
            return "ads: expected fill, nofill, reward or noreward, got " + ShownText(arg);
        });
    ScriptDriver::AddVerb("expect-ads", 3, 4, ExpectAds, ScriptVerbKind::Expect, CheckExpectAds);
    ScriptDriver::AddVerb("settle", 0, 0, Settle);
}

}  // namespace fc
