// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

class NoteEditor;
class NotebookSession;
class Prompts;
class TableCommands;
class QUrl;

// Call Phone: the selected number (in table view the focused cell's text) is kept as speed-dial
// entry 8 in dialer.ini beside the settings and handed to the desktop as a tel: address, which
// the desktop's dialer or phone link takes.
class PhoneDial : public QObject
{
    Q_OBJECT
public:
    PhoneDial(const NotebookSession &session, const NoteEditor &editor, const TableCommands &table, Prompts &prompts);

    void callPhone();

    // What a selection is as a number to dial.
    enum class Number { Usable, Empty, TooLong, NotANumber };
    // A number that can be dialled: one line of digits and the signs phone numbers are written
    // with (a leading +, - ( ) . / # * and blanks), at least one digit, at most MaxLength
    // characters; a number that starts with + has no * or #.
    static Number checkNumber(const QString &text);
    static constexpr int MaxLength = 64;
    // The tel: address of a usable number: blanks and slashes dropped, the separators - . ( )
    // kept, # written as %23, as a tel: URI has them.
    static QUrl telUrl(const QString &number);
    // dialer.ini in the configuration folder.
    static QString dialerFile();

private:
    const NotebookSession &m_session;
    const NoteEditor &m_editor;
    const TableCommands &m_table;
    Prompts &m_prompts;
};
