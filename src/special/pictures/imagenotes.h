// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

class NoteEditor;
class NoteLifecycle;
class NotebookSession;
class PictureView;
class Prompts;
class QImage;
class QStackedWidget;
class TableGrid;

namespace lang {
class LanguageTexts;
}

// Image SubTabs: a SubTab whose second body line is "#IMAGE=" and a picture file's path shows
// that picture over the note when it is picked in the SubTab list; picking another SubTab or
// showing another note hides it.
class ImageNotes : public QObject
{
    Q_OBJECT
public:
    ImageNotes(const NotebookSession &session, const NoteLifecycle &lifecycle, NoteEditor &editor, TableGrid &grid,
               QStackedWidget &viewingPanel, PictureView &view, Prompts &prompts);

    // After entry `entry` of the SubTab list was picked; `line` is where the pick took the caret.
    void showImageOfSubTab(int line, int entry);
    // Shows a picture file; a file that is missing or no picture hides the view, one that
    // cannot be decoded is reported and leaves the view as it was.
    void showPictureFile(const QString &path);
    void hidePicture();
    bool pictureVisible() const;

    // Reads a picture file by its extension: false with a message (in the language of `texts`)
    // when it cannot be decoded.
    static bool loadPicture(const QString &path, const lang::LanguageTexts &texts, QImage *picture, QString *error);

private:
    const NotebookSession &m_session;
    NoteEditor &m_editor;
    TableGrid &m_grid;
    QStackedWidget &m_viewingPanel;
    PictureView &m_view;
    Prompts &m_prompts;
};
