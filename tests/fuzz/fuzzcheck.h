#ifndef VELKARO_FUZZCHECK_H
#define VELKARO_FUZZCHECK_H

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// A broken expectation inside a fuzz target: print it and abort, so that
// libFuzzer keeps the input as a crash.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

// The parser writes diagnostics for damaged files; a fuzzer feeds it little
// else, so they are dropped.
inline void fuzzQuietDebugOutput()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

#endif
