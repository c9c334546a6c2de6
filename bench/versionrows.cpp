// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "versionrows.h"

#include "history/historystore.h"
#include "notebookgen.h"
#include "store/filewrite.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

QByteArray sha(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// Each run records an edited copy of the note (one byte changed), as a save after typing does,
// and waits until the store has it.
void measureRecords(Row &row, qsizetype bytes, int reps, bool floorIsSave)
{
    QTemporaryDir dir;
    history::HistoryStore store(dir.filePath(u"notebook"_s), dir.filePath(u"store"_s));
    QByteArray note = TextSource(11).note(bytes, 24);
    QByteArray before;
    // The store is made and opened once, as the first save of a run does it.
    store.record(0, 0, note, before, sha(note), history::Moment::Left, false);
    store.waitIdle();
    before = sha(note);
    const QString notePath = dir.filePath(u"0-0.txt"_s);
    for (int i = 0; i < reps; ++i) {
        note[i % note.size()] = char('a' + i % 26);
        const QByteArray after = sha(note);
        row.measured.add(timed([&] {
            store.record(0, 0, note, before, after, history::Moment::Left, false);
            store.waitIdle();
        }));
        before = after;
        if (floorIsSave) {
            QString error;
            row.floorMeasured.add(timed([&] { check(store::writeFileAtomically(notePath, note, &error), error); }));
        } else {
            row.floorMeasured.add(5'000'000); // the budget of a small note's record
        }
    }
    const QList<history::Version> versions = store.versions(0, 0, before);
    check(versions.size() == reps + 1, u"every record of the %1 note is a version"_s.arg(formatBytes(bytes)));
    check(!versions.isEmpty() && store.versionBytes(versions.first().id) == note,
          u"the last version holds the note's bytes"_s);
    check(!store.failed(), u"the history store could be written"_s);
}

} // namespace

QList<Row> versionRows(qsizetype smallNote, qsizetype largeNote, int reps)
{
    progress(u"recording versions of notes"_s);
    Row small{u"Record a version of a %1 note"_s.arg(formatBytes(smallNote)), {}, u"budget of 5 ms"_s, {}, 1.0};
    Row large{u"Record a version of the %1 note"_s.arg(formatBytes(largeNote)),
              {},
              u"the note's own atomic write, same bytes"_s,
              {},
              2.0};
    measureRecords(small, smallNote, std::max(reps * 5, 1), false);
    measureRecords(large, largeNote, reps, true);
    return {small, large};
}

} // namespace bench
