// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/textcodec.h"

#include <QPlainTextEdit>

// Leaves the files dragged over `edit` to the window, which opens them as it does those dropped on
// the note; text is still dropped into `edit`. For the other text boxes of the window.
void leaveFileDropsToWindow(QPlainTextEdit &edit);

// The note editor. It holds the note's text with single "\n" line breaks; positions that count a
// line break as two characters (as stored files do) are converted here and nowhere else.
class NoteEditor : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit NoteEditor(QWidget *parent = nullptr);

    // The whole text exactly as typed: unlike toPlainText() it keeps non-breaking spaces.
    QString noteText() const;
    // The bytes of the note file for the text, in one pass over the editor's own text.
    QByteArray fileBytes(store::TextEncoding preferred, store::TextEncoding *used,
                         store::LineEnds ends = store::LineEnds::CrLf) const;
    // Replaces the text; the undo history starts afresh.
    void setNoteText(const QString &text);
    // The text's lines, an empty last one not counted: those of noteText() split at its breaks.
    QStringList noteLines() const;
    // The lines the editor holds for `text` once given it: it breaks lines at CR LF, CR and LF,
    // and also at paragraph separators and the two frame marks of its document.
    static QStringList linesOf(QStringView text);

    // A new, empty document that looks like the one held (font, text options, margin), without a
    // parent, for adoptDocument().
    QTextDocument *emptyDocumentLike() const;
    // Shows `document`, built elsewhere and given without a parent; the editor keeps it. The
    // document held before is given back without a parent for the caller to free, or null when
    // the editor has freed it.
    QTextDocument *adoptDocument(QTextDocument *document);

    // Selects `length` characters from `start`, the caret at the end.
    void selectCharacters(qsizetype start, qsizetype length);
    // The cursor position counting every line break as two characters.
    qsizetype crlfCursorPosition() const;
    // Puts the cursor at a position that counts line breaks as two; beyond the end means the end.
    void setCrlfCursorPosition(qsizetype position);
    // Start of the line that holds the cursor, counted the same way, with the line's number from 0.
    // With word wrap on, each wrapped piece is a line.
    void cursorLine(int *line, qsizetype *lineStart) const;
    // Lines as shown (an empty last line not counted) and characters counting two per line end.
    void textSize(int *lines, qsizetype *characters) const;

    // Where the reader is: the caret and the scroll position, to come back to once the note is
    // shown again from its file (a caret past the new end goes to the end).
    struct Place
    {
        int caret = 0;
        int scroll = 0;
    };
    Place place() const;
    void returnTo(const Place &place);

    bool insertMode() const { return !overwriteMode(); }
    // The number of the first line in view.
    int topLineNumber() const;

signals:
    void keyReleased();
    // A mouse button went down in the editor; the caret has already moved to the pointer.
    void pressed(Qt::KeyboardModifiers modifiers);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Files dragged over the note are left to the window, which opens them; text is dropped here.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Text dropped or pasted with the middle button holds no NUL, as with Paste.
    void insertFromMimeData(const QMimeData *source) override;

private:
    int visualLinesBefore(const QTextBlock &block) const;
};
