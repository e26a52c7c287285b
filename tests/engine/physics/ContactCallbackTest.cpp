/*
 * Checks which contact callbacks objects receive, in what order, and what happens when a callback
 * switches off or destroys one of the two sides. Record puts a recorder on an object; it writes
 * lines such as "Ball:CollisionEnter:Ground" into a journal shared by the recorders of the test,
 * receiver first and other object last. Tests advance the scene and then take the journal, which
 * also empties it, so a later take holds only newer lines. A recorder's onContact hook runs test
 * code during the callback itself. The last groups cover layers that ignore each other and
 * behaviours that decline callbacks.
 */
#include "PhysicsTestSupport.h"

#include "engine/core/AllocationStats.h"
#include "engine/core/Ref.h"

#include <algorithm>

namespace fc::test {
namespace {

using Lines = std::vector<std::string>;

class ContactCallbackTest : public PhysicsTest {
protected:
    // The receiver's callbacks with repeats folded: Enter, Stay x N, Exit -> Enter, Stay, Exit.
    static Lines Phases(const Lines& journal, const std::string& receiver) {
        // Lines of other receivers are skipped before folding, so two equal lines still fold when
        // another object's line lies between them. The colon in the prefix keeps "B" from matching
        // "Ball". Only neighbouring repeats fold: Enter, Exit, Enter stays three lines, so a
        // flickering contact remains visible.
        Lines out;
        for (const std::string& line : journal) {
            if (line.rfind(receiver + ":", 0) != 0) continue;
            if (out.empty() || out.back() != line) out.push_back(line);
        }
        return out;
    }
};

// ---- enter, stay, exit on both sides ----

struct PhaseCase {
    const char* name;
    bool trigger;
};

class ContactPhases : public ContactCallbackTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(ContactPhases, BothSidesGetEnterThenStayThenExit) {
    const bool trigger = GetParam().trigger;
    BoxCollider* zone = StaticBox("Zone", Vector3(0, 0, 0), Vector3(2, 2, 2));
    zone->SetIsTrigger(trigger);
    // A solid box is met from above and left upwards; a trigger is flown through.
    Rigidbody* ball = DynamicSphere("Ball", trigger ? Vector3(-3, 0, 0) : Vector3(0, 1.6f, 0), 0.5f);
    // Without gravity the ball crosses the trigger in a straight line. At 5 m/s it touches the
    // zone from x = -1.5 to 1.5, about 0.6 s or 30 steps, and by the end of the 60 frames it is at
    // x = 3, well outside.
    ball->SetUseGravity(!trigger);
    if (trigger) ball->SetVelocity(Vector3(5, 0, 0));
    Record(zone->gameObject());
    Record(ball->gameObject());

    Frames(60);
    // A ball resting on a solid box would never leave it, so it is lifted away to bring about the
    // Exit. The five frames after that are too short for it to fall back.
    if (!trigger) ball->transform()->SetPosition(Vector3(0, 10, 0));
    Frames(5);

