#pragma once
// Small helpers shared by the tests that run a real MacStore.
#include "model/Mac.h"

#include <QCoreApplication>
#include <QMetaObject>

// A new record that differs from others only by its name.
inline Mac named(const QString& name)
{
    Mac mac = Mac::makeNew();
    mac.name = name;
    return mac;
}

// What the application sends the store when it quits.
inline void emitAboutToQuit()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
}
