// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/documentcopy.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

DocumentCopy::DocumentCopy(QTextDocument *document, qsizetype wholeCharacters, qsizetype sliceCharacters,
                           QObject *parent)
    : QObject(parent)
    , m_document(document)
    , m_whole(wholeCharacters)
    , m_slice(qMax<qsizetype>(sliceCharacters, 1))
{
    // A timer of 1 ms, not 0: a chain of zero timers that each work for a few ms was seen to keep
    // the event loop's other timers waiting until its end.
    m_turn.setSingleShot(true);
    m_turn.setInterval(1);
    connect(&m_turn, &QTimer::timeout, this, [this] {
        if (!m_document)
            return; // gone: the copy stays incomplete
        if (takeSlice())
            end();
        else
            m_turn.start();
    });
    // A document tells its changes once it has a layout; an editor's always has one.
    document->documentLayout();
    m_changes = connect(document, &QTextDocument::contentsChange, this, &DocumentCopy::followChange);
}

void DocumentCopy::start()
{
    // The one copy that runs at the speed of memory; the slices go by a way that looks every
    // fragment up afresh and takes six times as long.
    if (m_document && documentLength() <= m_whole) {
        m_slices = {m_document->toRawText()};
        m_copied = m_slices.first().size();
        end();
        return;
    }
    if (takeSlice())
        end();
    else
        m_turn.start();
}

bool DocumentCopy::finishNow()
{
    m_turn.stop();
    while (!m_complete && m_document) {
        if (takeSlice())
            end();
    }
    return m_complete;
}

QList<QString> DocumentCopy::takeSlices()
{
    QList<QString> slices = std::exchange(m_slices, {});
    for (qsizetype k = 0; k + 1 < slices.size(); ++k) {
        if (!slices[k].isEmpty() && slices[k].back().isHighSurrogate()) {
            slices[k + 1].prepend(slices[k].back());
            slices[k].chop(1);
        }
    }
    return slices;
}

bool DocumentCopy::takeSlice()
{
    if (!m_document)
        return false;
    const qsizetype count = qMin(m_slice, documentLength() - m_copied);
    if (count > 0) {
        m_slices << textAt(m_copied, count);
        m_copied += count;
    }
    return m_copied >= documentLength();
}

void DocumentCopy::end()
{
    m_turn.stop();
    disconnect(m_changes);
    m_complete = true;
    emit completed();
}

// What was copied is the start of the document before the change; it is made the start of the
// document after it. A change that begins past the copy leaves the copy as it is; one that
// reaches past it cuts the copy back to where it begins.
void DocumentCopy::followChange(int position, int removed, int added)
{
    if (m_complete || position >= m_copied)
        return;
    if (position + qsizetype(removed) <= m_copied) {
        replace(position, removed, textAt(position, added));
        m_copied += qsizetype(added) - removed;
    } else {
        truncate(position);
        m_copied = position;
    }
    // The change may report a part past the document's end (its last block's end).
    if (m_copied > documentLength())
        truncate(m_copied = documentLength());
}

void DocumentCopy::replace(qsizetype position, qsizetype removed, const QString &text)
{
    qsizetype offset = 0;
    qsizetype first = 0;
    while (first + 1 < m_slices.size() && offset + m_slices[first].size() <= position) {
        offset += m_slices[first].size();
        ++first;
    }
    const qsizetype at = position - offset;
    qsizetype left = removed;
    for (qsizetype k = first, from = at; left > 0 && k < m_slices.size(); ++k, from = 0) {
        const qsizetype n = qMin(left, m_slices[k].size() - from);
        m_slices[k].remove(from, n);
        left -= n;
    }
    m_slices[first].insert(at, text);
}

void DocumentCopy::truncate(qsizetype position)
{
    qsizetype offset = 0;
    for (qsizetype k = 0; k < m_slices.size(); ++k) {
        if (offset + m_slices[k].size() >= position) {
            m_slices[k].truncate(position - offset);
            m_slices.resize(k + 1);
            return;
        }
        offset += m_slices[k].size();
    }
}

QString DocumentCopy::textAt(qsizetype position, qsizetype count) const
{
    if (count <= 0 || !m_document)
        return {};
    QTextCursor cursor(m_document);
    cursor.setPosition(int(position));
    cursor.setPosition(int(position + count), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

qsizetype DocumentCopy::documentLength() const
{
    return m_document ? m_document->characterCount() - 1 : 0;
}
