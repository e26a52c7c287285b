#include "engine/platform/PlayerPrefs.h"

#include "engine/platform/Log.h"
#include "engine/platform/MemoryPrefsStore.h"

#include <bit>
#include <mutex>
#include <set>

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
    // Open Transaction scopes, and the keys their writes touched: when the
    // store refuses the commit, those keys join `unsaved`.
    int transactionDepth = 0;
    bool batchOpen = false;
    std::set<std::string, std::less<>> batchKeys;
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
    if (state.batchOpen) state.batchKeys.insert(it->first);
    if (store.Write(key, it->second))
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
    if (state.batchOpen) state.batchKeys.emplace(key);
    if (store.Delete(key)) {
        if (auto unsaved = state.unsaved.find(key); unsaved != state.unsaved.end()) state.unsaved.erase(unsaved);
    } else {
        state.unsaved.emplace(key);
    }
}

void PlayerPrefs::DeleteAll() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    PrefsStore& store = Store(state);
    state.cache.clear();
    state.unsaved.clear();
    state.unsavedDeleteAll = !store.DeleteAll();
}

void PlayerPrefs::Save() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    RetryUnsaved(state);
    Store(state).Flush();
}

void PlayerPrefs::UseStore(std::unique_ptr<PrefsStore> store) {
    PrefsState& state = State();
    std::unique_ptr<PrefsStore> previous;
    {
        std::lock_guard lock(state.mutex);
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

PlayerPrefs::Transaction::Transaction() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.transactionDepth++ > 0) return;
    state.batchKeys.clear();
    // A store that cannot begin still takes the writes one by one.
    state.batchOpen = Store(state).BeginBatch();
}

PlayerPrefs::Transaction::~Transaction() {
    PrefsState& state = State();
    std::lock_guard lock(state.mutex);
    if (--state.transactionDepth > 0 || !state.batchOpen) return;
    state.batchOpen = false;
    PrefsStore& store = Store(state);
    if (!store.CommitBatch()) {
        store.RollbackBatch();
        // The cache keeps the new values for this run; Save() retries them.
        state.unsaved.insert(state.batchKeys.begin(), state.batchKeys.end());
    }
    state.batchKeys.clear();
}

}  // namespace fc
