// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Earlier versions of the notes and the trash through the real main window: each save records a
// version outside the notebook, versions follow their notes across renumbering, deleted tabs and
// categories come back from the trash, a note that is locked leaves none of its plainer versions
// behind, and a store that cannot be written (or whose library cannot be loaded) never stops a save.

#include "core/navigation.h"
#include "dialogs/categoriesdialog.h"
#include "history/historystore.h"
#include "history/noteversions.h"
#include "history/trashcommands.h"
#include "history/versionsdialog.h"
#include "note/notefile.h"
#include "special/locking/notecipher.h"
#include "special/locking/notelocking.h"
#include "support/faults.h"
#include "support/formfixture.h"
#include "support/testregistry.h"
#include "widgets/noteeditor.h"
#include "window/mainwindow.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>
#include <QtEndian>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// The hash the window's file stamps take, which the store's lines end in.
QByteArray stampHash(const QByteArray &bytes)
{
    return notes::FileStamp::hashOf(bytes);
}

// The bytes of every version of the note at (c, t), newest first, as the store of the fixture's
// notebook holds them for the note file there now.
QList<QByteArray> versionsOf(const FormFixture &fx, history::HistoryStore &store, int c, int t)
{
    QList<QByteArray> result;
    const QByteArray file = fx.readFile(u"%1-%2.txt"_s.arg(c).arg(t));
    for (const history::Version &v : store.versions(c, t, stampHash(file)))
        result << store.versionBytes(v.id).value_or("<unreadable>");
    return result;
}

