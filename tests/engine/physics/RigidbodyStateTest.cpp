#include "PhysicsTestSupport.h"

#include <vector>

namespace fc::test {
namespace {

using RigidbodyStateTest = PhysicsTest;

// Three boxes stacked and pushed so they slide and rock a little: their
// contacts stay where they are, so Bullet keeps them with the impulses of the
// last step. Put back to one state, the stack must move the same way however
// often that is done.
TEST_F(RigidbodyStateTest, ARestoredStateStepsAlikeEveryTime) {
    StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    std::vector<Rigidbody*> boxes;
    for (int i = 0; i < 3; ++i) {
        boxes.push_back(DynamicBox("Box" + std::to_string(i), {0.05f * i, 0.5f + 1.0f * i, 0}, {1, 1, 1}, 2.0f));
    }
    Frames(60);
    boxes[2]->SetVelocity({0.3f, 0, 0.1f});
    boxes[0]->SetAngularVelocity({0, 0.4f, 0});
    Frames(5);

    std::vector<RigidbodyState> saved;
    for (Rigidbody* b : boxes) saved.push_back(b->GetState());
    auto replay = [&] {
        for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetState(saved[i]);
        Frames(8);
        std::vector<Vector3> end;
        for (Rigidbody* b : boxes) end.push_back(b->position());
        return end;
    };
    const std::vector<Vector3> first = replay();
    const std::vector<Vector3> second = replay();
    const std::vector<Vector3> third = replay();
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        SCOPED_TRACE(i);
        // Bit for bit, not merely close.
        EXPECT_EQ(first[i].x, second[i].x);
        EXPECT_EQ(first[i].y, second[i].y);
        EXPECT_EQ(first[i].z, second[i].z);
        EXPECT_EQ(second[i].x, third[i].x);
        EXPECT_EQ(second[i].y, third[i].y);
        EXPECT_EQ(second[i].z, third[i].z);
    }
}

}  // namespace
}  // namespace fc::test
