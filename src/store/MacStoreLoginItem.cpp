// Placeholder until the login item lands.
#include "store/MacStore.h"

bool MacStore::isOpenAtLogin() const { return false; }
void MacStore::setOpenAtLogin(bool) { }
