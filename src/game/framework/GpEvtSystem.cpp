// Bookkeeping of the event bus, keyed by handle numbers and event-type numbers.
#include "game/framework/GpEvtSystem.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/Log.h"
#include "game/framework/EventArgsPool.h"
#include "game/framework/Game.h"

namespace {
// Counts handles across all games of the process, so objects of two games never share a number.
// The increment comes before the use, so the first handle is 1 and 0 stays free to mean
// unregistered.
std::atomic<int32_t> sEventHandlerIndex{0};
}  // namespace

GpEvtSystem::State& GpEvtSystem::state() { return Game::Current().Get<State>(); }

// Never makes a game, so clearing up after the game is gone does nothing. A game that exists but
// has no bus yet does get one here.
GpEvtSystem::State* GpEvtSystem::stateIfAny() {
    Game* game = Game::Find();
    return game ? &game->Get<State>() : nullptr;
}

// Gives the object a fresh number and an empty record in both roles, since one object may publish
// and subscribe. A number it held before is overwritten.
void GpEvtSystem::InitEventHandle(IEventHandle* eventHandle) {
    State& s = state();
    int32_t index = ++sEventHandlerIndex;
    eventHandle->SetEventHandlerIndex(index);
    auto publisher = std::make_shared<PublisherInfo>();
    publisher->handleIndex = index;
    auto subscriber = std::make_shared<SubscriberInfo>();
    subscriber->handleIndex = index;
    s.dicPublisherInfo[index] = std::move(publisher);
    s.dicSubscriberInfo[index] = std::move(subscriber);
}

// Numbers follow the order of first use on this bus, so the same type may have different numbers
// in two games.
int32_t GpEvtSystem::GetEventTypeIndex(std::type_index type) {
    State& s = state();
    auto it = s.dicEventType2Index.find(type);
    if (it != s.dicEventType2Index.end()) return it->second;
    int32_t index = ++s.sEventTypeIndex;
    s.dicEventType2Index.emplace(type, index);
    return index;
}

// Records a subscription on both sides. If subscriber 2 listens to publisher 1 for event 3,
// publisher 1 keeps handle 2 with the callback under 3, and subscriber 2 keeps number 1 under 3.
// The two halves must change together, because removal starts from either side.
void GpEvtSystem::Register(std::type_index type, IEventHandle* publisherEventHandle,
                           IEventHandle* subscriberEventHandler, OnEvent onEvent) {
    State& s = state();
    // A number the bus no longer knows (only possible if an object wrote its own) counts as unregistered.
    if (!s.dicPublisherInfo.count(publisherEventHandle->EventHandlerIndex())) InitEventHandle(publisherEventHandle);
    // The number is read again because InitEventHandle may just have changed it.
    auto publisher = s.dicPublisherInfo.at(publisherEventHandle->EventHandlerIndex());
    if (!s.dicSubscriberInfo.count(subscriberEventHandler->EventHandlerIndex())) InitEventHandle(subscriberEventHandler);
    auto subscriber = s.dicSubscriberInfo.at(subscriberEventHandler->EventHandlerIndex());
    int32_t e = GetEventTypeIndex(type);
    int32_t p = publisher->handleIndex;

    // One subscriber may hold one callback per publisher and event type; a second request keeps
    // the first callback.
    auto listIt = subscriber->dicEventIndex2Publisher.find(e);
    if (listIt != subscriber->dicEventIndex2Publisher.end() &&
        std::find(listIt->second.begin(), listIt->second.end(), p) != listIt->second.end()) {
        engine::Log::Warning("Duplicate Registration");
        return;
    }

    auto& list = publisher->dicEventIndex2OnEvent[e];
    if (!list) list = std::make_shared<ListRegisterInfo>();
    auto info = std::make_shared<RegisterInfo>();
    info->handleIndex = subscriber->handleIndex;
    info->onEvent = std::move(onEvent);
    // Appending makes delivery follow the order of registration. A handler added while this event
    // is being posted is still reached by the running walk.
    list->registerInfos.push_back(std::move(info));

    subscriber->dicEventIndex2Publisher[e].push_back(p);
}

