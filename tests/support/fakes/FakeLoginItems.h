#pragma once
// LoginItems for unit tests: a status the test sets, answers the test scripts, and a record of calls.
// By default registering enables and unregistering disables, as a cooperative system would.
#include "platform/LoginItems.h"

#include <QString>

#include <optional>

class FakeLoginItems : public LoginItems {
public:
    Status currentStatus = Status::notRegistered;
    std::optional<QString> registerError; // answer of the next registerItem, if set
    std::optional<QString> unregisterError; // answer of the next unregisterItem, if set
    std::optional<Status> statusAfterRegister; // e.g. requiresApproval; default enabled
    int registerCalls = 0;
    int unregisterCalls = 0;
    int settingsPagesOpened = 0;

    Status status() const override { return currentStatus; }

    std::optional<QString> registerItem() override
    {
        ++registerCalls;
        if (registerError)
            return registerError;
        currentStatus = statusAfterRegister.value_or(Status::enabled);
        return std::nullopt;
    }

    std::optional<QString> unregisterItem() override
    {
        ++unregisterCalls;
        if (unregisterError)
            return unregisterError;
        currentStatus = Status::notRegistered;
        return std::nullopt;
    }

    void openSystemSettingsLoginItems() override { ++settingsPagesOpened; }
};
