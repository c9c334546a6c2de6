// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/noteloader.h"

#include "note/notelimits.h"
#include "widgets/noteeditor.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <thread>
#include <utility>

struct NoteLoader::Job
{
    notes::LargeText large;
    qsizetype lineLimit = 0;
    qsizetype slice = 0;
    Look look;
    std::atomic<bool> cancelled = false;
};

// A document on its way to the window, freed wherever the last holder lets go of it.
struct NoteLoader::Owned
{
    QTextDocument *document = nullptr;
    ~Owned() { delete document; }
};

// What the thread beside the building finds in the text (as the document will hold it): the
// longest line, and when that is within the limit the marks and the SubTab list's entries.
struct NoteLoader::Scan
{
    std::atomic<bool> tooLong = false;
    std::atomic<bool> done = false;
    qsizetype longest = 0;
    subtabmarks::Scan found;
};

namespace {
std::atomic<qint64> filledSlices = 0;

// The first screen of a text, cut after a whole line where one ends within it.
QString firstScreenOf(const QString &text)
{
    qsizetype end = qMin(text.size(), NoteLoader::FirstScreen);
    if (end < text.size())
        if (const qsizetype lineEnd = QStringView(text).first(end).lastIndexOf(u'\n'); lineEnd > 0)
            end = lineEnd;
    return text.first(end);
}
} // namespace

NoteLoader::Look NoteLoader::Look::of(const QTextDocument &document, const subtabmarks::Plan &marks)
{
    return {document.defaultFont(), document.defaultTextOption(), document.documentMargin(), marks};
}

NoteLoader::NoteLoader()
{
    m_thread.setObjectName(QStringLiteral("note loader"));
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
}

void NoteLoader::ensureThread()
{
    // Started on first use: most runs never show a note large enough to need it.
    if (!m_thread.isRunning())
        m_thread.start();
}

NoteLoader::~NoteLoader()
{
    cancel();
    if (!m_thread.isRunning()) {
        delete m_worker;
        return;
    }
    m_thread.quit();
    m_thread.wait();
}

void NoteLoader::start(const notes::LargeText &large, qsizetype lineLimit, qsizetype slice, const Look &look)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->large = large;
    job->lineLimit = lineLimit;
    job->slice = qMax(slice, qsizetype(2)); // a surrogate pair fits
    job->look = look;
    m_job = job;
    m_running = true;
    ensureThread();
    QMetaObject::invokeMethod(
        m_worker, [this, job] { run(job); }, Qt::QueuedConnection);
}

void NoteLoader::cancel()
{
    if (m_job)
        m_job->cancelled = true;
    m_job.reset();
    m_running = false;
}

qint64 NoteLoader::slicesFilled()
{
    return filledSlices.load(std::memory_order_relaxed);
}

void NoteLoader::dispose(QTextDocument *document)
{
    if (!document)
        return;
    ensureThread();
    document->moveToThread(&m_thread);
    document->deleteLater();
}

void NoteLoader::post(const std::shared_ptr<Job> &job, std::function<void()> deliver)
{
    QMetaObject::invokeMethod(
        this,
        [this, job, deliver = std::move(deliver)] {
            if (m_job == job && !job->cancelled)
                deliver();
        },
        Qt::QueuedConnection);
}

void NoteLoader::finish(const std::shared_ptr<Job> &job, Loaded result, std::shared_ptr<Owned> owned)
{
    QMetaObject::invokeMethod(
        this,
        [this, job, result = std::move(result), owned = std::move(owned)]() mutable {
            QTextDocument *document = std::exchange(owned->document, nullptr);
            if (m_job != job || job->cancelled) {
                dispose(document);
                return;
            }
            result.document = document;
            m_job.reset();
            m_running = false;
            emit loaded(result);
        },
        Qt::QueuedConnection);
}

void NoteLoader::disposeLarge(NoteEditor &editor, qint64 characters)
{
    if (editor.document()->characterCount() > characters)
        dispose(editor.adoptDocument(editor.emptyDocumentLike()));
}

