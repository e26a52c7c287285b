#include "engine/platform/PlayerPrefs.h"

#include "engine/platform/Log.h"
#include "engine/platform/MemoryPrefsStore.h"

#include <bit>
#include <exception>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace fc {

namespace {

struct PrefsState {
    std::mutex mutex;
    std::unique_ptr<PrefsStore> store;
    PrefMap cache;
    // Keys whose last write or delete the store refused; Save() retries them.
    std::set<std::string, std::less<>> unsaved;
    bool unsavedDeleteAll = false;
    bool warnedNoStore = false;
    // Open Transaction scopes. The outermost one keeps what the cache held
    // when it began: a transaction the store does not take whole is undone
    // here too, so the cache never claims what the store lacks.
    int transactionDepth = 0;
    struct Before {
        PrefMap cache;
        std::set<std::string, std::less<>> unsaved;
        bool unsavedDeleteAll = false;
    };
    std::optional<Before> before;
    bool batchOpen = false;     // the store began its batch
    bool batchRefused = false;  // the store refused a begin or a write: nothing more goes to it
    std::set<std::string, std::less<>> batchKeys;  // for the log line of an undone transaction
    bool saveRequested = false;  // Save() inside a transaction runs after it
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

PrefsStore& Store(PrefsState& state) {
    if (!state.store) {
        state.store = std::make_unique<MemoryPrefsStore>();
        state.cache.clear();
        if (!state.warnedNoStore) {
            state.warnedNoStore = true;
            Log::Warning("PlayerPrefs: no store was chosen; using one in memory, nothing will persist");
        }
    }
    return *state.store;
}

bool InTransaction(const PrefsState& state) { return state.before.has_value(); }

// A write of the running transaction; false when the store refused it (or an
// earlier one: after that the batch is lost and nothing more goes in).
template <typename Op>
bool StoreWrite(PrefsState& state, Op op) {
    if (!InTransaction(state)) return op();
    if (state.batchRefused) return false;
    if (!op()) state.batchRefused = true;
    return !state.batchRefused;
}

// Bitwise for floats, so -0 replaces 0 and a NaN is not rewritten forever.
bool SameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* f = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

void Set(std::string_view key, PrefValue value) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    PrefsStore& store = Store(state);
    auto it = state.cache.find(key);
    // Skipping unchanged values spares the disk a commit per frame while a
    // slider is held still.
    if (it != state.cache.end() && SameValue(it->second, value) && !state.unsaved.contains(key)) return;
    if (it == state.cache.end())
        it = state.cache.emplace(std::string(key), std::move(value)).first;
    else
        it->second = std::move(value);
    if (InTransaction(state)) state.batchKeys.insert(it->first);
    if (StoreWrite(state, [&] { return store.Write(key, it->second); }))
        state.unsaved.erase(it->first);
    else
        state.unsaved.insert(it->first);
}

template <typename T>
const T* Find(PrefsState& state, std::string_view key) {
    Store(state);
    const auto it = state.cache.find(key);
    return it == state.cache.end() ? nullptr : std::get_if<T>(&it->second);
}

// Replays what the store refused earlier, oldest decision first: a refused
// DeleteAll, then every key as the cache now has it.
void RetryUnsaved(PrefsState& state) {
    PrefsStore& store = Store(state);
    if (state.unsavedDeleteAll) {
        if (!store.DeleteAll()) return;
        state.unsavedDeleteAll = false;
        for (const auto& [key, value] : state.cache) state.unsaved.insert(key);
    }
    for (auto it = state.unsaved.begin(); it != state.unsaved.end();) {
        const auto cached = state.cache.find(*it);
        const bool stored = cached == state.cache.end() ? store.Delete(*it) : store.Write(*it, cached->second);
        it = stored ? state.unsaved.erase(it) : std::next(it);
    }
}

}  // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    std::lock_guard lock(State().mutex);
    const auto* value = Find<std::int32_t>(State(), key);
    return value ? *value : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    std::lock_guard lock(State().mutex);
    const auto* value = Find<float>(State(), key);
    return value ? *value : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    std::lock_guard lock(State().mutex);
    const auto* value = Find<std::string>(State(), key);
    return value ? *value : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Set(key, PrefValue(std::int32_t(value))); }

void PlayerPrefs::SetFloat(std::string_view key, float value) { Set(key, PrefValue(value)); }

void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Set(key, PrefValue(std::string(value))); }

