// Base of every event payload; the bus clears a payload after each delivery so it can be reused.
#pragma once

class EventArgsBase {
public:
    virtual ~EventArgsBase() = default;
    virtual void Clear() = 0;
};
