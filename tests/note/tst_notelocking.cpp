// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Lock Note, Unlock Note and the offer of the strong form, through the real main window: a note is
// locked on disk at once and never left in the clear under any name, opens again in a new run with
// its key word, and a damaged strong-form file is refused and never written over.

#include "core/lockednotes.h"
#include "output/finddialog.h"
#include "output/searchcommands.h"
#include "special/locking/notecipher.h"
#include "special/locking/notelocking.h"
#include "special/locking/strongcipher.h"
#include "support/faults.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the main form through FormFixture: a test writes note files into the start folder, queues
// the answers for the prompts, starts the form, triggers commands and reads the files back.
// oldLocked() and strongLocked() make locked files without the form, and strongPlain() opens a
// file independently of it, so what the form writes is checked from outside. FolderWatch records
// from a second thread what appears in the folder meanwhile. Answers have to be queued before the
// step that asks for them.
const QString WrongPasswordLine = u"Sorry. Wrong Password: you can not see this note. you can note change this note"_s;
const QString Corrupted = u"The file seems to be corrupted!"_s;
const strong::Limits Cheap{1, 8192};

QByteArray oldLocked(const QByteArray &plain, const QString &word)
{
    return cipher::lock(plain, cipher::makeKey(cipher::codesOf(word), {}));
}

// Each call has its own KeyRing, so files made with the same word share no state. A failed seal
// gives an empty array, which a test would then write as an empty file.
QByteArray strongLocked(const QByteArray &plain, const QString &word)
{
    strong::KeyRing ring;
    QString copy = word;
    ring.setKeyWord(copy);
    strong::Params params{{}, Cheap};
    return ring.seal(plain, &params).value_or(QByteArray());
}

// The plain bytes of a strong-form file, or a null array when it does not open with the word.
QByteArray strongPlain(const QByteArray &locked, const QString &word)
{
    strong::KeyRing ring;
    QString copy = word;
    ring.setKeyWord(copy);
    QByteArray plain;
    // QByteArray treats null and empty as equal, so comparing the result with an empty text would
    // not tell a failed open from a good one; the callers compare with text that is not empty.
    return ring.open(locked, &plain) == strong::Opened::Open ? plain : QByteArray();
}

QStringList textsOfKind(const FormFixture &fx, const QString &kind)
{
    QStringList texts;
    for (const ScriptedPrompts::Asked &asked : fx.prompts.askedOfKind(kind))
        texts << asked.text;
    return texts;
}

// Every file created in, or moved into, a folder while it is watched, by name; a thread opens each
// new file as soon as the kernel reports it and keeps it open, so that what a temporary file held
// can still be read after it was renamed. (A file gone before the thread reaches it is only named.)
class FolderWatch
{
public:
    // The watch is in place before the constructor returns, so a file made right afterwards is
    // already queued by the kernel. When a step fails the thread is not started, isValid() stays
    // false, and the destructor closes what was opened.
    explicit FolderWatch(const QString &folder)
    {
        m_folder = QFile::encodeName(folder);
        // Non-blocking, because run() reads until nothing is left; a blocking read would hang on
        // the empty queue and stop() would wait in join() for ever.
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0 || inotify_add_watch(m_fd, m_folder.constData(), IN_CREATE | IN_MOVED_TO) < 0 ||
            ::pipe2(m_stop, O_CLOEXEC) != 0)
            return;
        m_thread = std::thread([this] { run(); });
    }
    // The thread uses the descriptors and appends to m_seen, so it has to end before they are
    // closed or read here. Destroying a std::thread that is still joinable would end the program.
    ~FolderWatch()
    {
        stop();
        for (const Seen &seen : m_seen)
            if (seen.fd >= 0)
                ::close(seen.fd);
        if (m_fd >= 0)
            ::close(m_fd);
        for (int end : m_stop)
            if (end >= 0)
                ::close(end);
    }
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // True between a successful start and stop(); after the join it is false again, so ask before
    // stopping.
    bool isValid() const { return m_thread.joinable(); }

    // Ends the watch once every event so far was read.
    void stop()
    {
        // Covers a watch that never started and a second call, as when the destructor runs after
        // the test has already stopped it.
        if (!m_thread.joinable())
            return;
        const char byte = 0;
        // One byte makes the pipe readable and wakes a poll() that has no timeout; its value is
        // not looked at. After join() the thread is gone, so m_seen can be read without a lock.
        [[maybe_unused]] const ssize_t written = ::write(m_stop[1], &byte, 1);
        m_thread.join();
    }
    // Call after stop(), as the thread appends to m_seen until then. A file created and then
    // renamed within the folder appears under both names.
    QStringList names() const
    {
        QStringList names;
        for (const Seen &seen : m_seen)
            names << QFile::decodeName(seen.name);
        return names;
    }
    // What each file caught while it was there holds now (a renamed temporary file: the note).
    QList<QByteArray> contents() const
    {
        QList<QByteArray> contents;
        for (const Seen &seen : m_seen) {
            if (seen.fd < 0)
                continue;
            QByteArray bytes;
            char buffer[65536];
            for (off_t at = 0;;) {
                // pread() takes its own offset and leaves the descriptor's position alone, so
                // contents() can be called again and starts from the beginning. Zero is the end of
                // the file and a negative result an error; both keep what was read so far.
                const ssize_t got = ::pread(seen.fd, buffer, sizeof buffer, at);
                if (got <= 0)
                    break;
                bytes.append(buffer, got);
                at += got;
            }
            contents << bytes;
        }
        return contents;
    }