void writeNotebook(const FormFixture &fx, const QStringList &categories, const QList<QStringList> &tabs)
{
    fx.writeFile(u"categori"_s, (categories.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
    for (int c = 0; c < tabs.size(); ++c) {
        fx.writeFile(u"tab%1.tbs"_s.arg(c), (tabs[c].join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
        for (int t = 0; t < tabs[c].size(); ++t)
            fx.writeFile(u"%1-%2.txt"_s.arg(c).arg(t), u"text of %1"_s.arg(tabs[c][t]).toUtf8());
    }
}

// Edits the shown note and leaves it for the next tab and back, so that a version is recorded.
void editAndLeave(MainWindow &form, const QString &typed)
{
    const int tab = form.position().currentTab;
    typeAtEnd(form, typed);
    clickTab(form, tab == 0 ? 1 : 0);
    clickTab(form, tab);
}

// Every file of a store as anyone who gets it can read it: the loose objects decompressed, every
// other file as it is. `unreadable` counts the loose objects that did not decompress.
QList<QByteArray> storeContents(const QString &storeFolder, int *unreadable)
{
    QList<QByteArray> contents;
    *unreadable = 0;
    const QString objects = QDir::cleanPath(storeFolder + u"/objects"_s) + u'/';
    QDirIterator it(storeFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ++*unreadable;
            continue;
        }
        const QByteArray raw = file.readAll();
        const QString inObjects = path.startsWith(objects) ? path.mid(objects.size()) : QString();
        if (inObjects.size() != 41 || inObjects[2] != u'/') {
            contents << raw; // the map, the references, and packs (which the store never writes)
            continue;
        }
        // A loose object is a zlib stream; qUncompress wants the size first (a hint: it grows).
        QByteArray sized(4, '\0');
        qToBigEndian<quint32>(quint32(raw.size()) * 8 + 64, sized.data());
        const QByteArray object = qUncompress(sized + raw);
        if (object.isEmpty())
            ++*unreadable;
        contents << object;
    }
    return contents;
}

// Whether anything in the store holds `text`.
bool storeHolds(const QString &storeFolder, const QByteArray &text)
{
    int unreadable = 0;
    const QList<QByteArray> contents = storeContents(storeFolder, &unreadable);
    return unreadable > 0 ||
           std::any_of(contents.begin(), contents.end(), [&](const QByteArray &bytes) { return bytes.contains(text); });
}

// The number of versions Note History lists for the shown note.
int listedVersions(FormFixture &fx, MainWindow &form)
{
    int listed = -1;
    fx.prompts.answerDialog([&](QDialog &d) {
        listed = dynamic_cast<TFormVersions &>(d).List->topLevelItemCount();
        return int(QDialog::Rejected);
    });
    form.actions().noteHistory->trigger();
    return listed;
}

// Deletes category `row` in the Edit dialog, as the user does.
void deleteCategory(FormFixture &fx, MainWindow &form, int row)
{
    fx.prompts.answerDialog([&fx, row](QDialog &d) {
        auto &dialog = dynamic_cast<TEditForm &>(d);
        dialog.ListBox1->setCurrentRow(row);
        fx.prompts.answerYes();
        dialog.DeleteTabName->click();
        dialog.CloseChanges->click();
        return dialog.result();
    });
    form.actions().editCategories->trigger();
}

// Restores the entry of the trash whose line in the dialog holds `named`.
void restoreFromTrash(FormFixture &fx, MainWindow &form, const QString &named)
{
    fx.prompts.answerDialog([named](QDialog &d) {
        auto &dialog = dynamic_cast<TFormTrash &>(d);
        for (int row = 0; row < dialog.List->count(); ++row)
            if (dialog.List->item(row)->text().contains(named)) {
                dialog.List->setCurrentRow(row);
                dialog.RestoreButton->click();
                return dialog.result();
            }
        return int(QDialog::Rejected);
    });
    form.actions().restoreFromTrash->trigger();
}

} // namespace

class NoteVersionsTest : public QObject
{
    Q_OBJECT
private slots:
    void restoringTheFirstVersionIsAnEdit();
    void saveCommandKeepsOneVersionAMinute();
    void versionsFollowTheirNotesWhenATabIsDeleted();
    void deletedCategoryComesBackFromTheTrash();
    void restoredTabFindsItsCategoryByName();
    void filesUnderRestoredNamesAreKeptAside();
    void lockedNoteVersionsHoldOnlyLockedBytes();
    void lockingANoteDropsItsPlainVersions();
    void strongFormReplacingTheOldOneDropsTheOldVersions();
    void strongLockedVersionsOpenInNoteHistory();
    void damagedStoreIsReported_data();
    void damagedStoreIsReported();
    void unwritableHistoryLeavesSavingWorkingAndSaysSoOnce();
    void storeWithoutItsLibraryKeepsSavingAndSaysSoOnce_data();
    void storeWithoutItsLibraryKeepsSavingAndSaysSoOnce();
};

void NoteVersionsTest::restoringTheFirstVersionIsAnEdit()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    editAndLeave(form, u"first"_s);
    editAndLeave(form, u" second"_s);
    editAndLeave(form, u" third"_s);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("first second third"));
    // Nothing of the history lies in the notebook folder.
    QStringList files = QDir(fx.startFolder()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    files.removeAll(u"CursPos.ini"_s);
    QCOMPARE(files, (QStringList{u"0-0.txt"_s, u"tab0.tbs"_s}));
    form.noteVersions().store()->waitIdle();
    QVERIFY(QFileInfo(history::storeFolderFor(fx.startFolder()) + u"HEAD"_s).isFile());

    QStringList listed;
    QString chosen;
    int marked = -1;
    fx.prompts.answerDialog([&](QDialog &d) {
        auto &dialog = dynamic_cast<TFormVersions &>(d);
        for (int i = 0; i < dialog.List->topLevelItemCount(); ++i)
            listed << dialog.List->topLevelItem(i)->text(1);
        dialog.chooseRow(dialog.List->topLevelItemCount() - 1);
        chosen = dialog.Chosen->toPlainText();
        marked = dialog.markedChosenLines() + dialog.markedTodayLines();
        dialog.RestoreButton->click();
        return dialog.result();
    });
    form.actions().noteHistory->trigger();
    QCOMPARE(listed.size(), 3); // newest first, each with its size
    QCOMPARE(listed.last(), QLocale().formattedDataSize(5));
    QCOMPARE(chosen, u"first"_s);
    QCOMPARE(marked, 2); // the one line differs on both sides
    QCOMPARE(form.ui().memo1->noteText(), u"first"_s);
    QVERIFY(form.note().modified());
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("first second third"));
    clickTab(form, 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("first"));
    // The restored text is a version of its own, the versions before it stay.
    QCOMPARE(versionsOf(fx, *form.noteVersions().store(), 0, 0),
             (QList<QByteArray>{"first", "first second third", "first second", "first"}));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteVersionsTest::saveCommandKeepsOneVersionAMinute()
{
    FormFixture fx;
    MainWindow &form = fx.start();
    QDateTime now = QDateTime::currentDateTimeUtc();
    form.noteVersions().clock = [&now] { return now; };
    typeAtEnd(form, u"a"_s);
    form.actions().save->trigger();
    now = now.addSecs(30);
    typeAtEnd(form, u"b"_s);
    form.actions().save->trigger(); // within the minute: replaces "a"
    now = now.addSecs(31);
    typeAtEnd(form, u"c"_s);
    form.actions().save->trigger(); // a minute after "a" began its version
    now = now.addSecs(5);
    typeAtEnd(form, u"d"_s);
    clickTab(form, 1); // leaving always keeps one
    clickTab(form, 0);
    now = now.addSecs(5);
    typeAtEnd(form, u"e"_s);
    form.actions().save->trigger(); // a new note shown: does not replace the one at leaving
    QCOMPARE(versionsOf(fx, *form.noteVersions().store(), 0, 0), (QList<QByteArray>{"abcde", "abcd", "abc", "ab"}));
}

void NoteVersionsTest::versionsFollowTheirNotesWhenATabIsDeleted()
{
    FormFixture fx;
    writeNotebook(fx, {u"Work"_s}, {{u"a"_s, u"b"_s, u"c"_s, u"d"_s}});
    MainWindow &form = fx.start();
    for (int t = 0; t < 4; ++t) {
        form.navigation().goToTab(t);
        typeAtEnd(form, u" edited"_s);
        form.navigation().goToTab(t == 0 ? 1 : 0);
    }
    form.navigation().goToTab(1);
    fx.prompts.answerYes();
    form.actions().deleteTab->trigger();
    QCOMPARE(form.tabList().entries, (QStringList{u"a"_s, u"c"_s, u"d"_s}));
    history::HistoryStore &store = *form.noteVersions().store();
    QCOMPARE(versionsOf(fx, store, 0, 0), QList<QByteArray>{"text of a edited"});
    QCOMPARE(versionsOf(fx, store, 0, 1), QList<QByteArray>{"text of c edited"});
    QCOMPARE(versionsOf(fx, store, 0, 2), QList<QByteArray>{"text of d edited"});
    QVERIFY(!fx.exists(u"0-3.txt"_s));

    // The deleted tab comes back at the end of its category with its note and its versions.
    fx.prompts.answerDialog([](QDialog &d) {
        auto &dialog = dynamic_cast<TFormTrash &>(d);
        if (dialog.List->count() != 1 || !dialog.List->item(0)->text().contains(u"\"b\""_s))
            return int(QDialog::Rejected);
        dialog.RestoreButton->click();
        return dialog.result();
    });
    form.actions().restoreFromTrash->trigger();
    QCOMPARE(form.tabList().entries, (QStringList{u"a"_s, u"c"_s, u"d"_s, u"b"_s}));
    QCOMPARE(form.position().currentTab, 3);
    QCOMPARE(fx.readFile(u"0-3.txt"_s), QByteArray("text of b edited"));
    QCOMPARE(form.ui().memo1->noteText(), u"text of b edited"_s);
    QCOMPARE(versionsOf(fx, store, 0, 3), QList<QByteArray>{"text of b edited"});
    // The trash is empty again.
    form.actions().restoreFromTrash->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"information"_s).last().text, u"The trash is empty."_s);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteVersionsTest::deletedCategoryComesBackFromTheTrash()
{
    FormFixture fx;
    writeNotebook(fx, {u"Home"_s, u"Work"_s, u"Later"_s}, {{u"h"_s}, {u"w1"_s, u"w2"_s, u"w3"_s}, {u"l1"_s, u"l2"_s}});
    MainWindow &form = fx.start();
    form.navigation().goTo(1, 1);
    typeAtEnd(form, u" edited"_s);
    form.navigation().goTo(0, 0);

    fx.prompts.answerDialog([&fx](QDialog &d) {
        auto &dialog = dynamic_cast<TEditForm &>(d);
        dialog.ListBox1->setCurrentRow(1);
        fx.prompts.answerYes();
        dialog.DeleteTabName->click();
        dialog.CloseChanges->click();
        return dialog.result();
    });
    form.actions().editCategories->trigger();
    QCOMPARE(form.categoryList().entries, (QStringList{u"Home"_s, u"Later"_s}));
    QCOMPARE(fx.readFile(u"1-0.txt"_s), QByteArray("text of l1"));
    QVERIFY(!fx.exists(u"2-0.txt"_s));

    fx.prompts.answerDialog([](QDialog &d) {
        auto &dialog = dynamic_cast<TFormTrash &>(d);
        if (dialog.List->count() != 1 || !dialog.List->item(0)->text().contains(u"\"Work\""_s))
            return int(QDialog::Rejected);
        dialog.RestoreButton->click();
        return dialog.result();
    });
    form.actions().restoreFromTrash->trigger();
    QCOMPARE(form.categoryList().entries, (QStringList{u"Home"_s, u"Later"_s, u"Work"_s}));
    QCOMPARE(fx.readFile(u"categori"_s), QByteArray("Home\r\nLater\r\nWork\r\n"));
    QCOMPARE(fx.readFile(u"tab2.tbs"_s), QByteArray("w1\r\nw2\r\nw3\r\n"));
    QCOMPARE(fx.readFile(u"2-0.txt"_s), QByteArray("text of w1"));
    QCOMPARE(fx.readFile(u"2-1.txt"_s), QByteArray("text of w2 edited"));
    QCOMPARE(fx.readFile(u"2-2.txt"_s), QByteArray("text of w3"));
    QCOMPARE(form.position().currentCategory, 2);
    QCOMPARE(form.tabList().entries, (QStringList{u"w1"_s, u"w2"_s, u"w3"_s}));
    // The later category kept its notes; the edited note kept its versions under its new number.
    QCOMPARE(fx.readFile(u"1-1.txt"_s), QByteArray("text of l2"));
    QCOMPARE(versionsOf(fx, *form.noteVersions().store(), 2, 1), QList<QByteArray>{"text of w2 edited"});
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteVersionsTest::restoredTabFindsItsCategoryByName()
{
    // A tab of the second category is deleted, then the first category: the tab's category is now
    // the first, and the second is another one.
    FormFixture fx;
    writeNotebook(fx, {u"A"_s, u"B"_s, u"C"_s}, {{u"a1"_s}, {u"b1"_s, u"b2"_s}, {u"c1"_s, u"c2"_s}});
    MainWindow &form = fx.start();
    // Each note's id across machines, to follow it through the deletions and the restore.
    const auto ids = form.noteVersions().store()->noteIdentities();
    QVERIFY(ids && ids->size() == 5);
    form.navigation().goTo(1, 1);
    fx.prompts.answerYes();
    form.actions().deleteTab->trigger();
    deleteCategory(fx, form, 0);
    QCOMPARE(form.categoryList().entries, (QStringList{u"B"_s, u"C"_s}));

    restoreFromTrash(fx, form, u"\"b2\""_s);
    const auto after = form.noteVersions().store()->noteIdentities();
    QVERIFY(after);
    QCOMPARE(*after, (QMap<history::Place, QByteArray>{{{0, 0}, ids->value({1, 0})},
                                                       {{0, 1}, ids->value({1, 1})},
                                                       {{1, 0}, ids->value({2, 0})},
                                                       {{1, 1}, ids->value({2, 1})}}));
    QCOMPARE(form.position().currentCategory, 0);
    QCOMPARE(form.tabList().entries, (QStringList{u"b1"_s, u"b2"_s}));
    QCOMPARE(fx.readFile(u"tab0.tbs"_s), QByteArray("b1\r\nb2\r\n"));
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("text of b2"));
    QCOMPARE(form.ui().memo1->noteText(), u"text of b2"_s);
    QCOMPARE(fx.readFile(u"tab1.tbs"_s), QByteArray("c1\r\nc2\r\n"));
    QVERIFY(!fx.exists(u"1-2.txt"_s));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteVersionsTest::filesUnderRestoredNamesAreKeptAside()
{
    // Files another program left beyond the lists stand under the names the restored notes take.
    FormFixture fx;
    writeNotebook(fx, {u"Home"_s, u"Work"_s}, {{u"h1"_s, u"h2"_s}, {u"w1"_s, u"w2"_s}});
    MainWindow &form = fx.start();
    form.navigation().goTo(0, 1);
    fx.prompts.answerYes();
    form.actions().deleteTab->trigger();
    deleteCategory(fx, form, 1);
    fx.writeFile(u"0-1.txt"_s, "stray note");
    fx.writeFile(u"1-0.txt"_s, "stray first note");
    fx.writeFile(u"tab1.tbs"_s, "stray\r\nlist\r\n");

    restoreFromTrash(fx, form, u"\"h2\""_s);
    QCOMPARE(form.tabList().entries, (QStringList{u"h1"_s, u"h2"_s}));
    QCOMPARE(fx.readFile(u"0-1.txt"_s), QByteArray("text of h2"));
    QCOMPARE(fx.readFile(u"0-1.txt~"_s), QByteArray("stray note"));

    restoreFromTrash(fx, form, u"\"Work\""_s);
    QCOMPARE(form.categoryList().entries, (QStringList{u"Home"_s, u"Work"_s}));
    QCOMPARE(fx.readFile(u"tab1.tbs"_s), QByteArray("w1\r\nw2\r\n"));
    QCOMPARE(fx.readFile(u"tab1.tbs~"_s), QByteArray("stray\r\nlist\r\n"));
    QCOMPARE(fx.readFile(u"1-0.txt"_s), QByteArray("text of w1"));
    QCOMPARE(fx.readFile(u"1-0.txt~"_s), QByteArray("stray first note"));
    QCOMPARE(fx.readFile(u"1-1.txt"_s), QByteArray("text of w2"));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteVersionsTest::lockedNoteVersionsHoldOnlyLockedBytes()
{
    FormFixture fx;
    const cipher::Key key = cipher::makeKey(cipher::codesOf(u"secret"_s), {});
    fx.writeFile(u"0-0.txt"_s, cipher::lock("hidden text", key));
    fx.prompts.answerText(u"secret"_s);
    MainWindow &form = fx.start();
    QCOMPARE(form.ui().memo1->noteText(), u"hidden text"_s);
    editAndLeave(form, u" one"_s);
    editAndLeave(form, u" two"_s);

    const QList<QByteArray> versions = versionsOf(fx, *form.noteVersions().store(), 0, 0);
    QCOMPARE(versions.size(), 2);
    for (const QByteArray &bytes : versions) {
        QVERIFY(bytes.startsWith("#locked\r"));
        QVERIFY(!bytes.contains("hidden"));
    }
    QByteArray plain;
    QVERIFY(cipher::unlock(versions.last(), key, &plain));
    QCOMPARE(plain, QByteArray("hidden text one"));
}

void NoteVersionsTest::lockingANoteDropsItsPlainVersions()
{
    FormFixture fx;
    writeNotebook(fx, {u"Work"_s}, {{u"plans"_s, u"other"_s, u"gone"_s}});
    MainWindow &form = fx.start();
    QDateTime now = QDateTime::currentDateTimeUtc();
    form.noteVersions().clock = [&now] { return now; };
    editAndLeave(form, u" secret one"_s);
    typeAtEnd(form, u" secret two"_s);
    form.actions().save->trigger();
    now = now.addSecs(10);
    typeAtEnd(form, u" secret three"_s);
    form.actions().save->trigger(); // replaces the version of "secret two", which stays as an object
    // Another note's version, and a deleted tab's note in the trash: locking leaves them as they are.
    form.navigation().goToTab(1);
    typeAtEnd(form, u" kept"_s);
    form.navigation().goToTab(2);
    fx.prompts.answerYes();
    form.actions().deleteTab->trigger();
    form.navigation().goToTab(0);
    history::HistoryStore &store = *form.noteVersions().store();
    const QString folder = store.storeFolder();
    store.waitIdle();
    QVERIFY(storeHolds(folder, "secret two"));
    QCOMPARE(versionsOf(fx, store, 0, 0).size(), 2);

    fx.prompts.answerText(u"key"_s);
    fx.prompts.answerText(u"key"_s);
    form.actions().lockNote->trigger();
    const QByteArray locked = fx.readFile(u"0-0.txt"_s);
    QVERIFY(locked.startsWith("#locked2\r\n"));
    store.waitIdle();
    QCOMPARE(versionsOf(fx, store, 0, 0), QList<QByteArray>{locked});
    for (const QByteArray &plain : {QByteArray("text of plans"), QByteArray("secret")})
        QVERIFY2(!storeHolds(folder, plain), plain.constData());
    QCOMPARE(listedVersions(fx, form), 1);
    // The trash still holds the deleted note, and the other notes keep their versions.
    const QList<history::TrashEntry> trash = store.trash();
    QCOMPARE(trash.size(), 1);
    const std::optional<history::TrashEntry> entry = store.trashEntry(trash.first().id);
    QVERIFY(entry && entry->notes.size() == 1);
    QCOMPARE(entry->notes.first().bytes, QByteArray("text of gone"));
    QVERIFY(storeHolds(folder, "text of gone"));
    QCOMPARE(versionsOf(fx, store, 0, 1), QList<QByteArray>{"text of other kept"});

    // Unlocked, the note is plain again, and so are the versions recorded from then on.
    fx.prompts.answerYes();
    form.actions().unlockNote->trigger();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("text of plans secret one secret two secret three"));
    editAndLeave(form, u" after"_s);
    QCOMPARE(versionsOf(fx, store, 0, 0),
             (QList<QByteArray>{"text of plans secret one secret two secret three after",
                                "text of plans secret one secret two secret three", locked}));
    QCOMPARE(listedVersions(fx, form), 3);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteVersionsTest::strongFormReplacingTheOldOneDropsTheOldVersions()
{
    FormFixture fx;
    const cipher::Key key = cipher::makeKey(cipher::codesOf(u"word"_s), {});
    fx.writeFile(u"0-0.txt"_s, cipher::lock("weakly kept", key));
    fx.prompts.answerText(u"word"_s);
    fx.prompts.answerNo(); // keeps the old form for now
    MainWindow &form = fx.start();
    editAndLeave(form, u" one"_s);
    editAndLeave(form, u" two"_s);
    const QString folder = form.noteVersions().store()->storeFolder();
    QCOMPARE(versionsOf(fx, *form.noteVersions().store(), 0, 0).size(), 2);
    fx.close();
    QVERIFY(storeHolds(folder, "#locked\r"));

    // Asked again in a new run, the user takes the strong form: the note is written in it at once.
    QVERIFY(QFile::remove(NoteLocking::answerFile(fx.startFolder())));
    fx.prompts.answerText(u"word"_s);
    fx.prompts.answerYes();
    MainWindow &next = fx.start();
    QCOMPARE(next.note().lockForm(), notes::LockForm::Strong);
    const QByteArray strong = fx.readFile(u"0-0.txt"_s);
    QVERIFY(strong.startsWith("#locked2\r\n"));
    history::HistoryStore &store = *next.noteVersions().store();
    store.waitIdle();
    QCOMPARE(versionsOf(fx, store, 0, 0), QList<QByteArray>{strong});
    QVERIFY(!storeHolds(folder, "#locked\r"));
    QCOMPARE(listedVersions(fx, next), 1);
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteVersionsTest::strongLockedVersionsOpenInNoteHistory()
{
    FormFixture fx;
    writeNotebook(fx, {u"Work"_s}, {{u"plans"_s, u"other"_s}});
    MainWindow &form = fx.start();
    fx.prompts.answerText(u"key"_s);
    fx.prompts.answerText(u"key"_s);
    form.actions().lockNote->trigger();
    editAndLeave(form, u" one"_s);
    editAndLeave(form, u" two"_s);
    QVERIFY(fx.readFile(u"0-0.txt"_s).startsWith("#locked2\r\n"));
    const QList<QByteArray> versions = versionsOf(fx, *form.noteVersions().store(), 0, 0);
    QCOMPARE(versions.size(), 3);
    for (const QByteArray &bytes : versions)
        QCOMPARE(notes::lockFormOf(bytes), notes::LockForm::Strong);

    // Each version is shown deciphered; the one restored is the note's text, locked again on save.
    QStringList shown;
    fx.prompts.answerDialog([&](QDialog &d) {
        auto &dialog = dynamic_cast<TFormVersions &>(d);
        for (int row = 0; row < dialog.List->topLevelItemCount(); ++row) {
            dialog.chooseRow(row);
            shown << dialog.Chosen->toPlainText();
        }
        dialog.RestoreButton->click(); // the oldest, chosen last
        return dialog.result();
    });
    form.actions().noteHistory->trigger();
    QCOMPARE(shown, (QStringList{u"text of plans one two"_s, u"text of plans one"_s, u"text of plans"_s}));
    QCOMPARE(form.ui().memo1->noteText(), u"text of plans"_s);
    QVERIFY(form.note().modified());
    clickTab(form, 1);
    const QByteArray saved = fx.readFile(u"0-0.txt"_s);
    QCOMPARE(notes::lockFormOf(saved), notes::LockForm::Strong);
    QVERIFY(!saved.contains("plans"));
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteVersionsTest::damagedStoreIsReported_data()
{
    // What a failing disk or a careless tool does to the store between two runs.
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("listed"); // 0: no dialog
    QTest::newRow("garbage in the note's reference") << u"ref"_s << 0;
    QTest::newRow("the newest version gone") << u"commit 0"_s << 0;
    QTest::newRow("an earlier version gone") << u"commit 1"_s << 1;
    QTest::newRow("an earlier version's text gone") << u"blob"_s << 3;
}

void NoteVersionsTest::damagedStoreIsReported()
{
    QFETCH(QString, damage);
    QFETCH(int, listed);
    FormFixture fx;
    writeNotebook(fx, {u"Work"_s}, {{u"a"_s, u"b"_s}});
    MainWindow &form = fx.start();
    editAndLeave(form, u" one"_s);
    editAndLeave(form, u" two"_s);
    editAndLeave(form, u" three"_s);
    history::HistoryStore &store = *form.noteVersions().store();
    const QString folder = store.storeFolder();
    const QList<history::Version> versions = store.versions(0, 0, stampHash(fx.readFile(u"0-0.txt"_s)));
    QCOMPARE(versions.size(), 3);
    const QString ref = folder + u"refs/heads/note/%1"_s.arg(store.noteIdAt(0, 0));
    fx.close();

    const auto objectFile = [&folder](const QString &hex) -> QString {
        return folder + u"objects/"_s + hex.left(2) + u'/' + hex.mid(2);
    };
    if (damage == u"ref"_s) {
        QFile file(ref);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("garbage\n") == 8);
    } else if (damage.startsWith(u"commit "_s)) {
        QVERIFY(QFile::remove(objectFile(versions[damage.back().digitValue()].id)));
    } else {
        const QByteArray text = "text of a one two";
        const QByteArray object = "blob " + QByteArray::number(text.size()) + '\0' + text;
        QVERIFY(QFile::remove(
            objectFile(QString::fromLatin1(QCryptographicHash::hash(object, QCryptographicHash::Sha1).toHex()))));
    }

    MainWindow &next = fx.start();
    const QString damaged = u"The store of earlier versions in %1 is damaged: "_s.arg(QDir::toNativeSeparators(folder));
    QStringList shown;
    bool restorable = true;
    QString told;
    fx.prompts.answerDialog([&](QDialog &d) {
        auto &dialog = dynamic_cast<TFormVersions &>(d);
        told = dialog.Damage->isHidden() ? QString() : dialog.Damage->text();
        for (int row = 0; row < dialog.List->topLevelItemCount(); ++row) {
            dialog.chooseRow(row);
            shown << dialog.Chosen->toPlainText();
            restorable = restorable && dialog.RestoreButton->isEnabled();
        }
        return int(QDialog::Rejected);
    });
    next.actions().noteHistory->trigger();
    QVERIFY(fx.prompts.askedOfKind(u"information"_s).isEmpty()); // never "no earlier versions"
    if (listed == 0) {
        QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
        QCOMPARE(fx.prompts.askedOfKind(u"error"_s).first().text,
                 damaged + u"the versions of this note cannot be read."_s);
        QVERIFY(!fx.prompts.scriptUsedUp()); // the dialog was never shown
        QVERIFY(fx.prompts.failures().isEmpty());
        fx.prompts.clear();
        // The note's versions go on from its next save.
        editAndLeave(next, u" four"_s);
        QCOMPARE(listedVersions(fx, next), 1);
        QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 0);
        QVERIFY(fx.prompts.failures().isEmpty());
        return;
    }
    QCOMPARE(shown.size(), listed);
    QCOMPARE(told, damaged + u"some versions of this note are missing or cannot be read."_s);
    QCOMPARE(shown.first(), u"text of a one two three"_s);
    if (listed == 3) {
        QCOMPARE(shown,
                 (QStringList{u"text of a one two three"_s, u"This version cannot be read."_s, u"text of a one"_s}));
        QVERIFY(!restorable);
    }
    QVERIFY(fx.prompts.failures().isEmpty());
}

void NoteVersionsTest::unwritableHistoryLeavesSavingWorkingAndSaysSoOnce()
{
    FormFixture fx;
    const QString root = fx.dataFolder() + u"/quillmark/history"_s;
    QVERIFY(QDir().mkpath(root));
    QVERIFY(::chmod(QFile::encodeName(root).constData(), 0555) == 0);
    faults::PermissionsEnforced enforced;
    QVERIFY(enforced.isValid());
    MainWindow &form = fx.start();
    editAndLeave(form, u"one"_s);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("one"));
    typeAtEnd(form, u" two"_s);
    form.actions().save->trigger();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("one two"));
    QVERIFY(!form.note().modified());
    form.noteVersions().store()->waitIdle();
    QTRY_COMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QVERIFY(fx.prompts.askedOfKind(u"error"_s).first().text.contains(root));
    editAndLeave(form, u" three"_s);
    form.noteVersions().store()->waitIdle();
    // The store's failures reach the window as queued calls; those of every call so far are in.
    QCoreApplication::sendPostedEvents(&form.noteVersions(), QEvent::MetaCall);
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("one two three"));
    QVERIFY(QDir(root).isEmpty());
}

