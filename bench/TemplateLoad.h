#pragma once

#include "ListLoaderUTF8.h"
#include "TreeMaker.h"

#include <QFileInfo>
#include <QString>

#include <memory>

namespace TemplateLoad {

// What the Template view's load worker does (Template::loadFile): the tree
// built while the file is read, a line holding NUL or bytes that are not
// UTF-8 refusing the file.
inline std::unique_ptr<Node_Markable> readAndBuild(const QString &path)
{
    TreeMaker maker;
    maker.begin(QFileInfo(path).fileName());
    bool binary = false;
    ListLoaderUTF8 loader;
    loader.load(path, [&maker, &binary](QStringView line) {
        binary = line.contains(QChar(u'\0'));
        if (!binary)
            maker.addLine(line);
        return !binary;
    });
    return binary || !loader.wasValidUtf8() ? nullptr : maker.takeTree();
}

} // namespace TemplateLoad
