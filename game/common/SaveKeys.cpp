/*
 * Joins a prefix and a number or an id into one preference key.
 */
#include "game/common/SaveKeys.h"

namespace fc {

std::string SaveKeys::Composed(std::string_view prefix, int number) {
    std::string key(prefix);
    key += std::to_string(number);
    return key;
}

std::string SaveKeys::Composed(std::string_view prefix, std::string_view id) {
    std::string key(prefix);
    key += id;
    return key;
}

}  // namespace fc
