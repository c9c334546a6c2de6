// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes a synthetic notebook for measuring the program on large data.

#include "notebookgen.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Checks the command line, writes a notebook of generated notes and appends up to three special
// notes to its first category. Every option is read and checked before the first file is written,
// so a mistyped one leaves the disk as it was. Errors meet here: the message goes to standard
// error and the returned 1 becomes the exit code.
int fail(const QString &message)
{
    std::fprintf(stderr, "make_notebook: %s\n", qPrintable(message));
    return 1;
}

// A count option: a whole number of at least `minimum`.
bool readCount(const QCommandLineParser &parser, const QString &name, int minimum, int *value, QString *error)
{
    // An option not given counts as success and leaves `*value` alone, so what the caller put
    // there is the default.
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    const int number = parser.value(name).toInt(&ok);
    // toInt() refuses text such as "12x" and numbers too large for an int. A 0 is refused for
    // --categories, whose minimum is 1, but accepted for --subtab-every.
    if (!ok || number < minimum) {
        *error =
            u"--%1 wants a whole number of at least %2, not \"%3\"."_s.arg(name).arg(minimum).arg(parser.value(name));
        return false;
    }
    *value = number;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"make_notebook"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Writes a synthetic notebook into FOLDER: categories x tabs notes of words with web and mail "
        "addresses and SubTab separators, and on request a large note, a note of many SubTabs and a "
        "table note as further tabs of the first category. The same options always give the same files."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"folder"_s, u"The notebook folder to create; it must be empty or absent."_s);
    parser.addOptions({
        {{u"c"_s, u"categories"_s}, u"Number of categories (default 10)."_s, u"n"_s},
        {{u"t"_s, u"tabs"_s}, u"Tabs in every category (default 10)."_s, u"n"_s},
        {{u"s"_s, u"note-size"_s}, u"Bytes of every note, K and M allowed (default 2K)."_s, u"size"_s},
        {u"subtab-every"_s, u"Lines between SubTab separators in the notes; 0 for none (default 24)."_s, u"n"_s},
        {u"large-note"_s, u"Add a tab \"Large\" holding one note of this size (20M for 20 MB)."_s, u"size"_s},
        {u"subtab-note"_s, u"Add a tab \"SubTabs\" holding a note of this many SubTabs."_s, u"n"_s},
        {u"table-note"_s, u"Add a tab \"Table#\" holding a table of this many rows."_s, u"n"_s},
        {u"positions"_s, u"Write a position file with a cursor value for every note."_s},
        {u"seed"_s, u"Seed of the content (default 1)."_s, u"n"_s},
    });
    // process() ends the program itself for --help and for unknown options, so the code below sees
    // only options declared above.
    parser.process(app);

    const QStringList folders = parser.positionalArguments();
    if (folders.size() != 1)
        return fail(u"name one notebook folder (see --help)."_s);
    const QString folder = QDir(folders.first()).absolutePath();
    // An absent folder passes; an existing path must be a folder without entries. Hidden files
    // count as entries, while "." and ".." must be left out, or no folder would ever look empty.
    if (QFileInfo(folder).exists() &&
        (!QFileInfo(folder).isDir() || !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)))
        return fail(u"\"%1\" is not an empty folder; nothing was written."_s.arg(folder));

    bench::NotebookShape shape;
    QString error;
    // Here 0 means that the note was not asked for. The minimum of 1 below keeps a given value
    // from being taken for that.
    int subTabs = 0;
    int tableRows = 0;
    // The chain stops at the first bad option, so `error` holds the message for that one.
    if (!readCount(parser, u"categories"_s, 1, &shape.categories, &error) ||
        !readCount(parser, u"tabs"_s, 1, &shape.tabs, &error) ||
        !readCount(parser, u"subtab-every"_s, 0, &shape.linesPerSubTab, &error) ||
        !readCount(parser, u"subtab-note"_s, 1, &subTabs, &error) ||
        !readCount(parser, u"table-note"_s, 1, &tableRows, &error))
        return fail(error);
    // The size is parsed only when the option is set, and a negative result marks text that is no
    // size. A size of 0 passes here.
    if (parser.isSet(u"note-size"_s) && (shape.noteBytes = bench::parseSize(parser.value(u"note-size"_s))) < 0)
        return fail(u"--note-size wants a size such as 2048, 4K or 1M."_s);
    qsizetype largeBytes = 0;
    // Unlike the note size, 0 is refused: further down it stands for no large note, and the option
    // would be ignored without a word.
    if (parser.isSet(u"large-note"_s) && (largeBytes = bench::parseSize(parser.value(u"large-note"_s))) <= 0)
        return fail(u"--large-note wants a size such as 20M."_s);
    if (parser.isSet(u"seed"_s)) {
        bool ok = false;
        // The seed is read as an unsigned 64-bit number, so a negative or fractional one clears
        // `ok`.
        shape.seed = parser.value(u"seed"_s).toULongLong(&ok);
        if (!ok)
            return fail(u"--seed wants a whole number."_s);
    }
    shape.positions = parser.isSet(u"positions"_s);

    // The notebook has to be written first, as the special notes are appended to its category 0.
    if (!bench::writeNotebook(folder, shape, &error))
        return fail(error);
    // The special notes get the next seed, 2 for a given 1, so they do not start from the seed of
    // the ordinary notes and still depend on --seed alone.
    bench::TextSource source(shape.seed + 1);
    // The size is tested first, so no text is generated for a note nobody asked for. appendNote()
    // gives a negative number on failure, and the order of these three calls is the order of the
    // new tabs.
    if (largeBytes > 0 && bench::appendNote(folder, 0, u"Large"_s, source.note(largeBytes, 24), &error) < 0)
        return fail(error);
    if (subTabs > 0 && bench::appendNote(folder, 0, u"SubTabs"_s, source.subTabNote(subTabs, 3), &error) < 0)
        return fail(error);
    if (tableRows > 0 && bench::appendNote(folder, 0, u"Table#"_s, source.tableNote(tableRows, 4), &error) < 0)
        return fail(error);

    // The cast makes the size match %lld, since the width of qsizetype depends on the platform.
    std::printf("%s: %d categories x %d tabs of %lld bytes%s%s%s%s\n", qPrintable(folder), shape.categories, shape.tabs,
                qlonglong(shape.noteBytes), largeBytes > 0 ? ", a large note" : "",
                subTabs > 0 ? ", a SubTab note" : "", tableRows > 0 ? ", a table note" : "",
                shape.positions ? ", positions" : "");
    return 0;
}
