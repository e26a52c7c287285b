#include "game/common/Cash.h"

#include "engine/platform/PlayerPrefs.h"
#include "game/common/SaveKeys.h"

#include <algorithm>
#include <climits>

namespace fc {

int Cash::Balance() { return PlayerPrefs::GetInt(SaveKeys::TotalCash); }

int Cash::Add(int amount) {
    // Saturates at the integer limits: a prize near the top must not wrap
    // the balance round to a debt.
    const long long sum = static_cast<long long>(Balance()) + amount;
    const int balance = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
    PlayerPrefs::SetInt(SaveKeys::TotalCash, balance);
    return balance;
}

bool Cash::TrySpend(int price) {
    if (Balance() < price) return false;
    Add(-price);
    return true;
}

void Cash::Set(int balance) { PlayerPrefs::SetInt(SaveKeys::TotalCash, balance); }

}  // namespace fc
