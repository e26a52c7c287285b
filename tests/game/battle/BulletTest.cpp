/*
 * Fires bullets along +z at box targets and, after a stretch of simulated time, checks who lost
 * health, whether the bullet went back to its pool or was destroyed, and what sounded. Two tables
 * drive the parameterised tests: one pairs a bullet's side with a target's tag and layer, the
 * other maps tag and layer to a surface name. The remaining tests follow that surface name to a
 * gun's clip and to the voice that plays at the impact.
 */
#include "tests/game/battle/BattleTestSupport.h"

#include "game/battle/BulletParticleDestroyer.h"
#include "game/battle/ImpactSoundPlayer.h"
#include "game/battle/PooledObject.h"

namespace fc::test {
namespace {

class BulletTest : public BattleTest {
protected:
    // One bullet from `from` along +z, fired as a gun would.
    Bullet* Fire(const std::shared_ptr<ObjectPool>& pool, const Vector3& from,
                 const Bullet::IHitSoundProvider* provider = nullptr, float damage = 10.0f) {
        // A pooled bullet may have flown before, so Initialize has to follow every Spawn to give
        // it a direction, a speed of 50 units per second and its damage. A null provider makes the
        // impact silent.
        GameObject* go = pool->Spawn(from, Quaternion::identity);
        auto* bullet = go->GetComponent<Bullet>();
        bullet->Initialize(Vector3::forward, 50.0f, damage, provider);
        return bullet;
    }
};

// Tag and layer are set separately because either can decide a contact: an Enemy tag on layer 0
// must still stop enemy fire from doing damage, without help from the enemy layer.
struct ContactCase {
    const char* what;
    bool playerBullet;
    const char* tag;
    int layer;
    bool damaged;
};

class ContactTable : public BulletTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactTable, DamageOnlyWhereTheSidesMeet) {
    const ContactCase c = GetParam();
    GameObject* target = Target("Target", {0.0f, 0.0f, 5.0f}, c.tag, c.layer, 100.0f);
    auto pool = BulletPool(c.playerBullet);
    Run(dt);
    Fire(pool, Vector3::zero);
    // The box is 0.5 deep, so its near face is at z = 4.75 and the bullet arrives after roughly
    // 0.1 s; half a second leaves ample time for a hit.
    Run(0.5f);
    const float health = target->GetComponent<Health>()->currentHealth;
    // One default hit takes 10 from 100. A result of 80 would mean the same bullet was counted
    // twice, and fails too.
    EXPECT_EQ(health, c.damaged ? 90.0f : 100.0f) << c.what;
}

// The tests are named by index because GoogleTest does not accept the spaces and commas of the
// descriptions in a test name; the description appears in the failure message instead.
INSTANTIATE_TEST_SUITE_P(
    Bullet, ContactTable,
    ::testing::Values(ContactCase{"player bullet, enemy", true, "Enemy", BattleLayers::Enemy, true},
                      ContactCase{"player bullet, cover with health", true, "Untagged", 0, true},
                      ContactCase{"player bullet, another bullet", true, "Bullet", 0, false},
                      ContactCase{"enemy bullet, enemy", false, "Enemy", BattleLayers::Enemy, false},
                      ContactCase{"enemy bullet, enemy tag on an open layer", false, "Enemy", 0, false},
                      ContactCase{"enemy bullet, the player", false, "Player", BattleLayers::Player, true},
                      ContactCase{"enemy bullet, cover with health", false, "Untagged", 0, true}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(BulletTest, EnemyFirePassesAnEnemyAndHitsWhatIsBehind) {
    GameObject* enemy = Target("Enemy", {0.0f, 0.0f, 4.0f}, "Enemy", BattleLayers::Enemy, 100.0f);
    GameObject* player = Target("Player", {0.0f, 0.0f, 8.0f}, "Player", BattleLayers::Player, 100.0f);
    auto pool = BulletPool(false);
    Run(dt);
    Bullet* bullet = Fire(pool, Vector3::zero);
    // The player's near face at z = 7.75 is reached after about 0.16 s, so there is time to pass
    // the enemy at 4 and still hit.
    Run(0.5f);
    EXPECT_EQ(enemy->GetComponent<Health>()->currentHealth, 100.0f);
    EXPECT_EQ(player->GetComponent<Health>()->currentHealth, 90.0f);
    // BulletPool parks with KeepActive, so the component's enabled flag, not the object's active
    // state, tells a parked bullet from a flying one.
    EXPECT_FALSE(bullet->enabled()) << "parked after its hit";
    EXPECT_EQ(pool->freeCount(), 1);
}

TEST_F(BulletTest, AnUnhitBulletIsGoneAfterItsLifeTime) {
    auto pool = BulletPool(true);
    Run(dt);
    Bullet* bullet = Fire(pool, Vector3::zero);
    // The two runs bracket the life time: still flying at 2.9 s, gone by 3.1 s. At 50 units per
    // second the bullet is near z = 145 by the first check, well past the 100 asked for.
    Run(2.9f);
    EXPECT_TRUE(bullet->enabled());
    EXPECT_GT(bullet->transform()->position().z, 100.0f) << "straight on at its speed";
    Run(0.2f);
    EXPECT_FALSE(bullet->enabled());
}

TEST_F(BulletTest, WithoutAPoolTheBulletIsDestroyed) {
    Prefab prefab = BulletPrefab(true);
    Run(dt);
    GameObject* go = Instantiate(prefab, Vector3::zero, Quaternion::identity);
    go->GetComponent<Bullet>()->Initialize(Vector3::forward, 50.0f, 10.0f, nullptr);
    // The handle is tested after the object should be gone, when a raw pointer could no longer be
    // used.
    Ref<GameObject> ref = go;
    Run(3.1f);
    EXPECT_FALSE(ref);
}

TEST_F(BulletTest, ATemplateWithoutABodyGetsOne) {
    Run(dt);
    // The batch stays open to the end of the test, so the body must be there when Initialize
    // returns, before the bullet has woken.
    ActivationBatch batch;
    GameObject* go = GameObject::Create("Bare");
    go->AddComponent<SphereCollider>()->SetRadius(0.05f);
    auto* bullet = go->AddComponent<Bullet>();
    bullet->Initialize(Vector3::forward, 50.0f, 10.0f, nullptr);
    ASSERT_NE(go->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(go->GetComponent<Rigidbody>()->useGravity());
}

TEST_F(BulletTest, PooledBulletsComeBackAsNewAndImpactsArePooledToo) {
    auto puffs = ObjectPool::Create("Puffs", [](Scene& scene) {
        GameObject* go = scene.CreateGameObject("Puff");
        go->AddComponent<BulletParticleDestroyer>()->lifeTime = 0.5f;
        return go;
    });
    auto pool = BulletPool(true, puffs);
    Target("Wall", {0.0f, 0.0f, 5.0f});
    Run(dt);
    // The timing of a round is what makes one puff enough: the hit comes at about 0.1 s, the puff
    // lives 0.5 s, and the round lasts 0.7 s, so the puff is back in its pool before the next
    // shot. A shorter round would need a second one.
    for (int round = 0; round < 3; ++round) {
        Bullet* bullet = Fire(pool, Vector3::zero);
        // From the second round on this is the same bullet that ended the last round with hasHit
        // true, so the flag must have been cleared on the way out of the pool.
        EXPECT_FALSE(bullet->hasHit);
        Run(0.3f);
        EXPECT_TRUE(bullet->hasHit) << "round " << round;
        Run(0.4f);
    }
    EXPECT_EQ(pool->createdCount(), 1) << "one bullet served every shot";
    EXPECT_EQ(puffs->createdCount(), 1) << "and one puff every impact";
    EXPECT_EQ(puffs->freeCount(), 1);
}

// ---- surfaces ----

struct SurfaceCase {
    const char* tag;
    int layer;
    const char* surface;  // "" : none
};

class SurfaceTable : public BulletTest, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(SurfaceTable, TagThenLayerName) {
    const SurfaceCase c = GetParam();
    GameObject* go = GameObject::Create("Hit");
    go->SetTag(c.tag);
    go->SetLayer(c.layer);
    EXPECT_EQ(Bullet::SurfaceOf(*go), std::string_view(c.surface)) << c.tag << " on layer " << c.layer;
}

// A known tag wins over the layer (Vehicle on the wood layer is metal), an unknown one such as
// Crate falls back to the layer, and letter case in the tag does not matter. Layer 4 alone gives
// no surface, so the Water row gets its answer from the tag.
INSTANTIATE_TEST_SUITE_P(
    Bullet, SurfaceTable,
    ::testing::Values(SurfaceCase{"tree", 0, "wood"}, SurfaceCase{"TrEe", 0, "wood"}, SurfaceCase{"Wood", 0, "wood"},
                      SurfaceCase{"Brick", 0, "concrete"}, SurfaceCase{"wall", 0, "concrete"},
                      SurfaceCase{"Enemy", BattleLayers::Enemy, "body"}, SurfaceCase{"Player", 0, "body"},
                      SurfaceCase{"Terrain", 0, "sand"}, SurfaceCase{"Water", 4, "water"},
                      SurfaceCase{"Vehicle", BattleLayers::WoodSurface, "metal"}, SurfaceCase{"Glass", 0, "glass"},
                      SurfaceCase{"Crate", BattleLayers::MetalSurface, "metal"},
                      SurfaceCase{"Untagged", BattleLayers::WoodSurface, "wood"},
                      SurfaceCase{"Untagged", BattleLayers::ConcreteSurface, "concrete"},
                      SurfaceCase{"Untagged", 0, ""}, SurfaceCase{"Untagged", 4, ""}));

TEST_F(BulletTest, TheGunPicksTheSurfaceClipOrItsDefault) {
    GunRig rig = PlayerGun();
    BaseWeaponManager& gun = *rig.gun;
    gun.defaultHitSound = Clip("impact_default");
    gun.woodHitSound = Clip("impact_wood");
    gun.metalHitSound = Clip("impact_metal");
    EXPECT_EQ(gun.GetHitSound("wood")->name(), "impact_wood");
    EXPECT_EQ(gun.GetHitSound("METAL")->name(), "impact_metal");
    EXPECT_EQ(gun.GetHitSound("glass")->name(), "impact_default") << "no glass clip set";
    // An unknown surface name ends at the same default clip as a known one whose clip is unset.
    EXPECT_EQ(gun.GetHitSound("lava")->name(), "impact_default");
    EXPECT_EQ(gun.GetDefaultHitSound()->name(), "impact_default");
}

TEST_F(BulletTest, AGunsBulletSoundsItsImpactAndAProviderlessOneIsSilent) {
    GameObject* voices = GameObject::Create("Impacts");
    auto* player = voices->AddComponent<ImpactSoundPlayer>();
    AudioSource* voice = GameObject::Create("Voice", voices)->AddComponent<AudioSource>();
    // With play-on-awake left on, the voice could be playing before any impact and the silent case
    // would prove nothing.
    voice->playOnAwake = false;
    player->voices = {voice};
    GunRig rig = PlayerGun();
    rig.gun->defaultHitSound = Clip("impact_default");
    Target("Wall", {0.0f, 0.0f, 5.0f});
    auto pool = BulletPool(true);
    Run(dt);
    // The silent shot has to come first: the clip lasts a second, so after a sounding hit the
    // voice would still be playing.
    Fire(pool, Vector3::zero, nullptr);  // a helicopter's: no provider
    Run(0.3f);
    EXPECT_FALSE(voice->isPlaying());
    Fire(pool, Vector3::zero, rig.gun);
    Run(0.2f);
    EXPECT_TRUE(voice->isPlaying());
    EXPECT_NEAR(voice->transform()->position().z, 4.75f, 0.3f) << "at the impact";
}

}  // namespace
}  // namespace fc::test
