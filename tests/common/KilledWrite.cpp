#include "KilledWrite.h"

#include "InPlaceWrite.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int HALFWAY = 9;

} // namespace

bool killedHalfway(const std::function<void()> &write)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        InPlaceWrite::setHalfwayHook([] { ::_exit(HALFWAY); });
        write();
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == HALFWAY;
}
