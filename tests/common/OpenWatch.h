#pragma once

#include <QString>

// Tells whether anyone opened a file (of any kind: a named pipe, a device)
// since the watch began, through inotify, which sees an open that a stat or
// a look at the folder does not make.
class OpenWatch final
{
public:
    explicit OpenWatch(const QString &path);
    ~OpenWatch();
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool isValid() const { return m_watch >= 0; }
    bool opened() const;

private:
    int m_fd = -1;
    int m_watch = -1;
};

// Makes a character device like /dev/null at path; false where the system
// does not let this process make one.
bool makeNullDevice(const QString &path);
