#pragma once

#include <QByteArray>

#include <sys/types.h>

// The bytes of a POSIX access ACL (the system.posix_acl_access attribute)
// that gives the owner and one other user read and write, and nobody else
// anything: mode 0660 with the group bits as the ACL's mask.
QByteArray aclGivingOneUser(uid_t uid);
