/*
 * Logs a bad component index and returns a per-thread float, zeroed on each call so earlier writes
 * are not read back.
 */
#include "engine/math/BadComponentIndex.h"

#include <iostream>

namespace fc::detail {

float& BadComponentIndex(const char* type, int index, int last) {
    std::cerr << "[math] " << type << " index " << index << " out of range 0.." << last << "\n";
    thread_local float scratch;
    scratch = 0.0f;
    return scratch;
}

}  // namespace fc::detail
