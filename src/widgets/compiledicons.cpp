// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/compiledicons.h"

#include "widgets/compiledpixels.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Serves the program's drawings as icons, from compiled-in pixels or from SVG resources.
// compiledIcon() registers the resources, looks the name up in the sorted picture table and, on a
// hit, returns an icon whose engine holds the name and one pixmap slot per entry here. Painting
// goes through paint(), pixmap() and source(), which fills a slot on first use. The entries must
// stay ascending, since bestSize() takes the first one large enough.
constexpr std::array Sizes{16, 24, 32, 48};

#ifdef QUILLMARK_PIXEL_ICONS
// The compiled-in pixels of `name` at `side`, or null.
const std::uint32_t *pixelsOf(const QByteArray &name, int side)
{
    // The comparison must follow the table's order, strcmp on the name and then the side, or the
    // binary search misses entries. It stops at the first entry not below the key, which may be
    // another picture (20 lands on 24), so side and name are checked again.
    const std::span<const CompiledPicture> all = compiledPictures();
    const auto at = std::lower_bound(all.begin(), all.end(), std::pair(name.constData(), side),
                                     [](const CompiledPicture &p, const std::pair<const char *, int> &key) {
                                         const int order = std::strcmp(p.name, key.first);
                                         return order != 0 ? order < 0 : p.side < key.second;
                                     });
    return at != all.end() && at->side == side && name == at->name ? at->pixels : nullptr;
}
#endif

// The sizes of one drawing, compiled in as pixels, each made a pixmap on first use. Disabled and
// selected pixmaps are made by the style, as for any icon built from pixmaps.
class CompiledIconEngine : public QIconEngine
{
public:
    explicit CompiledIconEngine(QByteArray name)
        : m_name(std::move(name))
    {}

    // The copy shares the pixmaps already made and fills its other slots itself.
    QIconEngine *clone() const override { return new CompiledIconEngine(*this); }
    QString key() const override { return u"QuillmarkCompiledIcon"_s; }
    bool isNull() override { return false; }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // A drawing is not enlarged here: 20 finds 24 and answers 20, to be scaled down, while 64
        // finds only 48 and answers 48.
        const int side = std::min(size.width(), size.height());
        const int best = bestSize(side);
        return best <= side ? QSize(best, best) : QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (int s : Sizes)
            sizes << QSize(s, s);
        return sizes;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const QSize wanted = actualSize(size, mode, state);
        QPixmap pm = source(bestSize(std::max(wanted.width(), wanted.height())));
        if (pm.isNull())
            return pm;
        if (pm.size() != wanted)
            pm = pm.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // This follows the scaling, so the style works on the final size; without a style, or with
        // a null result, the plain pixmap is returned.
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            if (const QStyle *style = QApplication::style()) {
                const QPixmap generated = style->generatedIconPixmap(mode, pm, &option);
                if (!generated.isNull())
                    return generated;
            }
        }
        return pm;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // The rectangle is in logical units: 16 at a ratio of 2 asks for the 32-pixel picture.
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        painter->drawPixmap(rect, pm);
    }

private:
    // The smallest size at least `side`, or the largest.
    static int bestSize(int side)
    {
        for (int s : Sizes)
            if (s >= side)
                return s;
        return Sizes.back();
    }

    QPixmap source(int side)
    {
        // `side` must be an entry of Sizes, as bestSize() returns, or the index falls outside
        // m_made.
        const auto k = std::size_t(std::find(Sizes.begin(), Sizes.end(), side) - Sizes.begin());
#ifdef QUILLMARK_PIXEL_ICONS
        if (m_made[k].isNull()) {
            if (const std::uint32_t *pixels = pixelsOf(m_name, side))
                m_made[k] = QPixmap::fromImage(QImage(reinterpret_cast<const uchar *>(pixels), side, side, side * 4,
                                                      QImage::Format_ARGB32_Premultiplied));
        }
#endif
        return m_made[k];
    }

    QByteArray m_name;
    std::array<QPixmap, Sizes.size()> m_made;
};

} // namespace

static void registerIcons()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands at global scope.
    Q_INIT_RESOURCE(icons);
}

void loadIconResources()
{
    static const bool loaded = (registerIcons(), true);
    (void)loaded;
}

QIcon compiledIcon(const QString &stem)
{
    loadIconResources();
#ifdef QUILLMARK_PIXEL_ICONS
    const QByteArray name = stem.section(u'/', -1).toUtf8();
    if (pixelsOf(name, Sizes.front()))
        return QIcon(new CompiledIconEngine(name));
#endif
    const QString svg = u":/icons/"_s + stem + u".svg"_s;
    return QFile::exists(svg) ? QIcon(svg) : QIcon();
}
