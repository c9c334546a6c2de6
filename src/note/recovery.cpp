// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "note/recovery.h"

#include "core/navigation.h"
#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "note/notefile.h"
#include "note/notestate.h"
#include "settings/languagetexts.h"
#include "store/filewrite.h"
#include "store/notebookfiles.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace recovery {
namespace {

// Keeps a copy of a note's unsaved text in a private folder and offers it back later. An edit
// starts a timer; when it runs out, the note's position, tab name, base hash and text are
// serialized and written, and the copy is removed once the note is no longer modified.
// offerRecoveries parses the copies left in the notebook's folder, drops those equal to their note
// and asks about the others. Two members steer this: m_loading keeps a note that is being shown
// from touching copies, and m_written remembers the last file written, whose name can differ from
// the one for the current position.
const QByteArray Magic = "#quillmark recovery copy 1\n";

// A text or tab name may begin with U+FEFF; QString::fromUtf8 would drop it.
QString fromUtf8Whole(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Makes a folder that only its owner can enter; one that is there is made so.
bool makePrivateFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    // EEXIST is no failure: the folder stays from an earlier run, and the chmod below still has to
    // tighten it.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return ::chmod(name.constData(), 0700) == 0;
}

// A new copy is made readable by its owner only; the atomic write keeps the mode of the file it
// replaces.
void makePrivateFile(const QString &path)
{
    // O_EXCL makes this fail on a file that is already there, which is then left as it is. The
    // result is not reported, since the write that follows reports its own failure.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// Above this many line pairs the difference is not searched for: the changed middle is shown as
// removed, then added.
constexpr qint64 MaxComparedPairs = qint64(4) << 20;

} // namespace

// The name depends on the position alone, so category 2, tab 5 gives "2-5.recovery" and a later
// copy for that position replaces the earlier one.
QString copyFileName(int category, int tab)
{
    return u"%1-%2.recovery"_s.arg(category).arg(tab);
}

QByteArray serialize(const Copy &copy)
{
    // The header holds one field a line, so a line break in the name would cut it short or pass
    // its rest off as another field.
    QString tabName = copy.tabName;
    tabName.replace(u'\n', u' ').replace(u'\r', u' ');
    QByteArray bytes = Magic;
    bytes += "note=" + QFile::encodeName(copy.noteFile) + '\n';
    bytes += "category=" + QByteArray::number(copy.category) + '\n';
    bytes += "tab=" + QByteArray::number(copy.tab) + '\n';
    bytes += "tabName=" + tabName.toUtf8() + '\n';
    bytes += "time=" + copy.time.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    // The line is left out when the base is unknown. A base that is set but empty is written as
    // "base=" and says that the note had no file; parse keeps the two apart.
    if (copy.base)
        bytes += "base=" + copy.base->toHex() + '\n';
    bytes += '\n';
    bytes += copy.text.toUtf8();
    return bytes;
}

// Reads what serialize wrote. Unknown keys and lines without "=" are skipped, and of a repeated
// key the last one counts.
std::optional<Copy> parse(const QByteArray &bytes)
{
    if (!bytes.startsWith(Magic))
        return std::nullopt;
    // The first blank line ends the header, so blank lines in the text do no harm. The search
    // starts at the line feed that ends Magic, which lets it find the end of an empty header too.
    const qsizetype end = bytes.indexOf("\n\n", Magic.size() - 1);
    if (end < 0)
        return std::nullopt;
    Copy copy;
    bool category = false;
    bool tab = false;
    const QList<QByteArray> lines = bytes.mid(Magic.size(), end - Magic.size() + 1).split('\n');
    for (const QByteArray &line : lines) {
        // Split at the first "=" only, so a tab name such as "a=b" comes back whole.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QByteArray value = line.mid(eq + 1);
        if (key == "note")
            copy.noteFile = QFile::decodeName(value);
        else if (key == "category")
            copy.category = value.toInt(&category);
        else if (key == "tab")
            copy.tab = value.toInt(&tab);
        else if (key == "tabName")
            copy.tabName = fromUtf8Whole(value);
        else if (key == "time")
            copy.time = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODateWithMs);
        else if (key == "base")
            copy.base = QByteArray::fromHex(value);
    }
    // The position and the time are required, and toInt clears its flag for a value that is no
    // number. The upper bounds depend on the open notebook and are not checked here.
    if (!category || !tab || copy.category < 0 || copy.tab < 0 || !copy.time.isValid())
        return std::nullopt;
    copy.text = fromUtf8Whole(QByteArrayView(bytes).sliced(end + 2));
    return copy;
}

