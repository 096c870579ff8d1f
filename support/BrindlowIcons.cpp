/*
 * Loads the packed PNG icons from the Qt resource tree under ":/resources/" and gives them as
 * icons or images. getImageIcon reads each picture once to test it, so a missing or broken file
 * gives a null icon. The image getters then render that icon at its first listed size. Nothing is
 * cached, so every getter reads the resource again.
 */
#include "BrindlowIcons.h"

#include <QPixmap>

// Each PNG_ constant is the plain name with PNG appended; the getters use only these full paths.
const QString BrindlowIcons::PNG = QStringLiteral(".png");
const QString BrindlowIcons::BW_ICON = QStringLiteral("images/brindlow_icon");
const QString BrindlowIcons::EDIT_ICON = QStringLiteral("images/edit_icon");
const QString BrindlowIcons::SEARCH_ICON = QStringLiteral("images/search_icon");
const QString BrindlowIcons::SEARCH_ALL_ICON = QStringLiteral("images/search_all_icon");
const QString BrindlowIcons::TREE_NODE_ICON = QStringLiteral("images/tree_node_icon");
const QString BrindlowIcons::LEAF_NODE_ICON = QStringLiteral("images/leaf_node_icon");
const QString BrindlowIcons::PNG_BW_ICON = QStringLiteral("images/brindlow_icon.png");
const QString BrindlowIcons::PNG_EDIT_ICON = QStringLiteral("images/edit_icon.png");
const QString BrindlowIcons::PNG_SEARCH_ICON = QStringLiteral("images/search_icon.png");
const QString BrindlowIcons::PNG_SEARCH_ALL_ICON = QStringLiteral("images/search_all_icon.png");
const QString BrindlowIcons::PNG_TREE_NODE_ICON = QStringLiteral("images/tree_node_icon.png");
const QString BrindlowIcons::PNG_LEAF_NODE_ICON = QStringLiteral("images/leaf_node_icon.png");

QIcon BrindlowIcons::getImageIcon(const QString &path)
{
    // An empty path gives a null icon without reading anything.
    if (path.isEmpty())
        return QIcon();
    const QString resource = QStringLiteral(":/resources/") + path;
    // Read it now, so that a missing or broken picture gives no icon.
    const QImage image(resource);
    if (image.isNull())
        return QIcon();
    QIcon icon;
    // Adding the file with the image's size makes that the size availableSizes reports, and
    // getImageForImageIcon renders at it.
    icon.addFile(resource, image.size());
    return icon;
}

QImage BrindlowIcons::getImageForImageIcon(const QIcon &icon)
{
    if (icon.isNull())
        return QImage();
    const QList<QSize> sizes = icon.availableSizes();
    // With no listed size a 16 by 16 pixmap is asked for; an icon from getImageIcon lists the
    // picture's own size first.
    const QSize size = sizes.isEmpty() ? QSize(16, 16) : sizes.first();
    return icon.pixmap(size).toImage();
}

QImage BrindlowIcons::getBrindlowIconImage()
{
    return getImageForImageIcon(getImageIcon(PNG_BW_ICON));
}

QImage BrindlowIcons::getEditIconImage()
{
    return getImageForImageIcon(getImageIcon(PNG_EDIT_ICON));
}

QImage BrindlowIcons::getSearchIconImage()
{
    return getImageForImageIcon(getImageIcon(PNG_SEARCH_ICON));
}

QImage BrindlowIcons::getSearchAllIconImage()
{
    return getImageForImageIcon(getImageIcon(PNG_SEARCH_ALL_ICON));
}

QIcon BrindlowIcons::getBrindlowIcon()
{
    return getImageIcon(PNG_BW_ICON);
}

QIcon BrindlowIcons::getEditIcon()
{
    return getImageIcon(PNG_EDIT_ICON);
}

QIcon BrindlowIcons::getSearchIcon()
{
    return getImageIcon(PNG_SEARCH_ICON);
}

QIcon BrindlowIcons::getTreeNodeIcon()
{
    return getImageIcon(PNG_TREE_NODE_ICON);
}

QIcon BrindlowIcons::getLeafNodeIcon()
{
    return getImageIcon(PNG_LEAF_NODE_ICON);
}