private:
    struct Seen
    {
        QByteArray name;
        int fd = -1;
    };

    // The thread sleeps in poll() until the folder or the stop pipe has something. After a stop it
    // no longer polls but reads on until the queue is empty: with two batches waiting, both are
    // read and the third read, finding nothing, ends the loop. Leaving at the stop byte would lose
    // events already queued.
    void run()
    {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        for (bool stopping = false;;) {
            if (!stopping && ::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            stopping = stopping || (fds[1].revents & POLLIN);
            // The kernel writes inotify_event records into the buffer, so it needs their
            // alignment, and room for at least one record with its name, or read() fails.
            alignas(inotify_event) char buffer[8192];
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0) {
                if (stopping)
                    return;
                continue;
            }
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                // An event without a name has no file to open. The name is padded with zero bytes,
                // which the QByteArray constructor leaves off by stopping at the first.
                if (event->len > 0) {
                    Seen seen{QByteArray(event->name)};
                    const QByteArray path = m_folder + '/' + seen.name;
                    seen.fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
                    m_seen.append(seen);
                }
                // len includes the padding, so header plus len leads exactly to the next record.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }

    QByteArray m_folder;
    int m_fd = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_thread;
    QList<Seen> m_seen; // written by the thread until stop()
};

} // namespace

class NoteLockingTest : public QObject
{
    Q_OBJECT
private slots:
    void lockNoteLeavesOnlyTheLockedFile();
    void lockNoteAsksForTheKeyWordTwice_data();
    void lockNoteAsksForTheKeyWordTwice();
    void keyWordInUseLocksWithoutAsking();
    void unlockNoteWritesThePlainText_data();
    void unlockNoteWritesThePlainText();
    void commandsFollowTheShownNote();
    void oldFormIsOfferedTheStrongOne_data();
    void oldFormIsOfferedTheStrongOne();
    void damagedStrongFileIsRefused_data();
    void damagedStrongFileIsRefused();
    void wrongKeyWordKeepsTheStrongNoteClosed();
    void searchLeavesLockedNotesClosed();
    void writeThatFailsLeavesTheNoteAsItWas();
    void lockThatFailsKeepsTheEditsAndTheirForm();
};

