// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scriptedprompts.h"

#include <QDialog>
#include <QPrinter>

using namespace Qt::StringLiterals;

// Plays back a queue of scripted answers in place of real dialogs and logs every question put to
// it. Each question first appends a record of what it was asked and then calls take, which removes
// the front answer if its type fits the question. A missing or unfitting answer leaves a failure
// message and an empty result, which the callers turn into Cancel, false, -1 or Rejected. Errors,
// information boxes, opened targets and started programs need no answer and are just recorded.
// Because there is one queue for all kinds, answers have to be queued in the order in which the
// questions will come.
template<typename T> std::optional<T> ScriptedPrompts::take(const QString &question)
{
    // An answer of another kind stays at the front, so a single out-of-order question does not
    // consume it. It also blocks what is queued behind it until a question of its kind arrives.
    if (m_answers.empty() || !std::holds_alternative<T>(m_answers.front())) {
        m_failures << u"no scripted answer for: "_s + question;
        return std::nullopt;
    }
    // The value is moved out before pop_front destroys the element it came from.
    T answer = std::get<T>(std::move(m_answers.front()));
    m_answers.pop_front();
    return answer;
}

QList<ScriptedPrompts::Asked> ScriptedPrompts::askedOfKind(const QString &kind) const
{
    // Keeps the order in which the questions were asked; a kind that never came up gives an empty
    // list.
    QList<Asked> result;
    for (const Asked &a : m_asked)
        if (a.kind == kind)
            result << a;
    return result;
}

void ScriptedPrompts::clear()
{
    // Empties the script and the records together; the texts pointer, the window script and the
    // tray flag keep their values.
    m_answers.clear();
    m_asked.clear();
    m_opened.clear();
    m_started.clear();
    m_failures.clear();
}

std::optional<QString> ScriptedPrompts::inputBox(const QString &caption, const QString &prompt, const QString &value,
                                                 bool masked)
{
    m_asked << Asked{masked ? u"maskedInput"_s : u"input"_s, caption, prompt, value};
    const auto answer = take<TextAnswer>(caption + u": "_s + prompt);
    // A scripted cancel and a missing answer both return nullopt; the missing one can be told
    // apart by its entry in the failures.
    return answer ? answer->text : std::nullopt;
}

void ScriptedPrompts::information(const QString &text, const QString &caption)
{
    m_asked << Asked{u"information"_s, caption, text, {}};
}

void ScriptedPrompts::showError(const QString &text)
{
    m_asked << Asked{u"error"_s, {}, text, {}};
}

bool ScriptedPrompts::askYesCancel(const QString &text, const QString &caption)
{
    m_asked << Asked{u"yesCancel"_s, caption, text, {}};
    const auto answer = take<BoolAnswer>(text);
    // False stands for a scripted no as well as for a missing answer.
    return answer && answer->yes;
}

bool ScriptedPrompts::askYesNo(const QString &text, const QString &caption)
{
    m_asked << Asked{u"yesNo"_s, caption, text, {}};
    const auto answer = take<BoolAnswer>(text);
    return answer && answer->yes;
}

int ScriptedPrompts::askChoice(const QString &text, const QStringList &choices, const QString &caption, int preferred)
{
    // The choices offered are kept in `value`, one a line.
    m_asked << Asked{u"choice"_s, caption, text, choices.join(u'\n'), preferred};
    const auto answer = take<ChoiceAnswer>(text);
    // With three choices, -1 to 2 are accepted and 3 is a failure. The answer has left the queue
    // by then, so the next question gets the one after it.
    if (answer && (answer->index < -1 || answer->index >= choices.size())) {
        m_failures << u"scripted choice out of range for: "_s + text;
        return -1;
    }
    return answer ? answer->index : -1;
}

