#pragma once
// The frame the settings panes share: a borderless scroll area that scrolls vertically only, around a
// column of form sections with the panes' margins and spacing.
class QScrollArea;
class QVBoxLayout;

void makeScrollingPane(QScrollArea* pane);

// The layout of a new, empty column of sections; the pane takes the column (its parentWidget()) with
// setWidget once it is filled.
QVBoxLayout* makeSectionColumn();