    const std::string kind = trigger ? "Trigger" : "Collision";
    const Lines journal = TakeJournal();
    EXPECT_EQ(Phases(journal, "Ball"),
              (Lines{"Ball:" + kind + "Enter:Zone", "Ball:" + kind + "Stay:Zone", "Ball:" + kind + "Exit:Zone"}));
    EXPECT_EQ(Phases(journal, "Zone"),
              (Lines{"Zone:" + kind + "Enter:Ball", "Zone:" + kind + "Stay:Ball", "Zone:" + kind + "Exit:Ball"}));
    // The folded phases hide how often Stay came, so the count uses the raw journal.
    EXPECT_GT(std::count(journal.begin(), journal.end(), "Ball:" + kind + "Stay:Zone"), 3)
        << "Stay comes every step while touching";
}

INSTANTIATE_TEST_SUITE_P(Table, ContactPhases,
                         ::testing::Values(PhaseCase{"Collision", false}, PhaseCase{"Trigger", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactCallbackTest, CollisionTellsEachSideAboutTheOther) {
    BoxCollider* ground = StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    ground->gameObject()->SetTag("Floor");
    ground->gameObject()->SetLayer(9);
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 2, 0), 0.5f);
    ball->gameObject()->SetTag("Bullet");
    ContactRecorder* onGround = Record(ground->gameObject());
    ContactRecorder* onBall = Record(ball->gameObject());
    // The values are checked inside the callback because the recorder keeps only those of the
    // latest one. Only Enter is checked: by the time Stay comes, the ball has lost its falling
    // speed.
    onBall->onContact = [&](const std::string& what) {
        if (what != "CollisionEnter") return;
        EXPECT_EQ(onBall->lastOtherTag, "Floor");
        EXPECT_EQ(onBall->lastOtherLayer, 9);
        EXPECT_GT(onBall->lastContactCount, 0);
        EXPECT_GT(onBall->lastNormal.y, 0.9f) << "points from the ground towards the ball";
        // Falling 1.5 m: about 5.4 m/s; the ground is still, so it comes at the ball upwards.
        EXPECT_GT(onBall->lastRelativeVelocity.y, 4.5f);
    };
    // The ground sees the same contact mirrored: both normal and relative velocity change sign,
    // since each side gets them from its own point of view.
    onGround->onContact = [&](const std::string& what) {
        if (what != "CollisionEnter") return;
        EXPECT_EQ(onGround->lastOtherTag, "Bullet");
        EXPECT_LT(onGround->lastNormal.y, -0.9f);
        EXPECT_LT(onGround->lastRelativeVelocity.y, -4.5f);
    };
    Frames(60);
    // The checks above sit in callbacks and would be skipped without a sound if no contact came,
    // so this makes sure that one did.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Ball:CollisionEnter:Ground"), journal.end());
}

TEST_F(ContactCallbackTest, ACompoundChildReportsToItsOwnObjectAndToTheBody) {
    BoxCollider* ground = StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    GameObject* truck = Object("Truck", Vector3(0, 1, 0));
    // The truck has a body but no collider, so whatever it hears must come through the wheel. The
    // wheel's lowest point starts at 1 - 0.25 - 0.25 = 0.5, about 0.32 s of falling, well within
    // the 40 frames.
    truck->AddComponent<Rigidbody>();
    GameObject* wheel = GameObject::Create("Wheel", truck);
    wheel->transform()->SetLocalPosition(Vector3(0, -0.25f, 0));
    wheel->AddComponent<SphereCollider>()->SetRadius(0.25f);
    Record(truck);
    Record(wheel);
    Record(ground->gameObject());
    Frames(40);
    const Lines journal = TakeJournal();
    for (const char* line : {"Truck:CollisionEnter:Ground", "Wheel:CollisionEnter:Ground",
                             // The other side sees the body's object, as game code compares those.
                             "Ground:CollisionEnter:Truck"}) {
        EXPECT_NE(std::find(journal.begin(), journal.end(), line), journal.end()) << line;
    }
}

TEST_F(ContactCallbackTest, ATriggerRidingAnInterpolatedBodyIsWhereTheBodyIs) {
    // The transform of an interpolated body lags up to a step (0.4 m here)
    // behind the simulation; its trigger must not.
    BoxCollider* gate = StaticBox("Gate", Vector3(10, 0, 0), Vector3(0.1f, 4, 4));
    GameObject* missile = Object("Missile", Vector3::zero);
    missile->AddComponent<SphereCollider>()->SetRadius(0.1f);
    auto* body = missile->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetInterpolation(RigidbodyInterpolation::Interpolate);
    body->SetVelocity(Vector3(20, 0, 0));
    GameObject* fuse = GameObject::Create("Fuse", missile);
    auto* fuseSphere = fuse->AddComponent<SphereCollider>();
    // The fuse is wider than the missile's own sphere, 0.5 against 0.1, so it reaches the gate
    // first. It has no body of its own and moves with the missile's.
    fuseSphere->SetRadius(0.5f);
    fuseSphere->SetIsTrigger(true);
    ContactRecorder* onGate = Record(gate->gameObject());
    float bodyAtEnter = -1;
    onGate->onContact = [&](const std::string& what) {
        // Keeps only the first Enter; -1 means none has come yet. The position is read from the
        // body, not from the transform, because interpolation makes the transform lag.
        if (what == "TriggerEnter" && bodyAtEnter < 0) bodyAtEnter = body->position().x;
    };
    Frames(30);
    // Steps of 0.4 m: the fuse first overlaps the gate from x = 9.6, reported after that step (10.0).
    EXPECT_NEAR(bodyAtEnter, 10.0f, 0.01f);
}

// Counts callbacks without allocating (the journal would).
class Tally : public Behaviour {
public:
    int stays = 0;
    float lastNormalY = 0;
    void OnCollisionStay(const Collision& c) override {
        ++stays;
        lastNormalY = c.GetContact(0).normal.y;
    }
    void OnTriggerStay(Collider&) override { ++stays; }
};

TEST_F(ContactCallbackTest, SteadyContactsWithListenersAllocateNothingPerStep) {
    StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(40, 1, 40));
    // The zone covers y 0 to 2 above the ground, so each ball and crate has a solid and a trigger
    // contact at the same time, and both callback paths are measured.
    BoxCollider* zone = StaticBox("Zone", Vector3(0, 1, 0), Vector3(40, 2, 40));
    zone->SetIsTrigger(true);
    std::vector<Tally*> tallies;
    for (int i = 0; i < 20; ++i) {
        // Odd numbers are balls at z = 0, even ones crates at z = 3. Neighbours in a row are 2 m
        // apart and 1 m wide, so they do not touch each other. The first tally belongs to a crate,
        // the second to a ball.
        Rigidbody* body = i % 2 ? DynamicSphere("Ball", Vector3(-10.0f + i, 0.5f, 0), 0.5f)
                                : DynamicBox("Crate", Vector3(-10.0f + i, 0.5f, 3), Vector3::one);
        tallies.push_back(body->gameObject()->AddComponent<Tally>());
    }
    // A kinematic body sweeping through keeps contacts changing (and bodies awake).
    GameObject* sweeper = Object("Sweeper", Vector3(-15, 0.5f, -3));
    sweeper->AddComponent<BoxCollider>()->SetSize(Vector3(1, 1, 1));
    sweeper->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // Warm-up before counting, so that first contacts and growing buffers are not charged to the
    // measured steps. Stepping the world directly keeps the rest of the frame out of the
    // measurement.
    for (int i = 0; i < 50; ++i) World().Step(fixedStep);

