#pragma once
// Text from outside (names in the list file, Avahi's service names, what a VNC server says) shown as it
// is stored: on one line, without control characters, unable to reorder what is drawn around it, and
// with "&" shown rather than read as a shortcut. Only for showing: what is stored keeps every character.
#include <QString>

// One line of the text's visible characters. Each run of control characters (C0 and C1, so newline
// and tab, and the line and paragraph separators) becomes one space. Bidi embeddings, overrides and
// isolates and the direction marks are dropped: the characters then lay out in stored order by their
// own directions, and an override cannot reverse the name nor the words that follow it.
QString literalText(const QString& text);

// literalText with "&" doubled, for what a widget reads shortcut marks from: actions, menu titles,
// buttons, labels with a buddy.
QString literalMnemonicText(const QString& text);

// literalText for a tool tip, which Qt reads as markup when its first line looks like a tag: such a
// text is handed over as markup that shows it as it is.
QString literalToolTip(const QString& text);