void GpEvtSystem::UnRegister(std::type_index type, IEventHandle* publisherEventHandle,
                             IEventHandle* subscriberEventHandler) {
    State* bus = stateIfAny();
    if (!bus) return;
    State& s = *bus;
    // A side at 0 has never registered or has already been cleared up.
    if (publisherEventHandle->EventHandlerIndex() == 0 || subscriberEventHandler->EventHandlerIndex() == 0) {
        engine::Log::Warning("publisherEventHandle.EventHandlerIndex == 0");
        return;
    }
    int32_t p = publisherEventHandle->EventHandlerIndex();
    int32_t sub = subscriberEventHandler->EventHandlerIndex();
    auto pubIt = s.dicPublisherInfo.find(p);
    if (pubIt == s.dicPublisherInfo.end()) {
        engine::Log::Warning("publisherInfo == null");
        return;
    }
    int32_t e = GetEventTypeIndex(type);
    auto listIt = pubIt->second->dicEventIndex2OnEvent.find(e);
    if (listIt == pubIt->second->dicEventIndex2OnEvent.end()) return;
    ListRegisterInfo& list = *listIt->second;
    auto recIt = std::find_if(list.registerInfos.begin(), list.registerInfos.end(),
                              [sub](const std::shared_ptr<RegisterInfo>& r) { return r->handleIndex == sub; });
    if (recIt == list.registerInfos.end()) {
        engine::Log::Warning("registerInfo == null");
        return;
    }
    // PostEvent walks this list by index. With A, B, C and B running at 1, erasing B would move C
    // to 1 and the walk would go on at 2, skipping C. So an entry is only switched off during a
    // post.
    if (list.bPuslishing)
        (*recIt)->bActive = false;
    else
        list.registerInfos.erase(recIt);

    // The subscriber's half must go too, or Register would take a later subscription for a
    // duplicate.
    auto subIt = s.dicSubscriberInfo.find(sub);
    if (subIt == s.dicSubscriberInfo.end()) return;
    auto pubsIt = subIt->second->dicEventIndex2Publisher.find(e);
    if (pubsIt == subIt->second->dicEventIndex2Publisher.end()) return;
    auto& pubs = pubsIt->second;
    if (auto at = std::find(pubs.begin(), pubs.end(), p); at != pubs.end()) pubs.erase(at);
}

void GpEvtSystem::RemovePublisherInfo(State& s, IEventHandle* eventHandler) {
    auto it = s.dicPublisherInfo.find(eventHandler->EventHandlerIndex());
    if (it == s.dicPublisherInfo.end()) return;
    // Moved out first, so that erasing the map entry does not free the record walked below.
    std::shared_ptr<PublisherInfo> publisher = std::move(it->second);
    s.dicPublisherInfo.erase(it);
    for (auto& [e, list] : publisher->dicEventIndex2OnEvent) {
        for (auto& info : list->registerInfos) {
            auto subIt = s.dicSubscriberInfo.find(info->handleIndex);
            if (subIt == s.dicSubscriberInfo.end()) continue;
            auto pubsIt = subIt->second->dicEventIndex2Publisher.find(e);
            if (pubsIt == subIt->second->dicEventIndex2Publisher.end()) continue;
            auto& pubs = pubsIt->second;
            if (auto at = std::find(pubs.begin(), pubs.end(), publisher->handleIndex); at != pubs.end())
                pubs.erase(at);
        }
    }
}

