#include "benchform.h"

#include "LoadVal/inifile.h"
#include "note/tform1.h"

#include <QDialog>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace bench {

void BenchPrompts::clear()
{
    m_yes.clear();
    m_dialogs.clear();
    m_messages.clear();
    m_problems.clear();
}

bool BenchPrompts::takeYes(const QString &question)
{
    if (m_yes.empty()) {
        m_problems << u"unscripted question: "_s + question;
        return false;
    }
    const bool yes = m_yes.front();
    m_yes.pop_front();
    return yes;
}

std::optional<QString> BenchPrompts::inputBox(const QString &caption, const QString &prompt, const QString &, bool)
{
    m_problems << u"unscripted input box: "_s + caption + u": "_s + prompt;
    return std::nullopt;
}

void BenchPrompts::information(const QString &text, const QString &)
{
    m_messages << text;
}

void BenchPrompts::error(const QString &text)
{
    m_problems << u"error box: "_s + text;
}

bool BenchPrompts::askYesCancel(const QString &text, const QString &)
{
    return takeYes(text);
}

bool BenchPrompts::askYesNo(const QString &text, const QString &)
{
    return takeYes(text);
}

std::optional<QString> BenchPrompts::openFileName(const QString &caption, const QString &, const QString &,
                                                  const QString &)
{
    m_problems << u"unscripted file dialog: "_s + caption;
    return std::nullopt;
}

std::optional<QString> BenchPrompts::saveFileName(const QString &caption, const QString &, const QString &,
                                                  const QString &)
{
    m_problems << u"unscripted file dialog: "_s + caption;
    return std::nullopt;
}

std::optional<QString> BenchPrompts::chooseFolder(const QString &caption, const QString &)
{
    m_problems << u"unscripted folder dialog: "_s + caption;
    return std::nullopt;
}

std::optional<QColor> BenchPrompts::chooseColor(const QColor &)
{
    m_problems << u"unscripted colour dialog"_s;
    return std::nullopt;
}

std::optional<QFont> BenchPrompts::chooseFont(const QFont &)
{
    m_problems << u"unscripted font dialog"_s;
    return std::nullopt;
}

bool BenchPrompts::printDialog(QPrinter &)
{
    m_problems << u"unscripted print dialog"_s;
    return false;
}

int BenchPrompts::execDialog(QDialog &dialog)
{
    if (m_dialogs.empty()) {
        m_problems << u"unscripted dialog: "_s + dialog.windowTitle();
        return QDialog::Rejected;
    }
    const std::function<int(QDialog &)> script = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    return script(dialog);
}

bool BenchPrompts::openWithDesktop(const QUrl &target)
{
    m_problems << u"unexpected desktop target: "_s + target.toString();
    return false;
}

bool BenchPrompts::startProgram(const QString &program, const QStringList &)
{
    m_problems << u"unexpected program start: "_s + program;
    return false;
}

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
