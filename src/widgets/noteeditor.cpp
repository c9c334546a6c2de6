// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/noteeditor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

#include <QKeyEvent>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

NoteEditor::NoteEditor(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("memo1"));
    setTabChangesFocus(false);
    // The vertical scroll bar stays, so the text keeps its width when a note grows past the
    // screen or another note is shown: a bar that came and went would change the width, and the
    // editor lays the whole shown text out again at each change.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QString NoteEditor::noteText() const
{
    QString text = document()->toRawText();
    // Blocks are separated by paragraph separators in the raw text.
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

QByteArray NoteEditor::fileBytes(store::TextEncoding preferred, store::TextEncoding *used, store::LineEnds ends) const
{
    // Blocks are separated by paragraph separators in the raw text.
    return store::encodeFileText(document()->toRawText(), QChar::ParagraphSeparator, preferred, used, ends);
}

void NoteEditor::setNoteText(const QString &text)
{
    setPlainText(text);
}

void NoteEditor::selectCharacters(qsizetype start, qsizetype length)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(int(start));
    cursor.setPosition(int(start + length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QStringList NoteEditor::noteLines() const
{
    const QTextDocument *doc = document();
    QStringList lines;
    lines.reserve(doc->blockCount());
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next())
        lines.append(block.text());
    // A break at the very end opens no line.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList NoteEditor::linesOf(QStringView text)
{
    // The characters with which QTextDocument marks the start and the end of a frame in its text.
    constexpr char16_t FrameStart = 0xfdd0;
    constexpr char16_t FrameEnd = 0xfdd1;
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\n' && c != u'\r' && c != QChar::ParagraphSeparator && c != FrameStart && c != FrameEnd)
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.sliced(start).toString());
    return lines;
}

QTextDocument *NoteEditor::emptyDocumentLike() const
{
    const QTextDocument *held = document();
    auto *doc = new QTextDocument;
    doc->setDefaultFont(held->defaultFont());
    doc->setDefaultTextOption(held->defaultTextOption());
    doc->setDocumentMargin(held->documentMargin());
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc));
    return doc;
}

QTextDocument *NoteEditor::adoptDocument(QTextDocument *document)
{
    QTextDocument *held = QPlainTextEdit::document();
    // The editor's first document belongs to its text control, which frees it on the swap.
    const bool ours = held->parent() == this;
    document->setParent(this);
    setDocument(document);
    if (!ours)
        return nullptr;
    held->setParent(nullptr);
    return held;
}

int NoteEditor::topLineNumber() const
{
    return firstVisibleBlock().blockNumber();
}

qsizetype NoteEditor::crlfCursorPosition() const
{
    const QTextCursor cursor = textCursor();
    return cursor.position() + cursor.blockNumber();
}

void NoteEditor::setCrlfCursorPosition(qsizetype position)
{
    QTextDocument *doc = document();
    QTextCursor cursor(doc);
    if (position <= 0) {
        setTextCursor(cursor);
        return;
    }
    // Find the last block whose start, counted with two characters per break, is <= position.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        const QTextBlock block = doc->findBlockByNumber(mid);
        if (block.position() + mid <= position)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const qsizetype inBlock = position - (block.position() + lo);
    // A position inside the two-character break, or beyond the text, goes to the line's end.
    cursor.setPosition(block.position() + int(qMin<qsizetype>(inBlock, block.length() - 1)));
    setTextCursor(cursor);
}

int NoteEditor::visualLinesBefore(const QTextBlock &block) const
{
    // The document keeps the line count of every block in its block map, so this is a lookup,
    // not a walk over the blocks before; a block not laid out yet counts one line.
    return lineWrapMode() == NoWrap ? block.blockNumber() : block.firstLineNumber();
}

void NoteEditor::cursorLine(int *line, qsizetype *lineStart) const
{
    const QTextCursor cursor = textCursor();
    const QTextBlock block = cursor.block();
    int lineInBlock = 0;
    int startInBlock = 0;
    if (lineWrapMode() != NoWrap && block.layout() && block.layout()->lineCount() > 1) {
        const QTextLine textLine = block.layout()->lineForTextPosition(cursor.positionInBlock());
        if (textLine.isValid()) {
            lineInBlock = textLine.lineNumber();
            startInBlock = textLine.textStart();
        }
    }
    *line = visualLinesBefore(block) + lineInBlock;
    *lineStart = block.position() + block.blockNumber() + startInBlock;
}

void NoteEditor::textSize(int *lines, qsizetype *characters) const
{
    const QTextDocument *doc = document();
    int count = lineWrapMode() == NoWrap ? doc->blockCount() : doc->lineCount();
    if (doc->lastBlock().length() <= 1) // an empty last line is not counted
        --count;
    const qsizetype text = doc->characterCount() - doc->blockCount(); // without the separators
    *lines = count;
    *characters = text + 2 * qsizetype(count);
}

void NoteEditor::keyPressEvent(QKeyEvent *event)
{
    // Linux keeps no Insert toggle of its own; the editor keeps it.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NoteEditor::mousePressEvent(QMouseEvent *event)
{
    QPlainTextEdit::mousePressEvent(event);
    emit pressed(event->modifiers());
}

void NoteEditor::keyReleaseEvent(QKeyEvent *event)
{
    QPlainTextEdit::keyReleaseEvent(event);
    emit keyReleased();
}

namespace {
bool carriesFiles(const QMimeData *data)
{
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

// On a text box's viewport, which receives its drags: a drag of files ignored there goes on to
// the widgets around it, up to the window.
class FileDropsToWindow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) &&
            carriesFiles(static_cast<QDropEvent *>(event)->mimeData())) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

void leaveFileDropsToWindow(QPlainTextEdit &edit)
{
    edit.viewport()->installEventFilter(new FileDropsToWindow(&edit));
}

void NoteEditor::dragEnterEvent(QDragEnterEvent *event)
{
    if (carriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void NoteEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (carriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void NoteEditor::dropEvent(QDropEvent *event)
{
    if (carriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

void NoteEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || !source->text().contains(QChar(0))) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData plain;
    plain.setText(source->text().remove(QChar(0)));
    QPlainTextEdit::insertFromMimeData(&plain);
}

NoteEditor::Place NoteEditor::place() const
{
    return {textCursor().position(), verticalScrollBar()->value()};
}

void NoteEditor::returnTo(const Place &place)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(qBound(0, place.caret, document()->characterCount() - 1));
    setTextCursor(cursor);
    verticalScrollBar()->setValue(place.scroll);
}
