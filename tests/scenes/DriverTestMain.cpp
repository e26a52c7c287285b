#include "app/GameHost.h"
#include "tests/scenes/DriverTestScene.h"

#include <string>
#include <vector>

// frontline with the script driver's test scenes after the game's own: the
// executable of the driver's script tests (tests/scripts), never shipped.
int main(int argc, char** argv) {
    return fc::GameHost::Main(std::vector<std::string>(argv + 1, argv + argc), &fc::RegisterDriverTestScenes);
}