PrefMap PlayerPrefs::Snapshot() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    Store(state);
    return state.cache;
}

bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    Store(state);
    return state.cache.find(key) != state.cache.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    PrefsStore& store = Store(state);
    const auto it = state.cache.find(key);
    if (it == state.cache.end() && !state.unsaved.contains(key)) return;
    if (it != state.cache.end()) state.cache.erase(it);
    if (InTransaction(state)) state.batchKeys.emplace(key);
    if (StoreWrite(state, [&] { return store.Delete(key); })) {
        if (auto unsaved = state.unsaved.find(key); unsaved != state.unsaved.end()) state.unsaved.erase(unsaved);
    } else {
        state.unsaved.emplace(key);
    }
}

void PlayerPrefs::DeleteAll() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    PrefsStore& store = Store(state);
    if (InTransaction(state))
        for (const auto& [key, value] : state.cache) state.batchKeys.insert(key);
    state.cache.clear();
    state.unsaved.clear();
    state.unsavedDeleteAll = !StoreWrite(state, [&] { return store.DeleteAll(); });
}

void PlayerPrefs::Save() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    // A flush inside a transaction would split it; it runs when the transaction ends.
    if (InTransaction(state)) {
        state.saveRequested = true;
        return;
    }
    RetryUnsaved(state);
    Store(state).Flush();
}

namespace {

std::string KeyList(const std::set<std::string, std::less<>>& keys) {
    std::string list;
    for (const std::string& key : keys) {
        if (list.size() > 200) return list + ", ...";
        list += (list.empty() ? "" : ", ") + Log::Quote(key, 40);
    }
    return list;
}

// Ends the outermost transaction: the store commits it whole, or it is
// undone in the store and in the cache alike.
void FinishTransaction(PrefsState& state, bool abandoned) {
    PrefsStore& store = Store(state);
    bool committed = false;
    if (state.batchOpen && !state.batchRefused && !abandoned) committed = store.CommitBatch();
    if (!committed) {
        if (state.batchOpen) store.RollbackBatch();
        if (!state.batchKeys.empty()) {
            state.cache = std::move(state.before->cache);
            state.unsaved = std::move(state.before->unsaved);
            state.unsavedDeleteAll = state.before->unsavedDeleteAll;
            Log::Error("PlayerPrefs: " + std::string(abandoned ? "an exception left a transaction" : "the store did not "
                       "take a transaction") + "; its keys are as they were before it (" + KeyList(state.batchKeys) + ")");
        }
    }
    state.before.reset();
    state.batchOpen = false;
    state.batchRefused = false;
    state.batchKeys.clear();
    if (std::exchange(state.saveRequested, false)) {
        RetryUnsaved(state);
        store.Flush();
    }
}

}  // namespace

void PlayerPrefs::UseStore(std::unique_ptr<PrefsStore> store) {
    PrefsState& state = State();
    std::unique_ptr<PrefsStore> previous;
    {
        std::lock_guard lock(state.mutex);
        // A transaction still open ends with the store it began on; the rest
        // of its scope writes key by key.
        if (InTransaction(state)) FinishTransaction(state, false);
        if (state.store) {
            RetryUnsaved(state);
            state.store->Flush();
        }
        previous = std::move(state.store);
        state.store = std::move(store);
        state.cache = state.store ? state.store->LoadAll() : PrefMap{};
        state.unsaved.clear();
        state.unsavedDeleteAll = false;
        if (!state.store) state.warnedNoStore = false;
    }
    // `previous` closes here, outside the lock: closing a file store may take a while.
}

void PlayerPrefs::CloseStore() { UseStore(nullptr); }

PlayerPrefs::Transaction::Transaction() : uncaughtAtStart(std::uncaught_exceptions()) {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.transactionDepth++ > 0) return;
    PrefsStore& store = Store(state);
    state.before = PrefsState::Before{state.cache, state.unsaved, state.unsavedDeleteAll};
    state.batchKeys.clear();
    // A store that cannot begin takes none of the writes: the transaction is
    // undone when it ends, like one whose commit failed.
    state.batchOpen = store.BeginBatch();
    state.batchRefused = !state.batchOpen;
}

PlayerPrefs::Transaction::~Transaction() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    if (--state.transactionDepth > 0 || !InTransaction(state)) return;
    // Unwinding from an exception: the scope did not finish its writes.
    FinishTransaction(state, std::uncaught_exceptions() > uncaughtAtStart);
}

}  // namespace fc
