/*
 * Keeps the first holder of each id and renames later ones.
 */
#include "model/DistinctIds.h"

#include <QSet>

QList<Mac> withDistinctIds(QList<Mac> macs)
{
    QSet<QUuid> taken;
    // Collecting all ids first keeps a derived id from matching a later record's.
    for (const Mac& mac : macs)
        taken.insert(mac.id);
    QSet<QUuid> seen;
    for (Mac& mac : macs) {
        if (!seen.contains(mac.id)) {
            seen.insert(mac.id);
            continue;
        }
        const QUuid repeated = mac.id;
        // A third copy finds "repeat 1" taken and gets "repeat 2".
        for (int n = 1; taken.contains(mac.id); ++n)
            mac.id = QUuid::createUuidV5(repeated, QStringLiteral("repeat %1").arg(n));
        taken.insert(mac.id);
        seen.insert(mac.id);
    }
    return macs;
}
