// Brenmoor: invents the surface of a planet and saves it as one GIF image.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "output_file/signal_cleanup.hpp"
#include "pipeline/dialogue.hpp"
#include "pipeline/output_stage.hpp"
#include "pipeline/run_sequence.hpp"

namespace {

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

int ReportWriteError(int error) {
    if (error != 0)
        std::fprintf(stderr, "brenmoor: write error: %s\n", std::strerror(error));
    else
        std::fputs("brenmoor: write error\n", stderr);
    return 1;
}

}  // namespace

int main() {
    // Past a file size limit a write then fails with EFBIG, reported like
    // any failed write, instead of the signal ending the run.
    std::signal(SIGXFSZ, SIG_IGN);
    output_file::CatchTerminationSignals();

    pipeline::Answers answers;
    const bool answered = pipeline::RunDialogue(stdin, stdout, answers);
    const int read_error = std::ferror(stdin) != 0 ? errno : 0;
    const bool complete = answered && read_error == 0;
    int status = 1;
    if (complete) {
        pipeline::BuildWorldMap(answers);
        status = pipeline::WriteOutputFile(answers);
    } else {
        std::fputs("\n", stdout);
    }
    int write_error = 0;
    const bool shown = CloseStandardOutput(write_error);
    if (read_error != 0)
        std::fprintf(stderr, "brenmoor: cannot read the answers: %s\n", std::strerror(read_error));
    else if (!answered)
        std::fputs("brenmoor: the input ended before all answers were given\n", stderr);
    return shown ? status : ReportWriteError(write_error);
}
