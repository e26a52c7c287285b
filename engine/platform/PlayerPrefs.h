#pragma once

#include "engine/platform/PrefsStore.h"

#include <memory>
#include <string>
#include <string_view>

namespace fc {

// The game's persistent key-value settings. Reads come from a cache in
// memory (cheap enough for Update); writes go to the store at once. An absent
// key, or one stored with another type, reads as the default. When the store
// fails a write the value still serves this run, and Save() retries it.
class PlayerPrefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    // Every key and value as this run sees them (a replay's starting store).
    static PrefMap Snapshot();
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Retries failed writes, then flushes the store to stable storage.
    static void Save();

    // Loads the store's keys into the cache; the previous store is flushed
    // and closed. A null store means "none chosen".
    static void UseStore(std::unique_ptr<PrefsStore> store);
    // Flushes and closes the store; the next call falls back to memory (and
    // warns once again).
    static void CloseStore();

    // Keys that belong together (a purchase: the cash and the item; a level's
    // result) are written inside one Transaction: the store commits them as
    // one when the outermost scope ends, so a crash leaves all or none. A
    // nested scope joins the outer one. Reads inside see the new values.
    //
    // When the store does not take the transaction whole (it cannot begin, a
    // write or the commit fails, or an exception leaves the scope), the store
    // is rolled back and the cache returns to what it held before the scope,
    // with one error line. Save() inside a transaction runs when it ends.
    class Transaction {
    public:
        Transaction();
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

    private:
        int uncaughtAtStart;
    };
};

}  // namespace fc
