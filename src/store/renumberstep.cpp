// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/renumberstep.h"

#include "store/filewrite.h"
#include "store/positionfile.h"
#include "store/renumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace store {

namespace {

// Turns a renumbering into a list of removals and renames, each tied to the inode of its file, and
// carries that list out. A Planner works out the list by following names in memory, without
// changing the disk. runStep() performs it, skips what is already done, checks the outcome with
// stepIsInPlace() and only then writes the lists; undoStep() goes backwards as far as nothing was
// deleted. The record functions store a step and read it back, so that it can be run again, and
// placeAfter() tells where a tab ends up. The hook held here is shared by all runs.
std::function<bool(int)> &stepHook()
{
    static std::function<bool(int)> hook;
    return hook;
}

// The inode under a name (a symbolic link's own), 0 when the name is free.
quint64 inodeOf(const QString &path)
{
    struct stat st
    {
    };
    // lstat() does not follow a link, so a link is renamed or removed as itself. Any failure of
    // the call counts as a free name.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return quint64(st.st_ino);
}

// Follows the files through the plan: a name not yet touched is looked up on the disk.
class Planner
{
public:
    // The step is held by reference and gets the operations as they are planned, so it has to
    // outlive the planner.
    Planner(const QString &folder, RenumberStep &step)
        : m_dir(withTrailingSlash(folder))
        , m_step(step)
    {}

