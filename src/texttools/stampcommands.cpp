// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "texttools/stampcommands.h"

#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "note/notestate.h"
#include "note/tabediting.h"
#include "special/pictures/imagenotes.h"
#include "table/tablecommands.h"
#include "texttools/stamps.h"
#include "widgets/noteeditor.h"

using namespace Qt::StringLiterals;

// Writes date and time stamps at the caret or into the focused cell, and builds monthly calendars
// in a new tab. The stamp commands format the moment m_clock gives and pass through stamp(), which
// picks the destination by view. The calendar command first collects its answers, then adds the
// tab, fills it as text and turns it into a table.
StampCommands::StampCommands(NotebookSession &session, NoteEditor &editor, NoteLifecycle &note, TableCommands &table,
                             ImageNotes &images, Navigation &navigation, TabEditing &tabEditing, Prompts &prompts)
    : m_session(session)
    , m_editor(editor)
    , m_note(note)
    , m_table(table)
    , m_images(images)
    , m_navigation(navigation)
    , m_tabEditing(tabEditing)
    , m_prompts(prompts)
{}

void StampCommands::stamp(const QString &text)
{
    // Over a picture the text would go where nobody sees it.
    if (m_images.pictureVisible())
        return;
    if (m_session.note.view() == ViewMode::Table) {
        m_table.setFocusedCellText(text);
        return;
    }
    // textCursor() is a copy. The insertion replaces its selection, and setting it back leaves the
    // caret behind the stamp.
    QTextCursor cursor = m_editor.textCursor();
    cursor.insertText(text);
    m_editor.setTextCursor(cursor);
    m_note.markModified();
}

void StampCommands::stampDate()
{
    stamp(stamps::dateStamp(m_clock(), QLocale()));
}

void StampCommands::stampCompactDate()
{
    stamp(stamps::compactDateStamp(m_clock(), QLocale()));
}

void StampCommands::stampTime()
{
    stamp(stamps::timeStamp(m_clock()));
}

void StampCommands::stampTimeAndDate()
{
    // The clock is read once, so the time and the date cannot fall on two sides of midnight.
    stamp(stamps::timeAndDateStamp(m_clock(), QLocale()));
}

void StampCommands::MakeMonthCalendar(Layout layout)
{
    if (!m_navigation.leave())
        return;
    const lang::LanguageTexts &texts = m_session.texts;
    std::optional<QDate> first;
    for (;;) {
        const std::optional<QString> answer =
            m_prompts.inputBox(texts.text(lang::Dialog::Calendar), texts.text(lang::Dialog::CalMes),
                               stamps::defaultCalendarAnswer(m_clock().date()));
        if (!answer)
            return;
        // "3" is asked again, while "13/2001" passes here, fails in calendarMonth and ends the
        // command with a message. Cancelling ends it without one.
        if (!answer->contains(u'/'))
            continue; // asked again, with the default renewed
        QString error;
        first = stamps::calendarMonth(*answer, texts, &error);
        if (!first) {
            m_prompts.error(error);
            return;
        }
        break;
    }
    const QLocale locale;
    const std::optional<QString> name = m_tabEditing.askTabName(stamps::defaultCalendarTabName(*first, locale));
    if (!name || !m_tabEditing.appendTab(*name))
        return;
    // The lines go into the new tab's empty note as text, then the table is read from them. A name
    // the user ended in "#" already shows a table, and gets no second "#".
    const bool namedAsTable = m_session.note.view() == ViewMode::Table;
    // The view has to be noted before this switch, which would otherwise hide that the tab's name
    // had already made it a table.
    m_note.setViewMode(ViewMode::Text);
    const QStringList lines =
        layout == Layout::ByDays ? stamps::calendarByDays(*first, locale) : stamps::calendarByWeeks(*first, locale);
    m_note.replaceText(lines.join(u'\n'));
    if (namedAsTable)
        m_note.setViewMode(ViewMode::Table);
    else
        m_table.ToggleTableView(true);
}
