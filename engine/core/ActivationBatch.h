#pragma once

namespace fc {

// While one is open, components added to objects do not wake as they are
// added: they get Awake and OnEnable (if their object is active) when the
// outermost batch closes, in the order they were added. Scene builders and
// Instantiate open one, so a prefab's fields are set before Awake sees them.
//
//     { ActivationBatch batch; auto* go = MakeTank(scene); go->GetComponent<Tank>()->armour = 5; }
class ActivationBatch {
public:
    ActivationBatch();
    ~ActivationBatch();
    ActivationBatch(const ActivationBatch&) = delete;
    ActivationBatch& operator=(const ActivationBatch&) = delete;
};

}  // namespace fc
