/*
 * Creates the shared generator on first use, seeded with 0.
 */
#include "engine/platform/Random.h"

namespace fc {

RandomGenerator& Random::global() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace fc
