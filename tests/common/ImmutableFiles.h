#pragma once

#include <QString>
#include <QStringList>

// Files and folders made immutable (chattr +i): nobody may change them, not
// even root, which makes a save fail also where the tests run as root. The
// flag comes off again when the object goes, so the temporary home can be
// removed.
class ImmutableFiles final
{
public:
    ImmutableFiles() = default;
    ~ImmutableFiles();
    ImmutableFiles(const ImmutableFiles &) = delete;
    ImmutableFiles &operator=(const ImmutableFiles &) = delete;

    // False where the file system or the user can't (the test then skips).
    bool add(const QString &path);
    // Takes the flag off every path now; false when one keeps it.
    bool clear();

private:
    QStringList m_paths;
};
