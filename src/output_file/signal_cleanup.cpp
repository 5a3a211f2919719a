// The slots and the handler. Everything the handler calls is async-signal-safe:
// lock-free atomics, unlinkat, sigaction, pthread_sigmask and raise. Only one
// thread takes the signals (the pool's block them), so the handler never
// interrupts a creation of its own thread: that one holds them back.
#include "output_file/signal_cleanup.hpp"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace output_file {

namespace {

constexpr std::array<int, 4> TerminationSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// One watched temporary. A slot is claimed through taken; leaf is published
// last and withdrawn first, so the handler never sees a half-filled slot.
struct Slot {
    std::atomic<bool> taken{false};
    std::atomic<int> directory{-1};
    std::atomic<const char*> leaf{nullptr};
};
static_assert(std::atomic<const char*>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

constinit std::array<Slot, WatchedTemporaries> Slots{};

// Temporaries being created and registered, and whether the handler has begun
// (an int: a bool is not lock-free on every target).
constinit std::atomic<int> Creating{0};
constinit std::atomic<int> Dying{0};

sigset_t TerminationSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal_number : TerminationSignals) sigaddset(&set, signal_number);
    return set;
}

void RemoveTemporariesAndDie(int signal_number) {
    Dying.store(1);
    while (Creating.load() != 0) {
        // a thread is between the creation and the registration of a temporary
    }
    for (Slot& slot : Slots) {
        const char* leaf = slot.leaf.load(std::memory_order_acquire);
        if (leaf != nullptr) unlinkat(slot.directory.load(std::memory_order_relaxed), leaf, 0);
    }
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    sigset_t this_one;
    sigemptyset(&this_one);
    sigaddset(&this_one, signal_number);
    pthread_sigmask(SIG_UNBLOCK, &this_one, nullptr);
    raise(signal_number);
}

}  // namespace

void CatchTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndDie;
    action.sa_mask = TerminationSet();  // a second signal waits until the first has ended the run
    for (const int signal_number : TerminationSignals) {
        struct sigaction previous {};
        sigaction(signal_number, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
    }
}

TerminationSignalsHeld::TerminationSignalsHeld() : previous_() {
    const sigset_t set = TerminationSet();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

TerminationSignalsHeld::~TerminationSignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

TemporaryCreation::TemporaryCreation() {
    Creating.fetch_add(1);
    refused_ = Dying.load() != 0;
}

TemporaryCreation::~TemporaryCreation() { Creating.fetch_sub(1); }

int RegisterTemporary(int directory, const char* leaf) {
    for (std::size_t i = 0; i < Slots.size(); ++i) {
        bool expected = false;
        if (!Slots[i].taken.compare_exchange_strong(expected, true)) continue;
        Slots[i].directory.store(directory, std::memory_order_relaxed);
        Slots[i].leaf.store(leaf, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void UnregisterTemporary(int slot) {
    if (slot < 0) return;
    Slot& entry = Slots[static_cast<std::size_t>(slot)];
    entry.leaf.store(nullptr, std::memory_order_release);
    entry.taken.store(false, std::memory_order_release);
}

}  // namespace output_file
