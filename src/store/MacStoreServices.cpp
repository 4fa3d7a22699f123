// Placeholder until opening services lands.
#include "store/MacStore.h"

void MacStore::openService(Service, const Mac&) { }
std::optional<QString> MacStore::vpnAppURL() const { return std::nullopt; }
