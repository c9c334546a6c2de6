// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sync/merge.h"

#include "history/gitobjects_p.h"
#include "note/notefile.h"
#include "store/filewrite.h"

#include <QHash>
#include <QSet>

using namespace Qt::StringLiterals;
using namespace history::gitstore;

namespace notesync {

namespace {

// Which bytes a text holds beyond ASCII: none, valid UTF-8, or single bytes (Windows-1252).
enum class Form { Ascii, Utf8, Bytes };

// ASCII is tested first because it fits either encoding; only a text with bytes from 0x80 up is
// judged by how decodeText() reads it.
Form formOf(QByteArrayView bytes)
{
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
        return Form::Ascii;
    return store::decodeText(bytes).encoding == store::TextEncoding::Utf8 ? Form::Utf8 : Form::Bytes;
}

// Whether every line break is CR LF, or none is.
enum class Breaks { None, CrLf, Other, Mixed };

// A CR LF pair is counted once, at its LF, since the CR is skipped when an LF follows. A lone LF
// and a lone CR both count as Other, so "a\r\nb\n" is Mixed while "a\nb\rc" is Other.
Breaks breaksOf(QByteArrayView bytes)
{
    bool crlf = false;
    bool other = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            (i > 0 && bytes[i - 1] == '\r' ? crlf : other) = true;
        else if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            other = true;
    }
    if (crlf && other)
        return Breaks::Mixed;
    return crlf ? Breaks::CrLf : other ? Breaks::Other : Breaks::None;
}

// The one form of two, or nothing when they differ (ASCII goes with either).
template<typename T> std::optional<T> together(T a, T b, T neutral)
{
    // With Ascii as the neutral value, Ascii and Utf8 give Utf8, Utf8 and Utf8 give Utf8, and Utf8
    // and Bytes give nothing.
    if (a == neutral)
        return b;
    if (b == neutral || a == b)
        return a;
    return std::nullopt;
}

// A note as one side has it. Name, category and bytes are held apart because each of them is
// merged on its own.
struct Note
{
    QString category; // its category's key
    QString name;
    std::optional<QByteArray> bytes; // nothing: the tab has no file
};

// One side, its categories keyed so that the same category has the same key on every side.
struct Side
{
    // Every id in `tabs` has its entry in `notes`, and that entry's category is the key the id is
    // listed under. Code that renames an id has to change both.
    QHash<QByteArray, Note> notes;
    QStringList categories;                 // keys, in order
    QHash<QString, QString> names;          // category names by key
    QHash<QString, QList<QByteArray>> tabs; // each category's notes in order
    bool has(const QByteArray &id) const { return notes.contains(id); }
};

// `keys` holds one key per category of the snapshot, in the same order, and no key twice;
// otherwise two categories would run together.
Side sideOf(const Snapshot &snapshot, const QStringList &keys)
{
    Side side;
    for (qsizetype c = 0; c < snapshot.layout.categories.size(); ++c) {
        const Category &category = snapshot.layout.categories[c];
        const QString key = keys[c];
        side.categories << key;
        side.names[key] = category.name;
        for (const Tab &tab : category.tabs) {
            const auto it = snapshot.notes.constFind(tab.id);
            // A tab without a file gets no bytes rather than empty ones, so losing or gaining the
            // file counts as a change.
            side.notes[tab.id] =
                Note{key, tab.name, it == snapshot.notes.cend() ? std::nullopt : std::optional<QByteArray>(*it)};
            side.tabs[key] << tab.id;
        }
    }
    return side;
}

// For each category of `side`, the base category it is (by most notes in common, then by name),
// or -1 for a category the side added.
QList<int> matchCategories(const Layout &base, const Layout &side)
{
    // Notes are the better evidence of identity: a renamed category still holds its notes, and a
    // new category may reuse an old name.
    QHash<QByteArray, int> baseCategoryOf;
    for (qsizetype b = 0; b < base.categories.size(); ++b)
        for (const Tab &tab : base.categories[b].tabs)
            baseCategoryOf[tab.id] = int(b);
    struct Overlap
    {
        int count, side, base;
    };
    QList<Overlap> overlaps;
    for (qsizetype s = 0; s < side.categories.size(); ++s) {
        QHash<int, int> counts;
        for (const Tab &tab : side.categories[s].tabs)
            if (const auto it = baseCategoryOf.constFind(tab.id); it != baseCategoryOf.cend())
                ++counts[*it];
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            overlaps.append({it.value(), int(s), it.key()});
    }
    // The hash gives the pairs in no fixed order, so ties are broken by side index and then base
    // index to make the matching repeatable.
    std::stable_sort(overlaps.begin(), overlaps.end(), [](const Overlap &a, const Overlap &b) {
        return a.count != b.count ? a.count > b.count : a.side != b.side ? a.side < b.side : a.base < b.base;
    });
    QList<int> match(side.categories.size(), -1);
    QSet<int> taken;
    // Largest overlap first, and each category is used once. If base category 0 held a, b, c and
    // the side now has a in category 0 and b, c in category 1, the pair with count 2 wins: side
    // category 1 is base category 0, and side category 0 stays at -1.
    for (const Overlap &o : overlaps) {
        if (match[o.side] < 0 && !taken.contains(o.base)) {
            match[o.side] = o.base;
            taken.insert(o.base);
        }
    }
    // Names decide only for what is left, such as categories without tabs or those whose notes
    // were all exchanged.
    for (qsizetype s = 0; s < side.categories.size(); ++s) {
        for (qsizetype b = 0; match[s] < 0 && b < base.categories.size(); ++b) {
            if (!taken.contains(int(b)) && base.categories[b].name == side.categories[s].name) {
                match[s] = int(b);
                taken.insert(int(b));
            }
        }
    }
    return match;
}

// The order of `members` from three orders of them: the side that reordered what both sides
// still hold gives the order (this side when both did), and each one the other side alone holds
// follows the one before it there.
template<typename Key>
QList<Key> mergeOrder(const QList<Key> &base, const QList<Key> &ours, const QList<Key> &theirs,
                      const QSet<Key> &members)
{
    const QSet<Key> inOurs(ours.cbegin(), ours.cend());
    const QSet<Key> inTheirs(theirs.cbegin(), theirs.cend());
    const QSet<Key> inBase(base.cbegin(), base.cend());
    // Keys missing from any of the three lists are left out, so that additions, deletions and
    // moves between categories do not pass for a reordering.
    auto common = [&](const QList<Key> &order) {
        QList<Key> kept;
        for (const Key &k : order)
            if (inOurs.contains(k) && inTheirs.contains(k) && inBase.contains(k))
                kept << k;
        return kept;
    };
    // For base a b c, ours a b c x and theirs c a b y, only theirs reordered the common keys, so
    // theirs is the skeleton: c a b y. Then x goes in after c, its neighbour in ours, which gives
    // c x a b y.
    const bool theirsFirst = common(ours) == common(base) && common(theirs) != common(base);
    const QList<Key> &skeleton = theirsFirst ? theirs : ours;
    const QList<Key> &other = theirsFirst ? ours : theirs;
    QList<Key> order;
    for (const Key &k : skeleton)
        if (members.contains(k))
            order << k;
    for (qsizetype i = 0; i < other.size(); ++i) {
        const Key &k = other[i];
        if (!members.contains(k) || order.contains(k))
            continue;
        // After the nearest one before it there, else before the nearest one after it, else last.
        qsizetype at = -1;
        // Each placed key is in `order` at once and can anchor the next: with a n1 n2 in the other
        // order, n1 lands after a and n2 after n1. The second loop serves a key with nothing
        // placed before it, such as a new first tab.
        for (qsizetype j = i - 1; at < 0 && j >= 0; --j)
            if (const qsizetype before = order.indexOf(other[j]); before >= 0)
                at = before + 1;
        for (qsizetype j = i + 1; at < 0 && j < other.size(); ++j)
            if (const qsizetype after = order.indexOf(other[j]); after >= 0)
                at = after;
        order.insert(at < 0 ? order.size() : at, k);
    }
    // Any member neither order holds (none should be) goes at the end rather than be lost.
    for (const Key &k : base)
        if (members.contains(k) && !order.contains(k))
            order << k;
    return order;
}

QString quoted(const QString &s)
{
    return u"\""_s + s + u"\""_s;
}

} // namespace

