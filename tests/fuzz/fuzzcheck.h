#ifndef VELKARO_FUZZCHECK_H
#define VELKARO_FUZZCHECK_H

#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken expectation inside a fuzz target (a non-empty text from one of the
// fixture/invariants.h checks): print it and abort, so that libFuzzer keeps
// the input as a crash.
#define FUZZ_REPORT(failure)                                                                 \
    do {                                                                                     \
        const QString velkaroFailure = (failure);                                            \
        if (!velkaroFailure.isEmpty()) {                                                     \
            std::fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, qPrintable(velkaroFailure)); \
            std::abort();                                                                    \
        }                                                                                    \
    } while (false)

// The parser writes diagnostics for damaged files; a fuzzer feeds it little
// else, so they are dropped.
inline void fuzzQuietDebugOutput()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

#endif
