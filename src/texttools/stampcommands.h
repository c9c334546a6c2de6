// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>

class ImageNotes;
class Navigation;
class NoteEditor;
class NoteLifecycle;
class NotebookSession;
class Prompts;
class TabEditing;
class TableCommands;

// The date and time stamps, into the note's selection or the focused cell, and the commands that
// add a monthly calendar as a new table note.
class StampCommands : public QObject
{
    Q_OBJECT
public:
    enum class Layout { ByDays, ByWeeks };

    StampCommands(NotebookSession &session, NoteEditor &editor, NoteLifecycle &note, TableCommands &table,
                  ImageNotes &images, Navigation &navigation, TabEditing &tabEditing, Prompts &prompts);

    // The moment the stamps and calendars take; the system clock unless a test sets another.
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void stampDate();
    void stampCompactDate();
    void stampTime();
    void stampTimeAndDate();
    void MakeMonthCalendar(Layout layout);

private:
    void stamp(const QString &text);

    NotebookSession &m_session;
    NoteEditor &m_editor;
    NoteLifecycle &m_note;
    TableCommands &m_table;
    ImageNotes &m_images;
    Navigation &m_navigation;
    TabEditing &m_tabEditing;
    Prompts &m_prompts;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };
};
