/*
 * Plays through both level modes without their scenes, by setting the static level numbers and the
 * saved position and then calling the progress functions. In the campaign, CompleteLevel unlocks
 * the played level and moves the saved position, and AdvanceToNextLevel then picks the next entry
 * of levelOrder. Battle levels simply count up to the length of the list passed in. The level
 * numbers are static and survive from test to test, so each test sets them before it calls
 * anything.
 */
#include "ShellTestSupport.h"

#include "game/common/SaveKeys.h"
#include "game/shell/BattleProgress.h"
#include "game/shell/CampaignProgress.h"

namespace fc::test {
namespace {

class ProgressTest : public ShellTest {
protected:
    // The fallback is -1 because 0 is a valid position, so a missing key cannot look like the
    // first level.
    static int SavedPosition() { return PlayerPrefs::GetInt(SaveKeys::CurrentLevelIndex, -1); }
    static int Unlock(int level) { return PlayerPrefs::GetInt(SaveKeys::Composed(SaveKeys::UnlockLevel, level)); }
    // As the selection leaves it after a start with `saved`, then `position` chosen.
    static void Play(int saved, int position) {
        // Both arguments are positions in levelOrder, not level numbers. Play(1, 1), for example,
        // puts level 2 into LevelNo, as the order is 0, 2, 1, 4, 3.
        PlayerPrefs::SetInt(SaveKeys::CurrentLevelIndex, saved);
        LevelSelection::currentLevelIndex = saved;
        LevelSelection::LevelNo = LevelSelection::levelOrder[static_cast<std::size_t>(position)];
    }
};

TEST_F(ProgressTest, CampaignPlaysThroughTheOrderAndEndsInTheMenu) {
    Play(0, 0);
    std::vector<int> played = {LevelSelection::LevelNo};
    // Ends only when AdvanceToNextLevel reports that no level is left, which the fifth completion
    // should bring about.
    for (;;) {
        CampaignProgress::CompleteLevel();
        if (!CampaignProgress::AdvanceToNextLevel()) break;
        played.push_back(LevelSelection::LevelNo);
        EXPECT_EQ(SavedPosition(), static_cast<int>(played.size()) - 1);
    }
    EXPECT_EQ(played, (std::vector<int>{0, 2, 1, 4, 3}));
    EXPECT_EQ(SavedPosition(), 4);
    EXPECT_EQ(LevelSelection::LevelNo, 3);  // unchanged by the last Next
    for (int level = 0; level < 5; ++level) EXPECT_EQ(Unlock(level), 1) << level;
}

TEST_F(ProgressTest, CompletingLevelTwoUnlocksItsKeyAndNextPlaysLevelOne) {
    Play(1, 1);
    CampaignProgress::CompleteLevel();
    EXPECT_EQ(Unlock(2), 1);
    // Position and level number differ here: position 1 holds level 2, so only key 2 may be set.
    // Next then goes to position 2, which holds level 1.
    EXPECT_EQ(Unlock(1), 0);
    EXPECT_EQ(SavedPosition(), 2);
    ASSERT_TRUE(CampaignProgress::AdvanceToNextLevel());
    EXPECT_EQ(LevelSelection::LevelNo, 1);
    EXPECT_EQ(LevelSelection::currentLevelIndex, 2);
}

// Replaying an earlier level still counts as progress (the position moves on
// by one), but going on from it must not drag the saved position back.
TEST_F(ProgressTest, ReplayingAnEarlierLevelNeverLowersTheSavedPosition) {
    // Position 3 is saved but the level at position 0 is played. Completing it moves the saved
    // position from 3 to 4, while Next goes by the level played and leads to position 1.
    Play(3, 0);
    CampaignProgress::CompleteLevel();
    EXPECT_EQ(SavedPosition(), 4);

    ASSERT_TRUE(CampaignProgress::AdvanceToNextLevel());
    EXPECT_EQ(LevelSelection::LevelNo, 2);  // the level after the one replayed
    EXPECT_EQ(SavedPosition(), 4);

    // The saved position is already 4, the last of five, so completing another level must leave it
    // there.
    CampaignProgress::CompleteLevel();
    ASSERT_TRUE(CampaignProgress::AdvanceToNextLevel());
    EXPECT_EQ(LevelSelection::LevelNo, 1);
    EXPECT_EQ(SavedPosition(), 4);
}

TEST_F(ProgressTest, ALevelNumberOutsideTheOrderGoesOnFromTheSavedPosition) {
    Play(1, 0);
    // No entry of the order is 9, so the saved position 1 is used instead and Next goes to
    // position 2, which holds level 1.
    LevelSelection::LevelNo = 9;
    ASSERT_TRUE(CampaignProgress::AdvanceToNextLevel());
    EXPECT_EQ(LevelSelection::currentLevelIndex, 2);
    EXPECT_EQ(LevelSelection::LevelNo, 1);
}

TEST_F(ProgressTest, ADamagedSavedPositionIsNotKeptByTheRule) {
    Play(0, 0);
    // Far beyond the five positions. Keeping the higher value would preserve it for good, but
    // completing a level has to bring it back to 4, the last one.
    PlayerPrefs::SetInt(SaveKeys::CurrentLevelIndex, 40);
    CampaignProgress::CompleteLevel();
    EXPECT_EQ(SavedPosition(), 4);
}

TEST_F(ProgressTest, BattleLevelsGoInNumberOrderUpToTheList) {
    struct Case {
        int level;
        int count;
        bool next;
        int after;
        bool logged;
    };
    // Level 2 of 3 is the regular end and logs nothing. A number outside the list, which includes
    // 0 in an empty one, is logged, and in both cases LevelNo stays as it was.
    const Case cases[] = {
        {0, 3, true, 1, false}, {1, 3, true, 2, false}, {2, 3, false, 2, false},
        {5, 3, false, 5, true}, {-1, 3, false, -1, true}, {0, 0, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " of " << c.count);
        logs.Clear();
        LevelSelectionWorldWar::LevelNo = c.level;
        EXPECT_EQ(BattleProgress::AdvanceToNextLevel(c.count), c.next);
        EXPECT_EQ(LevelSelectionWorldWar::LevelNo, c.after);
        EXPECT_EQ(logs.Count(LogLevel::Warning, "outside the list") == 1, c.logged);
    }
}

TEST_F(ProgressTest, BattleCompletionStoresTheLevelsKey) {
    LevelSelectionWorldWar::LevelNo = 3;
    BattleProgress::CompleteLevel();
    EXPECT_EQ(PlayerPrefs::GetInt("WorldWarLevels3"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("WorldWarLevels2"));
}

// The flows the level controllers call: the next level reloads the game
// scene, the end of the list goes home.
TEST_F(ProgressTest, NextReloadsTheGameSceneOrGoesToTheMenu) {
    SceneManager::RegisterScene("MainMenu", [](Scene& s) { s.CreateGameObject("Menu"); });
    SceneManager::RegisterScene("Battle", [](Scene& s) { s.CreateGameObject("Battlefield"); });
    SceneManager::LoadScene("Battle");
    Run(dt);
    // The reference turns false once its object is destroyed, which is how the test tells a
    // reloaded scene from the old one of the same name.
    Ref<GameObject> first = GameObject::Find("Battlefield");
    ASSERT_TRUE(first);

    LevelSelectionWorldWar::LevelNo = 0;
    BattleProgress::LoadNextLevel(2);
    Run(2 * dt);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Battle");
    EXPECT_EQ(LevelSelectionWorldWar::LevelNo, 1);
    EXPECT_FALSE(first);  // a fresh scene
    EXPECT_NE(GameObject::Find("Battlefield"), nullptr);

    // Level 1 is the last of two, so the same call now leads to the menu.
    BattleProgress::LoadNextLevel(2);
    Run(2 * dt);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
}

}  // namespace
}  // namespace fc::test
