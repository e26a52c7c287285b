/*
 * Keeps a light registered while it is enabled; destruction also removes it.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderRegistry.h"

namespace fc {

Light::Light() = default;
Light::~Light() { RenderRegistry::Remove(this); }
void Light::OnEnable() { RenderRegistry::Add(this); }
void Light::OnDisable() { RenderRegistry::Remove(this); }

}  // namespace fc
