#include "standardstreams.h"

#include "outputfile.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

void HoldStandardDescriptors() {
    // In order: open() takes the lowest free number, so each fills the gap being checked.
    for (int fd = 0; fd <= 2; ++fd)
        if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/dev/null", O_RDONLY);
}

void WriteStandardError(std::string_view text) {
    WriteAll(STDERR_FILENO, text);
}