void NoteLockingTest::lockNoteLeavesOnlyTheLockedFile()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\n");
    fx.writeFile(u"tab0.tbs"_s, "plans\r\nother\r\n");
    const QByteArray plain = "plain words\r\nsecond line";
    fx.writeFile(u"0-0.txt"_s, plain);
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->noteText(), u"plain words\nsecond line"_s);
    FolderWatch watch(form.folders().working);
    QVERIFY(watch.isValid());

    fx.prompts.answerText(u"my key"_s);
    fx.prompts.answerText(u"my key"_s);
    form.actions().lockNote->trigger();
    watch.stop();

    const QByteArray stored = fx.readFile(u"0-0.txt"_s);
    QVERIFY(stored.startsWith("#locked2\r\n"));
    QVERIFY(!stored.contains("plain"));
    QCOMPARE(strongPlain(stored, u"my key"_s), plain);
    // Nothing but the note itself (and the position file, which a save writes) and the temporary
    // files of their atomic writes ever appeared, and whatever could be caught of them held only
    // the locked bytes.
    static const QRegularExpression noteOrItsTemporary(
        uR"(^\.?(0-0\.txt|CursPos\.ini)(\.quillmark-[A-Za-z0-9]{6})?$)"_s);
    const QStringList names = watch.names();
    QVERIFY(!names.isEmpty());
    for (const QString &name : names)
        QVERIFY2(noteOrItsTemporary.match(name).hasMatch(), qPrintable(name));
    for (const QByteArray &content : watch.contents()) {
        QVERIFY(!content.contains("plain words"));
        QVERIFY(content.isEmpty() || content.startsWith("#locked2\r\n") || content.startsWith("["));
    }
    QStringList left = QDir(fx.startFolder()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{u"0-0.txt"_s, u"CursPos.ini"_s, u"categori"_s, u"tab0.tbs"_s}));

    // Shown as a locked note, the same text; saving it again keeps its salt and key.
    QCOMPARE(form.ui().memo1->noteText(), u"plain words\nsecond line"_s);
    QVERIFY(form.note().lockedOrigin());
    QCOMPARE(form.note().lockForm(), notes::LockForm::Strong);
    QVERIFY(!form.note().modified());
    typeAtEnd(form, u"!"_s);
    clickTab(form, 1);
    const QByteArray again = fx.readFile(u"0-0.txt"_s);
    QCOMPARE(strongPlain(again, u"my key"_s), plain + "!");
    QCOMPARE(strong::readParams(again)->salt, strong::readParams(stored)->salt);
    clickTab(form, 0);
    QCOMPARE(form.lockedNotes().keys().derivations(), 1);

    // A new run opens it with the key word.
    fx.close();
    fx.prompts.answerText(u"my key"_s);
    MainWindow &next = fx.start();
    QCOMPARE(next.ui().memo1->noteText(), u"plain words\nsecond line!"_s);
    QVERIFY(next.note().lockedOrigin());
    QCOMPARE(next.note().lockForm(), notes::LockForm::Strong);
    QCOMPARE(fx.prompts.askedOfKind(u"maskedInput"_s).size(), 3);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteLockingTest::lockNoteAsksForTheKeyWordTwice_data()
{
    QTest::addColumn<QList<std::optional<QString>>>("answers"); // none: Cancel
    QTest::addColumn<QStringList>("told");                      // the information boxes
    QTest::addColumn<bool>("locked");

    using Answers = QList<std::optional<QString>>;
    const QString differ = u"The two key words differ. Enter the key word again."_s;
    const QString empty = u"A note cannot be locked with an empty key word."_s;
    QTest::newRow("typed alike") << Answers{u"k1"_s, u"k1"_s} << QStringList() << true;
    QTest::newRow("differ, then alike") << Answers{u"k1"_s, u"k2"_s, u"k1"_s, u"k1"_s} << QStringList{differ} << true;
    // An empty first word is refused at once, before the second question, so three answers are
    // enough. QString() is an empty answer, while std::nullopt is Cancel.
    QTest::newRow("empty, then alike") << Answers{QString(), u"k1"_s, u"k1"_s} << QStringList{empty} << true;
    QTest::newRow("cancel at first") << Answers{std::nullopt} << QStringList() << false;
    QTest::newRow("cancel at second") << Answers{u"k1"_s, std::nullopt} << QStringList() << false;
    QTest::newRow("differ, then cancel") << Answers{u"k1"_s, u"k2"_s, std::nullopt} << QStringList{differ} << false;
}

