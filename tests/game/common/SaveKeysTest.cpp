#include "game/common/SaveKeys.h"

#include <gtest/gtest.h>

namespace fc {
namespace {

// The level selections and the level controllers meet only through these
// keys: a separator or a padded number would split one value into two keys.
TEST(SaveKeysTest, ComposedKeysAppendTheSuffixWithoutSeparator) {
    struct Case {
        std::string_view prefix;
        int number;
        const char* key;
    };
    const Case cases[] = {
        {SaveKeys::UnlockLevel, 3, "UnlockLevel3"},
        {SaveKeys::UnlockLevel, 0, "UnlockLevel0"},
        {SaveKeys::WorldWarLevels, 12, "WorldWarLevels12"},
        {SaveKeys::helmet, 0, "helmet0"},
        {SaveKeys::shoes, 7, "shoes7"},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveKeys::Composed(c.prefix, c.number), c.key);
    EXPECT_EQ(SaveKeys::Composed(SaveKeys::AdReward_, "coins_2"), "AdReward_coins_2");
}

}  // namespace
}  // namespace fc
