/*
 * Looks up the truck and the trailer by name on each call and passes the work to Trailer, keeping
 * no pointer to either, so an object replaced between two calls is picked up.
 */
#include "kits/vehicle/TrailerHitch.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "kits/vehicle/Trailer.h"
#include "kits/vehicle/VehicleController.h"

namespace fc {

bool TrailerHitch::Attach() {
    GameObject* truckObject = GameObject::Find(def.truck);
    GameObject* trailerObject = GameObject::Find(def.trailer);
    VehicleController* truck = truckObject ? truckObject->GetComponent<VehicleController>() : nullptr;
    Trailer* trailer = trailerObject ? trailerObject->GetComponent<Trailer>() : nullptr;
    if (truck == nullptr || trailer == nullptr) {
        Log::Warning("TrailerHitch on '" + name() + "': no active truck '" + def.truck + "' with a VehicleController or trailer '" +
                     def.trailer + "' with a Trailer; not hitched");
        return false;
    }
    return trailer->Attach(*truck, def);
}

// The truck is not looked up, so this undoes the trailer's hitch whichever truck it is on; a
// trailer that is not found is passed over silently.
void TrailerHitch::Detach() {
    if (GameObject* trailerObject = GameObject::Find(def.trailer)) {
        if (Trailer* trailer = trailerObject->GetComponent<Trailer>()) trailer->Detach();
    }
}

}  // namespace fc
