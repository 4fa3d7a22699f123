#pragma once
// The port field's text rule: Unicode numeric characters are kept, everything else is dropped, and what
// is left counts only when it is a decimal number from 1 to 65535.
#include <QString>

#include <optional>

std::optional<qint64> portFromText(const QString& text);
QString textFromPort(const std::optional<qint64>& port); // empty when absent
// How many characters of `text` before `position` the rule keeps (where the cursor lands after it).
qsizetype keptCharactersBefore(const QString& text, qsizetype position);
