#pragma once

#include "linksettings.h"

#include <QString>

inline const QString settingsFileName = QStringLiteral("tarvsetup.txt");

// Reads the link settings at start-up, creating the file as "1" and "1" when it cannot be opened.
// The settings are set before the file's failures are tested, so a failure (IoFailure) still
// leaves them as read.
void loadSettingsFile(const QString &path, LinkSettings &settings);
