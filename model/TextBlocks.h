#pragma once

#include <QString>
#include <QStringView>

// Makes many short texts, such as the node texts of a Template being read,
// as slices of shared blocks of characters instead of one allocation each.
// A tree of 100k nodes then takes a few hundred allocations for its texts
// instead of 100k: it is built faster, freed much faster (no allocator work
// per text), and each text saves the 24 to 40 bytes of header and rounding
// an allocation of its own costs.
//
// Every text made is an ordinary QString. It shares its block's data the
// way any copy of a QString does: Qt's atomic reference count keeps the
// block alive while any text of it lives, and a text copies itself on its
// first write while the block is shared. A NUL follows each slice, so
// utf16() stays NUL-terminated. Qt's QString supports a data pointer inside
// its allocation (removing from the front moves it there); the slices use
// that through QString's data pointer, the one place this code reaches
// below the documented interface.
//
// One TextBlocks serves one thread; the texts it made may go anywhere.
class TextBlocks
{
public:
    TextBlocks() = default;
    TextBlocks(const TextBlocks &) = delete;
    TextBlocks &operator=(const TextBlocks &) = delete;

    QString make(QStringView text);

private:
    static constexpr qsizetype BLOCK_SIZE = 8 * 1024; // characters
    // Longer texts get a string of their own: they would waste the rest of a block.
    static constexpr qsizetype LONGEST_SLICE = BLOCK_SIZE / 16;

    QString m_block;
    char16_t *m_next = nullptr; // where the next slice goes
    qsizetype m_room = 0;       // characters left after m_next, its NUL included
};
