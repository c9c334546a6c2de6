// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Locked notes and encoded text through the real main window: the key word is asked once, a
// locked note goes back to disk locked and never in the clear, and decoding replaces the text.

#include "core/lockednotes.h"
#include "special/locking/encodedtext.h"
#include "special/locking/notecipher.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "widgets/tabrow.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString WrongPasswordLine = u"Sorry. Wrong Password: you can not see this note. you can note change this note"_s;
const QString Corrupted = u"The file seems to be corrupted!"_s;

cipher::Key keyOf(const QString &word, cipher::CipherConstants constants = {})
{
    return cipher::makeKey(cipher::codesOf(word), constants);
}

QByteArray locked(const QByteArray &plain, const QString &word, cipher::CipherConstants constants = {})
{
    return cipher::lock(plain, keyOf(word, constants));
}

// The plain bytes of a locked file, or a null array when it is not locked or does not open.
QByteArray unlocked(const QByteArray &bytes, const QString &word, cipher::CipherConstants constants = {})
{
    QByteArray plain;
    if (!bytes.startsWith("#locked\r") || !cipher::unlock(bytes, keyOf(word, constants), &plain))
        return {};
    return plain.isNull() ? QByteArray("") : plain;
}

// An encoded text file: the marker line with the sum, then the encoded lines, all ASCII here.
QByteArray encodedFile(const QStringList &lines, const QString &password)
{
    qint64 sum = 0;
    const QStringList encoded = cipher::encodeLines(lines, cipher::codesOf(password), &sum);
    if (sum < 0)
        qFatal("the test text cannot be encoded");
    return (QStringList{cipher::markerLine(sum)} + encoded).join(u"\r\n"_s).toLatin1();
}

QStringList informations(const FormFixture &fx)
{
    QStringList texts;
    for (const ScriptedPrompts::Asked &asked : fx.prompts.askedOfKind(u"information"_s))
        texts << asked.text;
    return texts;
}

// Names of the files created in, or moved into, a folder while it is watched. The kernel queues
// each event as the file operation happens, so reading them afterwards misses nothing, not even a
// file that is already gone again.
class CreatedFiles
{
public:
    explicit CreatedFiles(const QString &folder)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_CREATE | IN_MOVED_TO);
    }
    ~CreatedFiles()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CreatedFiles(const CreatedFiles &) = delete;
    CreatedFiles &operator=(const CreatedFiles &) = delete;

    bool isValid() const { return m_fd >= 0 && m_watch >= 0; }

    QStringList names()
    {
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t length = ::read(m_fd, buffer, sizeof buffer);
            if (length <= 0)
                break;
            for (ssize_t at = 0; at < length;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0)
                    m_names << QFile::decodeName(event->name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_names;
    }

private:
    int m_fd = -1;
    int m_watch = -1;
    QStringList m_names;
};

} // namespace

class LockedNotesTest : public QObject
{
    Q_OBJECT
private slots:
    void rightKeyWordShowsTheNoteAndSavesItLocked();
    void keyWordIsAskedOncePerRun();
    void unopenedLockedNoteIsNeverWritten_data();
    void unopenedLockedNoteIsNeverWritten();
    void noPlainCopyReachesTheDisk();
    void cipherConstantsComeFromTheSettings_data();
    void cipherConstantsComeFromTheSettings();

    void decodingReplacesTheText_data();
    void decodingReplacesTheText();
    void emptyLinesKeepThePasswordIndex();
    void tabShiftedToLineFeedIsReportedAsCorrupted();
    void codeBelowZeroStopsSilently();
    void emptyPasswordCountsAsCancel();
};