// Gives every line of both texts with a two-character prefix: blank for common, "- " for only in
// before, "+ " for only in after. The equal lines at both ends are set aside first, which keeps
// the table for the middle small.
QStringList lineDifference(const QStringList &before, const QStringList &after)
{
    qsizetype head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    // The bounds leave out the lines already counted in head, so no line is counted twice. For "a"
    // against "a", "a", head is 1 and tail stays 0, which gives one common and one added line.
    qsizetype tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const qsizetype n = before.size() - head - tail;
    const qsizetype m = after.size() - head - tail;

    QStringList result;
    for (qsizetype i = 0; i < head; ++i)
        result << u"  "_s + before[i];
    // The table grows with the product of both counts: 2048 by 2048 changed lines are just within
    // the limit, while one line more on either side takes the plain way.
    if (n * m > MaxComparedPairs) {
        for (qsizetype i = 0; i < n; ++i)
            result << u"- "_s + before[head + i];
        for (qsizetype j = 0; j < m; ++j)
            result << u"+ "_s + after[head + j];
    } else {
        // The longest common run of lines, from the end, then walked from the front.
        std::vector<int> common(size_t((n + 1) * (m + 1)), 0);
        // Cell (i, j) holds the length of the longest common run from those lines to the end. The
        // extra row and column stay 0 and stand for a text that is used up.
        const auto at = [m](qsizetype i, qsizetype j) { return size_t(i * (m + 1) + j); };
        for (qsizetype i = n - 1; i >= 0; --i)
            for (qsizetype j = m - 1; j >= 0; --j)
                common[at(i, j)] = before[head + i] == after[head + j]
                                       ? common[at(i + 1, j + 1)] + 1
                                       : std::max(common[at(i + 1, j)], common[at(i, j + 1)]);
        // On a tie the removed line goes first, so "b" changed to "c" gives "- b" and then "+ c".
        // Testing j == m before the table is read keeps j + 1 inside the row.
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < n || j < m) {
            if (i < n && j < m && before[head + i] == after[head + j]) {
                result << u"  "_s + before[head + i];
                ++i;
                ++j;
            } else if (i < n && (j == m || common[at(i + 1, j)] >= common[at(i, j + 1)])) {
                result << u"- "_s + before[head + i];
                ++i;
            } else {
                result << u"+ "_s + after[head + j];
                ++j;
            }
        }
    }
    for (qsizetype i = before.size() - tail; i < before.size(); ++i)
        result << u"  "_s + before[i];
    return result;
}

} // namespace recovery

