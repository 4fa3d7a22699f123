#pragma once
// Pure text rules that decide what the bare host of an address is, whether a host and a user name are
// valid, whether a Mac is set up, and how it is named in messages. Counts are in user-perceived
// characters (grapheme clusters); trimming removes Unicode White_Space at both ends.
#include "model/Mac.h"

#include <QString>

QString hostName(const QString& address);
bool isValidHost(const QString& host);
bool isValidIPv6Host(const QString& host);
bool isValidUser(const QString& user);
bool isSetUp(const Mac& mac);
QString displayName(const Mac& mac);

// Helpers shared with the editor and the URL builder.
QString trimmedWhiteSpace(const QString& text);  // strips Unicode White_Space (incl. U+2028/U+2029)
qsizetype graphemeCount(const QString& text);    // CR LF counts as one
