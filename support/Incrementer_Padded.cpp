/*
 * Hands out counting numbers as zero-padded text, advancing after each call; reset and
 * setStartNumber choose the next number given.
 */
#include "Incrementer_Padded.h"

Incrementer_Padded::Incrementer_Padded(int padValue)
    : m_padValue(padValue)
{
}

QString Incrementer_Padded::getNextNumber()
{
    const QString text = QString::number(m_num).rightJustified(m_padValue, QLatin1Char('0'));
    ++m_num;
    return text;
}

void Incrementer_Padded::reset()
{
    m_num = START_NUMBER;
}

void Incrementer_Padded::setStartNumber(int number)
{
    m_num = number;
}
