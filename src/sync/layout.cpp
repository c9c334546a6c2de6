// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/layout.h"

#include "store/filewrite.h"
#include "store/notebookfiles.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace notesync {

namespace {

// Converts a notebook's layout to its text form and back, and reads a notebook folder into a
// Snapshot keyed by note id. layoutText() writes what parseLayout() reads, with escaped() and
// unescaped() as the matching pair for names, so a change to one side of the format needs the same
// change on the other. readNotebook() goes from the category list to each tab list to each note
// file, and swaps places for ids on the way. Both readers reset their output first and can leave
// it half filled when they return false.
const QByteArray LayoutMagic = "quillmark layout 1";

// Works on the UTF-8 bytes: those from 0x80 up pass unchanged, so only ASCII is ever rewritten. A
// tab character becomes \x09, padded to the two digits that unescaped() expects.
QByteArray escaped(const QString &name)
{
    QByteArray out;
    for (const char c : name.toUtf8()) {
        if (c == '\\')
            out += "\\\\";
        else if (uchar(c) < 0x20 || c == 0x7f)
            out += "\\x" + QByteArray::number(uchar(c), 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

// Strict inverse of escaped(): a lone backslash at the end or an unknown escape fails, and `name`
// is set only on success.
bool unescaped(QByteArrayView text, QString *name)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < text.size() && text[i + 1] == 'x') {
            bool ok = false;
            const int code = text.sliced(i + 2, 2).toByteArray().toInt(&ok, 16);
            if (!ok)
                return false;
            // The four characters \x0a give one byte; i moves by 3 here and by 1 in the loop.
            // Bytes are collected first and decoded as UTF-8 together at the end.
            out += char(code);
            i += 3;
        } else {
            return false;
        }
    }
    *name = QString::fromUtf8(out);
    return true;
}

} // namespace

QByteArray layoutText(const Layout &layout)
{
    QByteArray text = LayoutMagic + '\n';
    for (const Category &category : layout.categories) {
        text += "category " + escaped(category.name) + '\n';
        for (const Tab &tab : category.tabs)
            text += "tab " + tab.id + ' ' + escaped(tab.name) + '\n';
    }
    return text;
}

bool parseLayout(QByteArrayView text, Layout *layout, QString *error)
{
    *layout = {};
    // A text ending in LF yields no extra empty line, and a last line without LF is still taken.
    QList<QByteArrayView> lines;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        lines << text.sliced(start, end - start);
        start = end + 1;
    }
    if (lines.isEmpty() || lines.first() != LayoutMagic) {
        store::setError(error, u"The layout does not start with \"%1\"."_s.arg(QString::fromLatin1(LayoutMagic)));
        return false;
    }
    QSet<QByteArray> ids;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArrayView line = lines[n];
        const auto bad = [&](const QString &why) {
            store::setError(error, u"Line %1 of the layout: %2"_s.arg(n + 1).arg(why));
            return false;
        };
        QString name;
        if (line.startsWith("category ")) {
            if (!unescaped(line.sliced(9), &name))
                return bad(u"the name is not written as the layout writes names."_s);
            layout->categories.append({name, {}});
        } else if (line.startsWith("tab ")) {
            // Fixed columns: "tab " fills 0 to 3, the id 4 to 35, a space 36, and the name starts
            // at 37. A name may be empty, which makes 37 the shortest line.
            const QByteArray id = line.size() >= 37 ? line.sliced(4, 32).toByteArray() : QByteArray();
            if (!history::isNoteIdentity(id) || line[36] != ' ')
                return bad(u"a tab without a note id."_s);
            if (layout->categories.isEmpty())
                return bad(u"a tab before the first category."_s);
            if (ids.contains(id))
                return bad(u"the note id %1 is given twice."_s.arg(QString::fromLatin1(id)));
            ids.insert(id);
            if (!unescaped(line.sliced(37), &name))
                return bad(u"the name is not written as the layout writes names."_s);
            layout->categories.last().tabs.append({name, id});
        } else if (!line.isEmpty() || n + 1 < lines.size()) {
            // An empty line is let through only as the very last one.
            return bad(u"neither a category nor a tab."_s);
        }
    }
    return true;
}

bool readNotebook(const QString &folder, const QMap<history::Place, QByteArray> &ids, Snapshot *snapshot,
                  QString *error)
{
    *snapshot = {};
    const QString dir = store::withTrailingSlash(folder);
    store::ListFile categories;
    if (!store::readListFile(dir + store::CategoryListFile, &categories, error))
        return false;
    snapshot->listEncoding = categories.encoding;
    // A notebook without a category list shows its one default category.
    const QStringList names = categories.fromFile ? categories.entries : QStringList{store::DefaultCategory};
    for (int c = 0; c < names.size(); ++c) {
        Category category{names[c], {}};
        store::ListFile tabs;
        if (!store::readListFile(dir + store::TabListFileName(c), &tabs, error))
            return false;
        for (int t = 0; t < tabs.entries.size(); ++t) {
            // A note without an id stops the whole read: left out of the snapshot, it would look
            // to a merge like a deleted note.
            const QByteArray id = ids.value({c, t});
            if (id.isEmpty()) {
                store::setError(error, u"The note %1 has no id."_s.arg(store::NoteFileName(c, t)));
                return false;
            }
            category.tabs.append({tabs.entries[t], id});
            // The file's own bytes: a link is its link line, never what it names.
            QByteArray bytes;
            bool exists = false;
            if (!store::readFileIfPresent(dir + store::NoteFileName(c, t), &bytes, &exists, error))
                return false;
            // A missing file leaves no entry, which keeps it distinct from an empty note.
            if (exists)
                snapshot->notes.insert(id, bytes);
        }
        snapshot->layout.categories.append(category);
    }
    return true;
}

} // namespace notesync