void NoteLockingTest::lockNoteAsksForTheKeyWordTwice()
{
    QFETCH(QList<std::optional<QString>>, answers);
    QFETCH(QStringList, told);
    QFETCH(bool, locked);

    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "a note");
    MainWindow &form = fx.start();
    for (const std::optional<QString> &answer : answers) {
        if (answer)
            fx.prompts.answerText(*answer);
        else
            fx.prompts.cancelText();
    }
    form.actions().lockNote->trigger();
    QVERIFY(fx.prompts.scriptUsedUp());
    QCOMPARE(textsOfKind(fx, u"information"_s), told);
    for (const ScriptedPrompts::Asked &asked : fx.prompts.askedOfKind(u"maskedInput"_s))
        QCOMPARE(asked.caption, u"Lock Note"_s);
    QVERIFY(fx.prompts.askedOfKind(u"input"_s).isEmpty()); // never shown as typed
    QCOMPARE(form.note().lockedOrigin(), locked);
    QCOMPARE(form.lockedNotes().keyInUse(), locked);
    if (locked)
        QCOMPARE(strongPlain(fx.readFile(u"0-0.txt"_s), u"k1"_s), QByteArray("a note"));
    else
        QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("a note"));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteLockingTest::keyWordInUseLocksWithoutAsking()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, strongLocked("locked before", u"word"_s));
    fx.writeFile(u"0-1.txt"_s, "plain, edited before locking");
    fx.prompts.answerText(u"word"_s);
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->noteText(), u"locked before"_s);
    clickTab(form, 1);
    typeAtEnd(form, u" and now"_s);
    form.actions().lockNote->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"maskedInput"_s).size(), 1); // only the key word at start
    QCOMPARE(strongPlain(fx.readFile(u"0-1.txt"_s), u"word"_s), QByteArray("plain, edited before locking and now"));
    QVERIFY(!form.note().modified());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteLockingTest::unlockNoteWritesThePlainText_data()
{
    QTest::addColumn<bool>("oldForm");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("strong form, Yes") << false << true;
    QTest::newRow("strong form, Cancel") << false << false;
    QTest::newRow("old form, Yes") << true << true;
}