    AllocationStats::Enable();
    const auto before = AllocationStats::allocations();
    for (int i = 0; i < 100; ++i) {
        sweeper->transform()->SetPosition(Vector3(-15.0f + 0.3f * i, 0.5f, -3));
        World().Step(fixedStep);
    }
    EXPECT_EQ(AllocationStats::allocations(), before);
    // A crate touches ground and zone, so it counts up to two stays a step. The 50 warm-up steps
    // can account for 100 at most; anything above that comes from the measured steps.
    EXPECT_GT(tallies[0]->stays, 100) << "the measured steps did report contacts";
    EXPECT_GT(tallies[1]->lastNormalY, 0.9f);
}

TEST_F(ContactCallbackTest, ABehaviourAddedDuringAContactHearsTheNextStep) {
    StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 0.5f, 0), 0.5f);
    Frames(5);  // touching, nobody listening
    Record(ball->gameObject());
    Frames(1);
    // The recorder came after the contact began, so its first line is a Stay. A listener must not
    // count on having seen an Enter.
    EXPECT_EQ(Phases(TakeJournal(), "Ball"), Lines{"Ball:CollisionStay:Ground"});
}

// ---- which pairs report ----

struct PairCase {
    const char* name;
    bool moverKinematic;
    bool zoneTrigger;
    bool reports;
};

class WhoReports : public ContactCallbackTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(WhoReports, OnlyPairsWithABodyReport) {
    const PairCase& c = GetParam();
    BoxCollider* zone = StaticBox("Zone", Vector3(0, 0, 0), Vector3(2, 2, 2));
    zone->SetIsTrigger(c.zoneTrigger);
    GameObject* mover = Object("Mover", Vector3(0.5f, 0, 0));
    mover->AddComponent<BoxCollider>();
    // Without a Rigidbody the mover is a static collider, although it overlaps the zone just the
    // same. The overlap is there from the start, so only the kind of pair decides the result.
    if (c.moverKinematic) mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Record(zone->gameObject());
    Frames(3);
    EXPECT_EQ(!TakeJournal().empty(), c.reports);
}

