/*
 * Gives the tool bars' extension buttons the program's own arrows, and folders and files its own
 * pictures where the desktop's theme has none, by choosing a drawing's name for the requested
 * picture and loading it through compiledIcon().
 */
#include "app/iconstyle.h"

#include "app/compiledicons.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

QIcon IconStyle::standardIcon(StandardPixmap icon, const QStyleOption *option, const QWidget *widget) const
{
    QString stem;
    switch (icon) {
    case SP_ToolBarVerticalExtensionButton:
        stem = u"actions/quillmark-toolbar-extension-down"_s;
        break;
    case SP_ToolBarHorizontalExtensionButton:
        stem = QGuiApplication::isRightToLeft() ? u"actions/quillmark-toolbar-extension-left"_s
                                                : u"actions/quillmark-toolbar-extension"_s;
        break;
    // The tree's pictures: the desktop's theme where it has them, as the style would take them.
    case SP_DirIcon:
        if (!QIcon::hasThemeIcon(u"folder"_s))
            stem = u"actions/quillmark-folder"_s;
        break;
    case SP_FileIcon:
        if (!QIcon::hasThemeIcon(u"text-x-generic"_s))
            stem = u"actions/quillmark-note"_s;
        break;
    default:
        break;
    }
    // No name chosen, or no such drawing compiled in: both end at the base style's icon.
    if (!stem.isEmpty()) {
        const QIcon picture = compiledIcon(stem);
        if (!picture.isNull())
            return picture;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}