void NoteLockingTest::unlockNoteWritesThePlainText()
{
    QFETCH(bool, oldForm);
    QFETCH(bool, confirmed);
    FormFixture fx;
    // A character outside Windows-1252 keeps the note in UTF-8 when it is written plain.
    const QByteArray plain = "caf\xc3\xa9 \xe2\x82\xac\r\nline two";
    const QByteArray locked = oldForm ? oldLocked(plain, u"word"_s) : strongLocked(plain, u"word"_s);
    fx.writeFile(u"0-0.txt"_s, locked);
    fx.prompts.answerText(u"word"_s);
    if (oldForm)
        fx.prompts.answerNo(); // keeps the old form when the strong one is offered
    MainWindow &form = fx.start();
    QVERIFY(form.note().lockedOrigin());
    if (confirmed)
        fx.prompts.answerYes();
    else
        fx.prompts.answerNo();
    form.actions().unlockNote->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"yesCancel"_s).size(), 1);
    if (!confirmed) {
        QCOMPARE(fx.readFile(u"0-0.txt"_s), locked);
        QVERIFY(form.note().lockedOrigin());
        return;
    }
    QCOMPARE(fx.readFile(u"0-0.txt"_s), plain);
    QVERIFY(!form.note().lockedOrigin());
    QCOMPARE(form.ui().memo1->noteText(), QString::fromUtf8(plain).replace(u"\r\n"_s, u"\n"_s));
    QVERIFY(form.actions().lockNote->isEnabled());
    QVERIFY(!form.actions().unlockNote->isEnabled());
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), plain);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteLockingTest::commandsFollowTheShownNote()
{
    FormFixture fx;
    fx.writeFile(u"tab0.tbs"_s, "plain\r\nlink\r\nlocked\r\nclosed\r\n");
    fx.writeFile(u"0-0.txt"_s, "plain");
    fx.writeFile(u"target.txt"_s, "linked text");
    fx.writeFile(u"0-1.txt"_s, "#FILELINK=target.txt");
    fx.writeFile(u"0-2.txt"_s, strongLocked("locked", u"word"_s));
    fx.writeFile(u"0-3.txt"_s, strongLocked("other word", u"other"_s));
    MainWindow &form = fx.start();
    QAction *lock = form.actions().lockNote;
    QAction *unlock = form.actions().unlockNote;
    // Both sit in the Tabs menu and in the tab row's menu.
    QVERIFY(form.ui().PopupMenu1->actions().contains(lock));
    QVERIFY(form.ui().PopupMenu1->actions().contains(unlock));

    const struct
    {
        int tab;
        bool lockable;
        bool unlockable;
    } cases[] = {{0, true, false}, {1, false, false}, {2, false, true}, {3, false, false}};
    fx.prompts.answerText(u"word"_s);
    for (const auto &c : cases) {
        clickTab(form, c.tab);
        QVERIFY2(lock->isEnabled() == c.lockable, qPrintable(QString::number(c.tab)));
        QVERIFY2(unlock->isEnabled() == c.unlockable, qPrintable(QString::number(c.tab)));
    }
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteLockingTest::oldFormIsOfferedTheStrongOne_data()
{
    QTest::addColumn<bool>("convert");
    QTest::addColumn<bool>("lockText");
    QTest::newRow("converted") << true << false;
    QTest::newRow("declined") << false << false;
    QTest::newRow("not offered with Lock Text on") << false << true;
}

void NoteLockingTest::oldFormIsOfferedTheStrongOne()
{
    QFETCH(bool, convert);
    QFETCH(bool, lockText);
    FormFixture fx;
    if (lockText)
        fx.writeSettings(u"[Pennard\\Options]\nLockText=1\n"_s);
    const QByteArray first = oldLocked("first\r\nnote", u"word"_s);
    const QByteArray second = oldLocked("second", u"word"_s);
    fx.writeFile(u"0-0.txt"_s, first);
    fx.writeFile(u"0-1.txt"_s, second);
    fx.prompts.answerText(u"word"_s);
    if (!lockText) {
        if (convert)
            fx.prompts.answerYes();
        else
            fx.prompts.answerNo();
    }
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->noteText(), u"first\nnote"_s);
    QCOMPARE(fx.prompts.askedOfKind(u"yesNo"_s).size(), lockText ? 0 : 1);
    QVERIFY(!form.note().modified());
    // The answer holds for the notebook: the second note is not asked about.
    clickTab(form, 1);
    QCOMPARE(form.ui().memo1->noteText(), u"second"_s);
    clickTab(form, 0);
    QCOMPARE(fx.prompts.askedOfKind(u"yesNo"_s).size(), lockText ? 0 : 1);
    fx.close();

    const QByteArray storedFirst = fx.readFile(u"0-0.txt"_s);
    const QByteArray storedSecond = fx.readFile(u"0-1.txt"_s);
    if (convert) {
        QCOMPARE(strongPlain(storedFirst, u"word"_s), QByteArray("first\r\nnote"));
        QCOMPARE(strongPlain(storedSecond, u"word"_s), QByteArray("second"));
        QCOMPARE(NoteLocking::storedAnswer(fx.startFolder()), NoteLocking::Answer::Convert);
    } else {
        QCOMPARE(storedFirst, first); // byte for byte
        QCOMPARE(storedSecond, second);
        QCOMPARE(NoteLocking::storedAnswer(fx.startFolder()),
                 lockText ? NoteLocking::Answer::NotAsked : NoteLocking::Answer::Keep);
    }
    // The notebook file layout is as it was: the answer is kept outside it.
    QStringList left = QDir(fx.startFolder()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{u"0-0.txt"_s, u"0-1.txt"_s, u"CursPos.ini"_s, u"tab0.tbs"_s}));

    // A new run: read in the form it now has, and nothing asked again.
    fx.prompts.answerText(u"word"_s);
    MainWindow &next = fx.start();
    QCOMPARE(next.ui().memo1->noteText(), u"first\nnote"_s);
    QCOMPARE(next.note().lockForm(), convert ? notes::LockForm::Strong : notes::LockForm::Old);
    QCOMPARE(fx.prompts.askedOfKind(u"yesNo"_s).size(), lockText ? 0 : 1);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteLockingTest::damagedStrongFileIsRefused_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("keyWordAsked"); // only once the header is sound

    const QByteArray good = strongLocked("hidden text of the note", u"word"_s);
    QByteArray changed = good;
    changed[changed.size() - 20] = char(changed[changed.size() - 20] ^ 0x10);
    QByteArray version = good;
    version[10] = char(2);
    QByteArray cost = good;
    cost[19 + 4] = char(0x40); // a memory limit of terabytes
    QByteArray salt = good;
    salt[30] = char(salt[30] ^ 1);
    QTest::newRow("cut short") << good.first(good.size() - 1) << true;
    QTest::newRow("a changed byte of the text") << changed << true;
    QTest::newRow("a changed byte of the salt") << salt << false;
    QTest::newRow("an unknown version") << strong::withHeaderSum(version) << false;
    QTest::newRow("an absurd cost") << strong::withHeaderSum(cost) << false;
    QTest::newRow("only the header") << good.first(strong::HeaderBytes) << false;
    QByteArray costly = good;
    for (int i = 0; i < 8; ++i) {
        costly[11 + i] = i == 0 ? char(16) : '\0';
        costly[19 + i] = i == 3 ? char(0x40) : '\0'; // 16 passes over 1 GiB
    }
    QTest::newRow("16 passes over 1 GiB") << strong::withHeaderSum(costly) << false;
    // Damage to its first line made it look like the old form: no key word could open it.
    QTest::newRow("the old form's first line") << QByteArray("#locked" + good.mid(8)) << false;
    QByteArray toCr = good;
    toCr[7] = '\r';
    QTest::newRow("the old form's first line, by CR") << toCr << false;
}

