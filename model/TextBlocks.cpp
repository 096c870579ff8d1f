#include "TextBlocks.h"

#include <algorithm>
#include <utility>

QString TextBlocks::make(QStringView text)
{
    const qsizetype size = text.size();
    if (size > LONGEST_SLICE)
        return text.toString();
    if (size + 1 > m_room) {
        m_block = QString(BLOCK_SIZE, Qt::Uninitialized);
        // Taken while the block is not shared yet, so data() does not copy
        // it; later slices go into the part no text uses.
        m_next = reinterpret_cast<char16_t *>(m_block.data());
        m_room = BLOCK_SIZE;
    }
    std::copy_n(text.utf16(), size, m_next);
    m_next[size] = u'\0';
    // A copy of the block's data pointer (which counts one more reference),
    // narrowed to the slice.
    QString::DataPointer slice = m_block.data_ptr();
    slice.ptr = m_next;
    slice.size = size;
    m_next += size + 1;
    m_room -= size + 1;
    return QString(std::move(slice));
}
