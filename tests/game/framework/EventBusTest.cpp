// Event bus: delivery order, edits to the subscription lists from inside callbacks, warnings, payload pool.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/framework/EventArgsPool.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "support/LogCapture.h"

// Counts heap allocations only while a test switches counting on.
// A publisher's list for a type (null if there is none), read without assigning numbers.
struct GpEvtSystemProbe {
    // Goes from type to event number, from the publisher's number to its record, and from there to
    // the list. It uses find throughout, since operator[] would add entries and so change the
    // state under test. The bus keeps ownership of the list, so use the pointer at once and do not
    // hold it across calls that may drop the list.
    static const GpEvtSystem::ListRegisterInfo* FindRegisterList(std::type_index type, const IEventHandle* publisher) {
        GpEvtSystem::State& s = GpEvtSystem::state();
        auto typeIt = s.dicEventType2Index.find(type);
        if (typeIt == s.dicEventType2Index.end()) return nullptr;
        auto pubIt = s.dicPublisherInfo.find(publisher->EventHandlerIndex());
        if (pubIt == s.dicPublisherInfo.end()) return nullptr;
        auto listIt = pubIt->second->dicEventIndex2OnEvent.find(typeIt->second);
        return listIt == pubIt->second->dicEventIndex2OnEvent.end() ? nullptr : listIt->second.get();
    }
};

namespace {
// Off except around the measured loop, so that allocations by the test framework and by setup are
// not counted. Atomic because operator new may run on any thread.
std::atomic<bool> gCounting{false};
std::atomic<int> gAllocations{0};
}  // namespace

