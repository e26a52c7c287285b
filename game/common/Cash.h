#pragma once

namespace fc {

// The player's balance: the integer under "TotalCash", read and written in
// place (there is no wallet object, and no lower bound: a failed level may
// take the balance below zero). Every change of the game goes through here,
// so each counter that reads the balance shows the stored value.
struct Cash {
    static int Balance();
    // Adds `amount` (negative to take) and returns the new balance, which
    // stops at the integer limits instead of wrapping.
    static int Add(int amount);
    // Takes `price` only when the balance covers it; false leaves it as it was.
    static bool TrySpend(int price);
    // Sets the balance outright (the first start's seed).
    static void Set(int balance);
};

}  // namespace fc
