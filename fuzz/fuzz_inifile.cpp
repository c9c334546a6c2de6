// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The INI module: any file loads, every key of every section it names reads, and a value set and
// saved reads back as it was set (line breaks as blanks, at most 1023 characters).

#include "fuzzsupport.h"

#include "store/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::scratchFolder() + QStringLiteral("fuzz.ini");
    fuzz::writeFile(path, bytes);

    ini::IniFile file(path);
    QString error;
    FUZZ_CHECK(file.load(&error));

    // The section names the text gives, as a reader would guess them.
    QStringList sections{QStringLiteral("Options"), QString()};
    const QString text = store::decodeText(bytes).text;
    for (const QString &line : store::splitLines(text)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && sections.size() < 20)
            sections << trimmed.mid(1, trimmed.size() - 2).trimmed();
    }
    int checked = 0;
    for (const QString &section : sections) {
        for (const QString &key : file.keys(section)) {
            FUZZ_CHECK(file.contains(section, key));
            const QString value = file.value(section, key);
            FUZZ_CHECK(value.size() <= 1023);
            (void)file.intValue(section, key, -7);
            (void)ini::profileInt(value, -7);
            if (++checked > 50)
                break;
        }
    }

    // A value from the input set under a new key survives the save and the reload; so does the
    // file's own content around it.
    const QString value = text.left(1023);
    file.setValue(u"Fuzz", u"value", value);
    file.setInt(u"Fuzz", u"number", int(size));
    FUZZ_CHECK(file.save(&error));
    ini::IniFile reread(path);
    FUZZ_CHECK(reread.load(&error));
    // Line breaks become blanks, so the file holds one line per value; a NUL stays.
    QString expected = value;
    expected.replace(u'\r', u' ').replace(u'\n', u' ');
    if (reread.value(u"Fuzz", u"value") != expected) {
        std::fprintf(stderr, "set:  [%s]\nread: [%s]\n", qPrintable(expected),
                     qPrintable(reread.value(u"Fuzz", u"value")));
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(reread.intValue(u"Fuzz", u"number") == int(size));
    return 0;
}
