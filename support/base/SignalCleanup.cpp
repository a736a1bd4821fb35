/*
 * Keeps a fixed table of path slots that the termination handler reads. SignalRemoval::arm claims
 * a free slot by compare-exchange, copies the path in while the slot is Filling and only then
 * marks it Armed, so the handler never reads a half-copied path; disarm frees the slot.
 * TerminationSignalsHeld blocks the same three signals for a scope.
 */
#include "support/base/SignalCleanup.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace {
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Filling marks a slot taken by arm whose path the handler must not read yet.
enum SlotState : int { Free, Filling, Armed };

struct Slot {
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slot states");

// A program has one or two replacing files open at a time; more are
// possible (nested writes), hence a few slots.
Slot g_slots[4];

void removeArmedFilesAndDie(int signalNumber)
{
    for (Slot& slot : g_slots) {
        // Free and Filling slots are skipped, so only fully copied paths are unlinked.
        if (slot.state.load() == Armed)
            ::unlink(slot.path);
    }
    struct sigaction standard { };
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signalNumber, &standard, nullptr);
    // Blocked while this handler runs, so it ends the program as soon as the
    // handler returns.
    ::raise(signalNumber);
}

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kSignals)
        sigaddset(&set, signalNumber);
    return set;
}
} // namespace

void removeTemporaryFilesOnSignals()
{
    struct sigaction action { };
    action.sa_handler = removeArmedFilesAndDie;
    action.sa_mask = terminationSignals();
    for (const int signalNumber : kSignals) {
        struct sigaction previous { };
        // Passing no new action reads the current disposition without changing it.
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

void SignalRemoval::arm(const std::string& path)
{
    disarm();
    // A path that cannot fit with its terminating zero takes no slot and is not covered.
    if (path.size() >= PATH_MAX)
        return;
    for (int index = 0; index < static_cast<int>(std::size(g_slots)); ++index) {
        Slot& slot = g_slots[index];
        int expected = Free;
        if (!slot.state.compare_exchange_strong(expected, Filling))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.state.store(Armed);
        m_slot = index;
        return;
    }
}

void SignalRemoval::disarm()
{
    if (m_slot < 0)
        return;
    g_slots[m_slot].state.store(Free);
    m_slot = -1;
}

TerminationSignalsHeld::TerminationSignalsHeld()
{
    const sigset_t set = terminationSignals();
    ::pthread_sigmask(SIG_BLOCK, &set, &m_previous);
}

TerminationSignalsHeld::~TerminationSignalsHeld()
{
    ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}
