// Removal of temporaries when a termination signal ends the run. This is the
// library's one piece of process-wide state: a handful of slots, each naming a
// temporary by its directory descriptor and leaf name, read by the handler.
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

// Registers leaf in the directory open as directory for removal by the
// handler; leaf must stay valid until it is unregistered. Returns the slot,
// or -1 when every slot is taken (that temporary then goes unwatched).
int RegisterTemporary(int directory, const char* leaf);
void UnregisterTemporary(int slot);

}  // namespace output_file
