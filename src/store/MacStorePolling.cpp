// Placeholder until availability polling lands.
#include "store/MacStore.h"

void MacStore::startPolling() { }
void MacStore::setFastPolling(bool on) { m_fast = on; }
void MacStore::refreshAvailability(std::function<void()> done)
{
    if (done)
        done();
}
bool MacStore::anyMacOnline() const { return false; }
QString MacStore::statusWord(const Mac&) const { return {}; }