void LockedNotesTest::rightKeyWordShowsTheNoteAndSavesItLocked()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, locked("hidden text\r\nline two", u"secret"_s));
    fx.prompts.answerText(u"secret"_s);
    fx.prompts.answerNo(); // keeps the old form when the strong one is offered
    MainWindow &form = fx.start();

    const auto asked = fx.prompts.askedOfKind(u"maskedInput"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().caption, u"Key"_s);
    QCOMPARE(asked.first().text, u"Enter a key word"_s);
    QVERIFY(asked.first().value.isEmpty());
    QVERIFY(fx.prompts.askedOfKind(u"input"_s).isEmpty());
    QCOMPARE(form.ui().memo1->noteText(), u"hidden text\nline two"_s);
    QVERIFY(form.note().lockedOrigin());
    QVERIFY(!form.note().modified());

    typeAtEnd(form, u" more"_s);
    clickTab(form, 1);
    const QByteArray stored = fx.readFile(u"0-0.txt"_s);
    QVERIFY(stored.startsWith("#locked\r"));
    QVERIFY(!stored.contains("hidden"));
    QCOMPARE(unlocked(stored, u"secret"_s), QByteArray("hidden text\r\nline two more"));

    clickTab(form, 0);
    QCOMPARE(form.ui().memo1->noteText(), u"hidden text\nline two more"_s);
    QVERIFY(form.note().lockedOrigin());
    typeAtEnd(form, u"!"_s);
    fx.close();
    QCOMPARE(unlocked(fx.readFile(u"0-0.txt"_s), u"secret"_s), QByteArray("hidden text\r\nline two more!"));
    QCOMPARE(fx.prompts.askedOfKind(u"maskedInput"_s).size(), 1);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void LockedNotesTest::keyWordIsAskedOncePerRun()
{
    FormFixture fx;
    fx.writeFile(u"0-0.txt"_s, locked("first", u"secret"_s));
    fx.writeFile(u"0-2.txt"_s, locked("third", u"secret"_s));
    fx.prompts.answerText(u"secret"_s);
    fx.prompts.answerNo(); // keeps the old form when the strong one is offered
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->noteText(), u"first"_s);
    clickTab(form, 1); // a plain note between them drops nothing
    QVERIFY(!form.note().lockedOrigin());
    clickTab(form, 2);
    QCOMPARE(form.ui().memo1->noteText(), u"third"_s);
    QVERIFY(form.note().lockedOrigin());
    QCOMPARE(fx.prompts.askedOfKind(u"maskedInput"_s).size(), 1);
    QVERIFY(fx.prompts.failures().isEmpty());

    // A new run starts without a key word.
    fx.prompts.answerText(u"secret"_s);
    fx.start();
    QCOMPARE(fx.prompts.askedOfKind(u"maskedInput"_s).size(), 2);
}

void LockedNotesTest::unopenedLockedNoteIsNeverWritten_data()
{
    QTest::addColumn<std::optional<QString>>("answer"); // none: Cancel
    QTest::addColumn<bool>("askedAgain");               // by the next locked note shown

    // A wrong key word stays in use for the run; Cancel or an empty entry leaves none in use.
    QTest::newRow("wrong key word") << std::optional<QString>(u"wrong"_s) << false;
    QTest::newRow("cancel") << std::optional<QString>() << true;
    QTest::newRow("empty entry") << std::optional<QString>(QString()) << true;
}

void LockedNotesTest::unopenedLockedNoteIsNeverWritten()
{
    QFETCH(std::optional<QString>, answer);
    QFETCH(bool, askedAgain);

    FormFixture fx;
    const QByteArray first = locked("first note", u"secret"_s);
    const QByteArray second = locked("second note", u"secret"_s);
    fx.writeFile(u"0-0.txt"_s, first);
    fx.writeFile(u"0-1.txt"_s, second);
    // The same answer again whenever the window asks again.
    for (int i = 0; i < 3; ++i) {
        if (answer)
            fx.prompts.answerText(*answer);
        else
            fx.prompts.cancelText();
    }
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->noteText(), WrongPasswordLine);
    QVERIFY(!form.note().lockedOrigin());
    QVERIFY(!form.note().savePermission());

    typeAtEnd(form, u"typed anyway"_s);
    form.actions().save->trigger();
    clickTab(form, 1);
    QCOMPARE(form.ui().memo1->noteText(), WrongPasswordLine);
    typeAtEnd(form, u"and here"_s);
    clickTab(form, 0);
    typeAtEnd(form, u"again"_s);
    fx.close();

    QCOMPARE(fx.prompts.askedOfKind(u"maskedInput"_s).size(), askedAgain ? 3 : 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), first);
    QCOMPARE(fx.readFile(u"0-1.txt"_s), second);
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).isEmpty());
}

