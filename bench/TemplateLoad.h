#pragma once

#include "TemplateFileReader.h"

#include <QString>

#include <memory>

namespace TemplateLoad {

// What the Template view's load worker does (Template::loadFile calls the
// same reader): the tree built while the file is read, a NUL byte or bytes
// that are not UTF-8 refusing the file.
inline std::shared_ptr<Node_Markable> readAndBuild(const QString &path)
{
    return TemplateFileReader::read(path).root;
}

} // namespace TemplateLoad
