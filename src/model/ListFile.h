#pragma once
// The list file "macs.json": a JSON array of Mac objects. Reading is lenient field by field (a bad
// member takes its default, a bad element is dropped); only bytes that are not a JSON array at all
// count as an unreadable list. Writing is compact, members in a fixed order, ids in upper case.
#include "model/Mac.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <optional>

// What reading takes at most. A list of ordinary Macs is a few hundred bytes per Mac, so 4 MiB is more
// than ten thousand of them; a longer file is not read at all.
constexpr std::uint64_t maxListFileBytes = 4 * 1024 * 1024;
// Each text member (name, address, user, symbol) is cut to this many UTF-16 units, never inside a
// character: far more than anybody types (a host name is at most 253), far less than text layout and
// the panel can be made to choke on.
constexpr qsizetype maxListTextLength = 1024;

// The records in the bytes, or nothing when the bytes are not a JSON array.
std::optional<QList<Mac>> readMacList(const QByteArray& bytes);

QByteArray writeMacList(const QList<Mac>& macs);
