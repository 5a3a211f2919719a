// Removal of temporaries when a termination signal ends the run. This is the
// library's one piece of process-wide state: slots, each naming a temporary
// by its directory descriptor and leaf name, read by the handler, and the
// count of temporaries being made, which it waits for.
#pragma once

#include <signal.h>

namespace output_file {

// Installs the handler for SIGINT, SIGTERM, SIGHUP and SIGQUIT; a signal that
// is ignored when this is called (as under nohup) stays ignored. The handler
// removes every registered temporary, then ends the process by the same
// signal with its default action, so the exit status still names it.
void CatchTerminationSignals();

// Holds the four signals back while it lives, so that a temporary and its
// registration come and go together; the previous signal mask returns after.
class TerminationSignalsHeld {
public:
    TerminationSignalsHeld();
    ~TerminationSignalsHeld();
    TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
    TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// Lives while a thread creates a temporary and registers it: the handler,
// which may run in another thread, waits for every one of them before it
// removes the temporaries. Once the handler has begun, no creation may begin:
// Refused() is then true, and the temporary is not to be made.
class TemporaryCreation {
public:
    TemporaryCreation();
    ~TemporaryCreation();
    TemporaryCreation(const TemporaryCreation&) = delete;
    TemporaryCreation& operator=(const TemporaryCreation&) = delete;

    bool Refused() const { return refused_; }

private:
    bool refused_;
};

// The temporaries a run may have at once: a batch writes ahead at most this
// many files, less a few for the files of the program's own.
inline constexpr int WatchedTemporaries = 520;

// Registers leaf in the directory open as directory for removal by the
// handler; leaf must stay valid until it is unregistered. Returns the slot,
// or -1 when every slot is taken (that temporary then goes unwatched).
int RegisterTemporary(int directory, const char* leaf);
void UnregisterTemporary(int slot);

}  // namespace output_file
