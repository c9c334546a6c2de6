// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "lockrows.h"

#include "special/locking/notecipher.h"
#include "special/locking/strongcipher.h"

#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace bench {

namespace {

// Times sealing and opening one note in the strong and the old form with the key kept, then
// deriving a key at two costs. The plain text comes from a fixed seed and is printable, bytes 32
// to 126, so every run works on the same note. One ring, given its key word and used once before
// the timing, serves the first two rows; the third takes a new ring for every sample. What each
// timed call gives back is checked.
QByteArray noteBytes(qsizetype size)
{
    QRandomGenerator random(11);
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(32 + random.bounded(95)); // text, as notes are
    return bytes;
}

void setWord(strong::KeyRing &ring)
{
    QString word = u"a key word of the benchmark"_s;
    ring.setKeyWord(word);
}

} // namespace

QList<Row> lockRows(bool quick, int reps)
{
    // The row names show these sizes in powers of 1024: "64 KB" for the quick run and "4.8 MB" for
    // the 5,000,000 bytes of the full one.
    const qsizetype size = quick ? 64 * 1024 : 5 * 1000 * 1000;
    // A positive `reps` overrides both defaults; zero or less leaves 1 run when quick and 9
    // otherwise.
    const int runs = reps > 0 ? reps : (quick ? 1 : 9);
    const QByteArray plain = noteBytes(size);
    const cipher::Key oldKey = cipher::makeKey("a key word of the benchmark", {});
    // The quick run derives at the library's least cost, so that it stays within a second.
    const strong::Limits newLocks = quick ? strong::Limits{1, 8192} : strong::defaultLimits();
    // The full cost is 3 passes over 256 MB, as 256 shifted by 20 bits is 268,435,456 bytes.
    const strong::Limits moderate = quick ? strong::Limits{1, 16384} : strong::Limits{3, 256u << 20};

    strong::KeyRing ring;
    setWord(ring);
    strong::Params params{{}, newLocks};
    // This first seal stays outside the timing, so the derivation of the key is not counted in the
    // rows with the key kept. A failed seal becomes an empty array, which the check below reports.
    const QByteArray sealed = ring.seal(plain, &params).value_or(QByteArray());
    const QByteArray oldLocked = cipher::lock(plain, oldKey);
    check(!sealed.isEmpty(), u"the note is sealed"_s);

    const QString sized = formatBytes(size);
    Row save{u"Writing a %1 note again in the strong form (key kept, new nonce)"_s.arg(sized),
             {},
             u"the same in the old form"_s,
             {},
             2.0};
    Row open{
        u"Opening a %1 note in the strong form, key kept"_s.arg(sized), {}, u"the same in the old form"_s, {}, 2.0};
    for (int i = 0; i < runs; ++i) {
        // seal() takes the parameters by pointer, so each run gets its own copy; comparing it with
        // `params` afterwards shows whether the seal changed them.
        strong::Params again = params;
        QByteArray out;
        save.measured.add(timed([&] { out = ring.seal(plain, &again).value_or(QByteArray()); }));
        check(out.size() == sealed.size() && again == params, u"the note is sealed again with its salt"_s);
        save.floorMeasured.add(timed([&] { out = cipher::lock(plain, oldKey); }));
        QByteArray back;
        open.measured.add(timed([&] { check(ring.open(sealed, &back) == strong::Opened::Open, u"opened"_s); }));
        // This has to come before the old form is timed, because unlocking writes into the same
        // `back`.
        check(back == plain, u"the strong form gives the note back"_s);
        open.floorMeasured.add(timed([&] { check(cipher::unlock(oldLocked, oldKey, &back), u"opened"_s); }));
    }

    // A fresh ring per run, so that every run derives.
    Row derive{u"Deriving the key of a note locked at the cost of new locks (%1 passes, %2)"_s.arg(newLocks.operations)
                   .arg(formatBytes(qlonglong(newLocks.memoryBytes))),
               {},
               u"at libsodium's moderate cost (%1 passes, %2)"_s.arg(moderate.operations)
                   .arg(formatBytes(qlonglong(moderate.memoryBytes))),
               {},
               0.5};
    const int deriveRuns = reps > 0 ? reps : (quick ? 1 : 3);
    for (int i = 0; i < deriveRuns; ++i) {
        // Each cost is paired with the samples it fills, so both go through the same code and
        // alternate within a run.
        for (auto [limits, samples] :
             {std::pair{newLocks, &derive.measured}, std::pair{moderate, &derive.floorMeasured}}) {
            strong::KeyRing fresh;
            setWord(fresh);
            strong::Params p{{}, limits};
            // A single byte is sealed, so the time is nearly all derivation.
            samples->add(timed([&] { check(fresh.seal("x", &p).has_value(), u"a key is derived"_s); }));
            // A count other than 1 would mean that the sample timed a kept key or several
            // derivations.
            check(fresh.derivations() == 1, u"one derivation per run"_s);
        }
    }
    return {save, open, derive};
}

} // namespace bench
