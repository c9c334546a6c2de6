/*
 * Writes HTML frame pages through which a browser can walk a notebook from category to tab to
 * note. writePages() drives the work: it finds the path from the pages back to the notes, checks
 * that the folder takes files, then writes the frameset, the category page and a page for each
 * category that has a tab list. Notes are linked where they lie and not copied, so the pages
 * depend on the notebook staying at the same relative place.
 */
#include "output/htmlexport.h"

#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/positionfile.h"
#include "store/renumber.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace htmlexport {

namespace {
bool writePage(const QString &path, const QStringList &lines, QString *error)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    // The folder is synced once, after the last page.
    return store::writeFileAtomically(path, store::encodeText(text, store::TextEncoding::Windows1252), error,
                                      store::FolderSync::Later);
}
} // namespace

QString tabPageName(int category)
{
    return u"tab"_s + QString::number(category) + u".html"_s;
}

// The notes prefix goes before the first note's name: an empty one gives 0-0.txt, "../" gives
// ../0-0.txt. The category and tab pages use frame1 and frame2 as link targets, so those names
// have to change together.
QStringList framesetLines(const QString &notes)
{
    return {
        u"<html> <head> <title>Quillmark</title> </head>"_s,
        u" <frameset framespacing=\"10\" frameborder=\"10\" border=\"true\" cols=\"20%,80%\">"_s,
        u"    <frame name=\"frame0\" scrolling=\"auto\" src=\"category.html\">"_s,
        u"    <frameset framespacing=\"10\" frameborder=\"10\" border=\"true\" rows=\"20%,80%\">"_s,
        u"      <frame name=\"frame1\" scrolling=\"auto\" src=\"tab0.html\">"_s,
        u"      <frame name=\"frame2\" scrolling=\"auto\" src=\""_s + notes + u"0-0.txt\">"_s,
        u"    </frameset>"_s,
        u" </frameset> "_s,
        u"<noframes> <body>"_s,
        u"<p>Sorry You can't see this page because your browser dosn't support frames</p>"_s,
        u"</body> </noframes>  </html>"_s,
    };
}

QStringList categoryPageLines(const QStringList &categories)
{
    QStringList lines{u"<html> <head> <title>Categories</title> </head>"_s, u"<body>"_s};
    for (qsizetype c = 0; c < categories.size(); ++c)
        lines << u"<a href=\"tab"_s + QString::number(c) + u".html\" target=\"frame1\">"_s + categories[c] +
                     u"</a><br>"_s;
    lines << u"</body> </html>"_s;
    return lines;
}

QStringList tabPageLines(int category, const QString &categoryName, const QStringList &tabs, const QString &notes)
{
    QStringList lines{u"<html> <head> <title>Cat"_s + categoryName + u"</title> </head>"_s, u"<body>"_s};
    // A bar precedes each link and one more closes the row: tabs A and B show as |A|B|, and an
    // empty list leaves a single bar.
    for (qsizetype t = 0; t < tabs.size(); ++t)
        lines << u"|<a href=\""_s + notes + store::NoteFileName(category, int(t)) + u"\" target=\"frame2\">"_s +
                     tabs[t] + u"</a>"_s;
    lines << u"|"_s << u"</body> </html>"_s;
    return lines;
}

bool writePages(const QString &folder, const QStringList &categories, QString *error, const QString &out)
{
    const QString base = store::withTrailingSlash(folder);
    const QString pages = out.isEmpty() ? base : store::withTrailingSlash(out);
    QString notes;
    if (QDir(pages) != QDir(base)) {
        // With the notebook in /n/my book/ and the pages in /n/web/ this gives "../my book", which
        // becomes "../my%20book/". The slashes are kept as separators, and the encoded path is
        // plain ASCII, so writing the page as Windows-1252 cannot alter it.
        notes = QDir(pages).relativeFilePath(QDir(base).absolutePath());
        notes = notes.isEmpty() || notes == u"."_s ? QString()
                                                   : QString::fromUtf8(QUrl::toPercentEncoding(notes + u'/', "/"));
    }
    // A folder that cannot take files is said before any page is half the notebook's.
    const store::PositionFile noPositions(pages, false);
    if (!store::checkNotebookWritable(pages, noPositions, error))
        return false;
    // The pages reach the disk with one sync of their folder at the end, also after a failure
    // (the pages written before it stay).
    const auto written = [&] {
        if (!writePage(pages + FramesetPage, framesetLines(notes), error))
            return false;
        if (!writePage(pages + CategoryPage, categoryPageLines(categories), error))
            return false;
        // The index names both the tab list and the page, so a skipped category does not shift the
        // rest: if only category 1 of three has no list, tab0.html and tab2.html are written.
        for (qsizetype c = 0; c < categories.size(); ++c) {
            const QString listPath = base + store::TabListFileName(int(c));
            if (!QFileInfo::exists(listPath))
                continue; // its link on the category page leads nowhere
            store::ListFile tabs;
            if (!store::readListFile(listPath, &tabs, error))
                return false;
            if (!writePage(pages + tabPageName(int(c)), tabPageLines(int(c), categories[c], tabs.entries, notes),
                           error))
                return false;
        }
        return true;
    };
    if (!written()) {
        // Passes no error pointer, so the message of the write that failed is not replaced by one
        // from the sync.
        store::syncFolder(pages, nullptr);
        return false;
    }
    // A failed sync makes the whole export fail, even though each page was written.
    return store::syncFolder(pages, error);
}

} // namespace htmlexport
