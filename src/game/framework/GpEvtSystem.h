// The event bus: typed notifications from a publisher to its subscribers, delivered synchronously.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/framework/EventArgsBase.h"
#include "game/framework/IEventHandle.h"

using OnEvent = std::function<void(EventArgsBase* e)>;

class GpEvtSystem {
public:
    struct RegisterInfo {
        int32_t handleIndex = 0;
        bool bActive = true;
        OnEvent onEvent;
    };

    struct ListRegisterInfo {
        bool bPuslishing = false;
        // Shared so that a record being called stays alive while its callback edits the list.
        std::vector<std::shared_ptr<RegisterInfo>> registerInfos;
    };

    struct PublisherInfo {
        int32_t handleIndex = 0;
        std::unordered_map<int32_t, std::shared_ptr<ListRegisterInfo>> dicEventIndex2OnEvent;
    };

    struct SubscriberInfo {
        int32_t handleIndex = 0;
        std::unordered_map<int32_t, std::vector<int32_t>> dicEventIndex2Publisher;
    };

    GpEvtSystem() = delete;

    template <class T>
    static void Register(IEventHandle* publisherEventHandle, IEventHandle* subscriberEventHandler, OnEvent onEvent) {
        Register(std::type_index(typeid(T)), publisherEventHandle, subscriberEventHandler, std::move(onEvent));
    }
    static void Register(std::type_index type, IEventHandle* publisherEventHandle, IEventHandle* subscriberEventHandler,
                         OnEvent onEvent);

    template <class T>
    static void UnRegister(IEventHandle* publisherEventHandle, IEventHandle* subscriberEventHandler) {
        UnRegister(std::type_index(typeid(T)), publisherEventHandle, subscriberEventHandler);
    }
    static void UnRegister(std::type_index type, IEventHandle* publisherEventHandle,
                           IEventHandle* subscriberEventHandler);

    // Drops every subscription made by or to this object and forgets its number.
    static void ClearUpEventHandle(IEventHandle* eventHandler);

    // Calls every subscriber of (publisher, T) in registration order, then hands the payload back to
    // the pool; the payload must come from EventArgsPool::Get and is not the caller's afterwards.
    template <class T>
    static void PostEvent(IEventHandle* eventHandle, T* eventBase) {
        PostEvent(std::type_index(typeid(T)), eventHandle, eventBase);
    }
    static void PostEvent(std::type_index type, IEventHandle* eventHandle, EventArgsBase* eventBase);

private:
    friend struct GpEvtSystemProbe;  // the tests' view of the registrations

    // One game's bus (the game holds it). Handle numbers are counted over the process, as object
    // ids are, so that a number cleared up against another game's bus names nothing there.
    struct State {
        std::unordered_map<int32_t, std::shared_ptr<PublisherInfo>> dicPublisherInfo;
        std::unordered_map<int32_t, std::shared_ptr<SubscriberInfo>> dicSubscriberInfo;
        int32_t sEventTypeIndex = 0;
        std::unordered_map<std::type_index, int32_t> dicEventType2Index;
    };
    static State& state();
    // The current game's bus, or null when there is none (an object cleared up after its game).
    static State* stateIfAny();
    static void InitEventHandle(IEventHandle* eventHandle);
    static int32_t GetEventTypeIndex(std::type_index type);
    static void RemovePublisherInfo(State& s, IEventHandle* eventHandler);
    static void RemoveSubscriberInfo(State& s, IEventHandle* eventHandler);
};
