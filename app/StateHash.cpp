/*
 * Folds the end state of a run into one running checksum. FinalStateHash feeds time, saved keys
 * and then the scene's roots through a single Hasher, and HashObject walks each tree parent first.
 * Every step starts from the previous checksum, so changing the order or width of any value
 * changes the hash.
 */
#include "app/StateHash.h"

#include "app/ReplayRecorder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

#include <cstdio>
#include <variant>

namespace fc {
namespace {

struct Hasher {
    std::uint64_t h = replayChecksumStart;
    void Bytes(const void* data, std::size_t size) { h = ReplayChecksum(h, data, size); }
    template <class T>
    void Value(T v) { Bytes(&v, sizeof v); }
    void Text(const std::string& s) {
        // The length goes in first so that neighbouring texts cannot blur: "ab" then "c" differs
        // from "a" then "bc".
        Value(static_cast<std::uint64_t>(s.size()));
        Bytes(s.data(), s.size());
    }
};

void HashObject(Hasher& hasher, const GameObject& go) {
    hasher.Text(go.name());
    hasher.Value(go.activeSelf());
    const Vector3 p = go.transform()->position();
    hasher.Value(p.x);
    hasher.Value(p.y);
    hasher.Value(p.z);
    // An object with both components contributes only its InputField's text.
    if (auto* field = go.GetComponent<InputField>()) hasher.Text(field->text());
    else if (auto* text = go.GetComponent<Text>()) hasher.Text(text->text());
    Transform* t = go.transform();
    // The child count records the tree's shape; without it, a child and a following sibling could
    // hash alike.
    hasher.Value(t->childCount());
    for (int i = 0; i < t->childCount(); ++i) HashObject(hasher, *t->GetChild(i)->gameObject());
}

}  // namespace

std::uint64_t FinalStateHash() {
    Hasher hasher;
    hasher.Value(Time::frameCount);
    hasher.Value(Time::time);
    for (const auto& [key, value] : PlayerPrefs::Snapshot()) {
        hasher.Text(key);
        // The type index keeps an int and a float with identical bits apart.
        hasher.Value(static_cast<std::uint8_t>(value.index()));
        if (const auto* i = std::get_if<std::int32_t>(&value)) hasher.Value(*i);
        else if (const auto* f = std::get_if<float>(&value)) hasher.Value(*f);
        else hasher.Text(std::get<std::string>(value));
    }
    Scene& scene = SceneManager::GetActiveScene();
    hasher.Text(scene.name());
    for (GameObject* go : scene.rootGameObjects())
        if (go) HashObject(hasher, *go);
    return hasher.h;
}

std::string FinalStateHashText() {
    char text[17];
    // Zero padding keeps the width fixed: 0x1a prints as 000000000000001a, and the 17th char holds
    // the terminator.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(FinalStateHash()));
    return text;
}

}  // namespace fc
