// Groups of object pools that are released together.
#pragma once

enum class GameObjectPoolTag : int {
    None = 0,
};
