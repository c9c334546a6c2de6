#include "texttools/subtabrules.h"

namespace subtabs {

namespace {

constexpr QStringView Separator = u"__________";

} // namespace

bool isSeparatorLine(QStringView line)
{
    // The first occurrence can only begin at the first or second character when one begins
    // there, so two prefix checks answer it without scanning a long line.
    return line.startsWith(Separator) || (line.size() > 1 && line.sliced(1).startsWith(Separator));
}

bool entryForTitle(QStringView title, int mode, int n, QString *entry)
{
    QStringView text;
    switch (mode) {
    case int(EntryMode::FixedSize):
        text = title.first(qBound(qsizetype(0), qsizetype(n), title.size()));
        break;
    case int(EntryMode::FirstWord): {
        const qsizetype space = title.indexOf(u' ');
        text = space < 0 ? title : title.first(space + 1);
        break;
    }
    case int(EntryMode::WholeLine):
        text = title;
        break;
    default:
        return false;
    }
    if (entry)
        *entry = text.toString();
    return true;
}

QList<SubTab> find(QStringView text, QChar lineBreak)
{
    QList<SubTab> found;
    qsizetype start = 0;
    int line = 0;
    // Lines are views into the text: none is copied.
    while (start < text.size()) {
        qsizetype end = text.indexOf(lineBreak, start);
        if (end < 0)
            end = text.size();
        const qsizetype next = end + 1;
        // The following line must exist: a break at the very end opens none.
        if (next < text.size() && isSeparatorLine(text.sliced(start, end - start))) {
            qsizetype titleEnd = text.indexOf(lineBreak, next);
            if (titleEnd < 0)
                titleEnd = text.size();
            found.append(SubTab{line, next, titleEnd - next});
        }
        start = next;
        ++line;
    }
    return found;
}

QStringList entries(QStringView text, const QList<SubTab> &subTabs, int mode, int n)
{
    QStringList list;
    list.reserve(subTabs.size() + 2);
    list.append(TopEntry);
    QString entry;
    for (const SubTab &subTab : subTabs) {
        if (entryForTitle(text.sliced(subTab.titleStart, subTab.titleLength), mode, n, &entry))
            list.append(entry);
    }
    list.append(BottomEntry);
    return list;
}

} // namespace subtabs
