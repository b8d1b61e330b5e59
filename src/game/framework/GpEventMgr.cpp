// The game's event publisher.
#include "game/framework/GpEventMgr.h"

#include "game/framework/Game.h"

GpEventMgr* GpEventMgr::Instance() { return &Game::Current().Get<GpEventMgr>(); }
