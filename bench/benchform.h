#pragma once

#include "LoadVal/settings.h"
#include "note/prompts.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>

class TForm1;

namespace bench {

// Answers the window's questions from a short script and keeps what it was told. A question
// nobody scripted is answered with Cancel and kept as a problem, so a measurement never waits
// for a dialog and never counts one that should not have come.
class BenchPrompts final : public Prompts
{
public:
    void answerYes() { m_yes.push_back(true); }
    void answerDialog(std::function<int(QDialog &)> script) { m_dialogs.push_back(std::move(script)); }

    const QStringList &messages() const { return m_messages; }
    // Error boxes and unscripted questions.
    const QStringList &problems() const { return m_problems; }
    void clear();

    std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &value,
                                    bool masked) override;
    void information(const QString &text, const QString &caption) override;
    void error(const QString &text) override;
    bool askYesCancel(const QString &text, const QString &caption) override;
    bool askYesNo(const QString &text, const QString &caption) override;
    std::optional<QString> openFileName(const QString &caption, const QString &folder, const QString &fileName,
                                        const QString &filter) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &folder, const QString &fileName,
                                        const QString &filter) override;
    std::optional<QString> chooseFolder(const QString &caption, const QString &folder) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    bool printDialog(QPrinter &printer) override;
    int execDialog(QDialog &dialog) override;
    bool openWithDesktop(const QUrl &target) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;

private:
    bool takeYes(const QString &question);

    std::deque<bool> m_yes;
    std::deque<std::function<int(QDialog &)>> m_dialogs;
    QStringList m_messages;
    QStringList m_problems;
};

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

    BenchPrompts prompts;

private:
    QString m_previousFolder;
    QByteArray m_previousConfig;
    QTemporaryDir m_start;
    QTemporaryDir m_config;
    std::unique_ptr<TForm1> m_form;
};

} // namespace bench
