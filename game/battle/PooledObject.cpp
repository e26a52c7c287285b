#include "game/battle/PooledObject.h"
