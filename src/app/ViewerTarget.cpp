/*
 * Converts a viewer target to JSON and back; reading is strict and gives nothing rather than a
 * guessed target.
 */
#include "app/ViewerTarget.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

QJsonObject ViewerTarget::toJson() const
{
    return {{"macID", macID.toString(QUuid::WithoutBraces).toUpper()}, {"slot", slot}};
}

std::optional<ViewerTarget> ViewerTarget::fromJson(const QJsonObject& object)
{
    const QJsonValue id = object.value("macID");
    const QJsonValue slot = object.value("slot");
    if (!id.isString() || !slot.isDouble())
        return std::nullopt;
    // The canonical 36-character form only (QUuid would also take braces).
    const QString idText = id.toString();
    const QUuid macID = idText.size() == 36 ? QUuid::fromString(idText) : QUuid();
    // A failed parse and the all-zero UUID both give a null QUuid; comparing the text lets the
    // real one through.
    if (macID.isNull() && idText != QUuid().toString(QUuid::WithoutBraces))
        return std::nullopt;
    const double number = slot.toDouble();
    // JSON numbers are doubles: 2.0 becomes slot 2, 1.5 is refused, and the range check keeps the
    // cast to int defined.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        || number != std::trunc(number))
        return std::nullopt;
    return ViewerTarget {macID, int(number)};
}