// GCC pairs malloc'd memory with the library's delete when it inlines across these; they do match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Shared by all the replaced forms of new. A request for zero bytes asks for one, because
// malloc(0) may return null and the throwing forms would take that for exhausted memory. Null is
// handed back, and each caller decides what it means.
void* CountedAlloc(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
}  // namespace
// Every plain form is replaced so that no allocation of one family is freed by another.
void* operator new(std::size_t size) {
    // The throwing forms must never return null, so a failed allocation becomes bad_alloc here.
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
// The nothrow forms pass the null on to the caller instead.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAlloc(size); }
// Every delete form ends in free, to match the malloc in CountedAlloc. The sized forms ignore the
// size, which free does not need.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using engine::LogCapture;
using engine::LogLevel;

// The smallest handle the bus accepts, usable as publisher, subscriber or both. Index 0 means it
// has no number; Register gives it one and ClearUpEventHandle sets it back to 0.
struct Handle : IEventHandle {
    int32_t index = 0;
    int32_t EventHandlerIndex() const override { return index; }
    void SetEventHandlerIndex(int32_t v) override { index = v; }
};

// Each test uses its own payload types, so that no test leans on the bus being its own.
template <int N>
struct Payload : EventArgsBase {
    int value = 0;
    // Clear does not reset this, so it counts how often the object has been recycled.
    int clears = 0;
    void Clear() override {
        value = 0;
        ++clears;
    }
};

// A game (the bus is the game's) and a publisher of its own.
struct Bus : ::testing::Test {
    // Declared first, so the bus exists before any handle registers and is destroyed after the
    // other members.
    engine::Runtime rt;
    Handle pub;
    std::vector<std::string> calls;
    // Declared after the runtime, so messages from the runtime's start do not upset the warning
    // counts.
    LogCapture log;

    // The name is captured by value because the callback is called long after the argument has
    // gone.
    OnEvent Record(std::string name) {
        return [this, name](EventArgsBase*) { calls.push_back(name); };
    }
    // Counts every record in pub's list for T, inactive ones too. A result of 0 does not tell an
    // empty list from one that does not exist.
    template <class T>
    size_t ListSize() {
        auto* list = GpEvtSystemProbe::FindRegisterList(typeid(T), &pub);
        return list ? list->registerInfos.size() : 0;
    }
};

TEST_F(Bus, DeliversInRegistrationOrderWithThePayload) {
    using P = Payload<1>;
    Handle a, b;
    int seen = 0;
    GpEvtSystem::Register<P>(&pub, &a, Record("A"));
    GpEvtSystem::Register<P>(&pub, &b, [&](EventArgsBase* e) {
        calls.push_back("B");
        // Copied during the callback, because the payload is cleared once the post is over.
        seen = static_cast<P*>(e)->value;
    });
    EXPECT_NE(pub.index, 0);
    EXPECT_NE(a.index, 0);
    EXPECT_NE(a.index, b.index);

    P* payload = EventArgsPool::Get<P>();
    payload->value = 42;
    GpEvtSystem::PostEvent<P>(&pub, payload);
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(seen, 42);
    // The payload can still be read after the post because the pool keeps the first object
    // released for a type instead of freeing it.
    EXPECT_EQ(payload->clears, 1);
    EXPECT_EQ(payload->value, 0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(Bus, SubscriptionIsPerPublisherAndType) {
    using P = Payload<2>;
    using Q = Payload<3>;
    Handle other, a;
    GpEvtSystem::Register<P>(&pub, &a, Record("A"));
    // Nobody listens for Q on pub, so A must stay silent here.
    GpEvtSystem::PostEvent<Q>(&pub, EventArgsPool::Get<Q>());
    // Same subscriber and same type but another publisher, hence no duplicate warning, and a post
    // on pub does not reach it.
    GpEvtSystem::Register<P>(&other, &a, Record("other"));
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(Bus, DuplicateRegistrationKeepsTheFirstCallback) {
    using P = Payload<4>;
    Handle a;
    GpEvtSystem::Register<P>(&pub, &a, Record("first"));
    // Publisher, type and subscriber make the duplicate; the differing callback does not count. To
    // replace a callback, unregister first.
    GpEvtSystem::Register<P>(&pub, &a, Record("second"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Duplicate Registration"));
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
}

TEST_F(Bus, SubscriberAddedInsideCallbackIsCalledInTheSameWalk) {
    using P = Payload<5>;
    Handle a, b, c;
    GpEvtSystem::Register<P>(&pub, &a, [&](EventArgsBase*) {
        calls.push_back("A");
        // The number of c serves as the flag: it is 0 until the first registration, so c is added
        // only once. Its record goes behind B's, and the walk still reaches it.
        if (c.index == 0) GpEvtSystem::Register<P>(&pub, &c, Record("C"));
    });
    GpEvtSystem::Register<P>(&pub, &b, Record("B"));
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(Bus, SubscriberClearedBeforeTheWalkReachesItIsSkippedAndRemoved) {
    using P = Payload<6>;
    Handle a, b, c;
    GpEvtSystem::Register<P>(&pub, &a, [&](EventArgsBase*) {
        calls.push_back("A");
        // The walk stands at a, so b's record is still ahead and must be passed over without a
        // call.
        GpEvtSystem::ClearUpEventHandle(&b);
    });
    GpEvtSystem::Register<P>(&pub, &b, Record("B"));
    GpEvtSystem::Register<P>(&pub, &c, Record("C"));
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(b.index, 0);
    // Three were registered; b's record is gone by the end of the post.
    EXPECT_EQ(ListSize<P>(), 2u);
}

TEST_F(Bus, UnRegisterInsideCallbackOfALaterSubscriberSkipsIt) {
    using P = Payload<7>;
    Handle a, b;
    // Limits the removal to the first post; otherwise A would also drop B2 in the second one.
    bool dropB = true;
    GpEvtSystem::Register<P>(&pub, &a, [&](EventArgsBase*) {
        calls.push_back("A");
        if (dropB) GpEvtSystem::UnRegister<P>(&pub, &b);
        dropB = false;
    });
    GpEvtSystem::Register<P>(&pub, &b, Record("B"));
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    EXPECT_EQ(ListSize<P>(), 1u);
    // b may subscribe again: the old record is gone, so this is not a duplicate.
    GpEvtSystem::Register<P>(&pub, &b, Record("B2"));
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "A", "B2"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(Bus, SelfClearInsideOwnCallbackLeavesAnInactiveRecordUntilTheNextPost) {
    using P = Payload<8>;
    Handle a, b;
    int aCalls = 0;
    std::function<void(EventArgsBase*)> selfClearing = [&](EventArgsBase*) {
        ++aCalls;
        // Clears the subscriber whose callback is running at this moment.
        GpEvtSystem::ClearUpEventHandle(&a);
    };
    GpEvtSystem::Register<P>(&pub, &a, selfClearing);
    GpEvtSystem::Register<P>(&pub, &b, Record("B"));
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(a.index, 0);
    // Unlike a subscriber cleared ahead of the walk, a keeps its record after the post, only
    // switched off.
    ASSERT_EQ(ListSize<P>(), 2u);
    EXPECT_FALSE(GpEvtSystemProbe::FindRegisterList(typeid(P), &pub)->registerInfos[0]->bActive);

    GpEvtSystem::Register<P>(&pub, &a, Record("A again"));
    // Registering again adds a third record beside the inactive one, since a now has a new number.
    EXPECT_EQ(ListSize<P>(), 3u);
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"B", "B", "A again"}));
    // The second post passes over the inactive record and removes it: three records become two,
    // and the old callback is not called again.
    EXPECT_EQ(ListSize<P>(), 2u);
}

TEST_F(Bus, PublisherClearedInsideItsOwnPostFinishesTheWalkSafely) {
    using P = Payload<9>;
    Handle a, b;
    GpEvtSystem::Register<P>(&pub, &a, [&](EventArgsBase*) {
        calls.push_back("A");
        // Drops the very list that is being walked, so the post must not depend on the publisher's
        // record still being there.
        GpEvtSystem::ClearUpEventHandle(&pub);
    });
    GpEvtSystem::Register<P>(&pub, &b, Record("B"));
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    // Clearing the publisher drops its records but does not switch them off mid-walk.
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(pub.index, 0);
    // b no longer lists the publisher, so clearing b touches nothing and it can subscribe afresh.
    GpEvtSystem::ClearUpEventHandle(&b);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(Bus, ClearUpDropsSubscriptionsMadeByAndToTheHandle) {
    using P = Payload<10>;
    Handle screen, listener;
    GpEvtSystem::Register<P>(&pub, &screen, Record("screen"));
    // The screen now has both roles: it listens to pub and is listened to by listener. Clearing it
    // has to undo both.
    GpEvtSystem::Register<P>(&screen, &listener, Record("listener"));
    GpEvtSystem::ClearUpEventHandle(&screen);
    EXPECT_EQ(screen.index, 0);
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ListSize<P>(), 0u);
    // The listener's record of the cleared publisher went too: it may listen to pub without a duplicate.
    GpEvtSystem::Register<P>(&pub, &listener, Record("listener on pub"));
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(calls, (std::vector<std::string>{"listener on pub"}));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(Bus, HandleGetsANewHigherNumberAfterClearUp) {
    using P = Payload<11>;
    Handle a;
    GpEvtSystem::Register<P>(&pub, &a, Record("A"));
    int32_t first = a.index;
    GpEvtSystem::ClearUpEventHandle(&a);
    GpEvtSystem::Register<P>(&pub, &a, Record("A"));
    // Numbers are not handed out again, so an old number held somewhere cannot come to mean a
    // newer handle.
    EXPECT_GT(a.index, first);
}

TEST_F(Bus, EveryMisuseWarnsAndChangesNothing) {
    using P = Payload<12>;
    Handle fresh, a, stranger;
    GpEvtSystem::Register<P>(&pub, &a, Record("A"));
    // Listening to itself gives stranger a number without putting it in pub's list, so the case
    // below gets past the check for 0 and reaches the search for its record.
    GpEvtSystem::Register<P>(&stranger, &stranger, Record("self"));
    Handle cleared;
    GpEvtSystem::Register<P>(&cleared, &cleared, Record("x"));
    int32_t clearedNumber = cleared.index;
    GpEvtSystem::ClearUpEventHandle(&cleared);
    Handle stale;  // holds a number the bus has since forgotten
    stale.index = clearedNumber;

    struct Case {
        const char* name;
        std::function<void()> run;
        const char* warning;
    };
    // Each case holds one wrong call and the exact warning it gives. The first two share a text: a
    // subscriber without a number is reported in the same words as a publisher without one.
    std::vector<Case> cases = {
        {"unregister with unknown subscriber", [&] { GpEvtSystem::UnRegister<P>(&pub, &fresh); },
         "publisherEventHandle.EventHandlerIndex == 0"},
        {"unregister with unknown publisher", [&] { GpEvtSystem::UnRegister<P>(&fresh, &a); },
         "publisherEventHandle.EventHandlerIndex == 0"},
        {"unregister against a forgotten publisher", [&] { GpEvtSystem::UnRegister<P>(&stale, &a); },
         "publisherInfo == null"},
        {"unregister a subscriber that never listened", [&] { GpEvtSystem::UnRegister<P>(&pub, &stranger); },
         "registerInfo == null"},
        {"clear up an unknown handle", [&] { GpEvtSystem::ClearUpEventHandle(&fresh); },
         "eventHandler.EventHandlerIndex == 0"},
        {"clear up twice", [&] { GpEvtSystem::ClearUpEventHandle(&cleared); }, "eventHandler.EventHandlerIndex == 0"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that entry 0 is this case's own warning.
        log.Clear();
        c.run();
        // An ASSERT, because the next line reads entry 0 and must not run on an empty log.
        ASSERT_EQ(log.Count(LogLevel::Warning), 1);
        EXPECT_EQ(log.Entries()[0].text, c.warning);
    }
    // The refused calls gave the handle no number.
    EXPECT_EQ(fresh.index, 0);
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));

    // A forgotten number is treated as no number: registering gives a fresh one.
    GpEvtSystem::Register<P>(&pub, &stale, Record("stale"));
    EXPECT_GT(stale.index, clearedNumber);
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "A", "stale"}));
}

TEST_F(Bus, UnRegisterOfATypeThePublisherNeverHadIsSilent) {
    using P = Payload<13>;
    using Q = Payload<14>;
    Handle a;
    GpEvtSystem::Register<P>(&pub, &a, Record("A"));
    // Both handles have numbers, but pub has no list for Q. That passes silently, whereas a
    // missing subscriber in an existing list gives a warning.
    GpEvtSystem::UnRegister<Q>(&pub, &a);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(Bus, PostFromAnUnknownPublisherWarnsAndStillRecyclesThePayload) {
    using P = Payload<15>;
    Handle never;
    P* payload = EventArgsPool::Get<P>();
    payload->value = 5;
    GpEvtSystem::PostEvent<P>(&never, payload);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "eventHandle.EventHandlerIndex == 0"));
    EXPECT_EQ(payload->clears, 1);
    // Getting the same address back shows that the payload reached the pool even though nothing
    // was delivered. A post takes over the payload whatever becomes of the event.
    EXPECT_EQ(EventArgsPool::Get<P>(), payload);
}

TEST_F(Bus, PostOfATypeNobodyListensToIsSilentAndRecycles) {
    using P = Payload<16>;
    using Q = Payload<17>;
    Handle a;
    GpEvtSystem::Register<P>(&pub, &a, Record("A"));
    // Q is a type pub has no list for, so the post ends early but must still release the payload.
    Q* payload = EventArgsPool::Get<Q>();
    GpEvtSystem::PostEvent<Q>(&pub, payload);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(payload->clears, 1);
    EXPECT_EQ(EventArgsPool::Get<Q>(), payload);
}

TEST_F(Bus, PoolHandsOutNewObjectsUntilTheFirstPostThenOneClearedObject) {
    using P = Payload<18>;
    Handle a;
    GpEvtSystem::Register<P>(&pub, &a, Record("A"));
    P* first = EventArgsPool::Get<P>();
    P* second = EventArgsPool::Get<P>();
    // Nothing has been released for P yet, so each Get makes a new object.
    EXPECT_NE(first, second);
    first->value = 1;
    second->value = 2;
    GpEvtSystem::PostEvent<P>(&pub, first);
    // second came from the pool before any object was kept; releasing it frees it (checked by ASan/LSan).
    GpEvtSystem::PostEvent<P>(&pub, second);
    P* again = EventArgsPool::Get<P>();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->value, 0);
    // Get does not take the kept object out of the pool: two calls in a row return the same
    // address. Once a type has been posted, fill and post one payload before getting the next, or
    // the second will overwrite the first.
    EXPECT_EQ(EventArgsPool::Get<P>(), first);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Bus, PoolKeysByTheRunTimeClass) {
    struct Derived : Payload<19> {};
    Derived* d = new Derived();
    // Release must go by the object's real class. Filed under Payload<19>, the object would be
    // handed out by the Get for the base type below.
    EventArgsPool::Release(d);
    EXPECT_EQ(EventArgsPool::Get<Derived>(), d);
    Payload<19>* base = EventArgsPool::Get<Payload<19>>();
    // The cast brings both pointers to the common base type, so that they can be compared.
    EXPECT_NE(static_cast<EventArgsBase*>(base), d);
    delete base;  // never posted nor released: still the caller's
}