// A kinematic body is enough to make a trigger report, but not a static solid. Two static
// colliders report nothing, even if one is a trigger.
INSTANTIATE_TEST_SUITE_P(Table, WhoReports,
                         ::testing::Values(PairCase{"StaticInStaticTrigger", false, true, false},
                                           PairCase{"KinematicInStaticTrigger", true, true, true},
                                           PairCase{"KinematicInsideStaticSolid", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- switching off from inside a callback ----

TEST_F(ContactCallbackTest, ObjectDeactivatedInACallbackGetsNoFurtherCallbacks) {
    BoxCollider* ground = StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* a = DynamicSphere("A", Vector3(-2, 0.5f, 0), 0.5f);
    Rigidbody* b = DynamicSphere("B", Vector3(2, 0.5f, 0), 0.5f);
    Record(ground->gameObject());
    ContactRecorder* onA = Record(a->gameObject());
    Record(b->gameObject());
    // A hears first (pairs go in creation order) and switches B off in the same step.
    onA->onContact = [&](const std::string& what) {
        if (what == "CollisionEnter") b->gameObject()->SetActive(false);
    };
    Frames(10);
    // B touches the ground from the start too, so its own Enter was due in the same step. Being
    // switched off by A's callback cancels it.
    EXPECT_EQ(Phases(TakeJournal(), "B"), Lines{});
    Frames(10);
    const Lines later = TakeJournal();
    // Looks for B in either role: as the other object at the end of a line and as the receiver at
    // its start. The ground also records, so an Exit sent to it about B would show up here.
    EXPECT_EQ(std::count_if(later.begin(), later.end(), [](const std::string& l) { return l.find(":B") != std::string::npos || l.rfind("B:", 0) == 0; }), 0)
        << "nothing for B, not even an Exit";

    b->gameObject()->SetActive(true);
    Frames(2);
    EXPECT_EQ(Phases(TakeJournal(), "B").front(), "B:CollisionEnter:Ground") << "back in, it starts afresh";
}

TEST_F(ContactCallbackTest, DestroyingBothSidesInsideACallbackIsSafe) {
    BoxCollider* ground = StaticBox("Ground", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 0.5f, 0), 0.5f);
    ContactRecorder* onGround = Record(ground->gameObject());
    Record(ball->gameObject());
    onGround->onContact = [&](const std::string&) {
        Object::DestroyImmediate(ball->gameObject());  // the other side, at once
        Object::Destroy(ground->gameObject());         // itself, at the end of the frame
    };
    Frames(5);
    // One line in all. The ball is gone before its side of the contact is delivered, and the
    // ground is destroyed at the end of that frame, before another step could call it again.
    EXPECT_EQ(TakeJournal(), Lines{"Ground:CollisionEnter:Ball"});
    EXPECT_EQ(World().colliderCount(), 0);
}

TEST_F(ContactCallbackTest, DeferredDestroyStillDeliversThisStepToTheOtherSide) {
    BoxCollider* drum = StaticBox("Drum", Vector3(0, 0, 0), Vector3(1, 1, 1));
    Rigidbody* bullet = DynamicSphere("Bullet", Vector3(0, 0.9f, 0), 0.5f);
    ContactRecorder* onBullet = Record(bullet->gameObject());
    Record(drum->gameObject());
    // The deferred destroy leaves the bullet alive until the frame ends, so the drum still gets
    // its Enter although the bullet heard first. The two overlap by 0.1 m at the start, so contact
    // comes in the first step.
    onBullet->onContact = [&](const std::string&) { Object::Destroy(bullet->gameObject()); };
    Frames(3);
    const Lines journal = TakeJournal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "Drum:CollisionEnter:Bullet"), journal.end());
    EXPECT_EQ(GameObject::Find("Bullet"), nullptr);
}

TEST_F(ContactCallbackTest, DisablingAColliderEndsItsContactsWithoutExit) {
    BoxCollider* zone = StaticBox("Zone", Vector3(0, 0, 0), Vector3(4, 4, 4));
    zone->SetIsTrigger(true);
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 0, 0), 0.5f);
    // Without gravity the ball stays in the middle of the zone, so only disabling the collider can
    // end the contact.
    ball->SetUseGravity(false);
    Record(zone->gameObject());
    Record(ball->gameObject());
    Frames(3);
    // Throws away the Enter and Stay lines so far, so that the next take shows only what disabling
    // causes.
    TakeJournal();
    zone->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(TakeJournal(), Lines{});
    zone->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Phases(TakeJournal(), "Ball"), Lines{"Ball:TriggerEnter:Zone"});
}

