/*
 * GoogleTest picks these overloads by the argument's type when it prints a value in a failed
 * assertion. The list and record printers pass parts of their value on to the simpler overloads,
 * so a nested value reads as it does alone.
 */
#pragma once
// Readable GoogleTest failure messages for Qt values and the model's records.
#include "model/Mac.h"

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << '[';
    // The separator goes before each entry but the first: two entries give ["a", "b"], an empty
    // list gives [].
    for (qsizetype i = 0; i < texts.size(); ++i) {
        *os << (i ? ", " : "");
        PrintTo(texts[i], os);
    }
    *os << ']';
}

inline void PrintTo(const QUuid& id, std::ostream* os)
{
    *os << id.toString(QUuid::WithoutBraces).toStdString();
}

inline void PrintTo(const ServiceConfig& config, std::ostream* os)
{
    *os << (config.enabled ? "on" : "off");
    // A port shows only when one is set, as in on:5901 against plain on.
    if (config.port)
        *os << ':' << *config.port;
}

inline void PrintTo(const Mac& mac, std::ostream* os)
{
    *os << "Mac{" << mac.id.toString(QUuid::WithoutBraces).toStdString() << " name=\""
        << mac.name.toStdString() << "\" address=\"" << mac.address.toStdString() << "\" user=\""
        << mac.user.toStdString() << "\" symbol=\"" << mac.symbol.toStdString() << "\" screen=";
    PrintTo(mac.screen, os);
    *os << " ssh=";
    PrintTo(mac.ssh, os);
    *os << " files=";
    PrintTo(mac.files, os);
    *os << " pinnedScreens=" << mac.pinnedScreens << '}';
}