Recovery::Recovery(NotebookSession &session, NoteLifecycle &lifecycle, Navigation &navigation, Prompts &prompts,
                   QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_lifecycle(lifecycle)
    , m_navigation(navigation)
    , m_prompts(prompts)
{
    // Starting a running timer begins its wait again, so a copy is written after a pause in the
    // edits and not at each of them.
    m_timer.setSingleShot(true);
    m_timer.setInterval(recovery::CopyDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &Recovery::writeShownNote);
    connect(&lifecycle, &NoteLifecycle::edited, this, &Recovery::noteEdited);
    connect(&lifecycle, &NoteLifecycle::modifiedChanged, this, &Recovery::modifiedChanged);
    // A note being shown was saved or left unchanged before; its copy, if any, is kept for the
    // offer at start and for a crash of this run.
    connect(&lifecycle, &NoteLifecycle::noteLoaded, this, [this] {
        // The timer is stopped so that a wait begun for the former note does not end in this one.
        // Clearing m_written keeps a later removal from deleting the former note's copy.
        m_loading = true;
        m_timer.stop();
        m_written.clear();
    });
    connect(&lifecycle, &NoteLifecycle::noteShown, this, [this] { m_loading = false; });
}

QString Recovery::shownNoteCopy() const
{
    const NotebookPosition &pos = m_session.position();
    return recovery::notebookFolder(m_session.folders.working) +
           recovery::copyFileName(pos.currentCategory, pos.currentTab);
}

// Locked notes are left out because a copy holds plain text.
void Recovery::noteEdited()
{
    if (!m_loading && m_session.note.modified() && !m_session.note.lockedOrigin())
        m_timer.start();
}

void Recovery::modifiedChanged(bool modified)
{
    // Saved: the copy has done its work. A note being shown is not modified yet, which says
    // nothing about its copy, and neither does a large one that was not modified until complete.
    const bool wasModified = std::exchange(m_modified, modified);
    // Only a change from modified to unmodified counts. m_modified is updated above even while a
    // note is loading, so the next signal is compared with the latest state.
    if (!modified && wasModified && !m_loading)
        removeCopy();
}

// Drops the copy without asking whether the note is modified, unlike modifiedChanged.
void Recovery::discardShownNote()
{
    removeCopy();
}

// The timer stops first, or a pending write would bring the file back. Both names are tried
// because the position may have changed since the last write; when they are equal the second
// attempt finds nothing. Errors are not shown.
void Recovery::removeCopy()
{
    m_timer.stop();
    QString error;
    for (const QString &file : {shownNoteCopy(), m_written})
        if (!file.isEmpty())
            store::removeIfExists(file, &error);
    m_written.clear();
}

// The conditions are tested again here, as the note's state may have changed while the timer ran.
void Recovery::writeShownNote()
{
    m_timer.stop();
    const ShownNote &note = m_session.note;
    if (!note.modified() || note.lockedOrigin() || !note.savePermission())
        return;
    const NotebookPosition &pos = m_session.position();
    recovery::Copy copy;
    copy.noteFile = store::NoteFileName(pos.currentCategory, pos.currentTab);
    copy.category = pos.currentCategory;
    copy.tab = pos.currentTab;
    copy.tabName = m_session.currentTabName();
    copy.time = QDateTime::currentDateTimeUtc();
    // What the edits began from, so that the next start can tell whether the file changed since.
    if (!note.readStamp().exists)
        copy.base = QByteArray();
    else if (!note.readStamp().hash.isEmpty())
        copy.base = note.readStamp().hash;
    copy.text = m_lifecycle.shownText();

    const QString folder = recovery::notebookFolder(m_session.folders.working);
    const QString target = shownNoteCopy();
    QString error;
    bool written = false;
    // mkdir makes one level only, so the parents come first, then the state folder, then the
    // notebook's folder in it. The parents keep their usual mode, and only the last two are made
    // private.
    if (!QDir().mkpath(QFileInfo(recovery::stateFolder()).absolutePath()) ||
        !recovery::makePrivateFolder(recovery::stateFolder()) || !recovery::makePrivateFolder(folder))
        error = QDir::toNativeSeparators(folder);
    else {
        // This must come before the write, which takes over the mode of the file it finds.
        recovery::makePrivateFile(target);
        written = store::writeFileAtomically(target, recovery::serialize(copy), &error);
    }
    if (!written) {
        // Once a run: the note itself can still be saved.
        if (!m_errorShown)
            m_prompts.error(m_session.texts.text(lang::Message::RecoveryNotWritten).arg(error));
        m_errorShown = true;
        return;
    }
    // The copy under the former name goes only after the new one is written, so a crash in between
    // leaves at least one.
    QString ignored;
    if (!m_written.isEmpty() && m_written != target)
        store::removeIfExists(m_written, &ignored);
    m_written = target;
}

// All copies are read before the first question, so what an answer does to the folder cannot
// disturb the listing. A file that cannot be read or parsed is passed over and stays.
void Recovery::offerRecoveries()
{
    const QDir folder(recovery::notebookFolder(m_session.folders.working));
    store::removeLeftTemporaries(folder.path());
    struct Found
    {
        QString file;
        recovery::Copy copy;
    };
    std::vector<Found> found;
    for (const QString &name : folder.entryList({u"*.recovery"_s}, QDir::Files, QDir::Name)) {
        QByteArray bytes;
        const QString file = folder.filePath(name);
        if (!store::readFileBytes(file, &bytes, nullptr))
            continue;
        if (std::optional<recovery::Copy> copy = recovery::parse(bytes))
            found.push_back({file, std::move(*copy)});
    }
    // Sorted by number, since the names sort as text and would put "10-0" before "2-0".
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
        return std::pair(a.copy.category, a.copy.tab) < std::pair(b.copy.category, b.copy.tab);
    });
    for (const Found &f : found)
        offer(f.file, f.copy);
}

