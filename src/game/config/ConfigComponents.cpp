// Component table of the configuration subsystem.
#include "config/ConfigComponents.h"

#include "config/DataTableMgr.h"
#include "engine/core/ComponentRegistry.h"

void RegisterConfigComponents() { engine::ComponentRegistry::Register<DataTableMgr>("DataTableMgr"); }