void NoteLockingTest::damagedStrongFileIsRefused()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, keyWordAsked);
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, file);
    if (keyWordAsked)
        fx.prompts.answerText(u"word"_s);
    MainWindow &form = fx.start();
    QCOMPARE(textsOfKind(fx, u"error"_s), QStringList{Corrupted});
    QCOMPARE(fx.prompts.askedOfKind(u"maskedInput"_s).size(), keyWordAsked ? 1 : 0);
    QVERIFY(form.ui().memo1->noteText().isEmpty());
    QVERIFY(!form.note().savePermission());
    QVERIFY(!form.actions().lockNote->isEnabled());
    QVERIFY(!form.actions().unlockNote->isEnabled());
    typeAtEnd(form, u"typed anyway"_s);
    form.actions().save->trigger();
    clickTab(form, 1);
    clickTab(form, 0);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), file);
}

void NoteLockingTest::wrongKeyWordKeepsTheStrongNoteClosed()
{
    FormFixture fx;
    const QByteArray locked = strongLocked("hidden", u"word"_s);
    fx.writeFile(u"0-0.txt"_s, locked);
    fx.writeFile(u"0-1.txt"_s, strongLocked("hidden too", u"word"_s));
    fx.prompts.answerText(u"wrong"_s);
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->noteText(), WrongPasswordLine);
    QVERIFY(!form.note().savePermission());
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());
    typeAtEnd(form, u"x"_s);
    // As with the old form, the wrong key word stays in use for the run.
    clickTab(form, 1);
    QCOMPARE(form.ui().memo1->noteText(), WrongPasswordLine);
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), locked);
    QCOMPARE(fx.prompts.askedOfKind(u"maskedInput"_s).size(), 1);
}

