// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "settings/settings.h"
#include "support/formfixture.h"

class QString;

namespace bench {

// The settings the benchmarks run with: the defaults, with SubTab titles and links marked, so
// showing a note does all the work it can do.
settings::Settings benchSettings();

// The main window on a notebook, started from a fresh start folder with a fresh settings file of
// its own, as a user's first start on that notebook would be. A question nobody scripted is
// answered with Cancel and kept as a failure, so a measurement never waits for a dialog and
// never counts one that should not have come.
class BenchForm : public FormFixture
{
public:
    explicit BenchForm(const QString &notebook, const settings::Settings &held = benchSettings());
};

} // namespace bench
