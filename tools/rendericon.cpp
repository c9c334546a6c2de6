// SPDX-FileCopyrightText: 2027 The Quillmark developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders SVG drawings for the build.
//   rendericon IN.svg SIZE OUT.png
//       one square PNG: the sizes of the program's icon that desktops look up;
//   rendericon --pixels OUT.cpp SIZES IN.svg...
//       a C++ source holding each drawing at each of SIZES (comma-separated), as the premultiplied
//       ARGB pixels the window paints, sorted by name and size: compiled in, a picture is
//       painted without an image reader, a decoder or the image plugins.
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QImage render(const QString &svg, int size)
{
    QSvgRenderer renderer{svg};
    if (!renderer.isValid() || size <= 0)
        return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image;
}

int writePixels(const QString &out, const QString &sizeList, const QStringList &svgs)
{
    std::vector<int> sizes;
    for (const QString &s : sizeList.split(u',', Qt::SkipEmptyParts))
        sizes.push_back(s.toInt());
    std::sort(sizes.begin(), sizes.end());
    struct Entry
    {
        QString name;
        int size;
        QImage image;
    };
    std::vector<Entry> entries;
    for (const QString &svg : svgs) {
        for (int size : sizes) {
            QImage image = render(svg, size);
            if (image.isNull()) {
                std::fprintf(stderr, "rendericon: cannot render %s at %d\n", qPrintable(svg), size);
                return 1;
            }
            entries.push_back({QFileInfo(svg).completeBaseName(), size, std::move(image)});
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.name != b.name ? a.name < b.name : a.size < b.size; });

    QByteArray text = "// Made by the build from the SVG drawings: do not edit.\n"
                      "#include \"widgets/compiledpixels.h\"\n\n"
                      "namespace {\n";
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const QImage &image = entries[k].image;
        text += "const std::uint32_t p" + QByteArray::number(qulonglong(k)) + "[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                text += (x % 8 == 0 ? "\n    0x" : " 0x") + QByteArray::number(line[x], 16) + ',';
        }
        text += "\n};\n";
    }
    text += "const CompiledPicture table[] = {\n";
    for (std::size_t k = 0; k < entries.size(); ++k)
        text += "    {\"" + entries[k].name.toUtf8() + "\", " + QByteArray::number(entries[k].size) + ", p" +
                QByteArray::number(qulonglong(k)) + "},\n";
    text += "};\n} // namespace\n\n"
            "std::span<const CompiledPicture> compiledPictures()\n{\n    return table;\n}\n";
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        std::fprintf(stderr, "rendericon: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && QByteArrayView(argv[1]) == "--pixels") {
        QStringList svgs;
        for (int k = 4; k < argc; ++k)
            svgs << QString::fromLocal8Bit(argv[k]);
        return writePixels(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), svgs);
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: rendericon IN.svg SIZE OUT.png\n"
                             "       rendericon --pixels OUT.cpp SIZES IN.svg...\n");
        return 2;
    }
    const QImage image = render(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    if (image.isNull()) {
        std::fprintf(stderr, "rendericon: cannot render %s at %s\n", argv[1], argv[2]);
        return 1;
    }
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "rendericon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
