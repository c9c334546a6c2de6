// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special/pictures/imagenotes.h"

#include "core/notelifecycle.h"
#include "core/prompts.h"
#include "note/notefile.h"
#include "note/notestate.h"
#include "settings/languagetexts.h"
#include "special/pictures/jpegdecode.h"
#include "special/pictures/metafile.h"
#include "store/filewrite.h"
#include "table/tablemodel.h"
#include "widgets/noteeditor.h"
#include "widgets/pictureview.h"
#include "widgets/tablegrid.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStackedWidget>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {
// Pictures larger than this are not read: the file is untrusted and held in memory whole.
constexpr qint64 MaxPictureFileBytes = qint64(256) << 20;
} // namespace

// The references are kept, not owned, so what they refer to must outlive this object. `lifecycle`
// is needed only for the connection.
ImageNotes::ImageNotes(const NotebookSession &session, const NoteLifecycle &lifecycle, NoteEditor &editor,
                       TableGrid &grid, QStackedWidget &viewingPanel, PictureView &view, Prompts &prompts)
    : m_session(session)
    , m_editor(editor)
    , m_grid(grid)
    , m_viewingPanel(viewingPanel)
    , m_view(view)
    , m_prompts(prompts)
{
    // Another note's text takes the place of the picture.
    connect(&lifecycle, &NoteLifecycle::noteLoaded, this, &ImageNotes::hidePicture);
}

// The panel's current widget is the only record of whether a picture is shown, so there is no flag
// to keep in step.
bool ImageNotes::pictureVisible() const
{
    return m_viewingPanel.currentWidget() == &m_view;
}

void ImageNotes::showImageOfSubTab(int line, int entry)
{
    // The note's lines: a break at the very end adds none.
    const QTextDocument *doc = m_editor.document();
    int lines = doc->blockCount();
    // A block's length counts its separator, so an empty last block has length 1.
    if (doc->lastBlock().length() <= 1)
        --lines;
    if (line >= lines - 2) {
        hidePicture();
        return;
    }
    QString text;
    if (m_session.note.view() == ViewMode::Table) {
        // Entry k stands for grid row k; the path is in the row's second cell.
        const table::Grid &grid = m_grid.tableModel()->grid();
        const int rows = grid.rowCount();
        // With 3 rows, entries 0 to 2 give their own row, 3 gives the last row, and anything else
        // gives -1, which leaves the text empty and hides the picture. An empty grid gives -1 for
        // entry 0 too.
        const int row = entry > 0 && entry < rows ? entry : entry == rows ? rows - 1 : entry == 0 ? 0 : -1;
        if (row >= 0)
            text = grid.cell(1, row);
    } else {
        text = doc->findBlockByNumber(line + 2).text();
    }
    if (const std::optional<QString> path = notes::imagePathOf(text))
        showPictureFile(*path);
    else
        hidePicture();
}

// Picks the decoder by extension alone: jpg, wmf, and BMP for everything else. The decoder's own
// message goes into `problem` and is wrapped with the file's path at the end.
bool ImageNotes::loadPicture(const QString &path, const lang::LanguageTexts &texts, QImage *picture, QString *error)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    // Checked before reading, so that an oversized file never gets into memory.
    if (info.size() > MaxPictureFileBytes) {
        store::setError(error, texts.text(lang::Message::PictureTooLarge).arg(shown));
        return false;
    }
    QByteArray bytes;
    if (!store::readFileBytes(path, &bytes, error))
        return false;
    const QString suffix = info.suffix().toLower();
    QString problem;
    bool decoded = false;
    if (suffix == u"jpg") {
        QImage image;
        // The decoder asks for its target once it knows the picture's size, and writes straight
        // into `image`. A null return makes it fail with its message about memory.
        decoded = pictures::decodeJpeg(
            bytes,
            [&image](int width, int height, qsizetype *bytesPerLine) -> uchar * {
                image = QImage(width, height, QImage::Format_RGB888);
                if (image.isNull())
                    return nullptr;
                *bytesPerLine = image.bytesPerLine();
                return image.bits();
            },
            texts, &problem);
        // A JPEG that fails half way stays in the local image and does not reach the caller.
        if (decoded)
            *picture = std::move(image);
    } else if (suffix == u"wmf") {
        decoded = pictures::renderMetafile(bytes, picture, texts, &problem);
    } else {
        decoded = picture->loadFromData(bytes, "BMP");
        if (!decoded)
            problem = texts.text(lang::Message::NoBitmap);
    }
    // Both arguments go in with one call, so a "%2" in the file's name is not taken for a place to
    // fill.
    if (!decoded)
        store::setError(error, texts.text(lang::Message::PictureUnreadable).arg(shown, problem));
    return decoded;
}

void ImageNotes::showPictureFile(const QString &path)
{
    // A relative path is appended to the working folder as it stands, with no separator added
    // between them.
    const QString file = QDir::isAbsolutePath(path) ? path : m_session.folders.working + path;
    // Not an error for the user: the picture is hidden without a message.
    if (!notes::isPictureFile(file) || !QFileInfo(file).isFile()) {
        hidePicture();
        return;
    }
    QImage picture;
    QString error;
    if (!loadPicture(file, m_session.texts, &picture, &error)) {
        // The picture shown before is not this SubTab's: it goes before the error is shown.
        hidePicture();
        m_prompts.error(error);
        return;
    }
    m_viewingPanel.setCurrentWidget(&m_view);
    m_view.setPicture(picture);
}

// May be called when no picture is shown: the panel is switched only if the picture is on top, so
// another widget there stays, while the view is cleared either way.
void ImageNotes::hidePicture()
{
    if (pictureVisible()) {
        // The grid or the editor comes back, depending on the note's view mode at this moment.
        QWidget *note = m_session.note.view() == ViewMode::Table ? static_cast<QWidget *>(&m_grid) : &m_editor;
        m_viewingPanel.setCurrentWidget(note);
    }
    m_view.clear();
}
