/*
 * Checks the money balance through its stored value: adding may go below zero, spending needs the
 * full price, and sums stop at the integer limits.
 */
#include "game/common/Cash.h"

#include "engine/platform/MemoryPrefsStore.h"
#include "engine/platform/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <climits>

namespace fc {
namespace {

class CashTest : public ::testing::Test {
protected:
    // A new in-memory store for each test keeps balances from carrying over.
    void SetUp() override { PlayerPrefs::UseStore(std::make_unique<MemoryPrefsStore>()); }
};

TEST_F(CashTest, ChangesLandInTheStoredBalance) {
    Cash::Set(500);
    EXPECT_EQ(Cash::Add(100), 600);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCash"), 600);
    // A failed level may take the balance below zero: there is no lower bound.
    EXPECT_EQ(Cash::Add(-900), -300);
    EXPECT_EQ(Cash::Balance(), -300);
}

TEST_F(CashTest, SpendingNeedsTheWholePrice) {
    struct Case { int balance; int price; bool spent; int after; };
    // One short of the price (500 against 501) leaves the balance untouched, while a price of 0
    // succeeds even with nothing in the account.
    const Case cases[] = {{500, 500, true, 0}, {500, 501, false, 500}, {0, 0, true, 0}, {-10, 5, false, -10}};
    for (const Case& c : cases) {
        Cash::Set(c.balance);
        EXPECT_EQ(Cash::TrySpend(c.price), c.spent) << c.balance << " - " << c.price;
        EXPECT_EQ(Cash::Balance(), c.after) << c.balance << " - " << c.price;
    }
}

TEST_F(CashTest, TheBalanceStopsAtTheIntegerLimitsInsteadOfWrapping) {
    struct Case { int balance; int amount; int after; };
    // The first row would pass the limit by 400. The last adds both extremes, yet its sum of -1
    // fits and must come out exact, not clamped.
    const Case cases[] = {{INT_MAX - 100, 500, INT_MAX},  // a wheel prize near the top
                          {INT_MAX, INT_MAX, INT_MAX},
                          {INT_MIN + 100, -300, INT_MIN},  // failed levels near the bottom
                          {INT_MIN, INT_MIN, INT_MIN},
                          {INT_MAX, INT_MIN, -1}};
    for (const Case& c : cases) {
        Cash::Set(c.balance);
        EXPECT_EQ(Cash::Add(c.amount), c.after) << c.balance << " + " << c.amount;
        EXPECT_EQ(Cash::Balance(), c.after) << c.balance << " + " << c.amount;
    }
}

}  // namespace
}  // namespace fc