void LockedNotesTest::noPlainCopyReachesTheDisk()
{
    FormFixture fx;
    fx.writeFile(u"categori"_s, "Work\r\n");
    fx.writeFile(u"tab0.tbs"_s, "a\r\nb\r\n");
    fx.writeFile(u"0-0.txt"_s, locked("plain words", u"secret"_s));
    fx.writeFile(u"0-1.txt"_s, locked("other words", u"secret"_s));
    fx.prompts.answerText(u"secret"_s);
    fx.prompts.answerNo(); // keeps the old form when the strong one is offered
    MainWindow &form = fx.start();
    const QString temporary = form.folders().temporary;
    QVERIFY(!temporary.isEmpty());
    QVERIFY(QFileInfo(temporary).isDir());
    CreatedFiles inWorking(form.folders().working);
    CreatedFiles inTemporary(temporary);
    QVERIFY(inWorking.isValid());
    QVERIFY(inTemporary.isValid());

    // Show, edit and save both locked notes, then end the program.
    typeAtEnd(form, u" edited"_s);
    clickTab(form, 1);
    QCOMPARE(form.ui().memo1->noteText(), u"other words"_s);
    typeAtEnd(form, u" too"_s);
    form.actions().save->trigger();
    clickTab(form, 0);
    QCOMPARE(form.ui().memo1->noteText(), u"plain words edited"_s);
    QVERIFY(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    fx.close();

    QVERIFY2(inTemporary.names().isEmpty(), qPrintable(inTemporary.names().join(u", "_s)));
    // Only notebook files (or the hidden temporary file of a save in progress) ever appear in the
    // working folder.
    static const QRegularExpression notebookFile(
        uR"(^\.?(categori|CursPos\.ini|tab\d+\.tbs|\d+-\d+\.txt)(\.[^/]+)?$)"_s);
    const QStringList created = inWorking.names();
    QVERIFY(!created.isEmpty()); // the watch saw the saves
    for (const QString &name : created)
        QVERIFY2(notebookFile.match(name).hasMatch(), qPrintable(name));
    QStringList left = QDir(fx.startFolder()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QCOMPARE(left, (QStringList{u"0-0.txt"_s, u"0-1.txt"_s, u"CursPos.ini"_s, u"categori"_s, u"tab0.tbs"_s}));
    QCOMPARE(unlocked(fx.readFile(u"0-0.txt"_s), u"secret"_s), QByteArray("plain words edited"));
    QCOMPARE(unlocked(fx.readFile(u"0-1.txt"_s), u"secret"_s), QByteArray("other words too"));
}

void LockedNotesTest::cipherConstantsComeFromTheSettings_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("multiplierOffset"); // the constants the note was locked with
    QTest::addColumn<int>("addendBase");
    QTest::addColumn<bool>("opens");

    const cipher::CipherConstants defaults;
    const QString stored = u"[Pennard\\Options]\nCipherMultiplierOffset=1234\nCipherAddendBase=4321\n"_s;
    QTest::newRow("nothing stored, default constants")
        << QString() << int(defaults.multiplierOffset) << int(defaults.addendBase) << true;
    QTest::newRow("stored constants, locked with the defaults")
        << stored << int(defaults.multiplierOffset) << int(defaults.addendBase) << false;
    QTest::newRow("stored constants, locked with them") << stored << 1234 << 4321 << true;
    QTest::newRow("only the addend differs") << u"[Pennard\\Options]\nCipherAddendBase=4321\n"_s
                                             << int(defaults.multiplierOffset) << int(defaults.addendBase) << false;
}

void LockedNotesTest::cipherConstantsComeFromTheSettings()
{
    QFETCH(QString, settings);
    QFETCH(int, multiplierOffset);
    QFETCH(int, addendBase);
    QFETCH(bool, opens);

    FormFixture fx;
    if (!settings.isEmpty())
        fx.writeSettings(settings);
    const cipher::CipherConstants constants{std::uint16_t(multiplierOffset), std::uint16_t(addendBase)};
    const QByteArray original = locked("a note that needs the right constants to open", u"secret"_s, constants);
    fx.writeFile(u"0-0.txt"_s, original);
    fx.prompts.answerText(u"secret"_s);
    fx.prompts.answerNo(); // keeps the old form when the strong one is offered
    MainWindow &form = fx.start();
    if (!opens) {
        QCOMPARE(form.ui().memo1->noteText(), WrongPasswordLine);
        typeAtEnd(form, u"x"_s);
        fx.close();
        QCOMPARE(fx.readFile(u"0-0.txt"_s), original);
        return;
    }
    QCOMPARE(form.ui().memo1->noteText(), u"a note that needs the right constants to open"_s);
    // Saving uses the same constants, so the note opens again the same way.
    typeAtEnd(form, u"!"_s);
    clickTab(form, 1);
    QCOMPARE(unlocked(fx.readFile(u"0-0.txt"_s), u"secret"_s, constants),
             QByteArray("a note that needs the right constants to open!"));
}

void LockedNotesTest::decodingReplacesTheText_data()
{
    QTest::addColumn<QByteArray>("before"); // in front of the marker on the first line
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("marker at the start") << QByteArray() << QStringList();
    // Then the sum cannot be read as a number, so it never matches; the text is still decoded.
    QTest::newRow("one character before the marker") << QByteArray("x") << QStringList{Corrupted};
}

void LockedNotesTest::decodingReplacesTheText()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, messages);

    FormFixture fx;
    const QStringList plain{u"Hello, world"_s, u"second line ~"_s};
    fx.writeFile(u"0-0.txt"_s, before + encodedFile(plain, u"AB"_s));
    fx.prompts.answerText(u"AB"_s);
    MainWindow &form = fx.start();
    QVERIFY(!form.note().modified());
    form.encodedText().decodeText();

    const auto asked = fx.prompts.askedOfKind(u"maskedInput"_s);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().caption, u"Locking Word"_s);
    QCOMPARE(asked.first().text, u"Enter a Password"_s);
    QVERIFY(asked.first().value.isEmpty());
    QCOMPARE(informations(fx), messages);
    QCOMPARE(form.ui().memo1->noteText(), plain.join(u'\n'));
    QVERIFY(form.note().modified());
    QVERIFY(form.actions().save->isEnabled());
    QCOMPARE(form.ui().panels[2]->text(), u"Modified"_s);

    // The decoded text is what the note keeps.
    clickTab(form, 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), plain.join(u"\r\n"_s).toLatin1());
    QVERIFY(fx.prompts.failures().isEmpty());
}

