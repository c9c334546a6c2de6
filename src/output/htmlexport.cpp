#include "output/htmlexport.h"

#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/positionfile.h"
#include "store/renumber.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace htmlexport {

namespace {
bool writePage(const QString &path, const QStringList &lines, QString *error)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    return store::writeFileAtomically(path, store::encodeText(text, store::TextEncoding::Windows1252), error);
}
} // namespace

QString tabPageName(int category)
{
    return u"tab"_s + QString::number(category) + u".html"_s;
}

QStringList framesetLines()
{
    return {
        u"<html> <head> <title>Quillmark</title> </head>"_s,
        u" <frameset framespacing=\"10\" frameborder=\"10\" border=\"true\" cols=\"20%,80%\">"_s,
        u"    <frame name=\"frame0\" scrolling=\"auto\" src=\"category.html\">"_s,
        u"    <frameset framespacing=\"10\" frameborder=\"10\" border=\"true\" rows=\"20%,80%\">"_s,
        u"      <frame name=\"frame1\" scrolling=\"auto\" src=\"tab0.html\">"_s,
        u"      <frame name=\"frame2\" scrolling=\"auto\" src=\"0-0.txt\">"_s,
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

QStringList tabPageLines(int category, const QString &categoryName, const QStringList &tabs)
{
    QStringList lines{u"<html> <head> <title>Cat"_s + categoryName + u"</title> </head>"_s, u"<body>"_s};
    for (qsizetype t = 0; t < tabs.size(); ++t)
        lines << u"|<a href=\""_s + store::NoteFileName(category, int(t)) + u"\" target=\"frame2\">"_s + tabs[t] +
                     u"</a>"_s;
    lines << u"|"_s << u"</body> </html>"_s;
    return lines;
}

bool writePages(const QString &folder, const QStringList &categories, QString *error)
{
    const QString base = store::withTrailingSlash(folder);
    // A folder that cannot take files is said before any page is half the notebook's.
    const store::PositionFile noPositions(base, false);
    if (!store::checkNotebookWritable(base, noPositions, error))
        return false;
    if (!writePage(base + FramesetPage, framesetLines(), error))
        return false;
    if (!writePage(base + CategoryPage, categoryPageLines(categories), error))
        return false;
    for (qsizetype c = 0; c < categories.size(); ++c) {
        const QString listPath = base + store::TabListFileName(int(c));
        if (!QFileInfo::exists(listPath))
            continue; // its link on the category page leads nowhere
        store::ListFile tabs;
        if (!store::readListFile(listPath, &tabs, error))
            return false;
        if (!writePage(base + tabPageName(int(c)), tabPageLines(int(c), categories[c], tabs.entries), error))
            return false;
    }
    return true;
}

} // namespace htmlexport
