#pragma once

#include <QByteArray>

#include <functional>

// Every file the program makes to hold a user's bytes (a save's temporary
// file, the archive's copy, an editor backup, a kept outside version, the
// log, the deleted-nodes record) is made here: owner-only (0600) from its
// first moment, so nobody else can open it before it has its final owner,
// group, mode and ACL (a descriptor once opened would go on reading
// whatever is written later), and close-on-exec, so no program started
// meanwhile inherits it.
namespace PrivateFile {

// Creates name, never an existing entry (O_EXCL: a link there is not
// followed), with flags added to O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY
// (give O_WRONLY or O_RDWR, and O_APPEND where wanted). The descriptor, or
// -1 with errno.
int create(const QByteArray &name, int flags);

// For tests: called with each file made by create, right after it was made
// and before anything else is done with it. Empty: none.
using CreatedHook = std::function<void(const QByteArray &name, int fd)>;
void setCreatedHook(CreatedHook hook);

} // namespace PrivateFile
