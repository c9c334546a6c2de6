// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>

#include "note/statefolders.h"

class Navigation;
class NoteLifecycle;
class NotebookSession;
class Prompts;

// The recovery copies of edited notes: while the shown note is modified, its text is copied a
// second after typing pauses into a private folder of this user, so that a crash loses no more
// than that second. The copy goes when the note is saved or its changes are dropped on purpose;
// at the next start a copy whose text differs from its note is offered back.
namespace recovery {

// A second after the last edit.
inline constexpr int CopyDelayMs = 1000;

// The copy of the note of tab `tab` in `category`: "2-5.recovery", as the note is "2-5.txt".
QString copyFileName(int category, int tab);

// A recovery copy: a header naming the note, then the text.
struct Copy
{
    QString noteFile; // the note's file name in the notebook, "2-5.txt"
    int category = 0;
    int tab = 0;
    QString tabName;
    QDateTime time; // when the copy was made, in UTC
    // What the note's file held when the edits began (notes::FileStamp::hash, empty when there
    // was no file); absent in a copy of an older version, which did not keep it.
    std::optional<QByteArray> base;
    QString text; // the editor's form: line breaks as "\n"
};
QByteArray serialize(const Copy &copy);
// Nothing for a file that is not a recovery copy.
std::optional<Copy> parse(const QByteArray &bytes);

// A line difference from `before` to `after`: every line once, prefixed by "  " when both hold
// it, "- " when only `before` does and "+ " when only `after` does.
QStringList lineDifference(const QStringList &before, const QStringList &after);

} // namespace recovery

class Recovery : public QObject
{
    Q_OBJECT
public:
    Recovery(NotebookSession &session, NoteLifecycle &lifecycle, Navigation &navigation, Prompts &prompts,
             QObject *parent = nullptr);

    // At start, after the notebook is shown: each copy of this notebook whose text differs from
    // its note is offered in turn, to show the difference, restore or discard. Cancel keeps the
    // copy for the next start; only a copy that holds the note's own text is removed unasked.
    void offerRecoveries();
    // The changes of the shown note were dropped on purpose: its copy goes.
    void discardShownNote();
    // Writes the copy of the shown note now, as the timer does a second after the last edit. A
    // locked note is never copied: its plain text must not reach the disk.
    void writeShownNote();
    // The copy of the shown note, whether it is there or not.
    QString shownNoteCopy() const;
    bool copyPending() const { return m_timer.isActive(); }

private:
    void noteEdited();
    void modifiedChanged(bool modified);
    void removeCopy();
    // One copy: true when it was dealt with (restored, discarded, stale); false on Cancel.
    bool offer(const QString &file, const recovery::Copy &copy);
    void showDifference(const recovery::Copy &copy);
    void restore(const recovery::Copy &copy);

    NotebookSession &m_session;
    NoteLifecycle &m_lifecycle;
    Navigation &m_navigation;
    Prompts &m_prompts;
    QTimer m_timer;
    // The copy this run last wrote for the shown note: a note that moved to another tab leaves
    // no copy behind under its old number.
    QString m_written;
    bool m_loading = false;
    bool m_modified = false; // as the last modifiedChanged() said
    bool m_errorShown = false;
};