// The mirror of RemovePublisherInfo: the subscriber's own record lists the publishers to visit, so
// no other publisher is searched.
void GpEvtSystem::RemoveSubscriberInfo(State& s, IEventHandle* eventHandler) {
    int32_t h = eventHandler->EventHandlerIndex();
    auto it = s.dicSubscriberInfo.find(h);
    if (it == s.dicSubscriberInfo.end()) return;
    std::shared_ptr<SubscriberInfo> subscriber = std::move(it->second);
    s.dicSubscriberInfo.erase(it);
    for (auto& [e, pubs] : subscriber->dicEventIndex2Publisher) {
        for (int32_t p : pubs) {
            auto pubIt = s.dicPublisherInfo.find(p);
            if (pubIt == s.dicPublisherInfo.end()) continue;
            auto listIt = pubIt->second->dicEventIndex2OnEvent.find(e);
            if (listIt == pubIt->second->dicEventIndex2OnEvent.end()) continue;
            ListRegisterInfo& list = *listIt->second;
            auto recIt = std::find_if(list.registerInfos.begin(), list.registerInfos.end(),
                                      [h](const std::shared_ptr<RegisterInfo>& r) { return r->handleIndex == h; });
            if (recIt == list.registerInfos.end()) continue;
            // The same rule as in UnRegister: a list being posted is not shortened, and the entry
            // switched off gets no further calls.
            if (list.bPuslishing)
                (*recIt)->bActive = false;
            else
                list.registerInfos.erase(recIt);
        }
    }
}

// Ends both roles of the object. The number is reset even when no game is left, so a later
// Register starts it afresh.
void GpEvtSystem::ClearUpEventHandle(IEventHandle* eventHandler) {
    if (eventHandler->EventHandlerIndex() == 0) {
        engine::Log::Warning("eventHandler.EventHandlerIndex == 0");
        return;
    }
    if (State* s = stateIfAny()) {
        RemovePublisherInfo(*s, eventHandler);
        RemoveSubscriberInfo(*s, eventHandler);
    }
    // Comes last, because both removals find their records by this number.
    eventHandler->SetEventHandlerIndex(0);
}

// Calls the handlers directly, one after another, before returning. The payload goes back to the
// pool on every normal path, heard or not, so the caller must not use it afterwards.
void GpEvtSystem::PostEvent(std::type_index type, IEventHandle* eventHandle, EventArgsBase* eventBase) {
    State& s = state();
    if (eventHandle->EventHandlerIndex() == 0) {
        engine::Log::Warning("eventHandle.EventHandlerIndex == 0");
    } else if (auto pubIt = s.dicPublisherInfo.find(eventHandle->EventHandlerIndex());
               pubIt != s.dicPublisherInfo.end()) {
        // Held here so that a callback clearing up the publisher itself cannot free the list mid-walk.
        std::shared_ptr<PublisherInfo> publisher = pubIt->second;
        int32_t e = GetEventTypeIndex(type);
        auto listIt = publisher->dicEventIndex2OnEvent.find(e);
        if (listIt != publisher->dicEventIndex2OnEvent.end()) {
            std::shared_ptr<ListRegisterInfo> list = listIt->second;
            list->bPuslishing = true;
            bool metInactive = false;
            // By position, re-reading the size: callbacks may append to the list or switch entries off.
            for (size_t i = 0; i < list->registerInfos.size(); ++i) {
                // This copy keeps the callback alive while it runs, even if the handler causes its
                // own entry to be dropped.
                std::shared_ptr<RegisterInfo> info = list->registerInfos[i];
                if (info->bActive)
                    info->onEvent(eventBase);
                else
                    metInactive = true;
            }
            // An entry switched off after its turn is not met in this walk; it stays in the list,
            // silent, until a later post meets it.
            if (metInactive) {
                auto& infos = list->registerInfos;
                infos.erase(std::remove_if(infos.begin(), infos.end(),
                                           [](const std::shared_ptr<RegisterInfo>& r) { return !r->bActive; }),
                            infos.end());
            }
            // From here on, unregistering erases entries directly again.
            list->bPuslishing = false;
        }
    }
    EventArgsPool::Release(eventBase);
}
