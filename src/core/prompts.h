// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

class ForegroundWindows;
class QDialog;
class QPrinter;

namespace lang {
class LanguageTexts;
}

// Everything a modal dialog or the desktop would do for the program. The window is given one at
// construction; the real one asks the user, the tests' one answers from a script.
class Prompts
{
public:
    virtual ~Prompts() = default;

    // The texts of the prompts' own buttons (OK, Cancel, Yes, No): the language in use, which the
    // window gives and keeps alive.
    virtual void setTexts(const lang::LanguageTexts &texts) = 0;

    // An input box: nothing on Cancel. `masked` hides what is typed.
    virtual std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &value,
                                            bool masked = false) = 0;
    // An information box with an OK button.
    virtual void information(const QString &text, const QString &caption = {}) = 0;
    // The application's general error box: a command stopped because a file could not be read
    // or written. While an ErrorsTaken lives the box is not shown: its text goes to the taker.
    void error(const QString &text)
    {
        if (m_errorTaker)
            m_errorTaker(text);
        else
            showError(text);
    }
    // For a step asked for from outside the window (a sync from the command line): the errors it
    // meets are told to the one who asked, not in a box that nobody at the window waits for.
    class [[nodiscard]] ErrorsTaken
    {
    public:
        ErrorsTaken(Prompts &prompts, std::function<void(const QString &)> take)
            : m_prompts(prompts)
            , m_before(std::exchange(prompts.m_errorTaker, std::move(take)))
        {}
        ~ErrorsTaken() { m_prompts.m_errorTaker = std::move(m_before); }
        ErrorsTaken(const ErrorsTaken &) = delete;
        ErrorsTaken &operator=(const ErrorsTaken &) = delete;

    private:
        Prompts &m_prompts;
        std::function<void(const QString &)> m_before;
    };
    virtual bool askYesCancel(const QString &text, const QString &caption = {}) = 0;
    virtual bool askYesNo(const QString &text, const QString &caption = {}) = 0;
    // A question with the program's own answers, one button each, and Cancel: the index of the
    // choice, or -1 for Cancel. Enter picks choice `preferred`, or Cancel when it is -1.
    virtual int askChoice(const QString &text, const QStringList &choices, const QString &caption,
                          int preferred = -1) = 0;

    virtual std::optional<QString> openFileName(const QString &caption, const QString &folder, const QString &fileName,
                                                const QString &filter) = 0;
    virtual std::optional<QString> saveFileName(const QString &caption, const QString &folder, const QString &fileName,
                                                const QString &filter) = 0;
    virtual std::optional<QString> chooseFolder(const QString &caption, const QString &folder) = 0;
    virtual std::optional<QColor> chooseColor(const QColor &initial) = 0;
    virtual std::optional<QFont> chooseFont(const QFont &initial) = 0;
    // The print dialog: choose the printer, a file to print to, the copies. False on Cancel.
    virtual bool printDialog(QPrinter &printer) = 0;
    // The page set-up of the printer: paper, orientation, margins. False on Cancel.
    virtual bool pageSetupDialog(QPrinter &printer) = 0;
    // A preview of a print; `paint` draws it on the printer it is handed, each time the preview
    // or a print from it needs the pages.
    virtual void printPreview(QPrinter &printer, const std::function<void(QPrinter *)> &paint) = 0;

    // Runs one of the program's own modal dialogs and returns its result code.
    virtual int execDialog(QDialog &dialog) = 0;

    // Hands a target (a web page, a mail, a local file) to the desktop's default program.
    virtual bool openWithDesktop(const QUrl &target) = 0;
    virtual bool startProgram(const QString &program, const QStringList &arguments) = 0;

    // The other programs' windows in front, which the ClipBook follows.
    virtual ForegroundWindows &foregroundWindows() = 0;
    // Whether the desktop has a notification area for the program's tray icon.
    virtual bool systemTrayAvailable() const = 0;

protected:
    virtual void showError(const QString &text) = 0;

private:
    std::function<void(const QString &)> m_errorTaker;
};
