#pragma once

#include <functional>

// Runs write in a child process that ends (_exit) when a write in place in
// it has put half of its new bytes in: the file is left torn and the
// version before it kept, as after a kill. True when the child ended so.
bool killedHalfway(const std::function<void()> &write);
