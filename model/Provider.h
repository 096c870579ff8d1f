#pragma once

// The common base of the outside objects a token value source may ask.
class Provider
{
public:
    Provider() = default;
    virtual ~Provider() = default;
    Provider(const Provider &) = default;
    Provider &operator=(const Provider &) = default;
};
