#pragma once
// The log entry written for every framebuffer layout the viewer receives.
#include "viewer/ScreenRect.h"

#include <QString>

#include <optional>
#include <vector>

inline const QString viewerLogSubsystem = QStringLiteral("com.cobaltreed.Tidewell");
inline const QString viewerLogCategory = QStringLiteral("viewer");

// "framebuffer 3840x1080 schermi=1@0,0 1920x1080 | 2@1920,0 1920x1080 scelto=2"; the monitors in the
// server's order, "nessuno" when no monitor was chosen.
QString layoutLogMessage(
    long width, long height, const std::vector<ScreenRect>& screens, const std::optional<ScreenRect>& chosen);
// The same with the choice as it is written: a whole-desktop viewer chose every monitor.
QString layoutLogMessage(long width, long height, const std::vector<ScreenRect>& screens, const QString& choice);
inline const QString wholeDesktopChoice = QStringLiteral("tutti");
