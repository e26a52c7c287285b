#pragma once

#include <map>
#include <set>
#include <string>

namespace fc {

// What the game tells the ad network about one request: targeting keywords
// and free-form extras ("collapsible" = "top" for a collapsible banner).
class AdRequest {
public:
    AdRequest& AddKeyword(std::string keyword) {
        keywords.insert(std::move(keyword));
        return *this;
    }
    AdRequest& AddExtra(std::string key, std::string value) {
        extras[std::move(key)] = std::move(value);
        return *this;
    }
    bool HasKeyword(const std::string& keyword) const { return keywords.count(keyword) != 0; }
    // The extra's value, or empty when it is not set.
    std::string Extra(const std::string& key) const {
        auto it = extras.find(key);
        return it == extras.end() ? std::string() : it->second;
    }

    std::set<std::string> keywords;
    std::map<std::string, std::string> extras;
};

}  // namespace fc
