// Component table of the configuration subsystem.
#include "game/config/ConfigComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "game/config/DataTableMgr.h"

void RegisterConfigComponents(engine::ComponentRegistry& registry) { registry.Add<DataTableMgr>("DataTableMgr"); }
