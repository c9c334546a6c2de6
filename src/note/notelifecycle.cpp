#include "note/notelifecycle.h"

#include "note/navigation.h"
#include "note/noteeditor.h"
#include "note/statusbar.h"
#include "note/tabrow.h"
#include "note/tform1.h"
#include "store/filewrite.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {
// The first line of a file's bytes, without its line break.
QByteArray firstLineOf(const QByteArray &bytes)
{
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    return bytes.left(end);
}
} // namespace

NoteLifecycle::NoteLifecycle(TForm1 &form)
    : m_form(form)
{}

QString NoteLifecycle::resolved(const QString &path) const
{
    // Note files and relative link targets live in the working folder.
    return QDir::isAbsolutePath(path) ? path : m_form.folders().working + path;
}

bool NoteLifecycle::loadInto(const QString &path, bool *loaded)
{
    // Loads a file into the editor in the encoding it holds. False when it exists but cannot be
    // read: the error is reported and the editor left empty.
    *loaded = false;
    NoteEditor *editor = m_form.ui().memo1;
    if (!QFileInfo::exists(path)) {
        editor->setNoteText({});
        return true;
    }
    QByteArray bytes;
    QString error;
    if (!store::readFileBytes(path, &bytes, &error)) {
        editor->setNoteText({});
        m_form.reportError(error);
        return false;
    }
    store::DecodedText decoded = store::decodeText(bytes);
    bytes = {};
    m_form.note().encoding = decoded.encoding;
    editor->setNoteText(store::toEditorText(decoded.text));
    *loaded = true;
    return true;
}

void NoteLifecycle::ShowCurrentNote()
{
    TForm1 &f = m_form;
    ShownNote &note = f.note();
    ListFlags &flags = f.flags();
    if (flags.treeSwitch || flags.navigating)
        return;
    flags.listsReady = false;
    note.changeTracking = false;

    if (f.ui().viewingPanel->currentWidget() == f.ui().Panel1)
        f.ui().viewingPanel->setCurrentWidget(f.ui().memo1);
    note.savePermission = true;
    note.lockedOrigin = false;
    note.encoding = store::TextEncoding::Windows1252;

    const NotebookPosition &pos = f.position();
    note.shownFileName = store::NoteFileName(pos.currentCategory, pos.currentTab);
    const QString path = resolved(note.shownFileName);

    // A locked note is never shown or written without its key word.
    QByteArray head;
    if (QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            head = firstLineOf(file.read(64));
    }
    bool loaded = false;
    if (head == LockedMarker.toLatin1()) {
        f.ui().memo1->setNoteText(WrongPasswordLine);
        note.savePermission = false;
    } else if (!loadInto(path, &loaded)) {
        note.savePermission = false; // never write over a file we could not read
    }

    note.saveTarget = SaveTarget::Normal;
    const QString first = loaded ? f.ui().memo1->document()->firstBlock().text() : QString();
    if (first.contains(FileLinkMarker)) {
        note.kind = NoteKind::Linked;
        note.linkTarget = first.mid(10);
        note.saveTarget = SaveTarget::Link;
        bool targetLoaded = false;
        if (!loadInto(resolved(note.linkTarget), &targetLoaded))
            note.savePermission = false;
    } else {
        note.kind = NoteKind::Simple;
    }

    f.ui().tabRow->setCurrentIndex(pos.currentTab);
    Actions &a = f.actions();
    if (f.navigation().currentTabName().endsWith(u'#')) {
        SetTableCommands(true);
        f.navigation().UpdateMoveCommands();
        note.kind = NoteKind::Table;
        f.setCommandEnabled(a.Copy1, true);
        f.setCommandEnabled(a.cut1, true);
        f.setCommandEnabled(a.PasteSpecial, false);
        f.setCommandEnabled(a.PasteSpecialUp, false);
    } else {
        SetTableCommands(false);
        f.navigation().UpdateMoveCommands();
        f.ui().viewingPanel->setCurrentWidget(f.ui().memo1);
        f.setCommandEnabled(a.PasteSpecial, true);
        f.setCommandEnabled(a.PasteSpecialUp, true);
    }

    note.modified = false;
    note.changeTracking = true;
    f.status().UpdateKindPanels();
    setSaveCommands(false);
    f.navigation().selectCurrentTabNode();
    flags.listsReady = true;
    f.ui().memo1->setFocus();
}

bool NoteLifecycle::writeNote(const QString &path)
{
    ShownNote &note = m_form.note();
    store::TextEncoding used = note.encoding;
    const QByteArray bytes = store::encodeText(store::toFileText(m_form.ui().memo1->noteText()), note.encoding, &used);
    QString error;
    if (!store::writeFileAtomically(path, bytes, &error)) {
        m_form.reportError(error);
        return false;
    }
    note.encoding = used;
    return true;
}

bool NoteLifecycle::SaveCurrentNote()
{
    TForm1 &f = m_form;
    ShownNote &note = f.note();
    if (!note.savePermission)
        return true;
    if (note.saveTarget == SaveTarget::Link) {
        if (note.modified && !writeNote(resolved(note.linkTarget)))
            return false;
    } else {
        if (!note.modified)
            return true;
        note.shownFileName = store::NoteFileName(f.position().currentCategory, f.position().currentTab);
        if (!writeNote(resolved(note.shownFileName)))
            return false;
    }
    note.modified = false;
    setSaveCommands(false);
    return true;
}

void NoteLifecycle::memo1Change()
{
    ShownNote &note = m_form.note();
    if (!note.changeTracking)
        return;
    note.modified = true;
    setSaveCommands(true);
}

void NoteLifecycle::setSaveCommands(bool modified)
{
    m_form.status().setModifiedPanel(modified);
    m_form.setCommandEnabled(m_form.actions().Save1, modified);
}

void NoteLifecycle::SaveClick()
{
    SaveCurrentNote();
}

void NoteLifecycle::LockText1Click()
{
    m_form.ui().memo1->setReadOnly(m_form.actions().LockText1->isChecked());
}

void NoteLifecycle::SetTableCommands(bool on)
{
    Actions &a = m_form.actions();
    a.ShowInTableForm1->setChecked(on);
    for (QAction *command : a.tableCommands())
        m_form.setCommandEnabled(command, on);
}

bool NoteLifecycle::tableViewOn() const
{
    // The grid shows a table note once table notes are part of the build; until then a table
    // note is shown and counted as text.
    return m_form.actions().ShowInTableForm1->isChecked() &&
           m_form.ui().viewingPanel->currentWidget() == m_form.ui().TableStringGrid1;
}
