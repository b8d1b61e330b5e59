// Event bus: one post of a pooled payload to eight subscribers of the game's publisher.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/framework/EventArgsPool.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"

namespace {

// Times the whole round of an event: take a payload from the pool, fill it, post it, and have each
// handler add its value to a shared sum. Handlers are registered under the addresses of local
// objects, so these must stay put until they are cleared.
struct Screen : IEventHandle {
    int32_t index = 0;
    int32_t EventHandlerIndex() const override { return index; }
    void SetEventHandlerIndex(int32_t v) override { index = v; }
};

struct GoldChanged : EventArgsBase {
    int oldValue = 0;
    int currValue = 0;
    void Clear() override { oldValue = currValue = 0; }
};

void BM_PostToEightSubscribers(benchmark::State& state) {
    engine::Runtime rt;  // the game whose bus it is
    // Sized once and never grown, as moving the elements would leave the registered pointers
    // dangling.
    std::vector<Screen> screens(8);
    long sum = 0;
    for (auto& s : screens)
        GpEvtSystem::Register<GoldChanged>(GpEventMgr::Instance(), &s,
                                           [&sum](EventArgsBase* e) { sum += static_cast<GoldChanged*>(e)->currValue; });
    // One post before the timing, so first-use costs stay out of it.
    GpEvtSystem::PostEvent<GoldChanged>(GpEventMgr::Instance(), EventArgsPool::Get<GoldChanged>());
    int value = 0;
    for (auto _ : state) {
        GoldChanged* e = EventArgsPool::Get<GoldChanged>();
        e->oldValue = value;
        e->currValue = ++value;
        GpEvtSystem::PostEvent<GoldChanged>(GpEventMgr::Instance(), e);
    }
    benchmark::DoNotOptimize(sum);
    // Done before `screens` and `sum` go out of scope, since the handlers refer to both.
    for (auto& s : screens) GpEvtSystem::ClearUpEventHandle(&s);
}
BENCHMARK(BM_PostToEightSubscribers);

}  // namespace

BENCHMARK_MAIN();
