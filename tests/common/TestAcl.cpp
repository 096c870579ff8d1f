/*
 * Builds the attribute byte by byte, least significant first: a 32-bit version, then for each
 * entry a 16-bit tag, 16-bit permissions and a 32-bit id.
 */
#include "TestAcl.h"

QByteArray aclGivingOneUser(uid_t uid)
{
    QByteArray acl;
    const auto put32 = [&acl](quint32 value) {
        for (int i = 0; i < 4; ++i)
            acl.append(char((value >> (8 * i)) & 0xff));
    };
    const auto entry = [&](quint16 tag, quint16 permissions, quint32 id) {
        acl.append(char(tag & 0xff)).append(char(tag >> 8));
        acl.append(char(permissions & 0xff)).append(char(permissions >> 8));
        put32(id);
    };
    put32(2); // version
    // Entries other than the named user carry quint32(-1), all bits set, in place of an id.
    entry(0x01, 6, quint32(-1)); // user::rw-
    entry(0x02, 6, uid);         // user:uid:rw-
    entry(0x04, 0, quint32(-1)); // group::---
    entry(0x10, 6, quint32(-1)); // mask::rw-
    entry(0x20, 0, quint32(-1)); // other::---
    return acl;
}