// Returns true when the copy was dropped or an answer was carried out, and false when it stays for
// another start: its category is not in the list, or the question was cancelled.
bool Recovery::offer(const QString &file, const recovery::Copy &copy)
{
    QString ignored;
    if (copy.category >= m_session.categoryCount())
        return false;
    const lang::LanguageTexts &texts = m_session.texts;
    // Decided by content, never by the file's time: a file touched, or written again with the same
    // bytes by a sync tool, says nothing about whether the edits were saved.
    const notes::NoteText note = notes::readNote(m_session.folders.working, copy.category, copy.tab, texts, {},
                                                 notes::Links::Follow, notes::MaxTextFileBytes, notes::Stamp::Take);
    // A note that cannot be read or stayed closed has no text to compare, so its copy is offered
    // and not dropped as equal.
    const bool readable = note.error.isEmpty() && !note.closed;
    if (readable && note.text.text == copy.text) {
        store::removeIfExists(file, &ignored);
        return true;
    }
    // A missing file counts as an empty hash, which matches the empty base of a note that had no
    // file. If a file has appeared since, the two differ and the question says so. Without a base,
    // no change is claimed.
    const QByteArray now = note.stamp.exists ? note.stamp.hash : QByteArray();
    const bool changedSince = copy.base && *copy.base != now;

    // Only the part of the entry before the first "%" is shown, so "Work%x" gives "Work".
    const QString category = m_session.categoryList.entries.at(copy.category).section(u'%', 0, 0);
    // One arg call with three values fills the places in a single pass, so a tab named "%2" is
    // shown as it is.
    QString question =
        texts.text(lang::Message::RecoveryOffer)
            .arg(copy.tabName, category, QLocale().toString(copy.time.toLocalTime(), QLocale::ShortFormat));
    if (changedSince)
        question += u"\n\n"_s + texts.text(lang::Message::RecoveryNoteChangedSince);
    const QStringList choices{texts.text(lang::Message::RecoveryShowDifference),
                              texts.text(lang::Message::RecoveryRestore), texts.text(lang::Message::RecoveryDiscard)};
    // Showing the difference settles nothing, so the same question comes again until one of the
    // other answers is given.
    for (;;) {
        // When the file changed too, both texts may matter: the difference comes first.
        switch (
            m_prompts.askChoice(question, choices, texts.text(lang::Message::RecoveryCaption), changedSince ? 0 : -1)) {
        case 0:
            showDifference(copy);
            continue;
        case 1:
            // The file stays: the restored text is only in the editor until it is saved, and
            // restore may also return without having put it there.
            restore(copy);
            return true;
        case 2:
            store::removeIfExists(file, &ignored);
            return true;
        default:
            return false;
        }
    }
}

void Recovery::showDifference(const recovery::Copy &copy)
{
    const lang::LanguageTexts &texts = m_session.texts;
    const notes::NoteText note = notes::readNote(m_session.folders.working, copy.category, copy.tab, texts);
    // The note's file is the before side, so "- " marks lines only in the file and "+ " lines only
    // in the copy.
    const QStringList lines = recovery::lineDifference(note.text.text.split(u'\n'), copy.text.split(u'\n'));

    QDialog dialog;
    dialog.setObjectName(u"recoveryDifference"_s);
    dialog.setWindowTitle(texts.text(lang::Message::RecoveryDifferenceCaption));
    auto *layout = new QVBoxLayout(&dialog);
    auto *legend = new QLabel(texts.text(lang::Message::RecoveryDifferenceLegend), &dialog);
    legend->setWordWrap(true);
    layout->addWidget(legend);
    auto *view = new QPlainTextEdit(&dialog);
    view->setObjectName(u"difference"_s);
    view->setReadOnly(true);
    // Without wrapping, each line of the view begins with its prefix.
    view->setLineWrapMode(QPlainTextEdit::NoWrap);
    view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    view->setPlainText(lines.join(u'\n'));
    layout->addWidget(view);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *close = buttons->addButton(texts.text(lang::Button::CloseButton), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(640, 480);
    m_prompts.execDialog(dialog);
}

// Puts the copy's text into the editor and does not save it. It gives up without a message when
// the note cannot be reached or is no longer the one shown.
void Recovery::restore(const recovery::Copy &copy)
{
    if (!m_navigation.goTo(copy.category, copy.tab))
        return;
    // A large note is shown while it loads; its complete document would replace the copy's text.
    if (m_lifecycle.loading()) {
        QEventLoop loop;
        connect(&m_lifecycle, &NoteLifecycle::noteCompleted, &loop, &QEventLoop::quit);
        // Another note may be loaded while the loop handles events; noteCompleted might then not
        // come for this one, so this signal ends the wait too.
        connect(&m_lifecycle, &NoteLifecycle::noteLoaded, &loop, &QEventLoop::quit);
        // The loop is entered only while the note is still loading, as otherwise no signal might
        // come to end it.
        if (m_lifecycle.loading())
            loop.exec();
    }
    // Events ran during the wait, so the position is compared again; otherwise the copy's text
    // could replace that of a different note.
    const NotebookPosition &pos = m_session.position();
    if (m_lifecycle.loading() || pos.currentCategory != copy.category || pos.currentTab != copy.tab)
        return;
    // The grid shows a table note's text as it is put into the editor.
    const bool table = m_lifecycle.tableViewOn();
    // The view is changed before the text is replaced and set back afterwards, so that the grid is
    // filled from the copy's text.
    if (table)
        m_lifecycle.setViewMode(ViewMode::Text);
    m_lifecycle.replaceText(copy.text);
    if (table)
        m_lifecycle.setViewMode(ViewMode::Table);
}
