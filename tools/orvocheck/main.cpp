// orvocheck: proves one written clip (outputcheck.h); the converter starts
// it for each clip it wrote, beside the conversion of the next one.
//
//   orvocheck FILE [expectations...]     (orvocheck --help)
//
// Prints one line, "verified" or "not verified: REASON"; exit code 0
// verified, 1 not verified, 2 bad arguments.
#include "expectations.h"
#include "outputcheck.h"

#include <cstdio>
#include <sys/resource.h>

extern "C" {
#include <libavutil/mem.h>
}

int main(int argc, char **argv) {
    using namespace orvo::check;
    const Arguments args = parseArguments(std::vector<std::string>(argv + 1, argv + argc));
    if (args.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (!args.error.empty()) {
        std::fprintf(stderr, "orvocheck: %s\n\n%s", args.error.c_str(), usageText());
        return 2;
    }
    // The conversion beside the check keeps the cores.
    setpriority(PRIO_PROCESS, 0, 19);
    // No block of a damaged file's making may take more than this; reference
    // pictures of 8K UHD stay well below.
    av_max_alloc(size_t(256) << 20);
    const Verdict verdict = checkOutput(args.file, args.expect);
    std::printf("%s\n", verdictLine(verdict).c_str());
    return verdict.verified ? 0 : 1;
}
