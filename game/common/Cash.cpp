#include "game/common/Cash.h"

#include "engine/platform/PlayerPrefs.h"
#include "game/common/SaveKeys.h"

namespace fc {

int Cash::Balance() { return PlayerPrefs::GetInt(SaveKeys::TotalCash); }

int Cash::Add(int amount) {
    const int balance = Balance() + amount;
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
