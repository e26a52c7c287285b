#include "content/campaign/CampaignBuild.h"
#include "content/campaign/CutsceneBuilder.h"

#include "content/menu/MenuArt.h"
#include "engine/anim/Animator.h"
#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Quaternion.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/campaign/AnimationsHandler.h"
#include "game/campaign/CampaignRules.h"
#include "game/campaign/GameManager.h"
#include "game/campaign/Player.h"
#include "kits/character/SoldierController.h"
#include "kits/character/SoldierModel.h"
#include "kits/joystick/HudLayout.h"

#include <functional>

namespace fc {
namespace {

using Style = MenuWidgets::Style;
using Shot = CutsceneTable::Shot;

// Poses written around an anchor (the truck's start, a stop): `local` is
// metres to the anchor's right, up and ahead; euler adds the anchor's yaw.
struct Frame {
    Vector3 origin;
    float yaw = 0.0f;

    Vector3 At(const Vector3& local) const { return origin + Quaternion::Euler(0, yaw, 0) * local; }
    Vector3 Turn(const Vector3& euler) const { return euler + Vector3(0, yaw, 0); }
    Shot Glide(double start, double end, const Vector3& from, const Vector3& fromEuler, const Vector3& to,
               const Vector3& toEuler, float fov = 50.0f, float endFov = 0.0f) const {
        return {start, end, At(from), Turn(fromEuler), At(to), Turn(toEuler), fov, endFov};
    }
};

Frame AtPose(const CampaignPose& pose) { return {pose.position, pose.yaw}; }

// ---- the cutscene canvas: subtitles, instructions and the skip buttons ----

struct CutsceneCanvas {
    GameObject* introTexts = nullptr;  // the intro's subtitles (cutSceneTextsFolder)
    GameObject* routeTexts = nullptr;  // subtitles of the cutscenes on the road
};

Button* HandlerButton(CampaignBuild& b, std::string_view name, GameObject* parent, Vector2 anchor, Vector2 offset,
                      Vector2 size, std::string_view caption, Style style, std::function<void(AnimationsHandler&)> op) {
    Button* button = b.ui.MakeButton(name, parent, anchor, offset, size, caption, style, 24);
    Ref<AnimationsHandler> target = b.handler;
    b.ui.OnClick(button, [target, op] {
        if (target) op(*target.get());
    });
    return button;
}

CutsceneCanvas BuildCutsceneCanvas(CampaignBuild& b) {
    AnimationsHandler& h = *b.handler;
    GameObject* canvas = HudLayout::Canvas(b.scene, "CutsceneCanvas", 25);
    CutsceneCanvas out;
    out.introTexts = b.ui.Fill("CutsceneTexts", canvas)->gameObject();
    out.routeTexts = b.ui.Fill("RouteSubtitles", canvas)->gameObject();
    h.cutSceneTextsFolder = out.introTexts;

    GameObject* instructions = b.ui.Fill("CutsceneInstructions", canvas)->gameObject();
    h.cutSceneInstructionFolder = instructions;
    Button* skip = HandlerButton(b, "SkipButton", instructions, {1, 1}, {-130, -60}, {200, 70}, "SKIP", Style::Primary,
                                 [](AnimationsHandler& a) { a.AnimationSkipOrFastFarWordFn(true); });
    Button* fast = HandlerButton(b, "FastForwardButton", instructions, {1, 1}, {-340, -60}, {200, 70}, ">> 6x",
                                 Style::Secondary, [](AnimationsHandler& a) { a.AnimationSkipOrFastFarWordFn(false); });
    h.skipBton = skip->gameObject();
    h.fastFarwardBton = fast->gameObject();
    Text* hint = b.ui.LabelAt("Hint", instructions, {1, 1}, {-235, -118}, {420, 34}, "Briefing under way", 20,
                              MenuArt::sand);
    hint->gameObject()->SetActive(true);

    // SKIP TRAINING: shown while a drill holds level 0's intro, it skips the drills behind a rewarded ad.
    Button* tutorial = HandlerButton(b, "TutorialSkipButton", canvas, {1, 1}, {-150, -60}, {240, 70}, "SKIP TRAINING",
                                     Style::Primary, [](AnimationsHandler& a) { a.SkipTutoriad(); });
    tutorial->gameObject()->SetActive(false);
    h.tutorialSkipButton = tutorial->gameObject();
    h.AdsImages = {b.ui.AdBadge(skip->gameObject()), b.ui.AdBadge(tutorial->gameObject())};
    return out;
}

// ---- the environment each run makes once ----

// Dust drifting over the level, around the truck's start.
Prefab EnvironmentPrefab(const CampaignLevelData& levelData) {
    const Vector3 around = levelData.truck.position;
    const bool night = levelData.level == 2;
    return [around, night](Scene& scene) {
        GameObject* env = scene.CreateGameObject("Env");
        env->transform()->SetPosition(around + Vector3(0, 3, 30));
        auto* dust = env->AddComponent<ParticleSystem>();
        // Its own seed: the scenery's dust must not draw from the game's generator.
        dust->useAutoRandomSeed = false;
        dust->randomSeed = 7;
        dust->main.startLifetime = ParticleRange<float>(6.0f, 10.0f);
        dust->main.startSpeed = ParticleRange<float>(0.2f, 0.6f);
        dust->main.startSize = ParticleRange<float>(0.05f, 0.12f);
        dust->main.startColor = night ? Color(0.6f, 0.65f, 0.8f, 0.35f) : Color(0.85f, 0.78f, 0.6f, 0.4f);
        dust->main.maxParticles = 200;
        dust->emission.rateOverTime = 20.0f;
        dust->shape.shapeType = ParticleSystemShapeType::Box;
        dust->shape.boxSize = Vector3(60, 6, 80);
        return env;
    };
}

// ---- the intros ----

// Level 0: the boot camp's briefing up to the drills. The drills' own rows
// (the candidates, the drill soldier, the signals at lvl1SkipTime and
// lvl1CrawlingTime) are added to this timeline by the boot camp.
CutsceneTable BootCampIntro(const CampaignLevelData& levelData) {
    // World poses: the camp's road, the platoon's parade ground to the west,
    // the two drill lanes to the east (level 0's bootCamp).
    const Frame f{{}, 0.0f};
    (void)levelData;
    CutsceneTable t;
    t.name = "BootCampIntro";
    t.duration = AnimationsHandler::lvl1CrawlingTime + 4.0;
    t.shots = {
        f.Glide(0, 10, {-10, 25, -70}, {19, 16, 0}, {0, 22, -60}, {18, 10, 0}, 55, 48),
        f.Glide(10, 20, {-28, 3, -32}, {6, -46, 0}, {-30, 3, -26}, {6, -60, 0}, 50, 44),
        f.Glide(20, 32, {22, 3.8f, -15}, {14, 0, 0}, {22, 4.2f, -9}, {16, 0, 0}, 50, 42),
        f.Glide(32, 44, {40, 2, 10}, {10, -45, 0}, {40, 2, 20}, {10, -60, 0}, 50),
        f.Glide(44, 56, {28, 28, -20}, {45, 0, 0}, {28, 24, 10}, {50, 0, 0}, 60, 50),
        f.Glide(56, AnimationsHandler::lvl1SkipTime, {-6, 2.2f, -12}, {5, 135, 0}, {-4, 2.4f, -10}, {6, 150, 0}, 45, 40),
        f.Glide(AnimationsHandler::lvl1SkipTime, t.duration, {22, 4, -14}, {15, 0, 0}, {22, 4, -12}, {15, 0, 0}, 50),
    };
    t.lines = {
        {1, 8, "Sergeant: Listen up, recruits! Welcome to the boot camp."},
        {11, 18, "Sergeant: Before anyone drives a supply truck, you earn it on the course."},
        {21, 30, "Sergeant: Hurdles first. Jump them clean, or you are back at the start."},
        {33, 42, "Sergeant: Then the wire. Get down and crawl, or it will find you."},
        {45, 54, "Sergeant: Pass both and the depot gets its supplies from you."},
        {57, 68, "Sergeant: Eyes front. On my signal... move!"},
    };
    t.sounds = {
        {0.0, "music_menu", 0.35f, true, AnimationsHandler::lvl1SkipTime},
        {2.0, "radio_chatter", 0.5f},
        {22.0, "radio_chatter", 0.5f},
        {46.0, "radio_chatter", 0.5f},
    };
    // Without the drills' pause the intro ends here.
    t.cues = {{t.duration, "AnimationEndFn", {}}};
    return t;
}

// Level 2, at night: the village, the base on the mountain, the truck.
CutsceneTable NightConvoyIntro(const CampaignLevelData& levelData) {
    const Frame f = AtPose(levelData.truck);
    CutsceneTable t;
    t.name = "NightConvoyIntro";
    t.duration = 14.0;
    t.shots = {
        f.Glide(0, 5, {30, 25, -22}, {13, -17, 0}, {12, 18, -12}, {12, -8, 0}, 55, 45),
        f.Glide(5, 10, {6, 1.8f, 8}, {5, -143, 0}, {5, 2.0f, 4}, {6, -125, 0}, 45),
        f.Glide(10, 14, {0, 4, -12}, {10, 0, 0}, {0, 3.5f, -6}, {9, 0, 0}, 50, 40),
    };
    t.lines = {
        {0.5, 4.6, "Command: Convoy Two, the mountain base expects you before midnight."},
        {5.5, 9.6, "Driver: Copy that. Rolling out through the village."},
        {10.2, 13.6, "Command: Mind the cliff road in the rain. Command out."},
    };
    t.sounds = {
        {0.0, "music_drive", 0.4f, true},
        {0.6, "radio_chatter", 0.7f},
        {5.0, "engine_truck", 0.7f, true, -1.0, f.At({0, 1, 0}), 0.8f},
        {10.3, "radio_chatter", 0.7f},
    };
    t.cues = {{t.duration, "AnimationEndFn", {}}};
    return t;
}

// Level 3: the city, the bridge over the river, the truck setting out for the bank.
CutsceneTable BankIntro(const CampaignLevelData& levelData) {
    const Frame f = AtPose(levelData.truck);
    CutsceneTable t;
    t.name = "BankIntro";
    t.duration = 14.0;
    t.shots = {
        f.Glide(0, 5, {-18, 16, 80}, {20, 160, 0}, {-10, 12, 60}, {16, 170, 0}, 55),
        f.Glide(5, 9.5, {14, 8, 250}, {10, -110, 0}, {10, 7, 270}, {10, -130, 0}, 50, 42),
        f.Glide(9.5, 14, {-5, 2.2f, 7}, {6, 150, 0}, {-3, 2.6f, 10}, {8, 170, 0}, 45),
    };
    t.lines = {
        {0.5, 4.6, "Command: Reports of armed men around the city bank."},
        {5.3, 9.2, "Command: Take the river bridge, it is the only way in."},
        {9.8, 13.6, "Driver: On my way. I will park at the bank and look around."},
    };
    t.sounds = {
        {0.0, "music_bank", 0.4f, true},
        {0.6, "radio_chatter", 0.7f},
        {5.4, "radio_chatter", 0.7f},
        {9.5, "engine_truck", 0.7f, true, -1.0, f.At({0, 1, 0}), 0.8f},
    };
    t.cues = {{t.duration, "AnimationEndFn", {}}};
    return t;
}

// ---- on the road ----

// Level 1: a missile streaks over the held truck and strikes the old fuel
// depot ahead; the radio sends the truck on. Local to the truck.
CutsceneTable MissileCutscene(CampaignBuild& b, GameObject* parent) {
    const Frame f{{}, 0.0f};
    // From behind and high over the truck to the depot ahead.
    const Vector3 launch(-4, 45, -120), impact(30, 2, 140);
    const Vector3 heading(98, 7, 0);
    GameObject* missile = b.Solid("Missile", parent, PrimitiveType::Cylinder, launch, heading, {0.9f, 3.6f, 0.9f},
                                  CampaignArt::steel);
    b.Solid("Flame", missile, PrimitiveType::Sphere, {0, -1.15f, 0}, {}, {1.3f, 0.5f, 1.3f},
            CampaignArt::Glowing(CampaignArt::hazard, 4.0f));
    auto* trail = missile->AddComponent<ParticleSystem>();
    trail->useAutoRandomSeed = false;
    trail->randomSeed = 11;
    trail->main.simulationSpace = ParticleSystemSimulationSpace::World;
    trail->main.startLifetime = ParticleRange<float>(1.2f, 1.8f);
    trail->main.startSpeed = ParticleRange<float>(0.2f, 0.8f);
    trail->main.startSize = ParticleRange<float>(0.8f, 1.6f);
    trail->main.startColor = Color(0.85f, 0.85f, 0.85f, 0.6f);
    trail->main.maxParticles = 300;
    trail->emission.rateOverTime = 120.0f;
    missile->SetActive(false);  // stays hidden once the cutscene has played
    GameObject* blast = b.Group("Blast", parent);
    blast->transform()->SetLocalPosition(impact);
    b.Solid("Fireball", blast, PrimitiveType::Sphere, {0, 6, 0}, {}, {18, 14, 18},
            CampaignArt::Glowing(Color(1.0f, 0.55f, 0.15f, 1.0f), 2.5f));
    b.Solid("Smoke", blast, PrimitiveType::Cylinder, {0, 22, 0}, {}, {12, 18, 12}, Color(0.2f, 0.19f, 0.18f, 1.0f));
    blast->SetActive(false);
    CutsceneTable t;
    t.name = "MissileCutscene";
    t.duration = 8.0;
    t.shots = {
        f.Glide(0, 3.4, {-3.5f, 1.5f, -10}, {-14, 8, 0}, {-3.5f, 1.6f, -9}, {-8, 10, 0}, 60, 52),
        f.Glide(3.4, 6, {-20, 6, -15}, {2, 18, 0}, {-18, 6, -12}, {2, 20, 0}, 50, 42),
        f.Glide(6, 8, {-3, 2.4f, 7}, {8, 160, 0}, {-2.5f, 2.4f, 6}, {8, 170, 0}, 45),
    };
    t.moves = {{missile->transform(), 0.3, 3.6, launch, heading, impact, heading, true}};
    t.shows = {{missile, 0.3, 3.6}, {blast, 3.6, 8.0}};
    t.lines = {
        {0.3, 3.0, "Radio: Incoming! Missile overhead, hold position!"},
        {5.0, 7.8, "Radio: It hit the old fuel depot. The road is clear, move on."},
    };
    t.sounds = {
        {0.3, "jets", 0.9f},
        {3.6, "explosion", 1.0f},
        {5.0, "radio_chatter", 0.8f},
    };
    t.cues = {{t.duration, "Lvl2MidAnimationEndDely", {}}};
    return t;
}

// Level 4: at the mid stop two soldiers walk up and climb into the back.
CutsceneTable MidRouteCutscene(CampaignBuild& b, GameObject* parent, const Frame& stop) {
    std::vector<GameObject*> mates;
    for (int i = 0; i < 2; ++i) {
        SoldierDef def;
        GameObject* mate = MakeSoldier(b.scene, def, parent, i == 0 ? "MateA" : "MateB");
        mate->transform()->SetPosition(stop.At({-6.0f - 1.5f * static_cast<float>(i), 0, -10.0f}));
        mates.push_back(mate);
    }
    CutsceneTable t;
    t.name = "MidRoute";
    t.duration = 7.0;
    t.shots = {
        stop.Glide(0, 3.5, {-10, 3, 6}, {12, 145, 0}, {-9, 3, 3}, {12, 150, 0}, 50),
        stop.Glide(3.5, 7, {5, 2.2f, -9}, {6, -30, 0}, {4, 2.4f, -7}, {8, -25, 0}, 45, 38),
    };
    for (int i = 0; i < 2; ++i) {
        const float side = 1.5f * static_cast<float>(i);
        t.moves.push_back({mates[static_cast<std::size_t>(i)]->transform(), 0.3, 5.5, stop.At({-6.0f - side, 0, -10}),
                           stop.Turn({0, 60, 0}), stop.At({-1.2f, 0, -4.5f - side}), stop.Turn({0, 10, 0})});
        t.shows.push_back({mates[static_cast<std::size_t>(i)], 0.0, 6.2});
        if (auto* animator = mates[static_cast<std::size_t>(i)]->GetComponent<Animator>()) {
            t.animations.push_back({animator, 0.3, std::string(SoldierStates::Walk), 0.2f});
            t.animations.push_back({animator, 5.5, std::string(SoldierStates::Idle), 0.3f});
        }
    }
    t.lines = {
        {0.5, 3.3, "Soldier: Hold up, driver! Our jeep is done for."},
        {3.8, 6.8, "Soldier: Room in the back? We ride with you over the pass."},
    };
    t.sounds = {{0.4, "radio_chatter", 0.6f}, {0.0, "engine_truck", 0.5f, true, -1.0, stop.At({0, 1, 0}), 0.8f}};
    t.cues = {{t.duration, "Lvl3MidAnimationEndDely", {}}};
    return t;
}

// The 6 s ending of levels 0, 1 and 4: a swing round the parked truck.
CutsceneTable EndingCutscene(int level) {
    const Frame f{{}, 0.0f};
    CutsceneTable t;
    t.name = "EndingAnimation";
    t.duration = Player::endingSeconds;
    t.shots = {
        f.Glide(0, 3, {-9, 4, -12}, {12, 37, 0}, {-13, 3, 3}, {8, 100, 0}, 50),
        f.Glide(3, 6, {-13, 3, 3}, {8, 100, 0}, {-6, 2.5f, 12}, {5, 153, 0}, 50, 44),
    };
    const char* line = level == 0   ? "Command: Supplies at the depot. Good work, driver."
                       : level == 1 ? "Command: The missile is at the airfield. Well done."
                                    : "Command: You made it over the pass. Mission accomplished.";
    t.lines = {{0.8, 5.6, line}};
    t.sounds = {{0.6, "radio_chatter", 0.7f}, {0.0, "air_brake", 0.6f, false, -1.0, Vector3(0, 1, 0), 0.6f}};
    return t;
}

// The warning before the missile: sirens and jets for a few seconds, then
// the cutscene (a signal, so fast-forward or a pause cannot split them).
void MissileWarningTimeline(CampaignBuild& b) {
    GameObject* folder = b.gm->lvl2MissileDetectSoundsFolder.get();
    if (!folder) return;
    auto* siren = folder->GetComponent<AudioSource>();
    Transform* jetsObject = folder->transform()->Find("Jets");
    auto* jets = jetsObject ? jetsObject->GetComponent<AudioSource>() : nullptr;
    auto timeline = TimelineAsset::Create("MissileWarning");
    constexpr double warningSeconds = 4.5;
    if (siren) {
        siren->playOnAwake = false;
        timeline->AddAudioTrack(siren).AddClip(0.0, siren->clip, siren->volume, true, warningSeconds);
    }
    if (jets) {
        jets->playOnAwake = false;
        timeline->AddAudioTrack(jets).AddClip(1.0, jets->clip, jets->volume);
    }
    timeline->AddSignalTrack(b.handler->gameObject()).AddSignal(warningSeconds, "Lvl2WarningSoundFolder");
    timeline->SetDuration(warningSeconds);
    auto* director = folder->AddComponent<PlayableDirector>();
    director->SetPlayableAsset(timeline);
}

// A cutscene under `group` (the folder the handler switches), played when the group is.
Cutscene Place(CampaignBuild& b, const CutsceneTable& table, GameObject* group, GameObject* subtitles,
               DirectorWrapMode wrap) {
    Cutscene cut = CutsceneBuilder(b.scene, b.ui).Build(table, group, b.handler->gameObject(), subtitles);
    cut.director->extrapolationMode = wrap;
    cut.root->SetActive(true);  // plays once its group is switched on
    return cut;
}

// The truck's direction arrow is a driving aid: out of the picture until the cutscene's last moment.
void HideArrow(CutsceneTable& table, GameObject* truck) {
    Transform* arrow = truck ? truck->transform()->Find("DirectionArrow") : nullptr;
    if (!arrow || table.duration <= 0.0) return;
    table.shows.push_back({arrow->gameObject(), table.duration - 1e-3, table.duration, ActivationPostPlayback::Active});
}

GameObject* Folder(const std::vector<Ref<GameObject>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)].get() : nullptr;
}

}  // namespace

