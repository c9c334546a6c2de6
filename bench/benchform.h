#pragma once

#include "LoadVal/settings.h"
#include "support/scriptedprompts.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class TForm1;

namespace bench {

// The settings the benchmarks run with: the defaults, with SubTab titles and links marked, so
// showing a note does all the work it can do.
settings::Settings benchSettings();

// The main window on a notebook, started from a fresh start folder with a fresh settings file of
// its own, as a user's first start on that notebook would be.
class BenchForm
{
public:
    explicit BenchForm(const QString &notebook, const settings::Settings &held = benchSettings());
    ~BenchForm();
    BenchForm(const BenchForm &) = delete;
    BenchForm &operator=(const BenchForm &) = delete;

    // Builds the main window; the whole start-up runs inside.
    TForm1 &start();
    TForm1 &form() const { return *m_form; }
    // Closes the window the way the user does, which ends the program in order.
    void close();

    // A question nobody scripted is answered with Cancel and kept as a failure, so a
    // measurement never waits for a dialog and never counts one that should not have come.
    ScriptedPrompts prompts;

private:
    QString m_previousFolder;
    QByteArray m_previousConfig;
    QTemporaryDir m_start;
    QTemporaryDir m_config;
    std::unique_ptr<TForm1> m_form;
};

} // namespace bench
