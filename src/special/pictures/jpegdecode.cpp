// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "special/pictures/jpegdecode.h"

#include "settings/languagetexts.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h uses FILE and size_t without including their headers

#include <jpeglib.h>

#include <jerror.h>

using lang::Message;

namespace pictures {

namespace {

// Larger pictures are refused before any memory is asked for: 100 megapixels are 300 MB of RGB.
constexpr qint64 MaxPixels = 100'000'000;

// libjpeg reports fatal errors by calling error_exit, which must not return; ours jumps back to
// the setjmp of the step that is running. Everything here is plain data, so the jump skips no
// destructor.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool damaged; // a warning that means pixels are missing, as opposed to a hard error
    char message[JMSG_LENGTH_MAX];
};

struct Decoder
{
    jpeg_decompress_struct info;
    ErrorManager errors;
};

[[noreturn]] void jumpBack(j_common_ptr common)
{
    auto *errors = reinterpret_cast<ErrorManager *>(common->err);
    std::longjmp(errors->jump, 1);
}

void failOnError(j_common_ptr common)
{
    auto *errors = reinterpret_cast<ErrorManager *>(common->err);
    errors->base.format_message(common, errors->message);
    errors->damaged = false;
    jumpBack(common);
}

// Warnings never reach stderr. Those that mean data is missing or undecodable fail the picture:
// the memory source answers a cut-short file with a fake end marker and libjpeg fills the rest
// grey, which would show a damaged picture as if it were whole. Any cut counts, even one after the
// last pixel. Warnings that leave every pixel decoded (stray bytes between markers, an unknown
// JFIF version, a bad ICC profile) are counted and the picture is shown: such files are common.
void onMessage(j_common_ptr common, int level)
{
    if (level >= 0)
        return; // trace messages
    auto *errors = reinterpret_cast<ErrorManager *>(common->err);
    ++errors->base.num_warnings;
    switch (errors->base.msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_MUST_RESYNC:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
        errors->base.format_message(common, errors->message);
        errors->damaged = true;
        jumpBack(common);
    default:
        break;
    }
}

// The libjpeg steps, each behind its own setjmp. They hold nothing but plain data, so a jump out
// of libjpeg destroys nothing; the caller destroys the decompressor whatever happens.

bool readHeader(Decoder *decoder, const uchar *bytes, unsigned long size)
{
    jpeg_decompress_struct *info = &decoder->info;
    info->err = jpeg_std_error(&decoder->errors.base);
    decoder->errors.base.error_exit = failOnError;
    decoder->errors.base.emit_message = onMessage;
    if (setjmp(decoder->errors.jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, bytes, size);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    // libjpeg turns grey, YCbCr and RGB into RGB itself, and YCCK into CMYK; CMYK rows are
    // turned into RGB here.
    const bool inks = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    info->out_color_space = inks ? JCS_CMYK : JCS_RGB;
    jpeg_calc_output_dimensions(info);
    return true;
}

// Adobe's programs store CMYK inverted (255 is no ink) and mark their files; others store the ink.
void inksToRgb(const JSAMPLE *inks, uchar *rgb, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, inks += 4, rgb += 3) {
        const int k = inverted ? inks[3] : 255 - inks[3];
        for (int i = 0; i < 3; ++i) {
            const int c = inverted ? inks[i] : 255 - inks[i];
            rgb[i] = uchar((c * k + 127) / 255);
        }
    }
}

bool readPixels(Decoder *decoder, uchar *pixels, qsizetype bytesPerLine)
{
    jpeg_decompress_struct *info = &decoder->info;
    if (setjmp(decoder->errors.jump))
        return false;
    jpeg_start_decompress(info);
    const bool inks = info->out_color_space == JCS_CMYK;
    // One row of CMYK at a time, from libjpeg's own pool, so that it goes with the decompressor.
    JSAMPARRAY inkRow =
        inks ? info->mem->alloc_sarray(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, info->output_width * 4, 1)
             : nullptr;
    while (info->output_scanline < info->output_height) {
        uchar *row = pixels + qsizetype(info->output_scanline) * bytesPerLine;
        JSAMPROW target = inks ? inkRow[0] : row;
        if (jpeg_read_scanlines(info, &target, 1) != 1)
            ERREXIT(info, JERR_INPUT_EOF); // cannot happen with a memory source; never loop forever
        if (inks)
            inksToRgb(inkRow[0], row, info->output_width, info->saw_Adobe_marker);
    }
    // Reads on to the end marker, so that a file cut after its last row still counts as cut.
    jpeg_finish_decompress(info);
    return true;
}

QString libjpegFailure(const Decoder &decoder, const lang::LanguageTexts &texts)
{
    if (decoder.errors.message[0] == '\0')
        return texts.text(Message::JpegNone); // the header reader gave up without an error
    const QString detail = QString::fromLatin1(decoder.errors.message);
    return texts.text(decoder.errors.damaged ? Message::JpegDamaged : Message::JpegUnreadable).arg(detail);
}

QString sizeMessage(const lang::LanguageTexts &texts, Message key, JDIMENSION width, JDIMENSION height)
{
    return texts.text(key).arg(QString::number(width), QString::number(height));
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool decodeJpeg(QByteArrayView bytes, const RasterBuffer &buffer, const lang::LanguageTexts &texts, QString *error)
{
    if (bytes.isEmpty())
        return fail(error, texts.text(Message::JpegEmpty));

    // Zeroed first: jpeg_destroy_decompress is then safe even if creating it failed half way.
    Decoder decoder{};
    struct Destroy
    {
        Decoder *decoder;
        ~Destroy() { jpeg_destroy_decompress(&decoder->info); }
    } destroy{&decoder};

    if (!readHeader(&decoder, reinterpret_cast<const uchar *>(bytes.data()), static_cast<unsigned long>(bytes.size())))
        return fail(error, libjpegFailure(decoder, texts));

    switch (decoder.info.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
    case JCS_CMYK:
    case JCS_YCCK:
        break;
    default:
        return fail(error, texts.text(Message::JpegColours).arg(decoder.info.num_components));
    }

    const JDIMENSION width = decoder.info.output_width;
    const JDIMENSION height = decoder.info.output_height;
    if (width == 0 || height == 0)
        return fail(error, sizeMessage(texts, Message::JpegNoPixels, width, height));
    if (qint64(width) * qint64(height) > MaxPixels)
        return fail(error, sizeMessage(texts, Message::JpegTooLarge, width, height));

    qsizetype bytesPerLine = 0;
    uchar *pixels = buffer(int(width), int(height), &bytesPerLine);
    if (!pixels)
        return fail(error, sizeMessage(texts, Message::JpegNoMemory, width, height));
    if (bytesPerLine < qsizetype(width) * 3)
        return fail(error,
                    texts.text(Message::JpegShortRows).arg(QString::number(bytesPerLine), QString::number(width)));

    if (!readPixels(&decoder, pixels, bytesPerLine))
        return fail(error, libjpegFailure(decoder, texts));
    return true;
}

} // namespace pictures
