#pragma once

#include <QString>

// A counter giving zero-padded numbers: width 4 gives 0001, 0002, ...
class Incrementer_Padded
{
public:
    static constexpr int START_NUMBER = 1;

    explicit Incrementer_Padded(int padValue);

    // The next number with "0" in front up to the width (never cut).
    QString getNextNumber();
    void reset();
    void setStartNumber(int number);

private:
    int m_padValue;
    int m_num = START_NUMBER;
};
