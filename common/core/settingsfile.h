#pragma once

#include "linksettings.h"

#include <QString>

inline const QString settingsFileName = QStringLiteral("tarvsetup.txt");

// Reads the link settings at start-up, creating the file as "1" and "1" when there is none. The new
// file takes the name only once complete, and a file that is there but cannot be read is left as
// it is.
// The settings are set before the file's failures are tested, so a failure (IoFailure) still
// leaves them as read.
void loadSettingsFile(const QString &path, LinkSettings &settings);

// Reads the link settings by the same rules without ever writing: where nothing has the name,
// both are 1, as a new file would hold them. A file that is there but cannot be read fails
// (IoFailure) with the code of its opening.
void readSettingsFile(const QString &path, LinkSettings &settings);

// Rewrites the settings file with the link settings: the port number and the delay setting, one
// line each. The new content replaces the file only once it is complete and closed, so a failure
// (IoFailure) leaves the old file as it was.
void saveSettingsFile(const QString &path, const LinkSettings &settings);
