#pragma once
// An app finder over a fixed table of installed applications; records what it is asked to launch.
#include "platform/AppFinder.h"

#include <QHash>
#include <QStringList>

class FakeAppFinder : public AppFinder {
public:
    std::optional<QString> find(const QString& identifier) const override
    {
        const auto it = installed.constFind(identifier);
        if (it == installed.constEnd())
            return std::nullopt;
        return *it;
    }

    bool launch(const QString& location) override
    {
        launched.append(location);
        return launchResult;
    }

    QHash<QString, QString> installed; // identifier -> location
    QStringList launched;
    bool launchResult = true;
};
