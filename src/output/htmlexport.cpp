// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/htmlexport.h"

#include "store/filewrite.h"
#include "store/notebookfiles.h"
#include "store/positionfile.h"
#include "store/renumber.h"

#include <QDir>
#include <QUrl>

#include <functional>

using namespace Qt::StringLiterals;

namespace htmlexport {

namespace {
QString joined(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    return text;
}

// A page is Windows-1252 unless its names need UTF-8; its head says which, and only the names
// decide it, as the declaration itself is plain ASCII.
bool writePage(const QString &path, const std::function<QStringList(store::TextEncoding)> &page, QString *error)
{
    store::TextEncoding used = store::TextEncoding::Windows1252;
    QByteArray bytes = store::encodeText(joined(page(used)), used, &used);
    if (used != store::TextEncoding::Windows1252)
        bytes = store::encodeText(joined(page(used)), used);
    // The folder is synced once, after the last page.
    return store::writeFileAtomically(path, bytes, error, store::FolderSync::Later);
}

QString head(const QString &title, store::TextEncoding encoding)
{
    const QString charset = encoding == store::TextEncoding::Utf8 ? u"utf-8"_s : u"windows-1252"_s;
    return u"<html> <head> <meta charset=\""_s + charset + u"\"> <title>"_s + title + u"</title> </head>"_s;
}

// A name is text of the page: "<" would open a tag and "&" an entity.
QString escaped(const QString &name)
{
    QString text;
    text.reserve(name.size());
    for (const QChar c : name) {
        if (c == u'&')
            text += u"&amp;"_s;
        else if (c == u'<')
            text += u"&lt;"_s;
        else if (c == u'>')
            text += u"&gt;"_s;
        else
            text += c;
    }
    return text;
}
} // namespace

QString tabPageName(int category)
{
    return u"tab"_s + QString::number(category) + u".html"_s;
}

QStringList framesetLines(const QString &notes, store::TextEncoding encoding)
{
    return {
        head(u"Quillmark"_s, encoding),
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

QStringList categoryPageLines(const QStringList &categories, store::TextEncoding encoding)
{
    QStringList lines{head(u"Categories"_s, encoding), u"<body>"_s};
    for (qsizetype c = 0; c < categories.size(); ++c)
        lines << u"<a href=\"tab"_s + QString::number(c) + u".html\" target=\"frame1\">"_s + escaped(categories[c]) +
                     u"</a><br>"_s;
    lines << u"</body> </html>"_s;
    return lines;
}

QStringList tabPageLines(int category, const QString &categoryName, const QStringList &tabs, const QString &notes,
                         store::TextEncoding encoding)
{
    QStringList lines{head(u"Cat"_s + escaped(categoryName), encoding), u"<body>"_s};
    for (qsizetype t = 0; t < tabs.size(); ++t)
        lines << u"|<a href=\""_s + notes + store::NoteFileName(category, int(t)) + u"\" target=\"frame2\">"_s +
                     escaped(tabs[t]) + u"</a>"_s;
    lines << u"|"_s << u"</body> </html>"_s;
    return lines;
}

bool writePages(const QString &folder, const QStringList &categories, QString *error, const QString &out)
{
    const QString base = store::withTrailingSlash(folder);
    const QString pages = out.isEmpty() ? base : store::withTrailingSlash(out);
    QString notes;
    if (QDir(pages) != QDir(base)) {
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
        if (!writePage(
                pages + FramesetPage, [&](store::TextEncoding encoding) { return framesetLines(notes, encoding); },
                error))
            return false;
        if (!writePage(
                pages + CategoryPage,
                [&](store::TextEncoding encoding) { return categoryPageLines(categories, encoding); }, error))
            return false;
        for (qsizetype c = 0; c < categories.size(); ++c) {
            const QString listPath = base + store::TabListFileName(int(c));
            // A link to nowhere is a list that cannot be read, not a missing one.
            if (!store::nameIsTaken(listPath))
                continue; // its link on the category page leads nowhere
            store::ListFile tabs;
            if (!store::readListFile(listPath, &tabs, error))
                return false;
            if (!writePage(
                    pages + tabPageName(int(c)),
                    [&](store::TextEncoding encoding) {
                        return tabPageLines(int(c), categories[c], tabs.entries, notes, encoding);
                    },
                    error))
                return false;
        }
        return true;
    };
    if (!written()) {
        store::syncFolder(pages, nullptr);
        return false;
    }
    return store::syncFolder(pages, error);
}

} // namespace htmlexport
