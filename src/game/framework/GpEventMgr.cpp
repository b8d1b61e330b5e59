// The global event publisher.
#include "game/framework/GpEventMgr.h"

GpEventMgr* GpEventMgr::Instance() {
    // Never destroyed: screens may still clear up against it while statics are torn down.
    static GpEventMgr* instance = new GpEventMgr();
    return instance;
}
