/*
 * Builds the on-foot fight of a level from its first fight entry: walkable ground, two shot pools,
 * cover points, enemies and friends under one group, plus the fight settings on the player's
 * soldier. The friends' bodies are made first because the enemies take them as targets, then the
 * enemies, and last the friends' behaviour, which needs the finished enemy list. The two sides
 * differ by layer: fighters, shots and sight masks are all set by side. Deaths go back to the
 * GameManager through listeners.
 */
#include "content/campaign/CampaignBuild.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/FightCover.h"
#include "game/campaign/FightEnemy.h"
#include "game/campaign/FightFriend.h"
#include "game/campaign/FightHealthBar.h"
#include "game/campaign/FightLayers.h"
#include "game/campaign/GameManager.h"
#include "game/common/ObjectLists.h"
#include "kits/character/CharacterHealth.h"
#include "kits/character/Gun.h"
#include "kits/character/ProjectilePool.h"
#include "kits/character/SoldierModel.h"

namespace fc {
namespace {

// The fight's numbers: an enemy alone takes about 10 s to bring down the
// soldier (200 health) from cover; the soldier's rifle drops an enemy in five hits.
struct FightTuning {
    // Fighters' health and damage work as a pair: at 8 a hit a friend needs 13 full hits to take
    // off 100 health, at 16 an enemy needs 13 for the soldier's 200.
    static constexpr float enemyHealth = 100.0f;
    static constexpr float enemyDamage = 16.0f;
    static constexpr float enemySpread = 1.6f;   // degrees
    static constexpr float friendDamage = 8.0f;
    static constexpr float friendSpread = 2.5f;
    static constexpr float shotSpeed = 90.0f;    // m/s
};

const Color friendShirt{0.24f, 0.36f, 0.22f, 1.0f};
const Color friendTrousers{0.20f, 0.28f, 0.17f, 1.0f};
const Color enemyShirt{0.52f, 0.50f, 0.46f, 1.0f};
const Color enemyTrousers{0.36f, 0.35f, 0.33f, 1.0f};
const Color enemyHelmet{0.30f, 0.30f, 0.29f, 1.0f};

// The walkable ground of the fight: its area as one level rectangle.
void Navigation(CampaignBuild& b, const CampaignFight& fight) {
    GameObject* go = b.scene.CreateGameObject("FightNavigation");
    auto* surface = go->AddComponent<NavMeshSurface>();
    const Vector3 c = fight.areaCentre;
    // Half sizes, since the area is given by its centre: a 40 m width around x = 100 runs from 80
    // to 120.
    const float hx = fight.areaSize.x * 0.5f, hz = fight.areaSize.z * 0.5f;
    const Vector3 corners[] = {{c.x - hx, c.y, c.z - hz}, {c.x - hx, c.y, c.z + hz}, {c.x + hx, c.y, c.z + hz},
                               {c.x + hx, c.y, c.z - hz}};
    // The first triangle's edges are (0, 0, 2hz) and (2hx, 0, 2hz), whose cross product points
    // along +y. Reversing the index order would turn the ground to face down.
    const int triangles[] = {0, 1, 2, 0, 2, 3};  // facing up
    surface->SetSourceGeometry(corners, triangles);
}

// One pool serves a whole side, so the layer set here marks every shot its guns take from it.
ProjectilePool* Shots(CampaignBuild& b, GameObject* parent, const char* name, int layer, int size) {
    GameObject* go = b.scene.CreateGameObject(name, parent);
    auto* pool = go->AddComponent<ProjectilePool>();
    pool->size = size;
    pool->layer = layer;
    return pool;
}

// One fighter's body: the model, a capsule on a kinematic body, the legs on the mesh, the rifle.
GameObject* Fighter(CampaignBuild& b, GameObject* parent, const std::string& name, const CampaignPose& pose,
                    const SoldierDef& look, int layer, ProjectilePool* shots, float damage, float spread) {
    GameObject* root = b.scene.CreateGameObject(name, parent);
    root->SetLayer(layer);
    root->transform()->SetPositionAndRotation(pose.position, Quaternion::Euler(0, pose.yaw, 0));
    // The name "Model" matters: Link looks the child up by it to reach the animator.
    GameObject* model = MakeSoldier(b.scene, look, root, "Model");
    auto* capsule = root->AddComponent<CapsuleCollider>();
    // The centre is half the 1.84 m height, so the capsule's bottom rests at the root's origin, at
    // the feet.
    capsule->SetCenter({0, 0.92f, 0});
    capsule->SetRadius(0.36f);
    capsule->SetHeight(1.84f);
    // Kinematic, so forces and collisions don't push the body about while the agent steers it.
    root->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* agent = root->AddComponent<NavMeshAgent>();
    // Slightly wider than the 0.36 m capsule, so paths keep the body a little off the edges.
    agent->radius = 0.4f;
    agent->height = 1.85f;
    agent->speed = 3.5f;
    agent->angularSpeed = 360.0f;
    agent->stoppingDistance = 0.3f;
    auto* gun = root->AddComponent<Gun>();
    gun->pool = shots;
    gun->muzzle = SoldierPart(model, SoldierBones::Muzzle);
    gun->owner = root;
    gun->damage = damage;
    gun->spread = spread;
    gun->fireRate = 10.0f;  // the burst's rhythm is the fighter's, not the trigger's
    gun->muzzleSpeed = FightTuning::shotSpeed;
    auto* voice = root->AddComponent<AudioSource>();
    voice->clip = AudioLibrary::Get("gunshot_rifle");
    // Without this the gunshot would sound once as the fighter becomes active, before any shot.
    voice->playOnAwake = false;
    voice->spatialBlend = 1.0f;
    voice->volume = 0.7f;
    gun->shotSound = voice;
    return root;
}

// Expects a root made by Fighter; a missing model gives a link holding a null animator rather than
// a crash here.
AnimatorLink Link(GameObject* fighter) {
    Transform* model = fighter->transform()->Find("Model");
    return AnimatorLink(model ? model->gameObject()->GetComponent<Animator>() : nullptr);
}

SoldierDef EnemyLook() {
    SoldierDef def = SoldierDef::EnemyInfantry();
    def.shirtColor = enemyShirt;
    def.trousersColor = enemyTrousers;
    def.helmetColor = enemyHelmet;
    return def;
}

// Starts from the default soldier, not the enemy preset, and changes only two colours; the rest of
// the look keeps the defaults.
SoldierDef FriendLook() {
    SoldierDef def;
    def.shirtColor = friendShirt;
    def.trousersColor = friendTrousers;
    return def;
}

// The soldier's part: his side's layer and shots, his rifle aimed by the
// view, his death failing the level.
void SoldierSide(CampaignBuild& b) {
    GameManager& gm = *b.gm;
    TpsCharacterThings& t = gm.tpsCharacterThings;
    GameObject* soldier = t.tpsCharacter ? t.tpsCharacter->gameObject() : nullptr;
    // With no on-foot soldier there is nothing to set up, and the death listener is not added
    // either.
    if (!soldier) return;
    soldier->SetLayer(FightLayers::Friendly);
    if (auto* gun = soldier->GetComponent<Gun>()) {
        // The soldier's gun already has its own pool, so that pool is moved to the friendly shot
        // layer instead of being replaced by the fight's.
        if (ProjectilePool* pool = gun->pool.get()) pool->layer = FightLayers::FriendlyShot;
        if (t.tpsCamera) gun->aimCamera = t.tpsCamera->transform();
        gun->aimMask = FightLayers::SightMaskFor(FightLayers::Friendly);
    }
    if (CharacterHealth* health = t.tpsCharacterHealth.get()) {
        // Copied into the listener, because `b` is only a reference to the builder's data and the
        // listener runs later, during play. The test inside covers a manager that has gone by
        // then.
        Ref<GameManager> level = b.gm;
        health->onDeath.AddListener([level] {
            if (level) level->FailFn();
        });
    }
}

// The health row, on the on-foot canvas's object (it stays on), shown with the fight's group.
void HealthRow(CampaignBuild& b, GameObject* group) {
    TpsCharacterThings& t = b.gm->tpsCharacterThings;
    GameObject* row = t.healthImagesFolder.get();
    if (!row || !t.tpsCanvas) return;
    // The bar sits on the canvas's object because a component on the row itself would stop
    // updating once the row was hidden.
    auto* bar = t.tpsCanvas->gameObject()->AddComponent<FightHealthBar>();
    bar->health = t.tpsCharacterHealth;
    bar->row = row;
    bar->fight = group;
    // Markers keep the row's child order, so reordering the children in the row reorders them
    // here.
    for (int i = 0; i < row->transform()->childCount(); ++i) bar->markers.emplace_back(row->transform()->GetChild(i)->gameObject());
}

}  // namespace

void BuildCampaignFight(CampaignBuild& b) {
    // Leaves before the mid stop call at the end too, so a level 4 without a fight gets neither
    // from here.
    if (b.levelData.fights.empty()) return;
    const CampaignFight& fight = b.levelData.fights.front();
    FightLayers::Setup();
    Navigation(b, fight);
    SoldierSide(b);
    GameManager& gm = *b.gm;
    // Level 2's fight is its own group; level 4's stands in the level's cutscene folder, shown at the mid stop's end.
    GameObject* folder = b.level == 4 && b.handler ? ObjectLists::At(b.handler->animationFolders, 4) : nullptr;
    GameObject* group = b.Group("EnemiesAndFriends", folder);
    // Levels 2 and 4 both store their group in this one field, whatever its name says.
    gm.lvl5EnemiesAndFriends = group;
    auto* cover = group->AddComponent<FightCover>();
    cover->points = fight.cover;
    HealthRow(b, group);
    // Sized to the file reader's limits: 48 shots for at most 24 enemies and 16 for at most 8
    // friends, two apiece.
    ProjectilePool* hostile = Shots(b, group, "HostileShots", FightLayers::HostileShot, 48);
    ProjectilePool* friendly = Shots(b, group, "FriendlyShots", FightLayers::FriendlyShot, 16);

    std::vector<GameObject*> friends;
    for (std::size_t i = 0; i < fight.friends.size(); ++i) {
        // Only the body for now; FightFriend is added after the enemies exist.
        friends.push_back(Fighter(b, group, "Friend" + std::to_string(i), fight.friends[i], FriendLook(),
                                  FightLayers::Friendly, friendly, FightTuning::friendDamage, FightTuning::friendSpread));
    }
    std::vector<FightTarget> theirTargets;
    // The soldier comes first in the list and carries his health; the friends after him have a
    // null one, as they are given no CharacterHealth.
    theirTargets.push_back({gm.tpsCharacterThings.tpsCharacter, gm.tpsCharacterThings.tpsCharacterHealth});
    for (GameObject* f : friends) theirTargets.push_back({f->transform(), nullptr});

    std::vector<FightTarget> enemies;
    Ref<GameManager> level = b.gm;
    for (std::size_t i = 0; i < fight.posts.size(); ++i) {
        GameObject* root = Fighter(b, group, "Enemy" + std::to_string(i), fight.posts[i], EnemyLook(),
                                   FightLayers::Hostile, hostile, FightTuning::enemyDamage, FightTuning::enemySpread);
        root->SetTag("Enemy");
        auto* health = root->AddComponent<CharacterHealth>();
        health->maxHealth = FightTuning::enemyHealth;
        auto* enemy = root->AddComponent<FightEnemy>();
        enemy->agent = root->GetComponent<NavMeshAgent>();
        enemy->gun = root->GetComponent<Gun>();
        enemy->health = health;
        enemy->cover = cover;
        enemy->targets = theirTargets;
        enemy->colliders = {root->GetComponent<CapsuleCollider>()};
        enemy->animator = Link(root);
        enemy->sightMask = FightLayers::SightMaskFor(FightLayers::Hostile);
        // Added to each enemy separately, so every one reports its own death to the manager.
        enemy->onKilled.AddListener([level] {
            if (level) level->Level3EnemiesKilled();
        });
        // Collected with their health for the friends, who get the full list below.
        enemies.push_back({root->transform(), health});
    }
    // A second pass over the same bodies: run any earlier, it would hand out an incomplete enemy
    // list.
    for (GameObject* f : friends) {
        auto* mate = f->AddComponent<FightFriend>();
        mate->agent = f->GetComponent<NavMeshAgent>();
        mate->gun = f->GetComponent<Gun>();
        mate->soldier = gm.tpsCharacterThings.tpsCharacter;
        mate->enemies = enemies;
        mate->animator = Link(f);
        mate->sightMask = FightLayers::SightMaskFor(FightLayers::Friendly);
    }
    // Level 2's group waits for the parking point; level 4's folder for the mid stop.
    if (b.level != 4) group->SetActive(false);
    if (b.level == 4) BuildCampaignMidStop(b);
}

}  // namespace fc
