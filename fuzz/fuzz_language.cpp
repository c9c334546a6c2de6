// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Language files: any file applies over the texts without harm and leaves one text per entry of
// the catalogue; a second load of the same file gives the same texts.

#include "fuzzsupport.h"

#include "settings/languagetexts.h"
#include "store/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = fuzz::scratchFolder() + QStringLiteral("fuzz.lng");
    fuzz::writeFile(path, bytes);

    lang::LanguageTexts texts;
    QString error;
    const bool loaded = lang::loadLanguage(texts, path, true, &error);
    FUZZ_CHECK(texts.all().size() == lang::catalogue().size());
    if (loaded) {
        lang::LanguageTexts again;
        FUZZ_CHECK(lang::loadLanguage(again, path, true, &error));
        FUZZ_CHECK(again.all() == texts.all());
    }

    ini::IniFile file(path);
    if (file.load(&error)) {
        lang::LanguageTexts applied;
        applied.apply(file);
        applied.applyOptionsMenuKeys(file);
        FUZZ_CHECK(applied.all().size() == lang::catalogue().size());
        applied.resetToEnglish();
        FUZZ_CHECK(applied.all() == lang::LanguageTexts().all());
    }
    return 0;
}
