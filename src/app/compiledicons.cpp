/*
 * Makes icons from the drawings compiled into the program. compiledIcon() prefers a drawing's
 * PNGs, served by an icon engine, then its SVG, then a null icon. To paint, the engine settles the
 * size to deliver, takes the smallest PNG that covers it, scales that down where needed and lets
 * the style alter it for disabled or selected icons. Decoded PNGs stay in the engine, in the order
 * of the size list.
 */
#include "app/compiledicons.h"

#include "app/application.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Must stay in ascending order: bestSize() takes the first size that is large enough and falls
// back on the last.
constexpr std::array Sizes{16, 32, 48};

// The PNG sizes of one drawing, each decoded on first use. Disabled and selected pixmaps are
// made by the style, as for any icon built from pixmaps.
class CompiledIconEngine : public QIconEngine
{
public:
    explicit CompiledIconEngine(QString base)
        : m_base(std::move(base))
    {}

    QIconEngine *clone() const override { return new CompiledIconEngine(*this); }
    QString key() const override { return u"QuillmarkCompiledIcon"_s; }
    bool isNull() override { return false; }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        const int best = bestSize(side);
        // A drawing is never enlarged: asked for 64 it offers 48. Asked for 20 it offers 20, which
        // pixmap() scales down from the 32 drawing.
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
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        // Asked for in device pixels: a 16 wide rectangle at ratio 2 gets the 32 drawing and stays
        // sharp.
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
        // `side` must be one of Sizes, as bestSize() returns it; another value would index past
        // the end of m_decoded.
        const auto k = std::size_t(std::find(Sizes.begin(), Sizes.end(), side) - Sizes.begin());
        if (m_decoded[k].isNull()) {
            // Straight to the PNG reader: a reader that may guess the format asks every image
            // plugin first, which loads them all (and Qt SVG with the SVG one).
            QImageReader reader(m_base + QString::number(side) + u".png"_s, "png");
            reader.setAutoDetectImageFormat(false);
            m_decoded[k] = QPixmap::fromImage(reader.read());
        }
        return m_decoded[k];
    }

    QString m_base;
    std::array<QPixmap, Sizes.size()> m_decoded;
};

} // namespace

QIcon compiledIcon(const QString &stem)
{
    loadIconResources();
#ifdef QUILLMARK_PNG_ICONS
    // "actions/edit-cut" becomes ":/icons/png/edit-cut-", to which source() adds "16.png". The 16
    // pixel file stands for the whole set.
    const QString base = u":/icons/png/"_s + stem.section(u'/', -1) + u'-';
    if (QFile::exists(base + u"16.png"_s))
        return QIcon(new CompiledIconEngine(base));
#endif
    const QString svg = u":/icons/"_s + stem + u".svg"_s;
    return QFile::exists(svg) ? QIcon(svg) : QIcon();
}
