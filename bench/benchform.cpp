#include "benchform.h"

#include "store/inifile.h"
#include "note/tform1.h"

#include <QDialog>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace bench {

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
    : m_previousFolder(QDir::currentPath())
    , m_previousConfig(qgetenv("XDG_CONFIG_HOME"))
{
    // The settings file lives in a folder of our own: a run never reads or writes the user's.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    settings::Settings s = held;
    s.WorkingDir = QDir(notebook).absolutePath() + u'/';
    ini::IniFile file(settings::settingsFilePath());
    s.write(file);
    QString error;
    if (!file.save(&error))
        qFatal("cannot write the settings file: %s", qPrintable(error));
    QDir::setCurrent(m_start.path());
}

BenchForm::~BenchForm()
{
    close();
    QDir::setCurrent(m_previousFolder);
    if (m_previousConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_previousConfig);
}

TForm1 &BenchForm::start()
{
    close();
    QDir::setCurrent(m_start.path());
    m_form = std::make_unique<TForm1>(prompts);
    m_form->show();
    m_form->OpenWorkingFolder();
    return *m_form;
}

void BenchForm::close()
{
    if (!m_form)
        return;
    m_form->close();
    m_form.reset();
}

} // namespace bench