std::optional<QString> ScriptedPrompts::openFileName(const QString &caption, const QString &folder,
                                                     const QString &fileName, const QString &)
{
    // The suggested file name goes to `text` and the folder to `value`; the filter is not
    // recorded.
    m_asked << Asked{u"open"_s, caption, fileName, folder};
    const auto answer = take<FileAnswer>(caption);
    return answer ? answer->path : std::nullopt;
}

std::optional<QString> ScriptedPrompts::saveFileName(const QString &caption, const QString &folder,
                                                     const QString &fileName, const QString &)
{
    m_asked << Asked{u"save"_s, caption, fileName, folder};
    const auto answer = take<FileAnswer>(caption);
    return answer ? answer->path : std::nullopt;
}

std::optional<QString> ScriptedPrompts::chooseFolder(const QString &caption, const QString &folder)
{
    m_asked << Asked{u"folder"_s, caption, {}, folder};
    const auto answer = take<FileAnswer>(caption);
    return answer ? answer->path : std::nullopt;
}

std::optional<QColor> ScriptedPrompts::chooseColor(const QColor &initial)
{
    // The colour is recorded by its name, so pure red appears as "#ff0000".
    m_asked << Asked{u"color"_s, {}, initial.name(), {}};
    const auto answer = take<ColorAnswer>(u"colour"_s);
    return answer ? answer->color : std::nullopt;
}

std::optional<QFont> ScriptedPrompts::chooseFont(const QFont &initial)
{
    m_asked << Asked{u"font"_s, {}, initial.family(), {}};
    const auto answer = take<FontAnswer>(u"font"_s);
    return answer ? answer->font : std::nullopt;
}

void ScriptedPrompts::answerPrintToPdf(const QString &path)
{
    // The path is captured by value because the script runs later, when a printer question takes
    // it.
    answerPrinter([path](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    });
}

bool ScriptedPrompts::takePrinter(const QString &question, QPrinter &printer, bool yesOrNo)
{
    // A yes or no leaves the printer's settings untouched. The front answer's type has just been
    // checked, so take cannot come back empty here and its result is used directly.
    if (yesOrNo && !m_answers.empty() && std::holds_alternative<BoolAnswer>(m_answers.front()))
        return take<BoolAnswer>(question)->yes;
    const auto answer = take<PrinterAnswer>(question);
    // The script runs while the question is being answered, and what it sets on the printer stays
    // in force for the caller.
    return answer && answer->script(printer);
}

bool ScriptedPrompts::printDialog(QPrinter &printer)
{
    m_asked << Asked{u"print"_s, {}, printer.docName(), {}};
    return takePrinter(u"print dialog"_s, printer, true);
}

bool ScriptedPrompts::pageSetupDialog(QPrinter &printer)
{
    m_asked << Asked{u"pageSetup"_s, {}, printer.docName(), {}};
    return takePrinter(u"page set-up"_s, printer, false);
}

void ScriptedPrompts::printPreview(QPrinter &printer, const std::function<void(QPrinter *)> &paint)
{
    m_asked << Asked{u"preview"_s, {}, printer.docName(), {}};
    // Painting follows the script, so the pages go to the output the script chose, such as a PDF
    // file.
    if (takePrinter(u"print preview"_s, printer, false))
        paint(&printer);
}

int ScriptedPrompts::execDialog(QDialog &dialog)
{
    m_asked << Asked{u"dialog"_s, dialog.windowTitle(), dialog.objectName(), {}};
    const auto answer = take<DialogAnswer>(u"dialog "_s + dialog.windowTitle());
    // The dialog is not executed here: the script works on the object directly and its return
    // value becomes the dialog's result.
    return answer ? answer->script(dialog) : int(QDialog::Rejected);
}

bool ScriptedPrompts::openWithDesktop(const QUrl &target)
{
    m_opened << target;
    return true;
}

bool ScriptedPrompts::startProgram(const QString &program, const QStringList &arguments)
{
    // The program comes first in the recorded list: "prog" with arguments "a" and "b" is kept as
    // "prog", "a", "b".
    m_started << (QStringList{program} + arguments);
    return true;
}