// ---- collision matrix ----

struct MatrixCase {
    const char* name;
    bool ignore;
    bool landsOnTop;
};

class CollisionMatrix : public ContactCallbackTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(CollisionMatrix, IgnoredLayersPassThroughEachOther) {
    constexpr int bullets = 8;
    // Both objects are on layer 8, so the pair tested is a layer with itself. If ignored, the ball
    // falls for 1 s, about 4.9 m from y = 1, far below the limit of -1; otherwise it stops at its
    // radius, 0.5.
    Physics::IgnoreLayerCollision(bullets, bullets, GetParam().ignore);
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(bullets, bullets), GetParam().ignore);
    BoxCollider* floor = StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    floor->gameObject()->SetLayer(bullets);
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 1, 0), 0.5f);
    ball->gameObject()->SetLayer(bullets);
    Record(ball->gameObject());
    Frames(50);
    const float y = ball->transform()->position().y;
    if (GetParam().landsOnTop) {
        EXPECT_NEAR(y, 0.5f, 0.05f);
        EXPECT_FALSE(TakeJournal().empty());
    } else {
        EXPECT_LT(y, -1.0f);
        EXPECT_TRUE(TakeJournal().empty()) << "ignored pairs send nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CollisionMatrix,
                         ::testing::Values(MatrixCase{"Ignored", true, false}, MatrixCase{"Colliding", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactCallbackTest, IgnoringIsSymmetricAndCanBeUndone) {
    // Leaving out the last argument means ignore. The setting is read back and later undone with
    // the layers swapped, so it must belong to the pair and not to the order.
    Physics::IgnoreLayerCollision(3, 7);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(7, 3));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 3));
    Physics::IgnoreLayerCollision(7, 3, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(3, 7));
    Physics::IgnoreLayerCollision(3, 40);
    EXPECT_EQ(logs.Count(LogLevel::Warning, "0..31"), 1u);
}

TEST_F(ContactCallbackTest, MovingAnObjectToAnIgnoredLayerDropsItThroughTheFloor) {
    Physics::IgnoreLayerCollision(0, 8);
    StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    Rigidbody* ball = DynamicSphere("Ball", Vector3(0, 0.5f, 0), 0.5f);
    Frames(20);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    ball->gameObject()->SetLayer(8);
    // The layer changes while the contact already exists and the ball may be asleep. Waking it
    // makes sure that it moves once the floor no longer holds it.
    ball->WakeUp();
    Frames(30);
    EXPECT_LT(ball->transform()->position().y, -0.5f);
}

// An engine behaviour that declares it answers no contacts (a renderer on a
// floor) does not make its object a listener: a crate resting on it is
// silent, and the behaviour is never called.
class SilentPart : public Behaviour {
public:
    int calls = 0;
    // The overrides below count calls in spite of this answer, so a callback delivered anyway
    // would be noticed.
    bool receivesContactCallbacks() const override { return false; }
    void OnCollisionEnter(const Collision&) override { ++calls; }
    void OnCollisionStay(const Collision&) override { ++calls; }
};

TEST_F(ContactCallbackTest, BehavioursThatAnswerNoContactsLeaveTheirObjectSilent) {
    BoxCollider* floor = StaticBox("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20));
    auto* silent = floor->gameObject()->AddComponent<SilentPart>();
    Rigidbody* crate = DynamicBox("Crate", Vector3(0, 0.6f, 0), Vector3(1, 1, 1));
    Frames(30);
    EXPECT_EQ(silent->calls, 0);
    // A listening crate still hears the floor, and the floor's silent part still hears nothing.
    Record(crate->gameObject());
    Frames(2);
    EXPECT_FALSE(TakeJournal().empty());
    // Now the pair is reported because the crate listens, so the floor's behaviour must be left
    // out on its own account, not merely because nobody cared about the contact.
    EXPECT_EQ(silent->calls, 0);
}

}  // namespace
}  // namespace fc::test
