// A part of the player record that marks itself for writing; the store clears the marks when it writes.
#pragma once

class IPlayerLocalDataHandler {
public:
    virtual ~IPlayerLocalDataHandler() = default;
    // The record has changed and must be written within the store's interval.
    virtual bool BDirty() const = 0;
    virtual void SetBDirty(bool v) = 0;
    // The record must be written on the next frame.
    virtual bool BNowSave() const = 0;
    virtual void SetBNowSave(bool v) = 0;
};
