// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/foregroundwindows.h"
#include "core/prompts.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <variant>

// The desktop's windows as a test scripts them: which one is in front, which are minimised, and
// the ones the program brought to the front.
class ScriptedForegroundWindows final : public ForegroundWindows
{
public:
    bool tracking = true;
    quintptr active = 0;
    QSet<quintptr> minimized;
    QList<quintptr> activated;

    bool available() const override { return tracking; }
    quintptr activeWindow() override { return active; }
    bool isMinimized(quintptr window) override { return minimized.contains(window); }
    void activate(quintptr window) override { activated.append(window); }
};

// Answers the program's questions from a script and records everything it was asked or told.
// A question with no scripted answer of its kind is recorded as a failure and answered with
// Cancel, so a test never hangs on a dialog.
class ScriptedPrompts final : public Prompts
{
public:
    struct Asked
    {
        QString kind; // "input", "information", "error", "yesCancel", "yesNo", "choice", "open", "save",
                      // "print", "pageSetup", "preview", ...
        QString caption;
        QString text;
        QString value;      // the pre-filled entry of an input box, the folder of a file dialog
        int preferred = -1; // the choice Enter picks in a question with choices
    };

    // Script: answers are taken in order, each by the next question of its kind.
    void answerText(const QString &text) { m_answers.push_back(TextAnswer{text}); }
    void cancelText() { m_answers.push_back(TextAnswer{std::nullopt}); }
    void answerYes() { m_answers.push_back(BoolAnswer{true}); }
    void answerNo() { m_answers.push_back(BoolAnswer{false}); }
    // The index of the choice taken at the next choice question; -1 for Cancel.
    void answerChoice(int index) { m_answers.push_back(ChoiceAnswer{index}); }
    void answerFile(const QString &path) { m_answers.push_back(FileAnswer{path}); }
    void cancelFile() { m_answers.push_back(FileAnswer{std::nullopt}); }
    void answerColor(const QColor &c) { m_answers.push_back(ColorAnswer{c}); }
    void answerFont(const QFont &f) { m_answers.push_back(FontAnswer{f}); }
    void cancelFont() { m_answers.push_back(FontAnswer{std::nullopt}); }
    void answerDialog(std::function<int(QDialog &)> script) { m_answers.push_back(DialogAnswer{std::move(script)}); }
    // The print dialog, the page set-up and the preview: the script sets the printer up as the user
    // would and returns true for OK. A preview answered true paints its pages on the printer.
    void answerPrinter(std::function<bool(QPrinter &)> script)
    {
        m_answers.push_back(PrinterAnswer{std::move(script)});
    }
    void cancelPrinter()
    {
        answerPrinter([](QPrinter &) { return false; });
    }
    // Directs the printer to a PDF file, as "Print to File (PDF)" does, and answers OK.
    void answerPrintToPdf(const QString &path);

    const QList<Asked> &asked() const { return m_asked; }
    QList<Asked> askedOfKind(const QString &kind) const;
    const QList<QUrl> &openedTargets() const { return m_opened; }
    const QList<QStringList> &startedPrograms() const { return m_started; }
    const QStringList &failures() const { return m_failures; }
    bool scriptUsedUp() const { return m_answers.empty(); }
    void clear();

    void setTexts(const lang::LanguageTexts &texts) override { m_texts = &texts; }
    // The texts the window gave for the buttons.
    const lang::LanguageTexts *texts() const { return m_texts; }

    std::optional<QString> inputBox(const QString &caption, const QString &prompt, const QString &value,
                                    bool masked) override;
    void information(const QString &text, const QString &caption) override;
    bool askYesCancel(const QString &text, const QString &caption) override;
    bool askYesNo(const QString &text, const QString &caption) override;
    int askChoice(const QString &text, const QStringList &choices, const QString &caption, int preferred = -1) override;
    std::optional<QString> openFileName(const QString &caption, const QString &folder, const QString &fileName,
                                        const QString &filter) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &folder, const QString &fileName,
                                        const QString &filter) override;
    std::optional<QString> chooseFolder(const QString &caption, const QString &folder) override;
    std::optional<QColor> chooseColor(const QColor &initial) override;
    std::optional<QFont> chooseFont(const QFont &initial) override;
    bool printDialog(QPrinter &printer) override;
    bool pageSetupDialog(QPrinter &printer) override;
    void printPreview(QPrinter &printer, const std::function<void(QPrinter *)> &paint) override;
    int execDialog(QDialog &dialog) override;
    bool openWithDesktop(const QUrl &target) override;
    bool startProgram(const QString &program, const QStringList &arguments) override;
    ForegroundWindows &foregroundWindows() override { return windows; }
    bool systemTrayAvailable() const override { return trayAvailable; }

    ScriptedForegroundWindows windows;
    // The offscreen desktop has no notification area; a test that wants one says so.
    bool trayAvailable = false;

protected:
    void showError(const QString &text) override;

private:
    struct TextAnswer
    {
        std::optional<QString> text;
    };
    struct BoolAnswer
    {
        bool yes;
    };
    struct ChoiceAnswer
    {
        int index;
    };
    struct FileAnswer
    {
        std::optional<QString> path;
    };
    struct ColorAnswer
    {
        std::optional<QColor> color;
    };
    struct FontAnswer
    {
        std::optional<QFont> font;
    };
    struct DialogAnswer
    {
        std::function<int(QDialog &)> script;
    };
    struct PrinterAnswer
    {
        std::function<bool(QPrinter &)> script;
    };
    using Answer = std::variant<TextAnswer, BoolAnswer, ChoiceAnswer, FileAnswer, ColorAnswer, FontAnswer, DialogAnswer,
                                PrinterAnswer>;

    template<typename T> std::optional<T> take(const QString &question);
    // A printer question takes a printer script, or a yes or no for the print dialog.
    bool takePrinter(const QString &question, QPrinter &printer, bool yesOrNo);

    const lang::LanguageTexts *m_texts = nullptr;
    std::deque<Answer> m_answers;
    QList<Asked> m_asked;
    QList<QUrl> m_opened;
    QList<QStringList> m_started;
    QStringList m_failures;
};
