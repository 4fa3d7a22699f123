#pragma once
// The list file "macs.json": a JSON array of Mac objects. Reading is lenient field by field (a bad
// member takes its default, a bad element is dropped); only bytes that are not a JSON array at all
// count as an unreadable list. Writing is compact, members in a fixed order, ids in upper case.
#include "model/Mac.h"

#include <QByteArray>
#include <QList>

#include <optional>

// The records in the bytes, or nothing when the bytes are not a JSON array.
std::optional<QList<Mac>> readMacList(const QByteArray& bytes);

QByteArray writeMacList(const QList<Mac>& macs);
