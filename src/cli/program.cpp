// The front ends and the start and end of every run.
#include "cli/program.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/batch.hpp"
#include "cli/dialogue.hpp"
#include "cli/execution.hpp"
#include "cli/options.hpp"
#include "cli/report.hpp"
#include "driver/driver.hpp"
#include "host/threads.hpp"
#include "output_file/signal_cleanup.hpp"


#ifndef BRENMOOR_VERSION
#error "BRENMOOR_VERSION must come from the build"
#endif

namespace cli {

namespace {

// A closed standard descriptor (a shell's >&-) gets /dev/null opened the
// other way round: no file the run opens takes its number, and reading or
// writing it still fails as on a closed one.
void HoldClosedStandardDescriptors() {
    struct Standard {
        int fd;
        int flags;  // the direction it is not used in
    };
    constexpr Standard Descriptors[] = {
        {STDIN_FILENO, O_WRONLY}, {STDOUT_FILENO, O_RDONLY}, {STDERR_FILENO, O_RDONLY}};
    for (const Standard& standard : Descriptors) {
        if (fcntl(standard.fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = open("/dev/null", standard.flags);
        if (held >= 0 && held != standard.fd) close(held);
    }
}

constexpr const char* VersionText =
    "brenmoor " BRENMOOR_VERSION "\n"
    "Copyright (C) 2026 The Brenmoor developers.\n"
    "License MIT: the MIT License <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// Flushes and closes standard output. The prompts are flushed as they are
// shown, so a write may have failed before; its reason is that of this last
// flush when that fails too (the last text is still in the buffer).
bool CloseStandardOutput(int& error) {
    const bool failed_before = std::ferror(stdout) != 0;
    errno = 0;
    const bool failed_now = std::fclose(stdout) != 0;
    error = failed_now ? errno : 0;
    return !failed_before && !failed_now;
}

// The end of the dialogue's input: false, with the message, when an answer is missing.
bool AnsweredAll(bool answered, int read_error) {
    if (read_error != 0) {
        std::fprintf(stderr, "brenmoor: cannot read the answers: %s\n", std::strerror(read_error));
        return false;
    }
    if (!answered)
        std::fputs("brenmoor: the input ended before all answers were given\n", stderr);
    return answered;
}

}  // namespace

void StartProgram() {
    HoldClosedStandardDescriptors();
    std::signal(SIGXFSZ, SIG_IGN);
    output_file::CatchTerminationSignals();
}

int RunDialogueProgram() {
    world::Answers answers;
    world::ViewChoice View;
    const bool answered = RunDialogue(stdin, stdout, answers, View);
    const int read_error = std::ferror(stdin) != 0 ? errno : 0;
    if (!answered || read_error != 0) std::fputs("\n", stdout);
    if (!AnsweredAll(answered, read_error)) return 1;

    // One GIF on every core, and no progress line: the dialogue's screen
    // stays as it is.
    const driver::SeedRange seeds[] = {{answers.Seed, answers.Seed}};
    const world::ProjectionType projections[] = {View.ProjectionType};
    const driver::Product products[] = {{driver::ProductKind::Picture, driver::FileFormat::Gif}};
    driver::RunDescription run;
    run.Planet = answers;
    run.Seeds = seeds;
    run.Projections = projections;
    run.Rotation = View.ScrollDegrees;
    run.Products = products;
    run.Work.Threads = host::DefaultThreads();
    world::ThreadPool pool(run.Work.Threads - 1);  // the calling thread is one
    run.Work.Pool = &pool;
    const std::string OutputName = std::string(answers.BaseName.data()) + ".gif";
    FileSink file(
        FrontEnd::Dialogue, [&](const driver::FileItem&) { return OutputName; }, false, nullptr);
    return file.StatusOf(driver::Run(run, file));
}

int RunCommandLine(int argc, char* const* argv) {
    const Parsed parsed = ParseCommandLine(argc, argv);
    switch (parsed.Do) {
        case Action::Help:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case Action::Version:
            std::fputs(VersionText, stdout);
            return 0;
        case Action::UsageError:
            return ReportUsageError(parsed.Error);
        case Action::Run:
            break;
    }
    if (WantsPictures(parsed.Given) && parsed.Given.Output == StandardOutput &&
        isatty(STDOUT_FILENO) != 0) {
        std::fputs("brenmoor: standard output is a terminal: redirect it, or name a file with -o\n",
                   stderr);
        return UsageStatus;
    }
    return RunBatch(parsed.Given);
}

int FinishProgram(int status) {
    int error = 0;
    if (CloseStandardOutput(error)) return status;
    if (error != 0)
        std::fprintf(stderr, "brenmoor: write error: %s\n", std::strerror(error));
    else
        std::fputs("brenmoor: write error\n", stderr);
    return 1;
}

}  // namespace cli