TEST_F(Bus, PostingATypeAlreadyPostedAllocatesNothing) {
    using P = Payload<20>;
    // Sized once and never grown, so the handles keep the addresses given to the bus.
    std::vector<Handle> subs(8);
    int total = 0;
    for (auto& s : subs)
        GpEvtSystem::Register<P>(&pub, &s, [&total](EventArgsBase* e) { total += static_cast<P*>(e)->value; });
    // Warms up the bus and the pool: this post leaves one kept object for P. Its value is 0, so it
    // adds nothing to total.
    GpEvtSystem::PostEvent<P>(&pub, EventArgsPool::Get<P>());

    gAllocations = 0;
    gCounting = true;
    // No assertions inside the counted loop, since they could allocate on their own account.
    for (int i = 0; i < 100; ++i) {
        P* p = EventArgsPool::Get<P>();
        p->value = 1;
        GpEvtSystem::PostEvent<P>(&pub, p);
    }
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0);
    // 100 posts to 8 subscribers, each adding 1, which also shows that the loop really delivered.
    EXPECT_EQ(total, 800);
}

// One publisher per game: a screen of one game never hears another game's events, the first game's
// bus outlives the second game, and clearing up after every game has gone is harmless.
TEST(GpEventMgrTest, IsOneObjectForEachGame) {
    using P = Payload<21>;
    // Held by pointer so that the test can end this game before its own scope ends.
    auto first = std::make_unique<engine::Runtime>();
    GpEventMgr* firstMgr = GpEventMgr::Instance();
    EXPECT_EQ(GpEventMgr::Instance(), firstMgr);
    Handle screen, other;
    int calls = 0, otherCalls = 0;
    GpEvtSystem::Register<P>(firstMgr, &screen, [&](EventArgsBase*) { ++calls; });
    EXPECT_NE(firstMgr->EventHandlerIndex(), 0);
    {
        // The newest runtime becomes the current one, so Instance now answers with the second
        // game's object.
        engine::Runtime second;
        GpEventMgr* secondMgr = GpEventMgr::Instance();
        EXPECT_NE(secondMgr, firstMgr);
        GpEvtSystem::Register<P>(secondMgr, &other, [&](EventArgsBase*) { ++otherCalls; });
        GpEvtSystem::PostEvent<P>(secondMgr, EventArgsPool::Get<P>());
        EXPECT_EQ(calls, 0) << "the first game's screen heard the second game";
        EXPECT_EQ(otherCalls, 1);
    }
    // With the second game gone, the first is current again and its subscriptions still work, as
    // the next post shows.
    EXPECT_EQ(GpEventMgr::Instance(), firstMgr);
    GpEvtSystem::PostEvent<P>(firstMgr, EventArgsPool::Get<P>());
    EXPECT_EQ(calls, 1);
    GpEvtSystem::ClearUpEventHandle(&screen);
    GpEvtSystem::PostEvent<P>(firstMgr, EventArgsPool::Get<P>());
    // Still 1: the cleared screen no longer hears its own game either.
    EXPECT_EQ(calls, 1);
    first.reset();
    GpEvtSystem::ClearUpEventHandle(&other);  // after every game is gone: nothing to clear, no crash
    EXPECT_EQ(other.EventHandlerIndex(), 0);
}

}  // namespace
