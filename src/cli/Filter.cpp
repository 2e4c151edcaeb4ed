/*
 * Converts the named files, or standard input, to standard output, slice by slice. RunFilter sends
 * the inputs in turn through one Pipeline, which is finished once after the last, so that they
 * count as one text. A failed input is reported and the next one tried, while a failed output ends
 * the run; either makes the exit status 1.
 */
#include "cli/Filter.h"

#include "cli/Input.h"
#include "textconv/Hack.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {
namespace {

constexpr std::size_t kChunk = InputReader::kSlice;

// Takes the error number as an argument, since a later call may change errno.
void Report(const std::string& what, int error) {
    std::fprintf(stderr, "vadoduvo-cli: %s: %s\n", what.c_str(), std::strerror(error));
}

// Gives 0 or the error number.
int WriteAll(const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // A write may take only part: if 60 of 100 bytes go out, the next call starts at 60 with
        // 40 left.
        const ssize_t n = write(STDOUT_FILENO, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// An input that is the output file itself, with bytes still to read, would read back what is
// written to it and, appended to, grow without end.
class OutputFile {
public:
    OutputFile() {
        struct stat st {};
        // A pipe or a terminal leaves this false, and IsReadBy then finds no input to be the
        // output.
        FRegular = fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode);
        FDevice = st.st_dev;
        FInode = st.st_ino;
    }

    bool IsReadBy(int fd) const {
        struct stat st {};
        // Device and inode together tell a file, whatever name or link it was opened by.
        if (!FRegular || fstat(fd, &st) != 0 || st.st_dev != FDevice || st.st_ino != FInode)
            return false;
        const off_t at = lseek(fd, 0, SEEK_CUR);
        // With 100 bytes and the position at 0 this is true; for an empty file 0 < 0 is false, and
        // reading it does no harm. An input that cannot seek gives -1 and counts as not the
        // output.
        return at >= 0 && at < st.st_size;
    }

private:
    bool FRegular = false;
    dev_t FDevice = 0;
    ino_t FInode = 0;
};

// Uses either the style's converter, which it does not own and which must outlive it, or its own
// stream. Without a style, options.table must be set.
class Pipeline {
public:
    // With a style, its converter; else the table's stream.
    Pipeline(const Options& options, textconv::Converter* style) : FStyle(style) {
        if (!style)
            FStream.emplace(*options.table, options.encoding);
        // Only room set aside: a longer result still makes the string grow.
        FOut.reserve(3 * kChunk + 64);
    }

    // Gives false when the output failed.
    bool Pump(int fd, const std::string& name, bool& inputFailed) {
        return FInput.Read(fd, name, inputFailed, [this](std::string_view slice) {
            FTotals += FStyle ? FStyle->Feed(slice, FOut) : FStream->Feed(slice, FOut);
            // Written after each slice, so memory does not grow with the length of the input.
            return Flush();
        });
    }

    bool Finish() {
        FTotals += FStyle ? FStyle->Finish(FOut) : FStream->Finish(FOut);
        return Flush();
    }

    const textconv::Counts& Totals() const { return FTotals; }

private:
    bool Flush() {
        const int error = WriteAll(FOut);
        // Cleared after a failure too, so that no bytes are sent twice.
        FOut.clear();
        if (error != 0) {
            Report("standard output", error);
            return false;
        }
        return true;
    }

    InputReader FInput;
    textconv::Converter* FStyle;
    std::optional<textconv::HackStream> FStream;
    textconv::Counts FTotals;
    std::string FOut;
};

} // namespace

int RunFilter(const Options& options, textconv::Converter* style) {
    Pipeline pipeline(options, style);
    const OutputFile output;
    bool inputFailed = false;
    bool outputOk = true;
    const std::vector<std::string> stdinOnly{"-"};
    for (const std::string& file : options.files.empty() ? stdinOnly : options.files) {
        // "-" stands for standard input; a file of that name can be given as "./-".
        const bool standardInput = file == "-";
        const int fd = standardInput ? STDIN_FILENO : open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Report(file, errno);
            inputFailed = true;
            continue;
        }
        const std::string name = standardInput ? "standard input" : file;
        if (output.IsReadBy(fd)) {
            std::fprintf(stderr, "vadoduvo-cli: %s: input file is output file\n", name.c_str());
            inputFailed = true;
        } else {
            outputOk = pipeline.Pump(fd, name, inputFailed);
        }
        // Standard input was not opened here, so it is left open.
        if (!standardInput) {
            close(fd);
        }
        if (!outputOk) {
            break;
        }
    }
    // After a failed output Finish is skipped, as it would write again.
    outputOk = outputOk && pipeline.Finish();
    if (options.stats) {
        std::fputs(textconv::CountsReport(pipeline.Totals()).c_str(), stderr);
    }
    return inputFailed || !outputOk ? 1 : 0;
}

} // namespace cli
