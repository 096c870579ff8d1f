#pragma once

#include <QString>

// Creates the missing folders before the program writes somewhere.
class PathMaker
{
public:
    PathMaker() = default;

    // True when something (folder or file) exists at the path, else creates the
    // folder with every missing parent and answers whether that worked.
    static bool makeFolderForPath(const QString &folderPath);
    // The same for the parent of the path as written; false for a bare file
    // name without a folder part.
    static bool makeFolderForFile(const QString &filePath);
};
