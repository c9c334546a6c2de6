// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/subtabmarks.h"
#include "note/notefile.h"

#include <QFont>
#include <QObject>
#include <QStringList>
#include <QTextOption>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class NoteEditor;
class QTextDocument;

// Reads the text of a large note (through notes::readLargeText, as every note file is read) and
// lays it out on a thread of its own, so that the window never waits for it: the note's first
// screen comes first, then the progress, then the whole document with its title and link marks
// and the entries of its SubTab list. Only one load runs; starting another or cancelling drops the
// one before, and nothing of a dropped load ever reaches the window. Also drops the documents of
// large notes on that thread, as freeing one takes as long as a screenful of paints.
class NoteLoader : public QObject
{
    Q_OBJECT
public:
    // How the document is to look: the editor's font and text options, and the marks.
    struct Look
    {
        QFont font;
        QTextOption option;
        qreal margin = 4;
        subtabmarks::Plan marks;
        // The look of `document` (the editor's), with `marks`.
        static Look of(const QTextDocument &document, const subtabmarks::Plan &marks);
    };
    // A complete load. The document has been moved to the window's thread and is the receiver's.
    struct Loaded
    {
        QTextDocument *document = nullptr; // null when the file could not be read or was refused
        QString path;                      // the file read
        store::TextEncoding encoding = store::TextEncoding::Windows1252;
        store::LineEnds lineEnds = store::LineEnds::CrLf;
        notes::FileStamp stamp;
        QStringList subTabEntries;
        QString error;             // the file could not be read
        qsizetype longestLine = 0; // set with a null document when a line is over the limit
        bool namesLink = false;    // the file turned out to be a link note: shown the usual way
        store::TextCheck notText;  // set with a null document when an outside file is not text
    };

    NoteLoader();
    ~NoteLoader() override;

    // Starts loading the file of `large`; lines longer than `lineLimit` refuse the note, and so do
    // a link target's bytes that are not text. The document is filled `slice` characters at a time.
    void start(const notes::LargeText &large, qsizetype lineLimit, qsizetype slice, const Look &look);
    void cancel();
    bool running() const { return m_running; }
    // Frees a document away from the window. It must have no parent.
    void dispose(QTextDocument *document);
    // Gives `editor` a fresh document when the one it holds has more than `characters`
    // characters, and frees that one away from the window.
    void disposeLarge(NoteEditor &editor, qint64 characters);
    // The slices filled by every load of this run, dropped ones too: how much work was done.
    static qint64 slicesFilled();

    // The characters of the first screen: enough for a window of many lines of wrapped text.
    static constexpr qsizetype FirstScreen = 16 * 1024;

signals:
    void firstScreen(const QString &text);
    void progress(int percent);
    void loaded(const NoteLoader::Loaded &result);

private:
    struct Job;
    struct Owned;
    struct Scan;
    // On the loader's thread.
    void run(const std::shared_ptr<Job> &job);
    // Fills `document` with `text` a slice at a time, while a second thread scans the text into
    // `scan`. False when the load was dropped or a line is over the limit.
    bool build(const std::shared_ptr<Job> &job, QTextDocument &document, const QString &text, Scan &scan);
    // Runs `deliver` on the window's thread while `job` is still the load wanted.
    void post(const std::shared_ptr<Job> &job, std::function<void()> deliver);
    // Hands the end of `job` to the window with the document `owned` holds, which is freed
    // instead when the load was dropped meanwhile.
    void finish(const std::shared_ptr<Job> &job, Loaded result, std::shared_ptr<Owned> owned);

    void ensureThread();

    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    std::shared_ptr<Job> m_job;  // the load that may still reach the window
    bool m_running = false;
};
