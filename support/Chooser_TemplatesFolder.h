#pragma once

#include <QString>

#include <optional>

class QWidget;

// The folder chooser for a Templates Folder: approve text and title "dv"
// ("Select Templates Folder").
namespace Chooser_TemplatesFolder {

std::optional<QString> selectTemplatesFolder(QWidget *parent, const QString &startFolder);

} // namespace Chooser_TemplatesFolder