void BuildCampaignCutscenes(CampaignBuild& b) {
    AnimationsHandler& h = *b.handler;
    GameManager& gm = *b.gm;
    const CutsceneCanvas canvas = BuildCutsceneCanvas(b);
    h.Env = EnvironmentPrefab(b.levelData);
    GameObject* group = Folder(h.animationFolders, b.level);

    std::vector<Ref<GameObject>> introLines;
    auto intro = [&](CutsceneTable table) {
        // The level and its truck are in the picture (the end of the intro
        // keeps them, placing the truck at its start).
        using After = ActivationPostPlayback;
        const double whole = table.duration;
        table.shows.push_back({b.levelRoot, 0.0, whole, After::Active});
        if (b.truck) table.shows.push_back({b.truck, 0.0, whole, After::Active});
        if (b.level == 0 && b.gm->trailer) table.shows.push_back({b.gm->trailer.get(), 0.0, whole, After::Active});
        HideArrow(table, b.truck);
        Cutscene cut = Place(b, table, group, canvas.introTexts, DirectorWrapMode::Hold);
        for (GameObject* line : cut.subtitles) introLines.emplace_back(line);
        return cut;
    };
    if (group && b.level == 0) {
        CutsceneTable boot = BootCampIntro(b.levelData);
        AddBootCampDrills(b, boot);
        h.lvl1AnimationFolder = intro(std::move(boot)).director;
    }
    if (group && b.level == 2) intro(NightConvoyIntro(b.levelData));
    if (group && b.level == 3) intro(BankIntro(b.levelData));
    h.allCutSceneTexts = introLines;
    if (b.level == 1 || b.level == 4) h.cutSceneInstructionFolder->SetActive(false);

    if (group && b.level == 1 && b.truck) {
        // Filmed round the truck wherever the warning stopped it.
        group->transform()->SetParent(b.truck->transform(), false);
        CutsceneTable missile = MissileCutscene(b, group);
        HideArrow(missile, b.truck);
        Place(b, missile, group, canvas.routeTexts, DirectorWrapMode::None);
        MissileWarningTimeline(b);
    }
    if (b.level == 4 && gm.lvl3MidAnimation) {
        auto stopPose = b.levelData.poses.find("lvl3PlayerAniamtionPos");
        if (stopPose != b.levelData.poses.end()) {
            CutsceneTable mid = MidRouteCutscene(b, gm.lvl3MidAnimation.get(), AtPose(stopPose->second));
            HideArrow(mid, b.truck);
            Place(b, mid, gm.lvl3MidAnimation.get(), canvas.routeTexts, DirectorWrapMode::None);
        }
    }
    if (b.player && b.truck && (b.level == 0 || b.level == 1 || b.level == 4)) {
        Cutscene ending = CutsceneBuilder(b.scene, b.ui).Build(EndingCutscene(b.level), b.truck, nullptr, canvas.routeTexts);
        b.player->endingAnimation = ending.root;
    }
}

}  // namespace fc
