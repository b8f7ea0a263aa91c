/* Runs two programs in turn, pair after pair, and compares their start-up: the median wall
 * time of each and its peak memory, with their ratios (first over second).
 *   bv_paired_runs <pairs> <first program> <second program>
 * Each run is watched by a process of its own, so that the peak memory of its children
 * (getrusage RUSAGE_CHILDREN) is that one run's. The order within a pair alternates. */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

struct run {
    double seconds;
    long maxrssKb;
    int status;
};

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static struct run run_once(const char* program)
{
    struct run r = {0, 0, -1};
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    pid_t watcher = fork();
    if (watcher == 0) {
        close(fds[0]);
        const double start = now();
        pid_t child = fork();
        if (child == 0) {
            execl(program, program, (char*)NULL);
            _exit(127);
        }
        int status = -1;
        waitpid(child, &status, 0);
        struct run out = {now() - start, 0, status};
        struct rusage usage;
        getrusage(RUSAGE_CHILDREN, &usage);
        out.maxrssKb = usage.ru_maxrss;
        if (write(fds[1], &out, sizeof out) != (ssize_t)sizeof out)
            _exit(1);
        _exit(0);
    }
    close(fds[1]);
    if (read(fds[0], &r, sizeof r) != (ssize_t)sizeof r)
        r.status = -1;
    close(fds[0]);
    waitpid(watcher, NULL, 0);
    return r;
}

static int by_value(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

/* The value at fraction q of the sorted values, between neighbours. */
static double quantile(double* v, int n, double q)
{
    qsort(v, (size_t)n, sizeof *v, by_value);
    const double at = q * (n - 1);
    const int low = (int)at;
    return low + 1 < n ? v[low] + (at - low) * (v[low + 1] - v[low]) : v[low];
}

static double median(double* v, int n) { return quantile(v, n, 0.5); }

int main(int argc, char** argv)
{
    if (argc != 4 || atoi(argv[1]) < 1) {
        fprintf(stderr, "usage: %s <pairs> <first program> <second program>\n", argv[0]);
        return 2;
    }
    const int pairs = atoi(argv[1]);
    double* time[2] = {calloc((size_t)pairs, sizeof(double)), calloc((size_t)pairs, sizeof(double))};
    double* rss[2] = {calloc((size_t)pairs, sizeof(double)), calloc((size_t)pairs, sizeof(double))};
    for (int k = 0; k < pairs; ++k) {
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (k + turn) % 2;
            const struct run r = run_once(argv[2 + which]);
            if (r.status != 0) {
                fprintf(stderr, "%s: %s did not end cleanly (status %d)\n", argv[0], argv[2 + which], r.status);
                return 1;
            }
            time[which][k] = r.seconds;
            rss[which][k] = (double)r.maxrssKb;
        }
    }
    double t[2], m[2];
    for (int w = 0; w < 2; ++w) {
        t[w] = median(time[w], pairs);
        m[w] = median(rss[w], pairs);
        printf("%-8s %s\n         median wall %.1f ms, median peak memory %.1f MiB\n", w ? "second" : "first",
               argv[2 + w], t[w] * 1000, m[w] / 1024);
    }
    printf("ratio    wall %.2f, peak memory %.2f (%d pairs)\n", t[0] / t[1], m[0] / m[1], pairs);
    /* The spread: the ratios within each pair, as the load of a shared machine moves both
     * runs of a pair alike more than it moves runs far apart. */
    double* within[2] = {calloc((size_t)pairs, sizeof(double)), calloc((size_t)pairs, sizeof(double))};
    for (int k = 0; k < pairs; ++k) {
        within[0][k] = time[0][k] / time[1][k];
        within[1][k] = rss[0][k] / rss[1][k];
    }
    for (int w = 0; w < 2; ++w)
        printf("%s ratio within pairs: median %.2f, quartiles %.2f to %.2f, range %.2f to %.2f\n",
               w ? "memory" : "wall  ", median(within[w], pairs), quantile(within[w], pairs, 0.25),
               quantile(within[w], pairs, 0.75), quantile(within[w], pairs, 0), quantile(within[w], pairs, 1));
    return 0;
}
