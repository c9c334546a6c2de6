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

} // namespace subtabs
