#pragma once

namespace fc {

// A finger goes Began -> (Moved | Stationary)* -> Ended or Canceled. Began and
// Ended/Canceled each last exactly one frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* TouchPhaseName(TouchPhase phase);

}  // namespace fc
