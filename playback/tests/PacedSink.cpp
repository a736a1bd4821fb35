// Takes the bytes on its standard input at a steady rate and throws them
// away: the tests' stand-in for a sound card. ALSA's file plugin pipes a
// test's audio here (see PacedOutput.h), so the output keeps time as a real
// one does, instead of taking samples as fast as they are made.
// Usage: paced_sink BYTES_PER_SECOND
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv)
{
    const double rate = argc > 1 ? std::atof(argv[1]) : 0;
    if (rate <= 0) {
        std::fputs("usage: paced_sink BYTES_PER_SECOND\n", stderr);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    double taken = 0;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0)
            return 0;
        if (got < 0)
            return 1;
        taken += double(got);
        std::this_thread::sleep_until(start + std::chrono::duration<double>(taken / rate));
    }
}