    // The inode expected under the name at this point of the plan, 0 for a free name. The disk is
    // asked once per name; after that the planned changes count, not the disk.
    quint64 at(const QString &name)
    {
        auto it = m_names.find(name);
        if (it == m_names.end())
            it = m_names.insert(name, inodeOf(m_dir + name));
        return *it;
    }
    // A free name adds no operation, so callers can remove without testing first.
    void remove(const QString &name)
    {
        if (const quint64 inode = at(name)) {
            m_step.ops.append({true, inode, name, {}});
            // Later calls now see the name as free, so a second removal plans nothing.
            m_names[name] = 0;
        }
    }
    // A missing source plans nothing and leaves `to` as it was. A file expected under `to` is not
    // given a removal of its own; a caller that must not lose it has to move it away first.
    void move(const QString &from, const QString &to)
    {
        if (const quint64 inode = at(from)) {
            m_step.ops.append({false, inode, from, to});
            // `from` is cleared before `to` is set, so that a move onto the same name keeps its
            // inode.
            m_names[from] = 0;
            m_names[to] = inode;
        }
    }

private:
    QString m_dir;
    RenumberStep &m_step;
    // Name to the inode expected there after the operations planned so far, 0 when free.
    QHash<QString, quint64> m_names;
};

RenumberStep newStep(RenumberStep::Kind kind)
{
    RenumberStep step;
    step.kind = kind;
    // A random 64-bit number in hexadecimal, which tells one step from another of the same kind
    // and numbers.
    step.id = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    return step;
}

// The removal of tab d from its category: its note goes, the later ones move down one number.
void planRemoval(Planner &plan, RenumberStep &step, int category, int tab, int tabCount)
{
    // The rising order frees each number before the next note takes it. Removing tab 1 of 4 in
    // category 0 plans: remove 0-1, 0-2 to 0-1, 0-3 to 0-2. If 0-2 has no file, 0-1 ends up
    // without one too, so a missing note stays missing under its new number.
    plan.remove(NoteFileName(category, tab));
    for (int k = tab + 1; k < tabCount; ++k)
        plan.move(NoteFileName(category, k), NoteFileName(category, k - 1));
    plan.remove(NoteFileName(category, tabCount - 1));
    // The numbers are captured by value because this runs after the planning is over. Rising order
    // matters here as well: with cursors 5, 6, 7, 8 and tab 1 removed, the result is 5, 7, 8, 8;
    // falling order would copy the 8 into every place from tab 1 on.
    step.movePositions = [category, tab, tabCount](PositionFile &positions) {
        // The old last key keeps its value: nothing reads it until a tab takes that number again.
        for (int k = tab + 1; k < tabCount; ++k)
            positions.copyCursor(category, k, k - 1);
    };
}

// readStepRecord() compares the whole first row with this text, so a record that starts
// differently is refused.
const QByteArray RecordMagic = "#quillmark renumbering 1";

// These words are stored in the record and matched again by readStepRecord(). Changing one makes
// records already on the disk unreadable, and a new kind also has to join the list of kinds there.
const char *kindName(RenumberStep::Kind kind)
{
    switch (kind) {
    case RenumberStep::Kind::RemoveTab:
        return "remove-tab";
    case RenumberStep::Kind::SwapTabs:
        return "swap-tabs";
    case RenumberStep::Kind::DeleteCategory:
        return "delete-category";
    case RenumberStep::Kind::MoveTab:
        return "move-tab";
    case RenumberStep::Kind::Rearrange:
        return "rearrange";
    }
    return "";
}

// Percent encoding leaves no space or line break in a field, and the record is split at exactly
// those: "a b" is stored as "a%20b". An empty text gives an empty field, which still counts when
// the row is split.
QByteArray encoded(const QString &text)
{
    return QUrl::toPercentEncoding(text);
}

QString decoded(const QByteArray &bytes)
{
    return QUrl::fromPercentEncoding(bytes);
}

bool makePrivateFolders(const QString &folder)
{
    // The state folder and the notebook's folder in it are this user's alone.
    const QString parent = QFileInfo(QDir::cleanPath(folder)).path();
    // mkdir() makes one level at a time, so the parent comes first; the folder above it has to
    // exist. A folder already there is accepted and keeps the permissions it has.
    for (const QString &f : {parent, folder}) {
        const QByteArray name = QFile::encodeName(f);
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

// runStep() calls the hook after each operation it really performed, with their number so far.
// Returning false stops the run at that point with an error; an empty function takes the hook
// away.
void setStepHook(std::function<bool(int done)> hook)
{
    stepHook() = std::move(hook);
}

RenumberStep planRemoveTab(const QString &folder, int category, int tab, int tabCount)
{
    RenumberStep step = newStep(RenumberStep::Kind::RemoveTab);
    step.category = category;
    step.tab = tab;
    step.count = tabCount;
    Planner plan(folder, step);
    planRemoval(plan, step, category, tab, tabCount);
    return step;
}

RenumberStep planSwapTabs(const QString &folder, int category, int a, int b)
{
    RenumberStep step = newStep(RenumberStep::Kind::SwapTabs);
    step.category = category;
    step.tab = a;
    step.otherTab = b;
    Planner plan(folder, step);
    // With a = 1 (inode 11) and b = 3 (inode 13) in category 0 the plan is: 13 from 0-3 to the
    // scratch name, 11 from 0-1 to 0-3, 13 from the scratch name to 0-1. If only one tab has a
    // note, just that note changes its number. The scratch name has to be free beforehand.
    plan.move(NoteFileName(category, b), SwapScratchFile);
    plan.move(NoteFileName(category, a), NoteFileName(category, b));
    plan.move(SwapScratchFile, NoteFileName(category, a));
    step.movePositions = [category, a, b](PositionFile &positions) { positions.swapCursors(category, a, category, b); };
    return step;
}

// Only reads the disk. `out` is set on success alone; an unreadable tab list returns false and
// leaves it untouched.
bool planDeleteCategory(const QString &folder, int category, int categoryCount, RenumberStep *out, QString *error)
{
    RenumberStep step = newStep(RenumberStep::Kind::DeleteCategory);
    step.category = category;
    step.count = categoryCount;
    const QString dir = withTrailingSlash(folder);
    Planner plan(folder, step);
    // Per later category, its tabs then (-1 without a tab list): their values move down with it.
    QList<int> tabCounts;
    // The tab list of a category still in its place, as the renumbering finds it.
    auto tabNames = [&](int c, bool *exists, QStringList *names) {
        *exists = plan.at(TabListFileName(c)) != 0;
        names->clear();
        if (!*exists)
            return true;
        // The list is read under its present name, which is right only while the plan has not
        // moved it. Each category is therefore read before its own move is planned.
        ListFile list;
        if (!readListFile(dir + TabListFileName(c), &list, error))
            return false;
        *names = std::move(list.entries);
        return true;
    };

    bool exists = false;
    QStringList names;
    if (!tabNames(category, &exists, &names))
        return false;
    // The length of the tab list says which notes belong to the category; without a list no note
    // of it is planned for removal.
    if (exists) {
        plan.remove(TabListFileName(category));
        for (int t = 0; t < names.size(); ++t)
            plan.remove(NoteFileName(category, t));
    }
    for (int k = category + 1; k < categoryCount; ++k) {
        plan.remove(TabListFileName(k - 1));
        if (!tabNames(k, &exists, &names))
            return false;
        // Added before the `continue`, so that the entry for category k always stands at k -
        // category - 1.
        tabCounts << (exists ? int(names.size()) : -1);
        if (!exists)
            continue;
        plan.move(TabListFileName(k), TabListFileName(k - 1));
        for (int t = 0; t < names.size(); ++t) {
            // Clears a file that the list of category k - 1 did not cover. If that list had 2 tabs
            // and this one has 3, a stray file under tab 2 would otherwise pass for the arriving
            // note whenever that note is missing.
            plan.remove(NoteFileName(k - 1, t));
            plan.move(NoteFileName(k, t), NoteFileName(k - 1, t));
        }
    }
    // Neighbours are swapped in rising order, which carries the deleted category's last tab to the
    // end: deleting category 1 of 4 swaps 1 with 2, then 2 with 3. A count of -1 skips the
    // cursors, but the last tab still moves.
    step.movePositions = [category, tabCounts](PositionFile &positions) {
        for (int k = category + 1; k < category + 1 + tabCounts.size(); ++k) {
            positions.swapLastTabs(k - 1, k);
            for (int t = 0; t < tabCounts[k - category - 1]; ++t)
                positions.swapCursors(k, t, k - 1, t);
        }
    };
    *out = std::move(step);
    return true;
}

// Moving tab 1 of 3 in category 0 to tab 4 of category 2 plans: 0-1 to the scratch name, 0-2 to
// 0-1, the scratch name to 2-4. The scratch name has to be free beforehand, since a file there
// would be taken for the note.
RenumberStep planMoveTab(const QString &folder, int category, int tab, int tabCount, int target, int targetTab)
{
    RenumberStep step = newStep(RenumberStep::Kind::MoveTab);
    step.category = category;
    step.tab = tab;
    step.count = tabCount;
    step.target = target;
    step.otherTab = targetTab;
    Planner plan(folder, step);
    // This has to come before planRemoval(): the planner then sees the tab's number as free, and
    // the removal there does not delete the note being moved.
    plan.move(NoteFileName(category, tab), MoveScratchFile);
    // The only tab of a category stays, emptied.
    if (tabCount > 1)
        planRemoval(plan, step, category, tab, tabCount);
    // Asked after the moves above are planned, so a number they have just freed does not count as
    // occupied.
    const QString destination = NoteFileName(target, targetTab);
    if (plan.at(destination)) {
        // A stray file under the new number is kept aside rather than overwritten.
        plan.remove(destination + u"~"_s);
        plan.move(destination, destination + u"~"_s);
    }
    plan.move(MoveScratchFile, destination);
    return step;
}

// Running the same step again is how an interrupted one is finished: operations whose file is no
// longer under `from` are passed over. On failure, what was done before stays done. `filesDone`
// may be null; otherwise it tells whether the files had all reached their places.
bool runStep(const QString &folder, const RenumberStep &step, QString *error, bool *filesDone)
{
    if (filesDone)
        *filesDone = false;
    const QString dir = withTrailingSlash(folder);
    int done = 0;
    for (const RenumberStep::Op &op : step.ops) {
        if (op.remove) {
            // Only the file the plan saw: a name reused since is left alone.
            if (inodeOf(dir + op.from) != op.inode)
                continue;
            if (!removeIfExists(dir + op.from, error))
                return false;
        } else {
            // Moved already, or no longer there to move. (Were `to` the same file under a second
            // name, the rename would leave both names as they are, as skipping it does.)
            if (inodeOf(dir + op.from) != op.inode)
                continue;
            if (!renameIfExists(dir + op.from, dir + op.to, error))
                return false;
        }
        // `done` counts performed operations only, because the skipped ones leave the loop body
        // earlier.
        if (const auto &hook = stepHook(); hook && !hook(++done)) {
            setError(error, u"The renumbering was stopped."_s);
            return false;
        }
    }
    if (!stepIsInPlace(folder, step)) {
        // Lists written over notes that stand elsewhere would put notes under other tabs' names.
        setError(error, u"The notebook's files are no longer where the renumbering left them; its lists were "
                        u"left as they are."_s);
        return false;
    }
    // A false result from here on means that only the lists are not all written; another run
    // passes over the files and writes them.
    if (filesDone)
        *filesDone = true;
    for (const RenumberStep::List &list : step.lists) {
        if (!writeListFile(dir + list.file, list.list, error))
            return false;
    }
    return true;
}

// Replays the operations in memory to get the final inode of each name, later ones overriding
// earlier ones. For a swap of tabs 1 and 3 with inodes 11 and 13 that gives 13 under tab 1, 11
// under tab 3 and a free scratch name.
bool stepIsInPlace(const QString &folder, const RenumberStep &step)
{
    const QString dir = withTrailingSlash(folder);
    QHash<QString, quint64> after;
    for (const RenumberStep::Op &op : step.ops) {
        after[op.from] = 0;
        if (!op.remove)
            after[op.to] = op.inode;
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // Only names that should hold a file are compared. A name that should be free may have
        // been taken again since, and that does not fail the step.
        if (*it && inodeOf(dir + it.key()) != *it)
            return false;
    }
    return true;
}

// Goes from the last operation to the first, so that each rename back finds its old name free.
// After a swap stopped at its second rename, the third is skipped, tab a's note returns from b's
// number, then b's note from the scratch name. Lists are not put back.
bool undoStep(const QString &folder, const RenumberStep &step)
{
    const QString dir = withTrailingSlash(folder);
    for (qsizetype i = step.ops.size() - 1; i >= 0; --i) {
        const RenumberStep::Op &op = step.ops[i];
        if (op.remove) {
            // The renames planned after this removal are already back by now, so runStep() can
            // carry the step through again from here.
            if (inodeOf(dir + op.from) != op.inode)
                return false; // deleted: only finishing the step keeps the notes in their places
            continue;
        }
        if (inodeOf(dir + op.to) == op.inode && !renameIfExists(dir + op.to, dir + op.from, nullptr))
            return false;
    }
    return true;
}

// Where the tab that stood at this place before the step stands after it; no value when it is
// gone. It works from the step's numbers and places alone, so it can also be asked of a step read
// from a record.
std::optional<std::pair<int, int>> placeAfter(const RenumberStep &step, int category, int tab)
{
    using Place = std::pair<int, int>;
    switch (step.kind) {
    case RenumberStep::Kind::RemoveTab:
        if (category != step.category || tab < step.tab)
            return Place{category, tab};
        if (tab == step.tab)
            return std::nullopt;
        // With tab 2 removed, the old tab 4 is now tab 3.
        return Place{category, tab - 1};
    case RenumberStep::Kind::SwapTabs:
        if (category == step.category && tab == step.tab)
            return Place{category, step.otherTab};
        if (category == step.category && tab == step.otherTab)
            return Place{category, step.tab};
        return Place{category, tab};
    case RenumberStep::Kind::DeleteCategory:
        if (category < step.category)
            return Place{category, tab};
        if (category == step.category)
            return std::nullopt;
        return Place{category - 1, tab};
    case RenumberStep::Kind::MoveTab:
        if (category == step.category && tab == step.tab)
            return Place{step.target, step.otherTab};
        // The only tab of a category leaves no later ones to close up, as in planMoveTab().
        if (step.count > 1 && category == step.category && tab > step.tab)
            return Place{category, tab - 1};
        if (category == step.target && tab == step.otherTab)
            return std::nullopt; // a stray file beyond the list there was set aside
        return Place{category, tab};
    case RenumberStep::Kind::Rearrange:
        // A place that is not listed counts as gone, so `places` has to name the tabs that stay
        // where they are as well.
        for (const auto &[from, to] : step.places)
            if (from == Place{category, tab})
                return to;
        return std::nullopt;
    }
    return Place{category, tab};
}

bool writeStepRecord(const QString &path, const RenumberStep &step, QString *error)
{
    QByteArray text = RecordMagic + '\n';
    text += "id " + step.id + '\n';
    text += "kind " + QByteArray(kindName(step.kind)) + '\n';
    // The reader tells these five apart by position only, so both sides have to change together.
    text += "numbers " + QByteArray::number(step.category) + ' ' + QByteArray::number(step.tab) + ' ' +
            QByteArray::number(step.count) + ' ' + QByteArray::number(step.otherTab) + ' ' +
            QByteArray::number(step.target) + '\n';
    text += "name " + encoded(step.name) + '\n';
    for (const RenumberStep::Op &op : step.ops) {
        if (op.remove)
            text += "rm " + QByteArray::number(op.inode) + ' ' + encoded(op.from) + '\n';
        else
            text += "mv " + QByteArray::number(op.inode) + ' ' + encoded(op.from) + ' ' + encoded(op.to) + '\n';
    }
    for (const RenumberStep::List &list : step.lists) {
        text += "list " + encoded(list.file) + ' ' + QByteArray::number(int(list.list.encoding)) + ' ' +
                QByteArray::number(list.list.entries.size()) + '\n';
        // Entries follow their own list row, because the reader adds each one to the list read
        // last.
        for (const QString &entry : list.list.entries)
            text += "entry " + encoded(entry) + '\n';
    }
    for (const auto &[from, to] : step.places)
        text += "place " + QByteArray::number(from.first) + ' ' + QByteArray::number(from.second) + ' ' +
                QByteArray::number(to.first) + ' ' + QByteArray::number(to.second) + '\n';
    for (const auto &[at, id] : step.identities)
        text += "identity " + QByteArray::number(at.first) + ' ' + QByteArray::number(at.second) + ' ' +
                encoded(QString::fromLatin1(id)) + '\n';
    // The last row; the reader refuses a record without it, such as one cut short.
    text += "end\n";
    if (!makePrivateFolders(QFileInfo(path).path())) {
        setError(error, u"Cannot make the folder \"%1\"."_s.arg(QFileInfo(path).path()));
        return false;
    }
    return writeFileAtomically(path, text, error);
}

// There are three outcomes: true with a step, true with `out` empty when there is no record, and
// false with a message when the record cannot be read or is not complete.
bool readStepRecord(const QString &path, std::optional<RenumberStep> *out, QString *error)
{
    out->reset();
    QByteArray bytes;
    bool exists = false;
    if (!readFileIfPresent(path, &bytes, &exists, error))
        return false;
    if (!exists)
        return true;
    const QList<QByteArray> rows = bytes.split('\n');
    RenumberStep step;
    bool complete = false;
    bool known = false;
    if (!rows.isEmpty() && rows.first() == RecordMagic) {
        for (const QByteArray &row : rows) {
            // split() gives at least one field even for an empty row, so f[0] exists. Rows that
            // match no word and field count, the first row among them, are passed over.
            const QList<QByteArray> f = row.split(' ');
            if (f[0] == "id" && f.size() == 2) {
                step.id = f[1];
            } else if (f[0] == "kind" && f.size() == 2) {
                for (auto kind :
                     {RenumberStep::Kind::RemoveTab, RenumberStep::Kind::SwapTabs, RenumberStep::Kind::DeleteCategory,
                      RenumberStep::Kind::MoveTab, RenumberStep::Kind::Rearrange}) {
                    if (f[1] == kindName(kind)) {
                        step.kind = kind;
                        known = true;
                    }
                }
            } else if (f[0] == "numbers" && f.size() == 6) {
                step.category = f[1].toInt();
                step.tab = f[2].toInt();
                step.count = f[3].toInt();
                step.otherTab = f[4].toInt();
                step.target = f[5].toInt();
            } else if (f[0] == "name" && f.size() == 2) {
                step.name = decoded(f[1]);
            } else if (f[0] == "rm" && f.size() == 3) {
                step.ops.append({true, f[1].toULongLong(), decoded(f[2]), {}});
            } else if (f[0] == "mv" && f.size() == 4) {
                step.ops.append({false, f[1].toULongLong(), decoded(f[2]), decoded(f[3])});
            } else if (f[0] == "list" && f.size() == 4) {
                RenumberStep::List list;
                list.file = decoded(f[1]);
                list.list.encoding = TextEncoding(f[2].toInt());
                list.list.fromFile = true;
                step.lists.append(list);
            } else if (f[0] == "entry" && f.size() == 2 && !step.lists.isEmpty()) {
                step.lists.last().list.entries << decoded(f[1]);
            } else if (f[0] == "place" && f.size() == 5) {
                step.places.append({{f[1].toInt(), f[2].toInt()}, {f[3].toInt(), f[4].toInt()}});
            } else if (f[0] == "identity" && f.size() == 4) {
                step.identities.append({{f[1].toInt(), f[2].toInt()}, f[3]});
            } else if (f[0] == "end") {
                complete = true;
            }
        }
    }
    // A file name from the record never leaves the notebook folder.
    auto plainName = [](const QString &name) {
        // An empty name passes here because a removal has no `to`; the loops below refuse an empty
        // `from` or list file themselves.
        return name.isEmpty() || (!name.contains(u'/') && name != u"."_s && name != u".."_s);
    };
    for (const RenumberStep::Op &op : step.ops)
        complete = complete && plainName(op.from) && plainName(op.to) && !op.from.isEmpty();
    for (const RenumberStep::List &list : step.lists)
        complete = complete && plainName(list.file) && !list.file.isEmpty();
    // A single name with a folder part, a missing "end" or an unknown kind refuses the whole
    // record, so no part of it is ever run.
    if (!complete || !known) {
        setError(error, u"The record \"%1\" cannot be read."_s.arg(path));
        return false;
    }
    *out = std::move(step);
    return true;
}

// The order matters: were the record gone before the renames had reached the disk, a crash could
// leave a half-done step with nothing to finish it from. If syncing fails, the record stays.
bool removeStepRecord(const QString &folder, const QString &path, QString *error)
{
    // The lists were written and synced whole; the renames and removals are the folder's entries.
    return syncFolderEntries(withTrailingSlash(folder), error) && removeIfExists(path, error);
}

} // namespace store
