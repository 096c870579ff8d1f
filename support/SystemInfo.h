#pragma once

#include <QString>

// Facts about the platform the program runs on.
class SystemInfo
{
public:
    SystemInfo() = delete;

    // The Qt runtime's version text.
    static QString getRuntimeVersionString();
    // The value of the longest leading part that reads as a decimal number
    // when growing it one character at a time; 0 when none does.
    static double getStringAsFloat(const QString &text);
    static double getRuntimeVersionAsNumber();
    static bool isOnePointSevenOrGreater(double number);
    static bool isOnePointSevenOrGreater();
    static QString getOperatingSystemString();
    static bool isWindows();
};
