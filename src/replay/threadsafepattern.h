#ifndef VELKARO_THREADSAFEPATTERN_H
#define VELKARO_THREADSAFEPATTERN_H

#include <QRegularExpression>
#include <QString>

// Every pattern the core matches is made here, so that any thread (a scan's
// readers, an operation's worker) may match it and then end.
//
// Qt keeps the stack of its just-in-time pattern matcher in a thread_local
// object. In a Windows build made with MinGW-w64 (GCC's emulated TLS over
// winpthreads) a thread's emulated TLS is freed before its thread_local
// destructors run: a thread that has matched a JIT-compiled pattern reads
// freed memory as it ends and faults in the system's thread-exit callback,
// which leaves the thread library's lock on its keys taken, so that the
// process then hangs at its own exit. That build matches without the JIT:
// this file turns it off as the program starts, before any pattern is
// compiled. The core's patterns are short; the JIT would save little there.
QRegularExpression threadSafePattern(const QString &pattern,
                                     QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption);

#endif
