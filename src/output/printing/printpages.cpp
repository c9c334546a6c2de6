// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "output/printing/printpages.h"

#include "settings/languagetexts.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

QString failure(const QPrinter &printer, const lang::LanguageTexts &texts)
{
    if (printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return texts.text(lang::Message::PrintFileFailed).arg(QDir::toNativeSeparators(printer.outputFileName()));
    if (printer.printerName().isEmpty())
        return texts.text(lang::Message::NoPrinter);
    return texts.text(lang::Message::PrinterFailed).arg(printer.printerName());
}

// A font sized in pixels is meant for the screen; on paper it keeps its size at 96 pixels an inch.
QFont forPaper(QFont font)
{
    if (font.pointSizeF() <= 0 && font.pixelSize() > 0)
        font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
    return font;
}

// Places lines on the pages and draws those of the pages in the printer's page range.
class PageWriter
{
public:
    PageWriter(QPrinter &printer, QPainter &painter, const QFont &font)
        : m_printer(printer)
        , m_painter(painter)
        , m_font(font, &printer)
        , m_width(printer.width())
        , m_height(printer.height())
        , m_ranges(printer.pageRanges())
    {
        m_painter.setFont(m_font);
        m_option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_option.setTabStopDistance(8 * QFontMetricsF(m_font, &printer).horizontalAdvance(u' '));
    }

    bool write(const QString &line)
    {
        QTextLayout layout(line, m_font, &m_printer);
        layout.setTextOption(m_option);
        layout.beginLayout();
        // Where each piece goes: its page and its place on that page.
        QList<int> pages;
        for (QTextLine piece = layout.createLine(); piece.isValid(); piece = layout.createLine()) {
            piece.setLeadingIncluded(true);
            piece.setLineWidth(m_width);
            if (m_y > 0 && m_y + piece.height() > m_height) {
                ++m_page;
                m_y = 0;
            }
            piece.setPosition(QPointF(0, m_y));
            m_y += piece.height();
            pages << m_page;
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            if (!reach(pages[i]))
                return false;
            if (wanted(pages[i]))
                layout.lineAt(i).draw(&m_painter, QPointF(0, 0));
        }
        return true;
    }

private:
    bool wanted(int page) const { return m_ranges.isEmpty() || m_ranges.contains(page); }

    // Starts a new sheet when a drawn line is the first of a wanted page after one already drawn.
    bool reach(int page)
    {
        if (page == m_drawnPage || !wanted(page))
            return true;
        if (m_drawnPage > 0 && !m_printer.newPage())
            return false;
        m_drawnPage = page;
        return true;
    }

    QPrinter &m_printer;
    QPainter &m_painter;
    QFont m_font;
    QTextOption m_option;
    qreal m_width;
    qreal m_height;
    QPageRanges m_ranges;
    int m_page = 1;
    int m_drawnPage = 0;
    qreal m_y = 0;
};

} // namespace

bool printLines(QPrinter &printer, const QStringList &lines, const std::optional<QFont> &font,
                const lang::LanguageTexts &texts, QString *error)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = failure(printer, texts);
        return false;
    }
    // Nothing here sets the font of a plain print: it is the one the painter starts with.
    PageWriter writer(printer, painter, font ? forPaper(*font) : painter.font());
    bool written = true;
    for (const QString &line : lines) {
        if (!writer.write(line) || printer.printerState() == QPrinter::Error) {
            written = false;
            break;
        }
    }
    const bool ended = painter.end();
    if (!written || !ended || printer.printerState() == QPrinter::Error) {
        if (error)
            *error = failure(printer, texts);
        return false;
    }
    return true;
}

} // namespace printing
