/*
 * Turns a level's JSON text into a BattleLevelData, or into one error line naming the file, the
 * field and the problem. LoadBattleLevel reads the file and hands its text to ParseBattleLevel,
 * which runs a Reader over the parsed tree. The Reader goes from level to waves to placements,
 * passing down the path of the current field, and throws Refused at the first fault.
 * ParseBattleLevel catches that, so callers get a result with either a level or an error. Kind
 * names and their own fields are checked through BattleKinds.
 */
#include "content/battle/BattleLevelFile.h"

#include "content/battle/BattleKinds.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#ifndef FC_SOURCE_DIR
// Without a build setting, the fallback path in BattleLevelPath is relative to the working
// directory.
#define FC_SOURCE_DIR "."
#endif

namespace fc {
namespace {

using Json = nlohmann::json;

constexpr double fieldReach = 500.0;  // metres from the centre a placement may stand
// The refusal messages below spell out 20, 200, 1000 and 500 as text, so a changed limit needs its
// message changed too.
constexpr std::size_t maxWaves = 20;
constexpr std::size_t maxPlacements = 200;
constexpr std::size_t maxNameLength = 40;
constexpr std::size_t maxBriefingLength = 400;
constexpr int maxKillTarget = 1000;
constexpr double maxDelay = 600.0;

// The first fault found, with the field it is in.
struct Refused {
    // Full path from the root, such as "waves[0].units[2].kind".
    std::string field;
    std::string problem;
};

std::string Join(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

class Reader {
public:
    BattleLevelData Level(const Json& root) {
        if (!root.is_object()) throw Refused{"(file)", "a JSON object"};
        BattleLevelData levelData;
        levelData.name = String(root, "name", "", maxNameLength, true);
        levelData.briefing = String(root, "briefing", "", maxBriefingLength, false);
        const Json& start = Member(root, "start", "", true);
        if (!start.is_object()) throw Refused{"start", "an object with position and yaw"};
        levelData.startPosition = Position(start, "start.position");
        levelData.startYaw = Number(start, "yaw", "start.yaw", -360.0, 360.0, 0.0);
        levelData.reward = Flag(root, "reward", "reward", false);
        // Props are looked up among the prop kinds and take no delay.
        if (const Json* props = Optional(root, "props")) levelData.props = Placements(*props, "props", false, false);
        const Json& waves = Member(root, "waves", "", true);
        if (!waves.is_array() || waves.empty() || waves.size() > maxWaves) {
            throw Refused{"waves", "a list of 1 to 20 waves"};
        }
        // The index goes into the path, so a fault in the second wave is reported under
        // "waves[1]".
        for (std::size_t w = 0; w < waves.size(); ++w) levelData.waves.push_back(Wave(waves[w], "waves[" + std::to_string(w) + "]"));
        return levelData;
    }

private:
    BattleWaveData Wave(const Json& entry, const std::string& at) {
        if (!entry.is_object()) throw Refused{at, "an object with killTarget and units"};
        BattleWaveData wave;
        const Json& target = Member(entry, "killTarget", at, true);
        // The type is tested first because get throws on a non-number, and the range is tested as
        // long long so that a huge value is refused before it is narrowed to int.
        if (!target.is_number_integer() || target.get<long long>() < 1 || target.get<long long>() > maxKillTarget) {
            throw Refused{at + ".killTarget", "a whole number from 1 to 1000"};
        }
        wave.killTarget = target.get<int>();
        wave.units = Placements(Member(entry, "units", at, true), at + ".units", true, false);
        if (const Json* vehicles = Optional(entry, "vehicles")) {
            wave.vehicles = Placements(*vehicles, at + ".vehicles", true, true);
        }
        // A target the wave cannot reach would hold the battle for ever.
        int killable = 0;
        // Unit cannot return null here: Placement has already refused unknown kinds and stored the
        // fields. With a killTarget of 5, three units worth 1 each and a vehicle worth 1, the sum
        // is 4 and the wave is refused.
        for (const auto* list : {&wave.units, &wave.vehicles}) {
            for (const BattlePlacement& p : *list) killable += BattleKinds::Unit(p.kind)->KillsOf(*p.fields);
        }
        if (killable < wave.killTarget) {
            throw Refused{at + ".killTarget", std::to_string(wave.killTarget) + " is more than the " +
                                                  std::to_string(killable) + " kills its units are worth"};
        }
        return wave;
    }

    std::vector<BattlePlacement> Placements(const Json& list, const std::string& at, bool units, bool timed) {
        if (!list.is_array() || list.size() > maxPlacements) throw Refused{at, "a list of at most 200 entries"};
        std::vector<BattlePlacement> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            out.push_back(Placement(list[i], at + "[" + std::to_string(i) + "]", units, timed));
        }
        return out;
    }

    // Checks the fields common to all kinds first, then lets the kind check its own, so a kind's
    // check can count on a valid name, position and yaw.
    BattlePlacement Placement(const Json& entry, const std::string& at, bool unit, bool timed) {
        if (!entry.is_object()) throw Refused{at, "an object with kind and position"};
        BattlePlacement p;
        p.where = at;
        p.kind = String(entry, "kind", at, 40, true);
        const BattleKind* kind = unit ? BattleKinds::Unit(p.kind) : BattleKinds::Prop(p.kind);
        if (!kind) {
            const std::vector<std::string> names = unit ? BattleKinds::UnitNames() : BattleKinds::PropNames();
            throw Refused{at + ".kind", "'" + p.kind + "' is not a " + (unit ? "unit" : "prop") + " kind (" +
                                            Join(names) + ")"};
        }
        p.name = String(entry, "name", at, 40, false);
        // An empty name passes, as the field is optional. The cast matters because isalnum is
        // undefined for negative char values.
        for (char c : p.name) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
                throw Refused{at + ".name", "letters, digits and _ only"};
            }
        }
        p.position = Position(entry, at + ".position");
        p.yaw = Number(entry, "yaw", at + ".yaw", -360.0, 360.0, 0.0);
        // In an untimed list a "delay" key is not read, and the delay stays 0.
        if (timed) p.delay = Number(entry, "delay", at + ".delay", 0.0, maxDelay, 0.0);
        if (kind->check) {
            if (std::string problem = kind->check(entry); !problem.empty()) {
                // Splits the kind's "field: problem" text so that the field joins the path. For
                // "health: a number from 1 to 10000" the colon is at 6, giving ".health" and the
                // rest from 8, past the colon and the space. Text without a colon is reported
                // against the whole entry.
                const std::size_t colon = problem.find(':');
                const std::string field = colon == std::string::npos ? "" : "." + problem.substr(0, colon);
                const std::string rest = colon == std::string::npos ? problem : problem.substr(colon + 2);
                throw Refused{at + field, rest};
            }
        }
        // A copy of the entry, because the parsed tree is gone once ParseBattleLevel returns.
        // Copies of the placement share it.
        p.fields = std::make_shared<const Json>(entry);
        return p;
    }

