/*
 * Joins appended items with single spaces, with none before the first.
 */
#include "StringBuffer_Spaced.h"

void StringBuffer_Spaced::append(const QString &item)
{
    if (!m_sb.isEmpty())
        m_sb.append(QLatin1Char(' '));
    m_sb.append(item);
}
