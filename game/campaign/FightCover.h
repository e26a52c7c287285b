#pragma once

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace fc {

// The cover points of one fight and who holds each: an enemy that starts to
// fight claims the nearest free one, and gives it back when it falls.
class FightCover : public Behaviour {
public:
    std::vector<Vector3> points;  // world positions

    // The nearest free point to `from`, now held by `holder`; -1 when all are held.
    int Claim(const Vector3& from, const void* holder);
    void Release(int index, const void* holder);
    const void* holderOf(int index) const;

    void Awake() override;

private:
    std::vector<const void*> holders;
};

}  // namespace fc
