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
#include <memory>

class QTextDocument;

// Reads, decodes and lays out the text of a large note on a thread of its own, so that the window
// never waits for it: the note's first screen comes first, then the progress, then the whole
// document with its title and link marks and the entries of its SubTab list. Only one load runs;
// starting another or cancelling drops the one before, and nothing of a dropped load ever reaches
// the window. Also drops the documents of large notes on that thread, as freeing one takes as
// long as a screenful of paints.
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
    };
    // A complete load. The document has been moved to the window's thread and is the receiver's.
    struct Loaded
    {
        QTextDocument *document = nullptr; // null when the file could not be read or was refused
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

    // Starts loading `path`; lines longer than `lineLimit` refuse the note, and so do bytes that
    // are not text when `textOnly` (a link target). The document is filled `slice` characters at a time.
    void start(const QString &path, qsizetype lineLimit, qsizetype slice, const Look &look, bool textOnly = false);
    void cancel();
    bool running() const { return m_running; }
    // Frees a document away from the window. It must have no parent.
    void dispose(QTextDocument *document);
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
    void run(const std::shared_ptr<Job> &job);

    void ensureThread();

    QThread m_thread;
    QObject *m_worker = nullptr; // lives on m_thread
    std::shared_ptr<Job> m_job;  // the load that may still reach the window
    bool m_running = false;
};