// Nothing is returned in two cases the caller must tell apart: with `error` set the merge could
// not be run, with `error` untouched the texts do not merge and become a conflict.
std::optional<QByteArray> mergeText(const QByteArray &base, const QByteArray &ours, const QByteArray &theirs,
                                    QString *error)
{
    QString why;
    // The library is loaded on demand, so this has to succeed before git() is used below.
    if (!loadLibgit2(&why)) {
        store::setError(error, why);
        return std::nullopt;
    }
    // Two encodings or two kinds of line end in one note would make it neither.
    if (!together(formOf(ours), formOf(theirs), Form::Ascii) ||
        !together(breaksOf(ours), breaksOf(theirs), Breaks::None))
        return std::nullopt;
    // The inputs only point into the three byte arrays, which have to stay unchanged until
    // merge_file() is done.
    git_merge_file_input b = GIT_MERGE_FILE_INPUT_INIT;
    git_merge_file_input o = GIT_MERGE_FILE_INPUT_INIT;
    git_merge_file_input t = GIT_MERGE_FILE_INPUT_INIT;
    b.ptr = base.constData();
    b.size = size_t(base.size());
    o.ptr = ours.constData();
    o.size = size_t(ours.size());
    t.ptr = theirs.constData();
    t.size = size_t(theirs.size());
    git_merge_file_options options = GIT_MERGE_FILE_OPTIONS_INIT;
    git_merge_file_result result{};
    const int rc = git().merge_file(&result, &b, &o, &t, &options);
    if (rc < 0) {
        store::setError(error, gitError(rc));
        return std::nullopt;
    }
    // Overlapping changes still give a result, with conflict markers in it; automergeable is then
    // 0 and that text is dropped. A usable text is copied out before the library's buffer is
    // freed.
    std::optional<QByteArray> merged;
    if (result.automergeable)
        merged = QByteArray(result.ptr, qsizetype(result.len));
    git().merge_file_result_free(&result);
    if (merged) {
        // The merged text is held to the form its sides agreed on, since lines picked from both
        // could add up to another one. Both optionals have a value here, as the check before the
        // merge returned otherwise. A text with mixed line breaks is refused even when both sides
        // were mixed.
        const auto form = together(formOf(ours), formOf(theirs), Form::Ascii);
        const auto breaks = together(breaksOf(ours), breaksOf(theirs), Breaks::None);
        if (!together(*form, formOf(*merged), Form::Ascii) || !together(*breaks, breaksOf(*merged), Breaks::None) ||
            breaksOf(*merged) == Breaks::Mixed)
            merged.reset();
    }
    return merged;
}

