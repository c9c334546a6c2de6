// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "benchform.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace bench {

// Builds the settings a measurement runs with and writes them to the fixture's settings file
// during construction, so they are on disk before a caller starts the window.
settings::Settings benchSettings()
{
    settings::Settings s;
    s.ColorSubTabs = true;
    s.BoldWordsOnSubTabs = true;
    s.UnderlURLs = true;
    s.UnderlMails = true;
    return s;
}

BenchForm::BenchForm(const QString &notebook, const settings::Settings &held)
{
    settings::Settings s = held;
    // The notebook folder replaces whatever the held settings name, as an absolute path with a
    // closing slash, so a relative argument no longer depends on the current folder.
    s.WorkingDir = QDir(notebook).absolutePath() + u'/';
    QString error;
    if (!settings::writeSettingsFile(settingsFile(), s, &error))
        qFatal("cannot write the settings file: %s", qPrintable(error));
}

} // namespace bench
