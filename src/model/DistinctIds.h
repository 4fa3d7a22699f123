#pragma once
// A list file may hold two records with one id (copied by hand, merged by a sync client). Every view,
// edit and removal finds a Mac by its id, so each repeat gets an id of its own. The new id is derived
// from the repeated one and its place among the repeats, so the same file gives the same ids on every
// reading; it reaches the file with the next save.
#include "model/Mac.h"

#include <QList>

QList<Mac> withDistinctIds(QList<Mac> macs);
