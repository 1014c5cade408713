/* A library that takes its time to load: its initialiser marks that it has
 * started ("<gate>.entered") and waits, at most 20 seconds, for the file
 * named by ZT_SLOW_LOAD_GATE; when the wait runs out it leaves
 * "<gate>.timedout". It exports none of the communication library's names.
 * The loader tests carry it to see what waits for a load. */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static void touch(const char *gate, const char *suffix)
{
    char name[4096];
    snprintf(name, sizeof name, "%s%s", gate, suffix);
    int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
}

__attribute__((constructor)) static void wait_for_gate(void)
{
    const char *gate = getenv("ZT_SLOW_LOAD_GATE");
    if (!gate)
        return;
    touch(gate, ".entered");
    for (int i = 0; i < 2000; ++i) {
        if (access(gate, F_OK) == 0)
            return;
        struct timespec tick = {0, 10 * 1000 * 1000};
        nanosleep(&tick, NULL);
    }
    touch(gate, ".timedout");
}
