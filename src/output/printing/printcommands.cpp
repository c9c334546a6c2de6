// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/printing/printcommands.h"

#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "note/notestate.h"
#include "output/printing/printlines.h"
#include "output/printing/printpages.h"
#include "output/printing/selecttabsdialog.h"
#include "settings/languagetexts.h"

#include <QPrinter>

using namespace Qt::StringLiterals;

PrintCommands::PrintCommands(const NotebookSession &session, NoteLifecycle &note, Prompts &prompts,
                             QWidget *dialogParent)
    : m_session(session)
    , m_note(note)
    , m_prompts(prompts)
    , m_dialogParent(dialogParent)
{}

PrintCommands::~PrintCommands() = default;

void PrintCommands::printCurrentTab()
{
    printShownNote(Output::Printer);
}

void PrintCommands::printChosenTabs()
{
    printTabs(Output::Printer);
}

void PrintCommands::setUpPrinter()
{
    m_prompts.pageSetupDialog(printer());
}

void PrintCommands::previewCurrentTab()
{
    printShownNote(Output::Preview);
}

void PrintCommands::previewChosenTabs()
{
    printTabs(Output::Preview);
}

QPrinter &PrintCommands::printer()
{
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // A printer's own margins are often a few millimetres; text that close to the edge is
        // cut by many printers. The page set-up changes them.
        m_printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    }
    return *m_printer;
}

void PrintCommands::printShownNote(Output output)
{
    const lang::LanguageTexts &texts = m_session.texts;
    const std::optional<QString> header =
        m_prompts.inputBox(texts.text(lang::Dialog::PrintTab), texts.text(lang::Dialog::TabLabel),
                           printing::defaultHeader(m_session.currentTabName(), QDateTime::currentDateTime()));
    if (!header)
        return;
    // The text as it would be saved, read without touching the editor or the modified flag.
    run(output, *header, QStringList{*header} + m_note.shownText().split(u'\n'), true);
}

void PrintCommands::printTabs(Output output)
{
    const int category = m_session.position().currentCategory;
    const QStringList names = m_session.tabList.entries;
    TSelectTabsForPrint dialog(m_session.texts, m_prompts, m_dialogParent);
    dialog.fill(printing::defaultHeader(m_session.currentCategoryEntry(), QDateTime::currentDateTime()), names);
    if (m_prompts.execDialog(dialog) != QDialog::Accepted)
        return;

    // Every chosen note is read before anything is printed, so a note that cannot be read
    // stops the print instead of leaving a hole in it.
    QList<printing::TabToPrint> tabs;
    for (const int tab : dialog.chosenTabs()) {
        printing::TabToPrint read;
        QString error;
        if (!printing::readTabToPrint(m_session.folders.working, category, tab, names.value(tab), m_session.texts,
                                      &read, &error)) {
            m_prompts.error(m_session.texts.text(lang::Message::NothingPrinted).arg(error));
            return;
        }
        tabs << std::move(read);
    }
    const QString header = dialog.header();
    const QString title = header.isEmpty() ? m_session.texts.text(lang::Dialog::PrTabs) : header;
    run(output, title, printing::printTabsLines(header, tabs), false);
}

void PrintCommands::run(Output output, const QString &title, const QStringList &lines, bool editorFont)
{
    const std::optional<QFont> font = editorFont ? std::optional<QFont>(m_editorFont) : std::nullopt;
    QPrinter &target = printer();
    target.setDocName(title);
    const auto print = [this, &lines, &font](QPrinter &device) {
        QString error;
        if (!printing::printLines(device, lines, font, m_session.texts, &error))
            m_prompts.error(error);
    };
    if (output == Output::Preview) {
        m_prompts.printPreview(target, [&print](QPrinter *device) { print(*device); });
        return;
    }
    if (!m_prompts.printDialog(target))
        return;
    print(target);
}
