#pragma once

#include <QString>

#include <optional>

// Creates empty files and folders with their missing parents; never touches
// an existing one. Failures are logged and give nothing.
class EmptyFile
{
public:
    EmptyFile() = default;

    static std::optional<QString> createEmptyFile(const QString &file);
    static std::optional<QString> createEmptyFolder(const QString &folder);
};