    // Null means the key is absent. A key written as null is still found, so Number and Flag
    // refuse it, whereas String takes it as absent when the text is optional.
    static const Json* Optional(const Json& object, const char* key) {
        const auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    static const Json& Member(const Json& object, const char* key, const std::string& at, bool required) {
        // Static, so the reference returned for an absent optional key outlives the call.
        static const Json none;
        const auto it = object.find(key);
        if (it != object.end()) return *it;
        if (required) throw Refused{(at.empty() ? "" : at + ".") + key, "missing"};
        return none;
    }

    static std::string String(const Json& object, const char* key, const std::string& at, std::size_t maxLength,
                              bool required) {
        const Json& v = Member(object, key, at, required);
        if (v.is_null() && !required) return {};
        if (!v.is_string() || v.get_ref<const std::string&>().size() > maxLength || (required && v.get_ref<const std::string&>().empty())) {
            throw Refused{(at.empty() ? "" : at + ".") + key, "a text of 1 to " + std::to_string(maxLength) + " characters"};
        }
        return v.get<std::string>();
    }

    static double Number(const Json& object, const char* key, const std::string& field, double min, double max,
                         double fallback) {
        const Json* v = Optional(object, key);
        if (!v) return fallback;
        // The number test must come first, since get throws on other types. The finite test is
        // needed as well, because NaN would pass both range comparisons.
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min || v->get<double>() > max) {
            // A stream prints 600 as "600", where to_string would write "600.000000".
            std::ostringstream what;
            what << "a number from " << min << " to " << max;
            throw Refused{field, what.str()};
        }
        return v->get<double>();
    }

    static bool Flag(const Json& object, const char* key, const std::string& field, bool fallback) {
        const Json* v = Optional(object, key);
        if (!v) return fallback;
        if (!v->is_boolean()) throw Refused{field, "true or false"};
        return v->get<bool>();
    }

    static Vector3 Position(const Json& object, const std::string& field) {
        const Json* v = Optional(object, "position");
        if (!v) throw Refused{field, "missing"};
        bool ok = v->is_array() && v->size() == 3;
        // Once ok is false nothing more is indexed, so a value that is no array or has the wrong
        // length never reaches the element reads. Each axis is compared with fieldReach on its
        // own, height included.
        for (std::size_t i = 0; ok && i < 3; ++i) {
            ok = (*v)[i].is_number() && std::isfinite((*v)[i].get<double>()) && std::fabs((*v)[i].get<double>()) <= fieldReach;
        }
        if (!ok) throw Refused{field, "three numbers [x, y, z] within 500 m of the centre"};
        return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    }
};

}  // namespace

BattleLevelLoad ParseBattleLevel(std::string_view text, std::string_view fileName) {
    BattleLevelLoad result;
    // With exceptions off, malformed text comes back as a discarded value, tested next.
    Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) {
        result.error = std::string(fileName) + ": not valid JSON";
        return result;
    }
    try {
        BattleLevelData levelData = Reader().Level(root);
        levelData.file = std::string(fileName);
        // Reached only after every check has passed, so a refused file leaves the level empty.
        result.level = std::move(levelData);
    } catch (const Refused& refused) {
        // For example "level1.json: waves[0].killTarget: missing".
        result.error = std::string(fileName) + ": " + refused.field + ": " + refused.problem;
    } catch (const nlohmann::json::exception& e) {
        result.error = std::string(fileName) + ": " + e.what();
    }
    return result;
}

BattleLevelLoad LoadBattleLevel(const std::filesystem::path& path) {
    // Messages carry the bare file name, without its directory.
    const std::string name = path.filename().string();
    std::ifstream file(path, std::ios::binary);
    if (!file) return {std::nullopt, name + ": cannot be read"};
    std::ostringstream text;
    // An empty file gives empty text, which the parser then refuses as not valid JSON.
    text << file.rdbuf();
    return ParseBattleLevel(text.str(), name);
}

std::filesystem::path BattleLevelPath(int levelNo) {
    const std::string name = "level" + std::to_string(levelNo) + ".json";
    // The error code keeps both filesystem calls from throwing. Where the link cannot be read, the
    // source tree is used.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = exe.parent_path() / "content" / "battle" / "levels" / name;
        if (std::filesystem::is_regular_file(beside, ec)) return beside;
    }
    // Returned without checking that it exists; LoadBattleLevel reports a file it cannot open.
    return std::filesystem::path(FC_SOURCE_DIR) / "content" / "battle" / "levels" / name;
}

}  // namespace fc