void LockedNotesTest::emptyLinesKeepThePasswordIndex()
{
    FormFixture fx;
    // Password "AB" shifts by 1, 2, 1, ...: "a" becomes "b" and, past the empty line, "a" becomes
    // "c"; the sum is 98 + 99.
    fx.writeFile(u"0-0.txt"_s, "#ENCODED=197\r\nb\r\n\r\nc");
    fx.prompts.answerText(u"AB"_s);
    MainWindow &form = fx.start();
    form.encodedText().decodeText();
    QVERIFY(informations(fx).isEmpty());
    QCOMPARE(form.ui().memo1->noteText(), u"a\n\na"_s);
    QVERIFY(form.note().modified());
}

void LockedNotesTest::tabShiftedToLineFeedIsReportedAsCorrupted()
{
    FormFixture fx;
    // With "AB" the tab moves up by 1 to a line feed, so the stored line falls in two.
    const QByteArray file = encodedFile({u"\tbc"_s}, u"AB"_s);
    QVERIFY(file.contains("\r\n\ndd"));
    fx.writeFile(u"0-0.txt"_s, file);
    fx.prompts.answerText(u"AB"_s);
    MainWindow &form = fx.start();
    form.encodedText().decodeText();
    QCOMPARE(informations(fx), QStringList{Corrupted});
    // The empty half moves no index; "dd" is then undone with the shifts 1 and 2.
    QCOMPARE(form.ui().memo1->noteText(), u"\ncb"_s);
    QVERIFY(form.note().modified());
}

void LockedNotesTest::codeBelowZeroStopsSilently()
{
    FormFixture fx;
    // "C" shifts by 3: "rn" would decode to "ok", but code 1 cannot be undone.
    fx.writeFile(u"0-0.txt"_s, "#ENCODED=229\r\nrn\x01\r\nzz");
    fx.prompts.answerText(u"C"_s);
    MainWindow &form = fx.start();
    const QString shown = form.ui().memo1->noteText();
    QCOMPARE(shown, u"#ENCODED=229\nrn\u0001\nzz"_s);
    form.encodedText().decodeText();
    QCOMPARE(fx.prompts.askedOfKind(u"maskedInput"_s).size(), 1);
    QVERIFY(informations(fx).isEmpty());
    QCOMPARE(form.ui().memo1->noteText(), shown);
    QVERIFY(!form.note().modified());
    fx.close();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("#ENCODED=229\r\nrn\x01\r\nzz"));
}

void LockedNotesTest::emptyPasswordCountsAsCancel()
{
    FormFixture fx;
    const QByteArray second = encodedFile({u"two"_s}, u"AB"_s);
    fx.writeFile(u"0-0.txt"_s, encodedFile({u"one"_s}, u"AB"_s));
    fx.writeFile(u"0-1.txt"_s, second);
    fx.prompts.answerText(u"AB"_s);
    fx.prompts.answerText(QString());
    fx.prompts.cancelText();
    MainWindow &form = fx.start();
    form.encodedText().decodeText();
    QCOMPARE(form.ui().memo1->noteText(), u"one"_s);
    clickTab(form, 1);
    const QString shown = form.ui().memo1->noteText();

    // The last password is offered again; an empty entry and Cancel change nothing and leave it.
    form.encodedText().decodeText();
    QCOMPARE(form.ui().memo1->noteText(), shown);
    QVERIFY(!form.note().modified());
    form.encodedText().decodeText();
    QCOMPARE(form.ui().memo1->noteText(), shown);
    QVERIFY(!form.note().modified());

    const auto asked = fx.prompts.askedOfKind(u"maskedInput"_s);
    QCOMPARE(asked.size(), 3);
    QCOMPARE(asked.at(1).value, u"AB"_s);
    QCOMPARE(asked.at(2).value, u"AB"_s);
    QVERIFY(informations(fx).isEmpty());
    QVERIFY(fx.prompts.failures().isEmpty());
    fx.close();
    QCOMPARE(fx.readFile(u"0-1.txt"_s), second);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("one"));
}

QUILLMARK_TEST(LockedNotesTest)
#include "tst_lockednotes.moc"
