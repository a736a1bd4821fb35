#pragma once
// Temporary files that must not outlive a program ended by SIGTERM (how the
// runner stops a compile), SIGINT (Ctrl+C) or SIGHUP (its terminal closed).
// The handler removes the armed files and then ends the program by the same
// signal, so that its parent still sees it killed by that signal.
//
// The armed paths live in a few static slots: a signal handler can reach
// nothing else, and it may only call async-signal-safe functions (unlink,
// sigaction, raise), so a path is copied in before it is armed.
#include <csignal>
#include <string>

// Sets the handlers (the compiler's main does). A signal the program was
// started with ignored stays ignored, as a program started by nohup expects.
void removeTemporaryFilesOnSignals();

// One file to remove should such a signal end the program, while armed.
// When all slots are taken the file is simply not covered; files left that
// way are removed by the next writer of their target (see ReplacingFile).
class SignalRemoval {
public:
    SignalRemoval() = default;
    ~SignalRemoval() { disarm(); }
    SignalRemoval(const SignalRemoval&) = delete;
    SignalRemoval& operator=(const SignalRemoval&) = delete;

    void arm(const std::string& path);
    void disarm();

private:
    int m_slot = -1;
};

// Holds those signals off for its lifetime, so that a rename and the disarm
// that follows it happen as one step for the handler.
class TerminationSignalsHeld {
public:
    TerminationSignalsHeld();
    ~TerminationSignalsHeld();
    TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
    TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

private:
    sigset_t m_previous;
};
