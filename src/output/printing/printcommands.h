// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QObject>
#include <QStringList>

#include <memory>

class NoteLifecycle;
class NotebookSession;
class Prompts;
class QPrinter;
class QWidget;

// The print commands: the shown note under a header, chosen tabs of the category as stored, the
// page set-up, and a preview of either print. One printer serves them all, so a choice made in
// the page set-up or a print dialog holds for the prints after it.
class PrintCommands : public QObject
{
    Q_OBJECT
public:
    PrintCommands(const NotebookSession &session, NoteLifecycle &note, Prompts &prompts, QWidget *dialogParent);
    ~PrintCommands() override;

    // The font the shown note is printed in: the editor's.
    void setFont(const QFont &editorFont) { m_editorFont = editorFont; }

    void printCurrentTab();
    void printChosenTabs();
    void setUpPrinter();
    // The same prints, shown in a preview window from which they can be printed.
    void previewCurrentTab();
    void previewChosenTabs();

private:
    enum class Output { Printer, Preview };
    void printShownNote(Output output);
    void printTabs(Output output);
    // Prints the lines through the print dialog, or shows them in the preview.
    void run(Output output, const QString &title, const QStringList &lines, bool editorFont);
    QPrinter &printer();

    const NotebookSession &m_session;
    NoteLifecycle &m_note;
    Prompts &m_prompts;
    QWidget *m_dialogParent = nullptr;
    QFont m_editorFont;
    // Made on first use: looking up the system's printers can take a moment.
    std::unique_ptr<QPrinter> m_printer;
};
