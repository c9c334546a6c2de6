// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/noteloader.h"

#include "note/notelimits.h"
#include "store/filewrite.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <thread>
#include <utility>

struct NoteLoader::Job
{
    QString path;
    qsizetype lineLimit = 0;
    qsizetype slice = 0;
    Look look;
    bool textOnly = false;
    std::atomic<bool> cancelled = false;
};

namespace {
// A document on its way to the window, freed wherever the last holder lets go of it.
struct Owned
{
    QTextDocument *document = nullptr;
    ~Owned() { delete document; }
};

std::atomic<qint64> filledSlices = 0;
} // namespace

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

void NoteLoader::start(const QString &path, qsizetype lineLimit, qsizetype slice, const Look &look, bool textOnly)
{
    cancel();
    auto job = std::make_shared<Job>();
    job->path = path;
    job->lineLimit = lineLimit;
    job->slice = qMax(slice, qsizetype(2)); // a surrogate pair fits
    job->look = look;
    job->textOnly = textOnly;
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

// On the loader's thread. What it posts to the window checks, there, that its load is still the
// one wanted; a dropped load's document is freed on the way.
void NoteLoader::run(const std::shared_ptr<Job> &job)
{
    auto post = [this, job](auto &&deliver) {
        QMetaObject::invokeMethod(
            this,
            [this, job, deliver = std::forward<decltype(deliver)>(deliver)]() mutable {
                if (m_job == job && !job->cancelled)
                    deliver();
            },
            Qt::QueuedConnection);
    };
    auto finish = [this, job](Loaded result, std::shared_ptr<Owned> owned) {
        QMetaObject::invokeMethod(
            this,
            [this, job, result = std::move(result), owned]() mutable {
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
    };
    if (job->cancelled)
        return;

    Loaded result;
    QByteArray bytes;
    const notes::FileStamp before = notes::FileStamp::metadataOf(job->path);
    if (!store::readFileBytes(job->path, &bytes, &result.error)) {
        finish(std::move(result), std::make_shared<Owned>());
        return;
    }
    if (job->cancelled)
        return;
    result.lineEnds = store::lineEndsOf(bytes);
    if (job->textOnly && (result.notText = store::checkText(bytes)).fault != store::NotText::No) {
        finish(std::move(result), std::make_shared<Owned>());
        return;
    }
    store::DecodedText decoded = store::decodeEditorText(bytes);
    result.encoding = decoded.encoding;
    const QString &text = decoded.text;
    if (notes::linkTargetOf(text)) {
        result.namesLink = true;
        finish(std::move(result), std::make_shared<Owned>());
        return;
    }
    // The first screen, cut after a whole line where one ends within it.
    {
        qsizetype end = qMin(text.size(), FirstScreen);
        if (end < text.size())
            if (const qsizetype lineEnd = QStringView(text).first(end).lastIndexOf(u'\n'); lineEnd > 0)
                end = lineEnd;
        post([this, first = text.first(end)] { emit firstScreen(first); });
    }
    // Beside the building of the document, another thread takes the stamp of the bytes, looks
    // for a line over the limit and finds the marks and the SubTab list's entries in the text
    // (as the document will hold it); the marks go on the document as it is filled.
    std::atomic<bool> tooLong = false;
    std::atomic<bool> scanned = false;
    qsizetype longest = 0;
    subtabmarks::Scan found;
    std::jthread beside([&] {
        result.stamp = notes::FileStamp::of(before, bytes);
        bytes = QByteArray();
        longest = notes::longestLine(text);
        if (longest > job->lineLimit) {
            tooLong = true;
            return;
        }
        if (subtabmarks::hasOtherBreaks(text))
            found = subtabmarks::scan(subtabmarks::withPlainBreaks(text), u'\n', job->look.marks, &job->cancelled);
        else
            found = subtabmarks::scan(text, u'\n', job->look.marks, &job->cancelled);
        scanned.store(true, std::memory_order_release);
    });
    auto refused = [&] {
        beside.join();
        result.longestLine = longest;
        finish(std::move(result), std::make_shared<Owned>());
    };

    // The document as the editor would hold it, filled a slice at a time so that the window can
    // show how far it got and a cancelled load stops soon. No widget shows it yet, so nothing is
    // laid out but the lines' layouts made ready.
    auto owned = std::make_shared<Owned>();
    owned->document = new QTextDocument;
    QTextDocument &doc = *owned->document;
    doc.setDefaultFont(job->look.font);
    doc.setDefaultTextOption(job->look.option);
    doc.setDocumentMargin(job->look.margin);
    doc.setDocumentLayout(new QPlainTextDocumentLayout(&doc));
    doc.setUndoRedoEnabled(false);
    QTextCursor cursor(&doc);
    // One edit for the whole filling: the layout hears of it once, at the end, and the marks go
    // on each stretch of whole lines as soon as the scan is in, while that text is at hand.
    cursor.beginEditBlock();
    std::optional<subtabmarks::Marker> marker;
    qsizetype linesEnd = 0; // the text before it is whole lines
    int shown = -1;
    qsizetype at = 0;
    while (at < text.size()) {
        if (job->cancelled)
            return;
        if (tooLong) {
            refused();
            return;
        }
        qsizetype length = qMin(job->slice, text.size() - at);
        // A surrogate pair stays whole.
        if (at + length < text.size() && QChar::isHighSurrogate(text.at(at + length - 1).unicode()))
            --length;
        cursor.insertText(QStringView(text).sliced(at, length).toString());
        filledSlices.fetch_add(1, std::memory_order_relaxed);
        if (const qsizetype lineEnd = QStringView(text).sliced(linesEnd, at + length - linesEnd).lastIndexOf(u'\n');
            lineEnd >= 0)
            linesEnd += lineEnd + 1;
        at += length;
        if (!marker && scanned.load(std::memory_order_acquire))
            marker.emplace(doc, job->look.marks, found.marks);
        if (marker)
            marker->markUpTo(linesEnd);
        // The end of the edit and the lines' layouts take about a tenth of the work after the text.
        if (const int percent = int(at * 90 / text.size()); percent != shown) {
            shown = percent;
            post([this, percent] { emit progress(percent); });
        }
    }
    beside.join();
    if (tooLong) {
        refused();
        return;
    }
    if (job->cancelled)
        return;
    if (!marker)
        marker.emplace(doc, job->look.marks, found.marks);
    marker->markUpTo(doc.characterCount());
    cursor.endEditBlock();
    marker.reset();
    decoded = {};
    result.subTabEntries = std::move(found.entries);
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
    finish(std::move(result), owned);
}
