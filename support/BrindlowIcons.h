#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// The program's packed icons; every request reads the resource again. Icon
// paths are relative to "resources/". A missing picture gives a null icon or
// a null image.
class BrindlowIcons
{
public:
    static const QString PNG;
    static const QString BW_ICON;
    static const QString EDIT_ICON;
    static const QString SEARCH_ICON;
    static const QString SEARCH_ALL_ICON;
    static const QString TREE_NODE_ICON;
    static const QString LEAF_NODE_ICON;
    static const QString PNG_BW_ICON;
    static const QString PNG_EDIT_ICON;
    static const QString PNG_SEARCH_ICON;
    static const QString PNG_SEARCH_ALL_ICON;
    static const QString PNG_TREE_NODE_ICON;
    static const QString PNG_LEAF_NODE_ICON;

    BrindlowIcons() = default;

    static QIcon getImageIcon(const QString &path);
    static QImage getImageForImageIcon(const QIcon &icon);

    static QImage getBrindlowIconImage();
    static QImage getEditIconImage();
    static QImage getSearchIconImage();
    static QImage getSearchAllIconImage();

    // Icons ready for windows and tree rows.
    static QIcon getBrindlowIcon();
    static QIcon getEditIcon();
    static QIcon getSearchIcon();
    static QIcon getTreeNodeIcon();
    static QIcon getLeafNodeIcon();
};