void NoteLockingTest::searchLeavesLockedNotesClosed()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, "plain start");
    const QByteArray locked = strongLocked("the needle is here", u"word"_s);
    fx.writeFile(u"0-1.txt"_s, locked);
    MainWindow &form = fx.start();
    FindDialog &dialog = form.searches().dialog();
    const auto search = [&](QAction *command) {
        command->trigger();
        QVERIFY(dialog.isVisible());
        dialog.TextEdit->clear();
        QTest::keyClicks(dialog.TextEdit, u"needle"_s);
        QTest::mouseClick(dialog.FindButton, Qt::LeftButton);
    };
    // Not shown, it is searched as stored: no key word asked, nothing found.
    search(form.actions().searchThisCategory);
    QVERIFY(fx.prompts.askedOfKind(u"maskedInput"_s).isEmpty());
    QCOMPARE(textsOfKind(fx, u"information"_s), QStringList{u"End of search for \"needle\" \nin this category"_s});
    QCOMPARE(form.position().currentTab, 0);

    // Open, its text is searched as any shown note's.
    fx.prompts.answerText(u"word"_s);
    clickTab(form, 1);
    search(form.actions().searchThisNote);
    QCOMPARE(form.ui().memo1->textCursor().selectedText(), u"needle"_s);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), locked);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteLockingTest::writeThatFailsLeavesTheNoteAsItWas()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\n");
    fx.writeFile(u"tab0.tbs"_s, "old\r\nplain\r\n");
    // The errors that name a note (the position file fails to be written too).
    const auto noteErrors = [&fx] {
        return textsOfKind(fx, u"error"_s).filter(QRegularExpression(u"0-[01]\\.txt"_s)).size();
    };
    const QByteArray old = oldLocked("old form", u"word"_s);
    fx.writeFile(u"0-0.txt"_s, old);
    fx.writeFile(u"0-1.txt"_s, "plain");
    fx.prompts.answerText(u"word"_s);
    fx.prompts.answerYes(); // convert: the write fails
    const faults::PermissionsEnforced enforced;
    QVERIFY(enforced.isValid());
    QVERIFY(QFile::setPermissions(fx.startFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    MainWindow &form = fx.start();
    QCOMPARE(noteErrors(), 1);
    QCOMPARE(form.ui().memo1->noteText(), u"old form"_s);
    QVERIFY(!form.note().modified());
    QCOMPARE(form.note().lockForm(), notes::LockForm::Old);

    // Nothing holds the user on the note, and the conversion is not tried again in this run.
    clickTab(form, 1);
    QCOMPARE(form.position().currentTab, 1);
    form.actions().lockNote->trigger(); // the key word is in use: no question, the write fails
    QCOMPARE(noteErrors(), 2);
    QCOMPARE(form.ui().memo1->noteText(), u"plain"_s);
    QVERIFY(!form.note().modified());
    QVERIFY(!form.note().lockedOrigin());
    clickTab(form, 0);
    QCOMPARE(form.position().currentTab, 0);
    QCOMPARE(noteErrors(), 2);
    QCOMPARE(fx.prompts.askedOfKind(u"yesNo"_s).size(), 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), old);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("plain"));
    QFile::setPermissions(fx.startFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(fx.prompts.failures().isEmpty());
}

// An edited note whose locked form cannot be written keeps its edits in the editor and the form
// it had: the save that follows writes them as before, not in the form the user did not get.
void NoteLockingTest::lockThatFailsKeepsTheEditsAndTheirForm()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\n");
    fx.writeFile(u"tab0.tbs"_s, "plans\r\nother\r\n");
    fx.writeFile(u"0-0.txt"_s, "plain");
    fx.writeFile(u"0-1.txt"_s, "other");
    MainWindow &form = fx.start();
    typeAtEnd(form, u" edit"_s);
    QVERIFY(form.note().modified());
    {
        const faults::PermissionsEnforced enforced;
        QVERIFY(enforced.isValid());
        QVERIFY(QFile::setPermissions(fx.startFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        fx.prompts.answerText(u"my key"_s);
        fx.prompts.answerText(u"my key"_s);
        form.actions().lockNote->trigger();
        QFile::setPermissions(fx.startFolder(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QCOMPARE(textsOfKind(fx, u"error"_s).filter(u"0-0.txt"_s).size(), 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("plain"));
    QCOMPARE(form.ui().memo1->noteText(), u"plain edit"_s);
    QVERIFY(form.note().modified());
    QVERIFY(!form.note().lockedOrigin());
    QCOMPARE(form.note().lockForm(), notes::LockForm::None);

    clickTab(form, 1);
    QCOMPARE(form.position().currentTab, 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("plain edit"));
    QVERIFY(fx.prompts.failures().isEmpty());
}

QUILLMARK_TEST(NoteLockingTest)

#include "tst_notelocking.moc"
