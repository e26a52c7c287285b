#pragma once

namespace fc {

// Every action the player can rebind (InputBindings), in the order the
// controls panel lists them: the truck's, then the battles'. Idempotent.
void DefineGameActions();

}  // namespace fc