QString conflictTabName(const QString &tabName, const MergeContext &context)
{
    // The three values are filled in by one arg() call, so a "%2" inside a tab's name stays as it
    // is.
    return u"%1 (conflict, %2, %3)"_s.arg(tabName, context.otherMachine, context.date.toString(Qt::ISODate));
}

// Matches categories and then notes across the sides, decides each note by itself, and only then
// builds the order of categories and tabs. The inputs are not changed. A failure returns with
// `failed` set and before any of the result's layout is filled in.
MergeResult merge(const Snapshot &baseSnapshot, const Snapshot &oursSnapshot, const Snapshot &theirsSnapshot,
                  const MergeContext &context)
{
    MergeResult out;
    MergeReport &report = out.report;
    // An empty base means there is no common state yet, so an empty side has nothing to say about
    // deletions and the other is taken whole. With a filled base, an empty side did delete its
    // notes and goes through the full merge.
    const bool joining = baseSnapshot.isEmpty();
    if (joining && theirsSnapshot.isEmpty()) {
        out.result = oursSnapshot;
        return out;
    }
    if (joining && oursSnapshot.isEmpty()) {
        out.result = theirsSnapshot;
        for (const Category &c : theirsSnapshot.layout.categories)
            for (const Tab &t : c.tabs)
                report.incoming << u"the tab %1 in %2"_s.arg(quoted(t.name), quoted(c.name));
        return out;
    }

    // The same category has the same key on every side.
    QStringList baseKeys;
    for (qsizetype b = 0; b < baseSnapshot.layout.categories.size(); ++b)
        baseKeys << u"b%1"_s.arg(b);
    // The prefix tells where a category came from: "b0" is the first base category, "o2" the third
    // of ours and "t1" the second of theirs. The pairing below relies on these letters.
    auto keysOf = [&](const Snapshot &side, QChar prefix) {
        const QList<int> match = matchCategories(baseSnapshot.layout, side.layout);
        QStringList keys;
        for (qsizetype i = 0; i < match.size(); ++i)
            keys << (match[i] >= 0 ? baseKeys[match[i]] : prefix + QString::number(i));
        return keys;
    };
    const QStringList oursKeys = keysOf(oursSnapshot, u'o');
    QStringList theirsKeys = keysOf(theirsSnapshot, u't');
    // A category both sides added under one name is one category.
    QSet<QString> paired;
    for (qsizetype t = 0; t < theirsKeys.size(); ++t) {
        if (!theirsKeys[t].startsWith(u't'))
            continue;
        for (qsizetype o = 0; o < oursKeys.size(); ++o) {
            if (oursKeys[o].startsWith(u'o') && !paired.contains(oursKeys[o]) &&
                oursSnapshot.layout.categories[o].name == theirsSnapshot.layout.categories[t].name) {
                // Theirs takes over our key, after which the two are one category for the rest of
                // the merge. `paired` keeps two of their categories with the same name from both
                // becoming ours.
                theirsKeys[t] = oursKeys[o];
                paired.insert(oursKeys[o]);
                break;
            }
        }
    }
    const Side base = sideOf(baseSnapshot, baseKeys);
    const Side ours = sideOf(oursSnapshot, oursKeys);
    Side theirs = sideOf(theirsSnapshot, theirsKeys);

    // A note both sides added, with the same name and bytes in the same category, is one note.
    {
        // Two machines give the same note different ids when each added it by itself; without this
        // step it would appear twice. Only ids unknown to the other sides are paired, and `used`
        // keeps the pairs one to one, so two equal notes there need two equal notes here.
        QHash<QByteArray, QByteArray> same; // their id -> ours
        QSet<QByteArray> used;
        for (auto it = theirs.notes.cbegin(); it != theirs.notes.cend(); ++it) {
            if (base.has(it.key()) || ours.has(it.key()))
                continue;
            for (const QByteArray &id : ours.tabs.value(it->category)) {
                const Note &n = ours.notes[id];
                if (!base.has(id) && !theirs.has(id) && !used.contains(id) && n.name == it->name &&
                    n.bytes == it->bytes) {
                    same[it.key()] = id;
                    used.insert(id);
                    break;
                }
            }
        }
        // Renaming waits until the search is over, because it changes the hash the search walks
        // through. The id is replaced at its old position in the tab order, which leaves their
        // order intact.
        for (auto it = same.cbegin(); it != same.cend(); ++it) {
            theirs.notes[*it] = theirs.notes.take(it.key());
            QList<QByteArray> &order = theirs.tabs[theirs.notes[*it].category];
            order[order.indexOf(it.key())] = *it;
        }
    }

    // Which notes stay, where, under which name, with which text.
    QSet<QByteArray> all;
    for (const Side *s : {&base, &ours, static_cast<const Side *>(&theirs)})
        for (auto it = s->notes.cbegin(); it != s->notes.cend(); ++it)
            all.insert(it.key());
    QHash<QByteArray, Note> result;
    QHash<QByteArray, QByteArray> conflictOf; // a note's id -> the id of its conflict tab
    QHash<QByteArray, Note> conflictNotes;
    auto categoryName = [&](const QString &key) {
        return ours.names.contains(key) ? ours.names[key] : theirs.names.value(key, base.names.value(key));
    };
    // Sorted, so that the lines of the report do not depend on the order of a hash.
    QList<QByteArray> sorted(all.cbegin(), all.cend());
    std::sort(sorted.begin(), sorted.end());
    for (const QByteArray &id : sorted) {
        const bool inBase = base.has(id), inOurs = ours.has(id), inTheirs = theirs.has(id);
        const Note b = base.notes.value(id), o = ours.notes.value(id), t = theirs.notes.value(id);
        // A move to another category does not count as a change: a note moved here and deleted
        // there is deleted, while one with a new name or text outlives the deletion.
        auto changed = [&](const Note &n) { return n.bytes != b.bytes || n.name != b.name; };
        if (!inOurs && !inTheirs)
            continue; // deleted on both
        if (inBase && inOurs && !inTheirs) {
            if (!changed(o)) {
                // Leaving the note out of `result` is what deletes it.
                report.deletions << u"the tab %1 in %2"_s.arg(quoted(o.name), quoted(categoryName(o.category)));
                continue;
            }
            report.kept << u"the tab %1, deleted there, changed here"_s.arg(quoted(o.name));
            result[id] = o;
            continue;
        }
        if (inBase && inTheirs && !inOurs) {
            if (!changed(t))
                continue; // deleted here
            report.kept << u"the tab %1, deleted here, changed there"_s.arg(quoted(t.name));
            result[id] = t;
            report.incoming << u"the tab %1 back, changed there"_s.arg(quoted(t.name));
            continue;
        }
        if (!inTheirs) {
            result[id] = o; // added here
            continue;
        }
        if (!inOurs) {
            result[id] = t;
            report.incoming << u"the new tab %1 in %2"_s.arg(quoted(t.name), quoted(categoryName(t.category)));
            continue;
        }
        // On both sides.
        Note n = o;
        const Note &from = inBase ? b : o;
        // Our move wins over theirs, even when both moved the note: from b0 to b1 here and to b2
        // there gives b1. If it stayed in b0 here, it follows theirs to b2.
        n.category = o.category != from.category || !inBase ? o.category : t.category;
        if (inBase && o.category == b.category && t.category != b.category)
            report.incoming << u"the tab %1 moved to %2"_s.arg(quoted(o.name), quoted(categoryName(t.category)));
        // The name is settled before the text, because the reports and the conflict tab below use
        // n.name. When both sides renamed it differently, ours stays and theirs is only reported.
        if (o.name != from.name && t.name != from.name && o.name != t.name)
            report.kept << u"the name %1 of the tab named %2 there"_s.arg(quoted(o.name), quoted(t.name));
        else if (o.name == from.name && t.name != from.name) {
            n.name = t.name;
            report.incoming << u"the tab %1 renamed %2"_s.arg(quoted(o.name), quoted(t.name));
        }
        const QByteArray none;
        // Ours stays when both texts are equal or only ours changed.
        if (o.bytes == t.bytes || t.bytes == from.bytes) {
            n.bytes = o.bytes;
        } else if (o.bytes == from.bytes) {
            n.bytes = t.bytes;
            report.incoming << u"the text of %1"_s.arg(quoted(n.name));
        } else {
            // Changed on both: merged line by line, unless a text is locked (never opened here)
            // or the changes overlap.
            const QByteArray bb = from.bytes.value_or(none), ob = o.bytes.value_or(none), tb = t.bytes.value_or(none);
            const bool locked = notes::lockFormOf(bb) != notes::LockForm::None ||
                                notes::lockFormOf(ob) != notes::LockForm::None ||
                                notes::lockFormOf(tb) != notes::LockForm::None;
            QString error;
            std::optional<QByteArray> merged = locked || !inBase ? std::nullopt : mergeText(bb, ob, tb, &error);
            // Only a failure to run the merge fills `error`. It ends the whole merge rather than
            // turning into a conflict, as the texts might well merge once the library works.
            if (!error.isEmpty()) {
                out.failed = true;
                out.error = error;
                return out;
            }
            if (merged) {
                n.bytes = *merged;
                report.incoming << u"the text of %1, merged with this one"_s.arg(quoted(n.name));
            } else {
                // The note keeps our text under its own id, and theirs goes into a second note
                // with a fresh id. Being copied from n, it has the merged name and category. It is
                // kept out of `result` because no side's tab order lists it; the last loop puts it
                // in place.
                Note conflict = n;
                conflict.name = conflictTabName(n.name, context);
                conflict.bytes = t.bytes;
                const QByteArray conflictId = history::newNoteIdentity();
                conflictOf[id] = conflictId;
                conflictNotes[conflictId] = conflict;
                report.conflicts << conflict.name;
                ++report.conflictCount;
            }
        }
        result[id] = n;
    }

    // The categories: those that hold a note, those both sides keep, and those a side added.
    QSet<QString> categories;
    // A category deleted on one side survives if a note in it does, for instance one deleted there
    // but changed here.
    for (const Note &n : std::as_const(result))
        categories.insert(n.category);
    // In the base but not in theirs means deleted there, so such a category is not added for its
    // own sake.
    for (const QString &key : ours.categories)
        if (!base.names.contains(key) || theirs.names.contains(key))
            categories.insert(key);
    for (const QString &key : theirs.categories)
        if (!base.names.contains(key) || ours.names.contains(key))
            categories.insert(key);
    for (const QString &key : base.categories) {
        if (categories.contains(key))
            continue;
        // Only a category we still had is news to this side; one deleted here is dropped without a
        // report.
        if (ours.names.contains(key))
            report.deletions << u"the category %1"_s.arg(quoted(ours.names[key]));
    }
    const QList<QString> categoryOrder = mergeOrder(base.categories, ours.categories, theirs.categories, categories);
    Snapshot &snapshot = out.result;
    // The encoding belongs to this machine's list files and is not merged.
    snapshot.listEncoding = oursSnapshot.listEncoding;
    for (const QString &key : categoryOrder) {
        Category category;
        // A missing category gives an empty name here, so the three flags are what tells absence
        // from an empty name.
        const QString b = base.names.value(key), o = ours.names.value(key), t = theirs.names.value(key);
        const bool inO = ours.names.contains(key), inT = theirs.names.contains(key), inB = base.names.contains(key);
        category.name = inO ? o : inT ? t : b;
        // A rename there is taken only if the name is unchanged here; if both renamed it
        // differently, ours stays and theirs is reported.
        if (inB && inO && inT && o == b && t != b) {
            category.name = t;
            report.incoming << u"the category %1 renamed %2"_s.arg(quoted(o), quoted(t));
        } else if (inB && inO && inT && o != b && t != b && o != t) {
            report.kept << u"the name %1 of the category named %2 there"_s.arg(quoted(o), quoted(t));
        } else if (!inB && !inO) {
            report.incoming << u"the new category %1"_s.arg(quoted(t));
        }
        // Members come from the merged categories, so a note moved away is left out even where a
        // side's tab list still has it, and a note moved in is placed by the one list that holds
        // it.
        QSet<QByteArray> members;
        for (auto it = result.cbegin(); it != result.cend(); ++it)
            if (it->category == key)
                members.insert(it.key());
        for (const QByteArray &id :
             mergeOrder(base.tabs.value(key), ours.tabs.value(key), theirs.tabs.value(key), members)) {
            const Note &n = result[id];
            category.tabs.append({n.name, id});
            // A tab without a file stays in the layout but gets no entry in `notes`, the same form
            // readNotebook() gives it.
            if (n.bytes)
                snapshot.notes.insert(id, *n.bytes);
            // The other side's text right after the note that kept this one's.
            if (const auto c = conflictOf.constFind(id); c != conflictOf.cend()) {
                // Added outside mergeOrder(), so the conflict tab stays next to its note wherever
                // the merge puts that note.
                const Note &conflict = conflictNotes[*c];
                category.tabs.append({conflict.name, *c});
                if (conflict.bytes)
                    snapshot.notes.insert(*c, *conflict.bytes);
            }
        }
        snapshot.layout.categories.append(category);
    }
    return out;
}

} // namespace notesync
