#pragma once

#include <QString>

// The test a folder must pass to serve as a Templates Folder: it exists, is a
// folder, is writable, and a probe file can be created in it and removed
// again. The probe never touches an existing file.
class FileChecker
{
public:
    FileChecker() = default;

    // When the folder fails, why (when given): "No such file or directory",
    // "Not a directory", "Permission denied", the probe's own error.
    static bool isLegalExistingFolder(const QString &folder, QString *why = nullptr);
    static bool isLegalFolder(const QString &folder);
    // Creates a uniquely named probe file holding "x" (and the folder, when
    // missing), and removes what it created.
    static bool canCreateFile(const QString &folder, QString *why = nullptr);
};