// What it posts to the window checks, there, that its load is still the one wanted; a dropped
// load's document is freed on the way.
void NoteLoader::run(const std::shared_ptr<Job> &job)
{
    if (job->cancelled)
        return;
    // The file is read and decoded, and its stamp taken, in the one place note files are read.
    std::optional<notes::LargeRead> read = notes::readLargeText(job->large, &job->cancelled);
    if (!read)
        return;
    Loaded result;
    result.path = job->large.path;
    result.encoding = read->text.encoding;
    result.lineEnds = read->lineEnds;
    result.error = read->error;
    result.notText = read->notText;
    result.namesLink = read->namesLink;
    if (!read->error.isEmpty() || read->notText.fault != store::NotText::No || read->namesLink) {
        finish(job, std::move(result), std::make_shared<Owned>());
        return;
    }
    post(job, [this, first = firstScreenOf(read->text.text)] { emit firstScreen(first); });

    // The document as the editor would hold it. No widget shows it yet, so nothing is laid out
    // but the lines' layouts made ready.
    auto owned = std::make_shared<Owned>();
    owned->document = new QTextDocument;
    QTextDocument &doc = *owned->document;
    doc.setDefaultFont(job->look.font);
    doc.setDefaultTextOption(job->look.option);
    doc.setDocumentMargin(job->look.margin);
    doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
    doc.setUndoRedoEnabled(false);
    Scan scan;
    if (!build(job, doc, read->text.text, scan)) {
        if (scan.tooLong && !job->cancelled) {
            result.longestLine = scan.longest;
            finish(job, std::move(result), std::make_shared<Owned>());
        }
        return;
    }
    result.stamp = read->stamp.get();
    read.reset();
    result.subTabEntries = std::move(scan.found.entries);
    if (job->cancelled)
        return;
    // After the marks, whose change would clear the layouts of every line between the first
    // and the last of them.
    for (QTextBlock block = doc.firstBlock(); block.isValid(); block = block.next()) {
        if (job->cancelled)
            return;
        block.layout();
    }
    doc.setUndoRedoEnabled(true);
    doc.setModified(false);
    doc.moveToThread(thread());
    finish(job, std::move(result), owned);
}

bool NoteLoader::build(const std::shared_ptr<Job> &shared, QTextDocument &doc, const QString &text, Scan &scan)
{
    Job &job = *shared;
    // Beside the building, another thread looks for a line over the limit and finds the marks
    // and the SubTab list's entries; the marks go on the document as it is filled.
    std::jthread beside([&] {
        scan.longest = notes::longestLine(text);
        if (scan.longest > job.lineLimit) {
            scan.tooLong = true;
            return;
        }
        if (subtabmarks::hasOtherBreaks(text))
            scan.found = subtabmarks::scan(subtabmarks::withPlainBreaks(text), u'\n', job.look.marks, &job.cancelled);
        else
            scan.found = subtabmarks::scan(text, u'\n', job.look.marks, &job.cancelled);
        scan.done.store(true, std::memory_order_release);
    });
    QTextCursor cursor(&doc);
    // One edit for the whole filling, a slice at a time so that the window can show how far it
    // got and a dropped load stops soon: the layout hears of it once, at the end, and the marks
    // go on each stretch of whole lines as soon as the scan is in, while that text is at hand.
    cursor.beginEditBlock();
    std::optional<subtabmarks::Marker> marker;
    qsizetype linesEnd = 0; // the text before it is whole lines
    int shown = -1;
    qsizetype at = 0;
    while (at < text.size()) {
        if (job.cancelled || scan.tooLong)
            return false;
        qsizetype length = qMin(job.slice, text.size() - at);
        // A surrogate pair stays whole.
        if (at + length < text.size() && QChar::isHighSurrogate(text.at(at + length - 1).unicode()))
            --length;
        cursor.insertText(QStringView(text).sliced(at, length).toString());
        filledSlices.fetch_add(1, std::memory_order_relaxed);
        if (const qsizetype lineEnd = QStringView(text).sliced(linesEnd, at + length - linesEnd).lastIndexOf(u'\n');
            lineEnd >= 0)
            linesEnd += lineEnd + 1;
        at += length;
        if (!marker && scan.done.load(std::memory_order_acquire))
            marker.emplace(doc, job.look.marks, scan.found.marks);
        if (marker)
            marker->markUpTo(linesEnd);
        // The end of the edit and the lines' layouts take about a tenth of the work after the text.
        if (const int percent = int(at * 90 / text.size()); percent != shown) {
            shown = percent;
            post(shared, [this, percent] { emit progress(percent); });
        }
    }
    beside.join();
    if (scan.tooLong || job.cancelled)
        return false;
    if (!marker)
        marker.emplace(doc, job.look.marks, scan.found.marks);
    marker->markUpTo(doc.characterCount());
    cursor.endEditBlock();
    return true;
}
