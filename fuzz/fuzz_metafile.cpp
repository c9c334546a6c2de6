// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The metafile player: any bytes play without harm, and a picture that plays stays within the
// sizes the player allows.

#include "fuzzsupport.h"

#include "settings/languagetexts.h"
#include "special/pictures/metafile.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Fonts need a GUI application; the offscreen platform needs no display.
    static int argc = 1;
    static char name[] = "fuzz_metafile";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = (qputenv("QT_QPA_PLATFORM", "offscreen"), new QGuiApplication(argc, argv));
    (void)app;
    static const lang::LanguageTexts texts;

    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QImage image;
    QString error;
    const bool played = pictures::renderMetafile(bytes, &image, texts, &error);
    if (played)
        FUZZ_CHECK(!image.isNull());
    if (!image.isNull())
        FUZZ_CHECK(image.width() <= 8192 && image.height() <= 8192 &&
                   qint64(image.width()) * image.height() <= (qint64(1) << 24));
    return 0;
}
