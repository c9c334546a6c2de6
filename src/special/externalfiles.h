// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/textcodec.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class EncodedText;
class ImageNotes;
class Navigation;
class NoteEditor;
class NoteLifecycle;
class NotebookSession;
class Prompts;
class QUrl;
class SettingsModel;
class SubTabList;
class TabEditing;
class TableCommands;
namespace notes {
struct ShowLimits;
}

// Files from outside the notebook: Open copies a text file into a new tab, Open as Link makes a
// tab whose note shows and edits the file itself, a picture becomes an image SubTab of the shown
// note, Save As writes the note's text to a file. Files dropped on the window open as with Open;
// Shift only adds the path to the note, Ctrl opens as a link.
class ExternalFiles : public QObject
{
    Q_OBJECT
public:
    enum class Mode { File, FileLink, Dropped };

    ExternalFiles(NotebookSession &session, const SettingsModel &settings, Navigation &navigation,
                  TabEditing &tabEditing, NoteLifecycle &note, NoteEditor &editor, TableCommands &table,
                  SubTabList &subTabs, ImageNotes &images, EncodedText &encodedText, Prompts &prompts);

    void askOpenFile();
    void askOpenAsLink();
    void saveAs();
    // Opens a file as `mode` says, with the Shift and Ctrl keys as they are held now.
    void openFile(const QString &path, Mode mode, Qt::KeyboardModifiers modifiers);
    // The first local file of a drop opens; the others of the same drop are left.
    void filesDropped(const QList<QUrl> &urls, Qt::KeyboardModifiers modifiers);

private:
    void openWithDialog(Mode mode, const QString &caption);
    void chosenFolder(const QString &file);
    void appendPathLine(const QString &path);
    void openAsLink(const QString &path);
    void addImageSubTab(const QString &path);
    void openAsText(const QString &path);
    // Tells the user of a line over the limit; true when there is one.
    bool refuseOverlongLine(const QString &path, qsizetype longest, const notes::ShowLimits &limits);
    // The decoded file as a new tab: a long text through its copy written at once, unless it is
    // marked as encoded or `mayLoadInBackground` is false; otherwise into the editor.
    void openDecoded(const QString &path, store::DecodedText text, const notes::ShowLimits &limits,
                     bool mayLoadInBackground);
    // A new tab whose note is written at once as `copyBytes` and shown the way a large note is;
    // when the write fails, `decoded` goes into the editor instead.
    void openCopy(const QString &path, const std::function<QByteArray()> &copyBytes,
                  const std::function<store::DecodedText()> &decoded);
    void putIntoEditor(store::DecodedText text);

    NotebookSession &m_session;
    const SettingsModel &m_settings;
    Navigation &m_navigation;
    TabEditing &m_tabEditing;
    NoteLifecycle &m_note;
    NoteEditor &m_editor;
    TableCommands &m_table;
    SubTabList &m_subTabs;
    ImageNotes &m_images;
    EncodedText &m_encodedText;
    Prompts &m_prompts;
};
