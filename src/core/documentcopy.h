// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QTextDocument;

// Copies the text of a document: at once when it has at most `wholeCharacters` characters, else a
// slice per turn of the event loop, so that copying a large note never holds the window. Edits made meanwhile are
// followed: what has been copied stays the start of the document as it now is, so that the copy, once complete, is the
// document's text at that moment, as toRawText() gives it (U+2029 between the blocks).
class DocumentCopy : public QObject
{
    Q_OBJECT
public:
    DocumentCopy(QTextDocument *document, qsizetype wholeCharacters, qsizetype sliceCharacters,
                 QObject *parent = nullptr);

    // Takes the whole text, or a slice at once and the rest on the event loop; completed()
    // follows the last.
    void start();
    // Takes what is left at once. False when the document went away before the copy was whole.
    bool finishNow();
    bool complete() const { return m_complete; }
    // The copy, in order, once complete; no slice ends between the halves of a surrogate pair.
    QList<QString> takeSlices();
    qsizetype copied() const { return m_copied; }

signals:
    void completed();

private:
    // Takes the next slice; true when the copy is complete.
    bool takeSlice();
    void followChange(int position, int removed, int added);
    void replace(qsizetype position, qsizetype removed, const QString &text);
    void truncate(qsizetype position);
    QString textAt(qsizetype position, qsizetype count) const;
    qsizetype documentLength() const;
    void end();

    QPointer<QTextDocument> m_document;
    const qsizetype m_whole;
    const qsizetype m_slice;
    QList<QString> m_slices;
    qsizetype m_copied = 0;
    bool m_complete = false;
    QTimer m_turn;
    QMetaObject::Connection m_changes;
};
