#pragma once

#include <QString>

// Creates the missing folders before the program writes somewhere. Every
// folder it makes is owner-only (0700): it may come to hold a user's text
// (the data folder's copies and backups, Templates, archives), and nobody
// who can't read a Template is to read it through a folder the program made.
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
    // Makes each missing folder of the path owner-only; true when the path
    // is a folder afterwards. Existing folders stay as they are.
    static bool makePrivateFolders(const QString &folderPath);
};
