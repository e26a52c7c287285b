#pragma once

#include "engine/audio/AudioClip.h"

namespace fc {

// The sound of time winding back: a warbling tape whirr over a breathy
// whoosh, a seamless 1 s loop synthesised at first use and kept.
AudioClipPtr RewindSoundClip();

}  // namespace fc
