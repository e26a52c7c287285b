/*
 * Registers a shared entry with Log for the listener's lifetime; the destructor identifies it by
 * address.
 */
#include "engine/platform/LogListener.h"

#include <utility>

namespace fc {

LogListener::LogListener(LogListenerCallback callback)
    : entry(std::make_shared<const LogListenerEntry>(LogListenerEntry{std::move(callback)})) {
    Log::AddListener(entry);
}

LogListener::~LogListener() { Log::RemoveListener(entry.get()); }

}  // namespace fc
