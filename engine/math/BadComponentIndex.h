#pragma once

namespace fc::detail {

// What operator[] of a small value type (Vector2/3/4, Quaternion, Color)
// hands back for an index outside 0..`last`: one line on the error stream and
// a scratch float of 0 (per thread), so a bad index reads 0 and writes nowhere
// that matters.
float& BadComponentIndex(const char* type, int index, int last);

}  // namespace fc::detail