void NoteVersionsTest::storeWithoutItsLibraryKeepsSavingAndSaysSoOnce_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not there") << QByteArray("libquillmark-absent.so.0")
                               << u"libquillmark-absent.so.0 cannot be loaded"_s;
    QTest::newRow("not libgit2") << QByteArray("libz.so.1") << u"libz.so.1 has no git_"_s;
}

void NoteVersionsTest::storeWithoutItsLibraryKeepsSavingAndSaysSoOnce()
{
    QFETCH(QByteArray, library);
    QFETCH(QString, reason);
    qputenv("QUILLMARK_LIBGIT2", library);
    const auto restore = qScopeGuard([] { qunsetenv("QUILLMARK_LIBGIT2"); });
    FormFixture fx;
    MainWindow &form = fx.start();
    editAndLeave(form, u"one"_s);
    typeAtEnd(form, u" two"_s);
    form.actions().save->trigger();
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("one two"));
    QVERIFY(!form.note().modified());
    history::HistoryStore &store = *form.noteVersions().store();
    store.waitIdle();
    QTRY_COMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    const QString told = fx.prompts.askedOfKind(u"error"_s).first().text;
    QVERIFY2(told.contains(reason), qPrintable(told));
    QVERIFY(told.contains(QDir::toNativeSeparators(store.storeFolder())));
    QVERIFY(store.failed());
    editAndLeave(form, u" three"_s);
    form.actions().noteHistory->trigger();
    QCOMPARE(fx.prompts.askedOfKind(u"information"_s).last().text, u"No earlier versions of this note are kept yet."_s);
    store.waitIdle();
    QCoreApplication::sendPostedEvents(&form.noteVersions(), QEvent::MetaCall);
    QCOMPARE(fx.prompts.askedOfKind(u"error"_s).size(), 1);
    QCOMPARE(fx.readFile(u"0-0.txt"_s), QByteArray("one two three"));
    QVERIFY(!QFileInfo::exists(store.storeFolder()));
}

QUILLMARK_TEST(NoteVersionsTest)
#include "tst_noteversions.moc"
