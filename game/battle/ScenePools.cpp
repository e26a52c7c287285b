#include "game/battle/ScenePools.h"
